// Bringing one mod up: its required capabilities, its library read from the archive, scanned,
// written to a transient copy and loaded, its OxelHost built and its OxelInit run. Every
// refusal leaves nothing behind: once the library is loaded a failure goes through the full
// unload, and OxelShutdown is never called for a mod whose OxelInit did not answer 0. An
// exception on the way is a refusal like the others: what was half-loaded is unloaded.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/crash/Guard.h"
#include "core/frame/FrameLists.h"
#include "core/log/Log.h"
#include "core/mods/Availability.h"
#include "core/mods/ModApi.h"
#include "core/text/Paths.h"
#include "core/text/Text.h"
#include "loader/ModLifeCycle.h"
#include "modhost/Amsi.h"
#include "modhost/FormatWide.h"
#include "modhost/ModManifest.h"
#include "modhost/TransientCopy.h"
#include "modhost/kept/KeptSettings.h"
#include "platform/Platform.h"
#include "progress/sav/SavCapability.h"
#include "progress/scores/ScoresCapability.h"
#include "screens/config/ConfigCapability.h"
#include "screens/input/InputBindings.h"

namespace {

// OxelInit's answers other than success.
constexpr int kInitFailed = -1;
constexpr int kInitNeedsNewerLoader = -2;

std::string LoadLibraryFailure(uint32_t code) {
    switch (code) {
        case Platform::kErrorModNotFound:
            return "the DLL depends on a library that is not present; build mods with the "
                   "static runtime (/MT)";
        case Platform::kErrorBadExeFormat:
            return Platform::WrongModuleFormatReason();
        default: {
            char text[64];
            std::snprintf(text, sizeof text, "the DLL could not be loaded (error %lu)",
                          static_cast<unsigned long>(code));
            return text;
        }
    }
}

std::string InitFailure(int result) {
    if (result == kInitNeedsNewerLoader) return "the mod needs a newer Vestrel than this one";
    if (result == kInitFailed) return "the mod reported a failure";
    char text[64];
    std::snprintf(text, sizeof text, "the mod returned %d from OxelInit", result);
    return text;
}

// <cache>\<id>.<pid>.dll: the process id keeps copies of games sharing the folder apart.
std::u16string TransientPath(const std::string& id) {
    char16_t suffix[kFormatWideLength];
    FormatWide(suffix, ".%lu.dll", static_cast<unsigned long>(Platform::ProcessId()));
    return Paths::Join(Paths::CacheFolder(), Text::WideFromUtf8(id) + suffix);
}

bool BringUp(ModHandle* handle, const ModManifest& manifest, std::string& error) {
    if (manifest.entry.empty()) {
        error = "the manifest declares no entry";
        return false;
    }
    for (const std::string& name : manifest.required) {
        if (!Availability::IsAvailable(name)) {
            error = "the mod requires the '" + name +
                    "' subsystem, which this loader did not install";
            return false;
        }
    }

    // A manifest that did not come from discovery has no archive to read from.
    if (!manifest.archive) {
        error = "the mod's archive is not open";
        return false;
    }
    std::vector<uint8_t> library;
    if (!manifest.archive->ReadEntry(manifest.entry, library, error)) return false;
    if (library.empty()) {
        error = "the entry is empty";
        return false;
    }

    const Amsi::Verdict verdict = Amsi::Scan(library, manifest.id);
    if (verdict.refused) {
        error = verdict.reason;
        return false;
    }

    if (!TransientCopy::Make(*handle, TransientPath(manifest.id), library, error)) return false;

    uint32_t code = 0;
    handle->module = Platform::LoadLibrary(handle->transientPath, code);
    if (handle->module == nullptr) {
        error = LoadLibraryFailure(code);
        TransientCopy::Drop(*handle);
        return false;
    }

    const auto init =
        reinterpret_cast<OxelInitFunction>(Platform::FindExport(handle->module, "OxelInit"));
    handle->oxelShutdown = reinterpret_cast<OxelShutdownFunction>(
        Platform::FindExport(handle->module, "OxelShutdown"));
    if (init == nullptr || handle->oxelShutdown == nullptr) {
        error = "the DLL does not export both OxelInit and OxelShutdown";
        ModLifeCycle::Unload(handle);
        return false;
    }

    handle->id = manifest.id;
    handle->version = manifest.version;
    handle->capabilities = manifest.capabilities;
    ModApi::Build(handle);
    for (const std::string& capability : handle->capabilities) {
        Log::Write(LogLevel::Info, "[%s] declares '%s'", handle->id.c_str(), capability.c_str());
    }

    // The mod's kept settings, read back before its OxelInit. The capabilities that keep
    // settings put theirs back here, in this order: config, input, scores, packs.
    KeptSettings::ReadBack(handle, handle->id);
    // config: each kept variable put back, the player's value set aside first.
    ConfigCapability::PutBackKept(handle);
    // input: each kept binding put back, the player's binding of its key remembered first.
    InputBindings::PutBackKept(handle);
    // scores: each kept entry written into the table, or waiting for the game to build it.
    ScoresCapability::PutBackKept(handle);
    // packs: each kept level opened or closed as the mod's own change.
    SavCapability::PutBackKept(handle);

    const int result = init(&handle->host);
    if (result != 0) {
        error = InitFailure(result);
        // OxelShutdown belongs to a mod that came up; this one did not.
        handle->oxelShutdown = nullptr;
        ModLifeCycle::Unload(handle);
        return false;
    }
    // Set before anything more can fail, so that an unload from here on calls OxelShutdown.
    handle->initSucceeded = true;
    const auto update =
        reinterpret_cast<OxelUpdateFunction>(Platform::FindExport(handle->module, "OxelUpdate"));
    if (update != nullptr) UpdateList::Append(handle, update);
    return true;
}

}  // namespace

bool ModLifeCycle::Load(ModHandle* handle, const ModManifest& manifest, std::string& error) {
    error.clear();
    // Outside the guard: what it unloads must be this load's, never a mod already up.
    if (handle->module != nullptr) {
        Guard::Run("the text of a refused load", [&] { error = "the mod is already loaded"; });
        return false;
    }
    bool loaded = false;
    Guard::Reason reason;
    if (Guard::Attempt(reason, [&] { loaded = BringUp(handle, manifest, error); })) return loaded;

    Unload(handle);
    char text[ModHandle::kCutShortSize];
    ModHandle::CutShortText(text, reason);
    Guard::Run("the text of a load cut short", [&] { error = text; });
    return false;
}
