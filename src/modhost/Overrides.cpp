// Building the override map. Every candidate is gathered mod by mod in load order and put in
// key order so that the copies of a key stand side by side in load order: the last of each
// run of equal keys answers, and the takeovers are logged in the order a build that went mod
// by mod, icon first and then files in directory order, would meet them. A build of 100,000
// entries must fit in one frame.
#include "Overrides.h"

#include <algorithm>
#include <map>

#include "core/log/Log.h"
#include "core/mods/LockHold.h"
#include "modhost/ModDiscovery.h"
#include "modhost/ModSwitches.h"

namespace {

constexpr std::string_view kFilesFolder = "files/";
constexpr const char* kIconFolder = "torve/icons/";

// Where a possible answer for a key comes from. order is its place in load order: the mod's
// slot, then 0 for the icon and the entry's directory position + 1 for a file.
struct Source {
    uint32_t mod;
    ZipArchive* archive;
    const ZipEntry* entry;
    uint64_t order;
    bool isFile;  // from a files/ tree, not an icon
};

// A possible answer as it is ordered: its key, copied into one block of text where the keys
// of a mod lie in key order, so that merging reads them in sequence; small, so moving is
// cheap.
struct Candidate {
    uint32_t offset;
    uint32_t length;
    uint32_t source;
};

struct KeyLess {
    const char* keys;
    std::string_view Key(const Candidate& c) const { return {keys + c.offset, c.length}; }
    bool operator()(const Candidate& a, const Candidate& b) const { return Key(a) < Key(b); }
};

uint64_t Order(uint32_t mod, uint64_t place) { return uint64_t{mod} << 32 | place; }

// Merges neighbouring sorted runs (bounds: each run's start, then the end) until one is left.
// Stable: of equal keys the earlier run's stay first, so the later mod's copy comes last.
void MergeRuns(std::vector<Candidate>& candidates, std::vector<size_t> bounds, KeyLess less) {
    while (bounds.size() > 2) {
        std::vector<size_t> merged;
        for (size_t i = 0; i + 2 < bounds.size(); i += 2) {
            const auto first = candidates.begin() + bounds[i];
            const auto middle = candidates.begin() + bounds[i + 1];
            const auto last = candidates.begin() + bounds[i + 2];
            // Runs that do not interleave are in order already.
            if (less(*middle, *(middle - 1))) std::inplace_merge(first, middle, last, less);
            merged.push_back(bounds[i]);
        }
        if (bounds.size() % 2 == 0) merged.push_back(bounds[bounds.size() - 2]);
        merged.push_back(bounds.back());
        bounds.swap(merged);
    }
}

struct Takeover {
    uint64_t order;
    std::string_view key;
    uint32_t mod;
    uint32_t earlierMod;
};

Platform::LockHandle TableLock() {
    static const Platform::LockHandle lock = ProcessLock();
    return lock;
}

std::shared_ptr<const OverrideTable>& Slot() {
    static std::shared_ptr<const OverrideTable> table = std::make_shared<OverrideTable>();
    return table;
}

void Publish(std::shared_ptr<const OverrideTable> table) {
    // The old table goes when its last reader lets it go, outside the lock.
    std::shared_ptr<const OverrideTable> old;
    {
        LockHold hold(TableLock());
        old = std::move(Slot());
        Slot() = std::move(table);
    }
}

}  // namespace

class OverrideTableBuilder {
public:
    static std::shared_ptr<const OverrideTable> Make(const std::vector<ModManifest>& manifests,
                                                     bool (*isOn)(const std::string&)) {
        auto table = std::make_shared<OverrideTable>();
        table->modIds_.reserve(manifests.size());
        // Each mod's candidates are one run in key order, its files taken from the archive's
        // index (already sorted); the runs are then merged, far cheaper than sorting them all.
        std::string keys;
        std::vector<Source> sources;
        std::vector<Candidate> candidates;
        std::vector<size_t> bounds{0};
        size_t most = 0;
        for (const ModManifest& manifest : manifests) {
            if (manifest.archive != nullptr) most += manifest.archive->Entries().size() + 1;
        }
        sources.reserve(most);
        candidates.reserve(most);
        keys.reserve(most * 32);
        for (const ModManifest& manifest : manifests) {
            ZipArchive* archive = manifest.archive.get();
            if (archive == nullptr) continue;
            const uint32_t mod = static_cast<uint32_t>(table->modIds_.size());
            table->modIds_.push_back(manifest.id);
            const size_t start = candidates.size();
            const auto add = [&](std::string_view key, const ZipEntry* entry, uint64_t order,
                                 bool isFile) {
                const Candidate candidate{static_cast<uint32_t>(keys.size()),
                                          static_cast<uint32_t>(key.size()),
                                          static_cast<uint32_t>(sources.size())};
                keys.append(key);
                sources.push_back({mod, archive, entry, order, isFile});
                return candidate;
            };
            if (isOn(manifest.id)) {
                const std::map<std::string, uint32_t>& index = archive->Index();
                for (auto it = index.lower_bound(std::string(kFilesFolder));
                     it != index.end() &&
                     it->first.compare(0, kFilesFolder.size(), kFilesFolder) == 0;
                     ++it) {
                    if (it->first.size() == kFilesFolder.size()) continue;
                    const std::string_view key =
                        std::string_view(it->first).substr(kFilesFolder.size());
                    candidates.push_back(add(key, &archive->Entries()[it->second],
                                             Order(mod, it->second + 1ull), true));
                }
            }
            const std::string iconPath = Overrides::IconPath(manifest);
            if (!iconPath.empty()) {
                const Candidate icon =
                    add(iconPath, archive->Find(manifest.IconEntry()), Order(mod, 0), false);
                // Mapped before the mod's files: it goes before a file of the same key.
                candidates.insert(std::lower_bound(candidates.begin() + start, candidates.end(),
                                                   icon, KeyLess{keys.data()}),
                                  icon);
            }
            if (candidates.size() != start) bounds.push_back(candidates.size());
        }
        MergeRuns(candidates, std::move(bounds), KeyLess{keys.data()});

        // The keys stay with the table, which its entries point into.
        table->keys_ = std::move(keys);
        const KeyLess key{table->keys_.data()};
        std::vector<Takeover> takeovers;
        table->entries_.reserve(candidates.size());
        for (const Candidate& candidate : candidates) {
            const Source& source = sources[candidate.source];
            const OverrideEntry entry{key.Key(candidate), source.mod, source.archive,
                                      source.entry};
            if (table->entries_.empty() || table->entries_.back().key != entry.key) {
                table->entries_.push_back(entry);
                continue;
            }
            if (source.isFile) {
                takeovers.push_back(
                    {source.order, entry.key, entry.mod, table->entries_.back().mod});
            }
            table->entries_.back() = entry;
        }

        std::sort(takeovers.begin(), takeovers.end(),
                  [](const Takeover& a, const Takeover& b) { return a.order < b.order; });
        for (const Takeover& takeover : takeovers) {
            const std::string text(takeover.key);
            Log::Write(LogLevel::Info, "'%s' from '%s' overrides the copy from '%s'", text.c_str(),
                       table->modIds_[takeover.mod].c_str(),
                       table->modIds_[takeover.earlierMod].c_str());
        }
        return table;
    }
};

const OverrideEntry* OverrideTable::Find(std::string_view key) const {
    const auto found = std::lower_bound(
        entries_.begin(), entries_.end(), key,
        [](const OverrideEntry& entry, std::string_view wanted) { return entry.key < wanted; });
    return found != entries_.end() && found->key == key ? &*found : nullptr;
}

namespace Overrides {

std::string IconPath(const ModManifest& manifest) {
    if (manifest.archive == nullptr) return "";
    const std::string key = manifest.IconEntry();
    if (manifest.archive->Find(key) == nullptr) return "";
    const size_t dot = key.rfind('.');
    return kIconFolder + manifest.id + (dot == std::string::npos ? "" : key.substr(dot));
}

void Build() { Build(ModDiscovery::Manifests(), &ModSwitches::IsOn); }

void Build(const std::vector<ModManifest>& manifests, bool (*isOn)(const std::string& id)) {
    // The new table replaces the old in one step: a reader never sees the map empty between.
    std::shared_ptr<const OverrideTable> table = OverrideTableBuilder::Make(manifests, isOn);
    const size_t count = table->Size();
    Publish(std::move(table));
    Log::Write(LogLevel::Info, "Resource overrides: %zu file(s)", count);
}

void Clear() { Publish(std::make_shared<OverrideTable>()); }

size_t Count() { return Current()->Size(); }

std::shared_ptr<const OverrideTable> Current() {
    LockHold hold(TableLock());
    return Slot();
}

int Read(const char* name, std::vector<uint8_t>& bytes, std::string& modId, std::string& error) {
    bytes.clear();
    modId.clear();
    error.clear();
    if (name == nullptr || name[0] == '\0') return 0;
    const std::shared_ptr<const OverrideTable> table = Current();
    if (table->Size() == 0) return 0;
    const OverrideEntry* found = table->Find(ZipArchive::KeyOf(name));
    if (found == nullptr) return 0;
    modId = table->ModId(*found);
    return found->archive->Extract(*found->entry, bytes, error) ? 1 : 2;
}

}  // namespace Overrides
