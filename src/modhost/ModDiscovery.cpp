// Discovery: the folder listing, one archive read, the conflict drop and the load order.
// A bad archive or manifest costs only that mod (an ERROR line and the rejected count);
// only a folder that cannot be made or listed fails discovery itself.
#include "modhost/ModDiscovery.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "core/crash/Guard.h"
#include "core/log/Log.h"
#include "core/text/Paths.h"
#include "core/text/Text.h"
#include "platform/Platform.h"

namespace {

struct DiscoveryState {
    std::vector<ModManifest> manifests;
    size_t rejected = 0;
};

DiscoveryState& State() {
    static DiscoveryState state;
    return state;
}

constexpr char kManifestEntry[] = "mod.json";

size_t FileNameStart(const std::u16string& path) {
    const size_t cut = path.find_last_of(u"\\/");
    return cut == std::u16string::npos ? 0 : cut + 1;
}

std::u16string FileName(const std::u16string& path) { return path.substr(FileNameStart(path)); }

std::string Utf8(const std::u16string& text) { return Text::Utf8FromWide(text); }

// From the last '.', A to Z lowered; a name whose only dot is its first byte has none.
bool HasArchiveExtension(const std::u16string& name) {
    const size_t dot = name.rfind(u'.');
    if (dot == std::u16string::npos || dot == 0) return false;
    std::u16string extension = name.substr(dot);
    for (char16_t& c : extension) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return extension == u".oxel";
}

// The position of each id in a list, by open addressing over one array: no allocation per
// id, so building and probing it stays cheap for long lists. Ids are expected unique; for a
// repeated id the first position is found.
class IdIndex {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    explicit IdIndex(const std::vector<std::string_view>& ids) : ids_(ids) {
        size_t size = 16;
        while (size < ids.size() * 2) size <<= 1;
        mask_ = size - 1;
        slots_.assign(size, kNone);
        for (uint32_t i = 0; i < ids.size(); ++i) {
            size_t slot = std::hash<std::string_view>()(ids[i]) & mask_;
            while (slots_[slot] != kNone) slot = (slot + 1) & mask_;
            slots_[slot] = i;
        }
    }

    uint32_t Find(std::string_view id) const {
        for (size_t slot = std::hash<std::string_view>()(id) & mask_; slots_[slot] != kNone;
             slot = (slot + 1) & mask_) {
            if (ids_[slots_[slot]] == id) return slots_[slot];
        }
        return kNone;
    }

private:
    const std::vector<std::string_view>& ids_;
    std::vector<uint32_t> slots_;
    size_t mask_ = 0;
};

}  // namespace

namespace ModDiscovery {

std::vector<ModManifest>& Manifests() { return State().manifests; }
size_t RejectedCount() { return State().rejected; }

void Clear() {
    State().manifests.clear();
    State().rejected = 0;
}

bool ArchiveNameLess(const std::u16string& a, const std::u16string& b) {
    return a.compare(FileNameStart(a), std::u16string::npos, b, FileNameStart(b),
                     std::u16string::npos) < 0;
}

bool ListArchives(const std::u16string& folder, std::vector<std::u16string>& paths) {
    paths.clear();
    const std::string shown = Utf8(folder);
    switch (Platform::QueryPath(folder)) {
    case Platform::PathKind::Missing: {
        uint32_t error = 0;
        if (!Platform::CreateFolder(folder, error)) {
            Log::Write(LogLevel::Error, "Cannot create the mods directory %s: %s", shown.c_str(),
                       Platform::ErrorMessage(error).c_str());
            return false;
        }
        Log::Write(LogLevel::Info, "Created the mods directory %s", shown.c_str());
        return true;
    }
    case Platform::PathKind::File:
        Log::Write(LogLevel::Error, "%s exists but is not a directory", shown.c_str());
        return false;
    case Platform::PathKind::Folder:
        break;
    }

    std::vector<Platform::FolderEntry> entries;
    uint32_t error = 0;
    if (!Platform::ListFolder(folder, entries, error)) {
        Log::Write(LogLevel::Error, "Cannot enumerate %s: %s", shown.c_str(),
                   Platform::ErrorMessage(error).c_str());
        return false;
    }
    for (const Platform::FolderEntry& entry : entries) {
        if (entry.isRegularFile && !entry.isFolder && HasArchiveExtension(entry.name)) {
            paths.push_back(Paths::Join(folder, entry.name));
        }
    }
    std::sort(paths.begin(), paths.end(), ArchiveNameLess);
    return true;
}

bool ReadArchive(const std::u16string& path, std::vector<ModManifest>& list,
                 std::unordered_map<std::string, size_t>& ids) {
    const std::string file = Utf8(FileName(path));
    // Closed when this function leaves without handing it to an accepted manifest.
    auto archive = std::make_unique<ZipArchive>();
    std::string error;
    if (!archive->Open(path, error)) {
        Log::Write(LogLevel::Error, "%s: %s", file.c_str(), error.c_str());
        return false;
    }
    // The directory's word on the manifest's size is checked before anything is inflated,
    // so a tiny archive cannot make the loader hold a huge text.
    const ZipEntry* manifestEntry = archive->Find(kManifestEntry);
    if (manifestEntry != nullptr && !Manifest::CheckSize(manifestEntry->size, error)) {
        Log::Write(LogLevel::Error, "%s: %s is invalid: %s", file.c_str(), kManifestEntry,
                   error.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!archive->ReadEntry(kManifestEntry, bytes, error)) {
        Log::Write(LogLevel::Error, "%s: %s", file.c_str(), error.c_str());
        return false;
    }
    size_t start = 0;
    if (bytes.size() > 2 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
    const std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());

    ModManifest manifest;
    if (!Manifest::Parse(text, manifest, error)) {
        Log::Write(LogLevel::Error, "%s: %s is invalid: %s", file.c_str(), kManifestEntry,
                   error.c_str());
        return false;
    }
    const auto earlier = ids.find(manifest.id);
    if (earlier != ids.end()) {
        Log::Write(LogLevel::Error,
                   "%s declares id '%s', which %s already uses; the archive is skipped",
                   file.c_str(), manifest.id.c_str(),
                   Utf8(FileName(list[earlier->second].archivePath)).c_str());
        return false;
    }
    if (!manifest.entry.empty() && archive->Find(manifest.entry) == nullptr) {
        Log::Write(LogLevel::Error, "%s declares entry '%s', which the archive does not contain",
                   file.c_str(), manifest.entry.c_str());
        return false;
    }

    manifest.archivePath = path;
    manifest.archive = std::move(archive);
    // The id and the list change together or not at all, should memory run out between.
    const auto claimed = ids.emplace(manifest.id, list.size()).first;
    try {
        list.push_back(std::move(manifest));
    } catch (...) {
        ids.erase(claimed);
        throw;
    }
    const ModManifest& accepted = list.back();
    Log::Write(LogLevel::Info, "  %s -> %s %s (api %d, %zu file(s))", file.c_str(),
               accepted.id.c_str(), accepted.version.c_str(), accepted.apiVersion,
               accepted.archive->Entries().size());
    return true;
}

bool ReadArchiveContained(const std::u16string& path, std::vector<ModManifest>& list,
                          std::unordered_map<std::string, size_t>& ids) {
    bool accepted = false;
    Guard::Reason reason;
    if (Guard::Attempt(reason, [&] { accepted = ReadArchive(path, list, ids); })) return accepted;
    // Whatever the archive held is gone with the unwinding; the next one starts afresh.
    Guard::Run("the line of an archive that could not be read", [&] {
        Log::Write(LogLevel::Error, "%s: the archive could not be read: %s",
                   Utf8(FileName(path)).c_str(), reason.text);
    });
    return false;
}

size_t DropConflicts(std::vector<ModManifest>& list) {
    std::unordered_set<std::string> present;
    for (const ModManifest& manifest : list) present.insert(manifest.id);

    std::unordered_set<std::string> marked;
    for (const ModManifest& manifest : list) {
        for (const std::string& other : manifest.conflicts) {
            if (present.count(other) == 0) continue;
            Log::Write(LogLevel::Error, "'%s' and '%s' declare a conflict; neither is loaded",
                       manifest.id.c_str(), other.c_str());
            marked.insert(manifest.id);
            marked.insert(other);
        }
    }
    if (marked.empty()) return 0;

    const size_t before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const ModManifest& manifest) {
                                  return marked.count(manifest.id) != 0;
                              }),
               list.end());
    return before - list.size();
}

size_t OrderByLoadAfter(std::vector<ModManifest>& list) {
    const uint32_t count = static_cast<uint32_t>(list.size());
    // The ids are copied side by side into one block, so that sorting and probing them reads
    // a small compact area rather than the large manifests and one allocation per id. The
    // ready set holds each mod's rank in id order, so the heap compares integers.
    size_t idBytes = 0;
    size_t entries = 0;
    for (const ModManifest& manifest : list) {
        idBytes += manifest.id.size();
        entries += manifest.loadAfter.size();
    }
    std::string idBlock;
    idBlock.reserve(idBytes);
    for (const ModManifest& manifest : list) idBlock += manifest.id;
    std::vector<std::string_view> ids(count);
    size_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        ids[i] = std::string_view(idBlock.data() + at, list[i].id.size());
        at += list[i].id.size();
    }
    const IdIndex indexOf(ids);
    std::vector<uint32_t> byId(count);
    for (uint32_t i = 0; i < count; ++i) byId[i] = i;
    std::sort(byId.begin(), byId.end(), [&ids](uint32_t a, uint32_t b) { return ids[a] < ids[b]; });
    std::vector<uint32_t> rank(count);
    for (uint32_t r = 0; r < count; ++r) rank[byId[r]] = r;

    // Edges run from a mod to a mod that asked to load after it; an entry named twice is two
    // edges, and so needs two releases. Kept as one array grouped by source.
    std::vector<uint32_t> inDegree(count, 0);
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    edges.reserve(entries);
    for (uint32_t i = 0; i < count; ++i) {
        for (const std::string& after : list[i].loadAfter) {
            const uint32_t found = indexOf.Find(after);
            if (found == IdIndex::kNone) {
                Log::Write(LogLevel::Info, "'%s' asks to load after '%s', which is not installed",
                           list[i].id.c_str(), after.c_str());
                continue;
            }
            edges.emplace_back(found, i);
            ++inDegree[i];
        }
    }
    std::vector<uint32_t> firstEdge(count + 1, 0);
    for (const auto& edge : edges) ++firstEdge[edge.first + 1];
    for (uint32_t i = 0; i < count; ++i) firstEdge[i + 1] += firstEdge[i];
    std::vector<uint32_t> dependants(edges.size());
    {
        std::vector<uint32_t> fill(firstEdge.begin(), firstEdge.end() - 1);
        for (const auto& edge : edges) dependants[fill[edge.first]++] = edge.second;
    }

    std::priority_queue<uint32_t, std::vector<uint32_t>, std::greater<uint32_t>> ready;
    for (uint32_t i = 0; i < count; ++i) {
        if (inDegree[i] == 0) ready.push(rank[i]);
    }
    std::vector<uint32_t> order;
    order.reserve(count);
    while (!ready.empty()) {
        const uint32_t next = byId[ready.top()];
        ready.pop();
        order.push_back(next);
        for (uint32_t e = firstEdge[next]; e < firstEdge[next + 1]; ++e) {
            if (--inDegree[dependants[e]] == 0) ready.push(rank[dependants[e]]);
        }
    }

    if (order.size() < count) {
        // Members of a cycle and everything ordered after one never reach in-degree 0.
        std::string names;
        for (const uint32_t index : byId) {
            if (inDegree[index] == 0) continue;
            if (!names.empty()) names += ", ";
            names += ids[index];
        }
        Log::Write(LogLevel::Error, "load_after forms a cycle between %s; none of them is loaded",
                   names.c_str());
    }

    // The list is rearranged in place, by following the permutation's cycles, rather than
    // moved into a second array: manifests are large, and a fresh array of them costs more
    // in page faults than the ordering itself. The dropped mods end up last and go.
    std::vector<uint32_t> source(order);
    source.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (inDegree[i] > 0) source.push_back(i);
    }
    std::vector<uint32_t> target(count);
    for (uint32_t k = 0; k < count; ++k) target[source[k]] = k;
    for (uint32_t i = 0; i < count; ++i) {
        while (target[i] != i) {
            const uint32_t j = target[i];
            std::swap(list[i], list[j]);
            std::swap(target[i], target[j]);
        }
    }
    const size_t dropped = count - order.size();
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(order.size()), list.end());
    return dropped;
}

bool Discover(const std::u16string& folder) {
    Clear();
    std::vector<std::u16string> paths;
    if (!ListArchives(folder, paths)) return false;
    const std::string shown = Utf8(folder);
    if (paths.empty()) {
        Log::Write(LogLevel::Info, "No .oxel archives found in %s", shown.c_str());
        return true;
    }

    Log::Write(LogLevel::Info, "Found %zu archive(s) in %s", paths.size(), shown.c_str());
    std::vector<ModManifest> list;
    std::unordered_map<std::string, size_t> ids;
    size_t rejected = 0;
    for (const std::u16string& path : paths) {
        if (!ReadArchiveContained(path, list, ids)) ++rejected;
    }
    rejected += DropConflicts(list);
    rejected += OrderByLoadAfter(list);
    State().manifests = std::move(list);
    State().rejected = rejected;
    return true;
}

}  // namespace ModDiscovery
