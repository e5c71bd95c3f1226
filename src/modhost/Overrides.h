// The resource-override map: which archive entry answers a game file name. It holds the
// files/ tree of every switched-on mod (files/<path> answers <path>, the mod later in load
// order winning) and the icon of every installed mod under torve/icons/<id><ext>. Keys are
// normalised and lowered exactly as archive keys are, so a request matches however it is
// spelt. The entries point into archives the manifests own, which outlive the map.
//
// A game thread may look a name up while the main thread rebuilds the map: each build makes a
// new table and swaps it in, and a reader keeps the table it took for as long as it uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "modhost/ModManifest.h"
#include "modhost/archive/ZipArchive.h"

struct OverrideEntry {
    std::string_view key;  // into the table's own text
    uint32_t mod;          // the mod's slot in the table's ids
    ZipArchive* archive;
    const ZipEntry* entry;
};

// One build of the map, never changed once made: entries sorted by key, keys unique.
class OverrideTable {
public:
    // The entry of an already normalised and lowered key, or null: one binary search.
    const OverrideEntry* Find(std::string_view key) const;
    const std::string& ModId(const OverrideEntry& entry) const { return modIds_[entry.mod]; }
    size_t Size() const { return entries_.size(); }

private:
    friend class OverrideTableBuilder;
    std::vector<std::string> modIds_;
    // Every key's text, one after the other.
    std::string keys_;
    std::vector<OverrideEntry> entries_;
};

namespace Overrides {

// "torve/icons/" + id + the icon key's extension (from its last '.', in the whole key), or
// "" when the mod has no archive or its archive lacks the icon entry.
std::string IconPath(const ModManifest& manifest);

// Rebuilds the map from ModDiscovery::Manifests and the mod switches, logging each file a
// later mod takes over and INFO "Resource overrides: %zu file(s)".
void Build();
// The same over any list, with its own switch test.
void Build(const std::vector<ModManifest>& manifests, bool (*isOn)(const std::string& id));
// Empties the map.
void Clear();
// The number of keys.
size_t Count();

// The current table (never null; empty before the first build and after Clear).
std::shared_ptr<const OverrideTable> Current();

// 0 when the name is not overridden (null, empty, or an empty map), 1 with the entry's bytes
// and the mod's id, 2 when its extraction failed, with the reason.
int Read(const char* name, std::vector<uint8_t>& bytes, std::string& modId, std::string& error);

}  // namespace Overrides
