// The reload queue and its worker. The worker takes the queue before it applies anything,
// and finds each mod's handle afresh by id when it applies its switch: a mod loaded or
// unloaded meanwhile, by an earlier entry or from inside a mod's own OxelInit or
// OxelShutdown, never leaves it holding a handle that is gone.
#include "modhost/LiveSwitching.h"

#include <cstdio>

#include "core/crash/Guard.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "modhost/LoadingScreen.h"
#include "modhost/ModDiscovery.h"
#include "modhost/ModHost.h"
#include "modhost/ModManifest.h"
#include "modhost/ModSwitches.h"
#include "modhost/Overrides.h"

namespace {

// Dialog_Show: the current-dialog record in ECX, 0 in EDX and the type and two words of the
// dialog to show on the stack, which it removes.
using DialogShowRoutine = void(__attribute__((fastcall)) *)(void* record, uint32_t zero,
                                                            int32_t type, uint32_t first,
                                                            uint32_t second);

// The first three words of the current-dialog record: the dialog to put back.
struct DialogWords {
    int32_t type;
    uint32_t first;
    uint32_t second;
};

struct State {
    std::vector<int32_t> queue;
    // The worker asked for the loading screen over the saved dialog and has not put it back.
    bool showing = false;
    DialogWords saved{};
};

State& Held() {
    static State state;
    return state;
}

constexpr size_t kLineSize = 64;

// Dialog_Show where it was stored, when its first byte is there to run; else null.
DialogShowRoutine DialogShow() {
    const uintptr_t address = LoadingScreen::DialogShow();
    return Memory::IsCommitted(reinterpret_cast<const void*>(address), 1)
               ? reinterpret_cast<DialogShowRoutine>(address)
               : nullptr;
}

void ShowLine(size_t applied, size_t total) {
    char line[kLineSize];
    std::snprintf(line, sizeof line, "Mods %zu of %zu", applied, total);
    void* screen = LoadingScreen::Screen();
    LoadingScreen::SetText(screen, line);
    LoadingScreen::Redraw();
}

// Asks the game for its loading screen over the current dialog, when the game's routine and
// record are known and no reload has asked already. True when this call asked: the earlier
// dialog is then put back at the end, also when the game put up no screen object to write
// the lines into.
bool PutLoadingScreenUp() {
    State& state = Held();
    void* record = LoadingScreen::Slot();
    const DialogShowRoutine show = DialogShow();
    if (state.showing || show == nullptr || !Memory::IsCommitted(record, sizeof(DialogWords))) {
        return false;
    }
    state.saved = *static_cast<const DialogWords*>(record);
    state.showing = true;
    show(record, 0, LoadingScreen::kLoadingScreenType, 1, 0);
    LoadingScreen::SetBusy(LoadingScreen::Screen());
    return true;
}

void PutEarlierDialogBack() {
    State& state = Held();
    state.showing = false;
    void* record = LoadingScreen::Slot();
    const DialogShowRoutine show = DialogShow();
    if (show == nullptr || !Memory::IsCommitted(record, sizeof(DialogWords))) return;
    show(record, 0, state.saved.type, state.saved.first, state.saved.second);
}

}  // namespace

namespace LiveSwitching {

bool TakesRestart(const ModManifest& manifest) {
    return !manifest.entry.empty() && manifest.Declares("launcher");
}

bool SwitchMod(int32_t index, bool on, std::string& error) {
    const std::vector<ModManifest>& manifests = ModDiscovery::Manifests();
    if (index < 0 || static_cast<size_t>(index) >= manifests.size()) {
        error = "there is no mod there";
        return false;
    }
    const ModManifest& manifest = manifests[static_cast<size_t>(index)];
    if (!ModSwitches::Set(manifest.id, on)) {
        error = on ? "it is on already" : "it is off already";
        return false;
    }
    if (!TakesRestart(manifest)) Queue(index);
    return true;
}

void Queue(int32_t index) { Held().queue.push_back(index); }

const std::vector<int32_t>& Queued() { return Held().queue; }

void ReloadQueuedMods() {
    if (Held().queue.empty()) return;
    std::vector<int32_t> queue;
    queue.swap(Held().queue);

    const bool showing = Guard::Run("putting the loading screen up for the reload", false,
                                    [] { return PutLoadingScreenUp(); });
    size_t applied = 0;
    for (const int32_t index : queue) {
        const std::vector<ModManifest>& manifests = ModDiscovery::Manifests();
        if (index < 0 || static_cast<size_t>(index) >= manifests.size()) continue;
        const ModManifest& manifest = manifests[static_cast<size_t>(index)];
        // Kept apart from the manifest, which a mod ending the game destroys.
        const std::string id = manifest.id;
        if (showing) {
            Guard::Run("the reload's line on the loading screen",
                       [&] { ShowLine(applied, queue.size()); });
        }
        Guard::Run("applying a mod's switch", [&] {
            std::string error;
            if (!ModHost::ApplySwitch(manifest, error)) {
                Log::Write(LogLevel::Warn, "'%s' was not reloaded: %s", id.c_str(),
                           error.c_str());
            }
        });
        ++applied;
    }
    if (showing) {
        Guard::Run("the reload's last line on the loading screen",
                   [&] { ShowLine(applied, queue.size()); });
        Guard::Run("putting the earlier dialog back", [] { PutEarlierDialogBack(); });
    }
    Guard::Run("rebuilding the resource overrides", [] { Overrides::Build(); });
}

void ForgetLoadingScreen() {
    Held().showing = false;
    Held().saved = DialogWords{};
}

void Clear() {
    Held().queue.clear();
    Held().queue.shrink_to_fit();
}

}  // namespace LiveSwitching
