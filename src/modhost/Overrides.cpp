// Building the override map. Every candidate is gathered in load order, mod by mod, each
// mod's icon first and then its files in directory order; one sort by key puts the copies of
// a key side by side in that order, so the last of each run answers and the takeovers are
// logged in the order they happened. A build of 100,000 entries must fit in one frame.
#include "modhost/Overrides.h"

#include <algorithm>

#include "core/LockHold.h"
#include "core/Log.h"
#include "modhost/ModDiscovery.h"
#include "modhost/ModSwitches.h"

namespace {

constexpr std::string_view kFilesFolder = "files/";
constexpr const char* kIconFolder = "torve/icons/";

// One possible answer for a key, gathered in load order (order is its place there).
struct Candidate {
    OverrideEntry entry;
    uint32_t order;
    bool isFile;  // from a files/ tree, not an icon
};

struct Takeover {
    uint32_t order;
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
        table->iconPaths_.reserve(manifests.size());
        std::vector<Candidate> candidates;
        for (const ModManifest& manifest : manifests) {
            ZipArchive* archive = manifest.archive.get();
            if (archive == nullptr) continue;
            const uint32_t mod = static_cast<uint32_t>(table->modIds_.size());
            table->modIds_.push_back(manifest.id);
            std::string iconPath = Overrides::IconPath(manifest);
            if (!iconPath.empty()) {
                table->iconPaths_.push_back(std::move(iconPath));
                const ZipEntry* icon = archive->Find(manifest.IconEntry());
                Add(candidates, {table->iconPaths_.back(), mod, archive, icon}, false);
            }
            if (!isOn(manifest.id)) continue;
            for (const ZipEntry& entry : archive->Entries()) {
                const std::string_view key = entry.key;
                if (key.size() <= kFilesFolder.size() ||
                    key.compare(0, kFilesFolder.size(), kFilesFolder) != 0) {
                    continue;
                }
                Add(candidates, {key.substr(kFilesFolder.size()), mod, archive, &entry}, true);
            }
        }

        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) {
                             return a.entry.key < b.entry.key;
                         });
        std::vector<Takeover> takeovers;
        table->entries_.reserve(candidates.size());
        for (size_t i = 0; i < candidates.size(); ++i) {
            const Candidate& candidate = candidates[i];
            const bool repeat = !table->entries_.empty() &&
                                table->entries_.back().key == candidate.entry.key;
            if (!repeat) {
                table->entries_.push_back(candidate.entry);
                continue;
            }
            if (candidate.isFile) {
                takeovers.push_back({candidate.order, candidate.entry.key, candidate.entry.mod,
                                     table->entries_.back().mod});
            }
            table->entries_.back() = candidate.entry;
        }

        std::sort(takeovers.begin(), takeovers.end(),
                  [](const Takeover& a, const Takeover& b) { return a.order < b.order; });
        for (const Takeover& takeover : takeovers) {
            const std::string key(takeover.key);
            Log::Write(LogLevel::Info, "'%s' from '%s' overrides the copy from '%s'", key.c_str(),
                       table->modIds_[takeover.mod].c_str(),
                       table->modIds_[takeover.earlierMod].c_str());
        }
        return table;
    }

private:
    static void Add(std::vector<Candidate>& candidates, const OverrideEntry& entry, bool isFile) {
        candidates.push_back({entry, static_cast<uint32_t>(candidates.size()), isFile});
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
