// One installed mod as its mod.json describes it, and the validation that turns a stranger's
// manifest text into one. A manifest owns its open archive: every later read of the mod's
// library, icon and files goes through it, so the archive lives exactly as long as the
// manifest. Pure logic: no OS and no game.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/OxelHost.h"
#include "modhost/archive/ZipArchive.h"
#include "modhost/json/JsonValue.h"

// What the mod screen and the console command show of a mod (with its word and colour there).
enum class ModState {
    Off = 0,      // switched off and not in effect
    Loaded = 1,   // switched on and loaded, a mod with a library
    Files = 2,    // switched on, a files-only mod
    Failed = 3,   // switched on, not loaded, with a failure text
    Restart = 4,  // any other difference between the switch and what is in effect
};

struct ModManifest {
    // UTF-8, as read; empty when absent.
    std::string id;
    std::string name;
    std::string version;
    std::string author;
    std::string description;
    std::string gameVersion;  // kept, never compared or shown
    std::string entry;        // archive entry of the mod library; empty for a files-only mod
    std::string icon;         // archive entry of the icon; may be empty
    int32_t apiVersion = 0;
    // In document order, duplicates kept.
    std::vector<std::string> loadAfter;
    std::vector<std::string> conflicts;
    std::vector<std::string> required;      // "requires": capabilities the mod cannot run without
    std::vector<std::string> capabilities;  // capabilities the mod declares

    std::u16string archivePath;
    // Held by pointer because entries are referenced in place: moving a manifest moves the
    // ownership, and destroying or overwriting it closes the archive.
    std::unique_ptr<ZipArchive> archive;

    // True when the capabilities hold exactly this name.
    bool Declares(const std::string& capability) const;
    // The icon's archive key: icon, or "icon.bmp" when that is empty, normalised and lowered
    // as archive keys are.
    std::string IconEntry() const;

    // The mod's state while the game runs, which the mods table reports; these are defined
    // with it (ModsInterface.cpp, IconMap.cpp), not with the pure logic here.
    // A mod with a library is in effect while loaded, a files-only mod while switched on.
    static bool IsActive(const ModManifest& manifest);
    // The switch differs from what is in effect.
    static bool HasPendingChange(const ModManifest& manifest);
    static ModState State(const ModManifest& manifest);
    // The archive's file name (UTF-8), kept for the process once asked.
    static const std::string& ArchiveName(const ModManifest& manifest);
    // The icon extracted into the cache on the first request (never retried), or "".
    static const std::string& IconPath(const ModManifest& manifest);
};

namespace Manifest {

// The API version this loader provides and the only one it accepts.
constexpr int32_t kApiVersion = OXEL_API_VERSION;

// What one manifest may cost, far above what a real mod.json holds (a few hundred bytes, a
// few dozen values, a handful of ids a list): a stranger's small archive must not make the
// loader build a huge tree or write a flood of log lines.
constexpr uint32_t kMaxTextBytes = 1u << 20;
constexpr uint32_t kMaxValues = 65536;
constexpr uint32_t kMaxListEntries = 256;

// False with the reason when a manifest of this many bytes is refused; discovery asks it of
// the archive's directory before inflating anything.
bool CheckSize(uint64_t bytes, std::string& error);

// Validates the text of mod.json (without a UTF-8 byte-order mark). On success out holds the
// manifest's fields (and no archive); on failure out is left as it was and error holds the
// first reason found.
bool Parse(const std::string& text, ModManifest& out, std::string& error);

// The member key of object as a non-empty string.
bool ReadRequiredString(const JsonValue& object, const char* key, std::string& field,
                        std::string& error);
// The member key as a string; absent leaves field empty.
bool ReadString(const JsonValue& object, const char* key, std::string& field,
                std::string& error);
// The member key as an array of at most kMaxListEntries non-empty strings; absent leaves
// values empty.
bool ReadStringArray(const JsonValue& object, const char* key, std::vector<std::string>& values,
                     std::string& error);

}  // namespace Manifest
