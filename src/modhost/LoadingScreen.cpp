// Phase 1 on the game's loading screen. The screen's object is found through the current-
// dialog record each time it is needed, since the game owns both; the loader writes only the
// two flag bytes, the progress value it saved and the two text fields.
#include "modhost/LoadingScreen.h"

#include <cstdio>
#include <cstring>

#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "modhost/ModHost.h"
#include "modhost/ModManifest.h"
#include "modhost/ModSwitches.h"

namespace {

#pragma pack(push, 1)

struct GameDialogRecord {
    int32_t type;         // +0
    uint32_t unknown[2];  // +4
    uint32_t object;      // +12: the dialog's object
};
static_assert(offsetof(GameDialogRecord, object) == 12);
static_assert(sizeof(GameDialogRecord) == LoadingScreen::kCurrentDialogSize);

// The game's loading-screen object, as far as the loader reads and writes it.
struct GameLoadingScreen {
    uint8_t unknown0[0x135];
    uint8_t busy;            // +0x135: 1 while phase 1 runs
    uint8_t unknown1[0x13C - 0x136];
    char text[260];          // +0x13C
    uint8_t unknown2[0x29C - 0x240];
    int32_t progress;        // +0x29C
    uint8_t unknown3[0x4A0 - 0x2A0];
    char secondText[264];    // +0x4A0
    uint8_t modsShown;       // +0x5A8: 1 once phase 1 has started, and left so
};
static_assert(offsetof(GameLoadingScreen, busy) == 0x135);
static_assert(offsetof(GameLoadingScreen, text) == 0x13C);
static_assert(offsetof(GameLoadingScreen, progress) == 0x29C);
static_assert(offsetof(GameLoadingScreen, secondText) == 0x4A0);
static_assert(offsetof(GameLoadingScreen, modsShown) == 0x5A8);

#pragma pack(pop)

// The progress line is formatted into this many bytes before it is copied.
constexpr size_t kLineSize = 128;

struct State {
    LoadingScreen::SetProgressRoutine setProgress = nullptr;
    void* slot = nullptr;
    uintptr_t dialogShow = 0;
    const std::vector<ModManifest>* manifests = nullptr;
    size_t total = 0;
    bool ran = false;
    int32_t savedProgress = 0;
};

State& Held() {
    static State state;
    return state;
}

GameLoadingScreen* Up() {
    const auto* record = static_cast<const GameDialogRecord*>(Held().slot);
    if (!Memory::IsCommitted(record, sizeof *record)) return nullptr;
    if (record->type != LoadingScreen::kLoadingScreenType || record->object == 0) return nullptr;
    auto* object = reinterpret_cast<GameLoadingScreen*>(static_cast<uintptr_t>(record->object));
    return Memory::IsCommitted(object, sizeof *object) ? object : nullptr;
}

// Copies the line, cut to fit, always terminated.
template <size_t N>
void CopyCut(char (&field)[N], const char* line) {
    const size_t length = strnlen(line, N - 1);
    std::memcpy(field, line, length);
    field[length] = '\0';
}

}  // namespace

namespace LoadingScreen {

SetProgressRoutine SetProgress() { return Held().setProgress; }
void* Slot() { return Held().slot; }
uintptr_t DialogShow() { return Held().dialogShow; }

void Store(SetProgressRoutine setProgress, void* slot, uintptr_t dialogShow) {
    Held().setProgress = setProgress;
    Held().slot = slot;
    Held().dialogShow = dialogShow;
}

void Arm(const std::vector<ModManifest>* manifests) {
    Held().manifests = manifests;
    Held().ran = false;
}

size_t Total() { return Held().total; }
bool Ran() { return Held().ran; }

void* Screen() {
    return Up();
}

void SetProgressText(void* screen) {
    if (screen == nullptr) return;
    auto* object = static_cast<GameLoadingScreen*>(screen);
    const size_t loaded = ModHost::Loaded().size();
    const size_t failed = ModHost::FailureCount();
    char line[kLineSize];
    if (failed == 0) {
        std::snprintf(line, sizeof line, "Mods loaded %zu of %zu", loaded, Total());
    } else {
        std::snprintf(line, sizeof line, "Mods loaded %zu out of %zu (%zu were not loaded)",
                      loaded, Total(), failed);
    }
    SetText(object, line);
}

void SetText(void* screen, const char* line) {
    if (screen == nullptr) return;
    auto* object = static_cast<GameLoadingScreen*>(screen);
    CopyCut(object->text, line);
    CopyCut(object->secondText, line);
}

int32_t Progress(void* screen) {
    return screen != nullptr ? static_cast<GameLoadingScreen*>(screen)->progress : 0;
}

void SetProgressValue(void* screen, int32_t progress) {
    if (screen != nullptr) static_cast<GameLoadingScreen*>(screen)->progress = progress;
}

void SetBusy(void* screen) {
    if (screen != nullptr) static_cast<GameLoadingScreen*>(screen)->busy = 1;
}

void Redraw() {
    const State& state = Held();
    GameLoadingScreen* object = Up();
    if (state.setProgress == nullptr || state.slot == nullptr || object == nullptr) return;
    state.setProgress(state.slot, 0, object->progress);
}

void OnModLoaded() {
    GameLoadingScreen* object = Up();
    if (object == nullptr) return;
    // The game may have moved the bar meanwhile; the line is what the player should see.
    object->progress = Held().savedProgress;
    SetProgressText(object);
    Redraw();
}

void LoadMods() {
    State& state = Held();
    if (state.ran || state.manifests == nullptr) return;
    state.ran = true;
    const std::vector<ModManifest>& manifests = *state.manifests;

    GameLoadingScreen* object = Up();
    if (object == nullptr) {
        Log::Write(LogLevel::Warn,
                   "The loading screen was not up when the game came to register its menus, so "
                   "the mods are loaded without it");
        ModHost::LoadPhase(manifests, ModHost::kOnLoadingScreen, nullptr);
        return;
    }

    object->modsShown = 1;
    object->busy = 1;
    state.savedProgress = object->progress;
    // Both phases: the line counts the mods loaded before the launcher too.
    state.total = 0;
    for (const ModManifest& manifest : manifests) {
        if (!manifest.entry.empty() && ModSwitches::IsOn(manifest.id)) ++state.total;
    }
    SetProgressText(object);
    Redraw();
    ModHost::LoadPhase(manifests, ModHost::kOnLoadingScreen, &OnModLoaded);

    // A mod's OxelInit may have taken the screen down meanwhile.
    object = Up();
    SetProgressText(object);
    Redraw();
    if (object != nullptr) object->busy = 0;
}

void Reset() {
    Held() = State{};
}

}  // namespace LoadingScreen
