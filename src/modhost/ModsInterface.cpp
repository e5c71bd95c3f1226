// The mods table. Each operation is a way in from a mod: guarded, the handle's tag checked
// first, the index checked against the installed mods; none touches the last error. The texts
// handed out point into the manifests and the two maps here, which outlive the mod list.
#include "modhost/ModsInterface.h"

#include <cstddef>
#include <map>
#include <string>

#include "core/log/Log.h"
#include "core/mods/ModApi.h"
#include "core/mods/Operation.h"
#include "core/mods/SizedRecord.h"
#include "core/text/Text.h"
#include "modhost/LiveSwitching.h"
#include "modhost/ModDiscovery.h"
#include "modhost/ModHost.h"
#include "modhost/ModManifest.h"
#include "modhost/ModSwitches.h"

namespace {

// Zeroed at start and filled in place by Fill; Provide and Table both hand out this one object, so
// a pointer to it taken before the fill sees the filled members afterwards.
ModsInterface table{};

// The mod at a table index, or null.
const ModManifest* At(int index) {
    const std::vector<ModManifest>& manifests = ModDiscovery::Manifests();
    // With three manifests, 0 to 2 pass, while -1 and 3 give null, which each operation below
    // turns into its own 0 or empty text.
    if (index < 0 || static_cast<size_t>(index) >= manifests.size()) return nullptr;
    return &manifests[static_cast<size_t>(index)];
}

// The text fields are borrowed pointers, not copies: a record is good only while the manifest's
// strings and the cached texts stay unchanged.
ModInfo InfoOf(const ModManifest& manifest) {
    ModInfo info{};
    info.size = sizeof info;
    info.id = manifest.id.c_str();
    info.name = manifest.name.c_str();
    info.version = manifest.version.c_str();
    info.author = manifest.author.c_str();
    info.description = manifest.description.c_str();
    info.archiveName = ModManifest::ArchiveName(manifest).c_str();
    info.apiVersion = manifest.apiVersion;
    info.iconPath = ModManifest::IconPath(manifest).c_str();
    // The switch is what is asked for and inEffect what is so now; the two differ while a change
    // is pending.
    info.switchedOn = ModSwitches::IsOn(manifest.id) ? 1 : 0;
    info.inEffect = ModManifest::IsActive(manifest) ? 1 : 0;
    info.launcherPending =
        manifest.Declares("launcher") && ModManifest::HasPendingChange(manifest) ? 1 : 0;
    info.capabilityCount = static_cast<int32_t>(manifest.capabilities.size());
    return info;
}

// The size goes in last, after every function pointer, so a size of 0 marks a table not yet
// filled.
void Fill() {
    table.GetModCount = &Mods::GetModCount;
    table.GetModInfo = &Mods::GetModInfo;
    table.GetModCapability = &Mods::GetModCapability;
    table.GetModFailure = &Mods::GetModFailure;
    table.SetModEnabled = &Mods::SetModEnabled;
    table.AnyModPending = &Mods::AnyModPending;
    table.QueueModReload = &Mods::QueueModReload;
    table.size = sizeof table;
}

}  // namespace

// A mod with an empty entry has nothing for ModHost to load, so its switch alone decides.
bool ModManifest::IsActive(const ModManifest& manifest) {
    return manifest.entry.empty() ? ModSwitches::IsOn(manifest.id)
                                  : ModHost::IsLoaded(manifest.id);
}

// With an empty entry both sides are the same switch, so nothing is ever pending; otherwise it is
// a mod switched on but not loaded, or switched off but still loaded.
bool ModManifest::HasPendingChange(const ModManifest& manifest) {
    return ModSwitches::IsOn(manifest.id) != IsActive(manifest);
}

// The two agreeing cases are settled first, so everything after them is a pending change. A mod
// switched off but still loaded gives Restart even if it has a failure text, since Failed also
// needs the switch on.
ModState ModManifest::State(const ModManifest& manifest) {
    const bool on = ModSwitches::IsOn(manifest.id);
    const bool active = IsActive(manifest);
    if (!on && !active) return ModState::Off;
    if (on && active) return manifest.entry.empty() ? ModState::Files : ModState::Loaded;
    // A launcher mod switched on after its phase stays unloaded without a failure: it waits.
    if (on && !ModHost::FailureText(manifest.id).empty()) return ModState::Failed;
    return ModState::Restart;
}

// Worked out once per id and then kept. Adding to a std::map does not move its other strings, so
// references and c_str pointers handed out earlier stay good.
const std::string& ModManifest::ArchiveName(const ModManifest& manifest) {
    static std::map<std::string, std::string> names;
    const auto found = names.find(manifest.id);
    if (found != names.end()) return found->second;
    const std::u16string& path = manifest.archivePath;
    // Either separator counts, so "mods/a\b.zip" gives "b.zip"; a path with neither is used whole.
    const size_t slash = path.find_last_of(u"/\\");
    return names[manifest.id] =
               Text::Utf8FromWide(slash == std::u16string::npos ? path : path.substr(slash + 1));
}

namespace Mods {

bool Provide() { return ModApi::SetTable(offsetof(OxelHost, mods), &table, &Fill); }

const ModsInterface& Table() { return table; }

int OXEL_CALL GetModCount(ModHandle* handle) {
    return Operation::Run("a mod's call of GetModCount in the mods interface", handle, 0,
                          LastError::Keep, [&] {
        return static_cast<int>(ModDiscovery::Manifests().size());
    });
}

int OXEL_CALL GetModInfo(ModHandle* handle, int index, ModInfo* info) {
    return Operation::Run("a mod's call of GetModInfo in the mods interface", handle, 0,
                          LastError::Keep, [&] {
        const ModManifest* manifest = At(index);
        if (manifest == nullptr || info == nullptr) return 0;
        // Built whole in a local record first, so the caller's memory is written only through
        // CopyOut, whose 0 becomes this call's 0.
        const ModInfo own = InfoOf(*manifest);
        return SizedRecords::CopyOut(info, &own, sizeof own) != 0 ? 1 : 0;
    });
}

const char* OXEL_CALL GetModCapability(ModHandle* handle, int index, int capability) {
    return Operation::Run("a mod's call of GetModCapability in the mods interface", handle, "",
                          LastError::Keep, [&]() -> const char* {
        const ModManifest* manifest = At(index);
        if (manifest == nullptr || capability < 0 ||
            static_cast<size_t>(capability) >= manifest->capabilities.size()) {
            return "";
        }
        return manifest->capabilities[static_cast<size_t>(capability)].c_str();
    });
}

const char* OXEL_CALL GetModFailure(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of GetModFailure in the mods interface", handle, "",
                          LastError::Keep, [&]() -> const char* {
        const ModManifest* manifest = At(index);
        // Empty text answers both a bad index and a mod without a failure; the mod count tells
        // them apart.
        return manifest != nullptr ? ModHost::FailureText(manifest->id).c_str() : "";
    });
}

int OXEL_CALL SetModEnabled(ModHandle* handle, int index, int on) {
    return Operation::Run("a mod's call of SetModEnabled in the mods interface", handle, 0,
                          LastError::Keep, [&] {
        const ModManifest* manifest = At(index);
        // Any nonzero value means on. Only the switch is set here and no reload is queued, so a
        // mod with an entry can be left pending.
        return manifest != nullptr && ModSwitches::Set(manifest->id, on != 0) ? 1 : 0;
    });
}

int OXEL_CALL AnyModPending(ModHandle* handle) {
    return Operation::Run("a mod's call of AnyModPending in the mods interface", handle, 0,
                          LastError::Keep, [&] {
        for (const ModManifest& manifest : ModDiscovery::Manifests()) {
            if (ModManifest::HasPendingChange(manifest)) return 1;
        }
        return 0;
    });
}

int OXEL_CALL QueueModReload(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of QueueModReload in the mods interface", handle, 0,
                          LastError::Keep, [&] {
        const ModManifest* manifest = At(index);
        if (manifest == nullptr) return 0;
        // Tested before queueing: a refused mod gets 0 and its switch is left as it was, so its
        // change stays pending.
        if (LiveSwitching::TakesRestart(*manifest)) {
            Log::Write(LogLevel::Warn,
                       "'%s' changes the launcher, which has already run; it takes a restart, "
                       "not a reload",
                       manifest->id.c_str());
            return 0;
        }
        // The index is queued rather than the manifest, and the 1 below means queued, not
        // reloaded.
        LiveSwitching::Queue(index);
        return 1;
    });
}

}  // namespace Mods
