// The live markers and the sweep of the cache folder. The marker is the only coordination
// between copies of the game: a sweep or a clean-up that another copy could be using the
// files of is skipped whenever any other marker is present, unless the platform shows that
// marker's process gone (a marker outlives a killed process only where delete-on-close is
// emulated).
#include "modhost/ModCache.h"

#include <cstdint>

#include "core/log/Log.h"
#include "core/text/Paths.h"
#include "core/text/Text.h"

namespace ModCache {

namespace {

constexpr char16_t kMarkerPrefix[] = u".live-";

Platform::FileHandle& Marker() {
    static Platform::FileHandle marker = nullptr;
    return marker;
}

bool IsMarkerName(const std::u16string& name) { return name.rfind(kMarkerPrefix, 0) == 0; }

// A marker whose name carries a process id that is gone. One whose name carries no id it
// could be is taken as held: only a marker shown to be left over is passed by.
bool IsStaleMarker(const std::u16string& name) {
    constexpr size_t kPrefixLength = sizeof kMarkerPrefix / sizeof kMarkerPrefix[0] - 1;
    constexpr size_t kMaxDigits = 10;
    const std::u16string digits = name.substr(kPrefixLength);
    if (digits.empty() || digits.size() > kMaxDigits) return false;
    uint64_t id = 0;
    for (const char16_t c : digits) {
        if (c < u'0' || c > u'9') return false;
        id = id * 10 + static_cast<uint64_t>(c - u'0');
    }
    return id <= UINT32_MAX && Platform::MarkerHolderGone(static_cast<uint32_t>(id));
}

// A cache folder that is a link or junction leads out of the mods folder, to files that are
// not the loader's: nothing is swept, made or removed through it.
bool CacheIsLink() { return Platform::IsLink(Paths::CacheFolder()); }

// Files go even when read-only; folders only when empty; links as links, never what they
// lead to. Answers how many went.
size_t RemoveEntries(const std::u16string& folder) {
    std::vector<Platform::FolderEntry> entries;
    uint32_t error = 0;
    if (!Platform::ListFolder(folder, entries, error)) return 0;
    size_t removed = 0;
    for (const Platform::FolderEntry& entry : entries) {
        const std::u16string path = Paths::Join(folder, entry.name);
        const bool gone = entry.isLink     ? Platform::RemoveLink(path)
                          : entry.isFolder ? Platform::RemoveFolder(path)
                                           : Platform::RemoveFile(path);
        if (gone) ++removed;
    }
    return removed;
}

}  // namespace

std::u16string LiveMarkerPath() {
    return Paths::Join(Paths::CacheFolder(),
                       kMarkerPrefix + Text::WideFromUtf8(std::to_string(Platform::ProcessId())));
}

size_t CountLiveMarkers() {
    std::vector<Platform::FolderEntry> entries;
    uint32_t error = 0;
    if (!Platform::ListFolder(Paths::CacheFolder(), entries, error)) return 0;
    size_t count = 0;
    for (const Platform::FolderEntry& entry : entries) {
        if (IsMarkerName(entry.name) && !IsStaleMarker(entry.name)) ++count;
    }
    return count;
}

void CreateLiveMarker() {
    if (CacheIsLink()) return;
    uint32_t ignored = 0;
    Platform::CreateFolder(Paths::CacheFolder(), ignored);
    Marker() = Platform::CreateLiveMarkerFile(LiveMarkerPath());
}

Platform::FileHandle LiveMarker() { return Marker(); }

void Sweep() {
    const std::u16string& folder = Paths::CacheFolder();
    if (CacheIsLink()) {
        Log::Write(LogLevel::Error,
                   "%s is a link to another folder, so it is left alone and no mod library "
                   "can be loaded",
                   Text::Utf8FromWide(folder).c_str());
        return;
    }
    if (Platform::QueryPath(folder) == Platform::PathKind::Folder) {
        if (CountLiveMarkers() != 0) {
            Log::Write(LogLevel::Info,
                       "Another copy of the game is running, so the cache is left alone");
        } else {
            const size_t removed = RemoveEntries(folder);
            Platform::RemoveFolder(folder);  // fails harmlessly while anything stayed
            if (removed != 0) {
                Log::Write(LogLevel::Info, "Swept %zu file(s) left in the cache by an earlier run",
                           removed);
            }
        }
    }
    CreateLiveMarker();
}

void RemoveExtractedFiles(const std::vector<std::u16string>& files) {
    if (CacheIsLink() || CountLiveMarkers() > 1) return;
    for (const std::u16string& file : files) Platform::RemoveFile(file);
}

void CloseLiveMarker() {
    Platform::CloseFile(Marker());
    Marker() = nullptr;
    // RemoveDirectoryW would take a junction away however full its target is.
    if (!CacheIsLink()) Platform::RemoveFolder(Paths::CacheFolder());
}

}  // namespace ModCache
