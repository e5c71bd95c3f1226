// Extracting a mod's icon into the cache. The file keeps the same name for every run, so a
// file already there of exactly the icon's size is taken as this icon and left alone: another
// copy of the game sharing the folder may have it open.
#include "IconMap.h"

#include <cstdint>
#include <map>
#include <vector>

#include "core/log/Log.h"
#include "core/text/Paths.h"
#include "core/text/Text.h"
#include "modhost/ModCache.h"
#include "modhost/ModManifest.h"
#include "modhost/ReplacedFile.h"
#include "platform/Platform.h"

namespace {

// Id to the extracted file's path (UTF-8), "" when it was not extracted.
std::map<std::string, std::string>& Icons() {
    static std::map<std::string, std::string> icons;
    return icons;
}

bool HasSize(const std::u16string& path, uint64_t wanted) {
    uint32_t error = 0;
    Platform::FileHandle file = Platform::OpenFileForReading(path, error);
    if (file == nullptr) return false;
    uint64_t size = 0;
    const bool same = Platform::FileSize(file, size) && size == wanted;
    Platform::CloseFile(file);
    return same;
}

// The path the icon is at once this returns true.
bool Extract(const ModManifest& manifest, const std::vector<uint8_t>& bytes,
             std::u16string& path) {
    const std::u16string cache = Paths::CacheFolder();
    // Through a link the file would land in a folder that is not the loader's.
    if (Platform::IsLink(cache)) return false;
    uint32_t error = 0;
    if (!Platform::CreateFolder(cache, error) && error != Platform::kErrorAlreadyExists) {
        return false;
    }
    path = Paths::Join(cache, Text::WideFromUtf8(manifest.id) + u".icon.bmp");
    if (HasSize(path, bytes.size())) return true;
    return ReplacedFile::Write(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

const std::string& ModManifest::IconPath(const ModManifest& manifest) {
    std::map<std::string, std::string>& icons = Icons();
    const auto found = icons.find(manifest.id);
    if (found != icons.end()) return found->second;
    // Made empty first: whatever happens below, the mod is not asked again.
    std::string& entry = icons[manifest.id];

    const std::string key = manifest.icon.empty() ? std::string("icon.bmp") : manifest.icon;
    std::vector<uint8_t> bytes;
    std::string error;
    const bool read =
        manifest.archive != nullptr && manifest.archive->ReadEntry(key, bytes, error);
    if (!read) {
        if (!manifest.icon.empty()) {
            Log::Write(LogLevel::Warn, "[%s] declares the icon '%s', which is not in its archive",
                       manifest.id.c_str(), manifest.icon.c_str());
        }
        return entry;
    }
    if (bytes.empty()) return entry;
    std::u16string path;
    if (Extract(manifest, bytes, path)) entry = Text::Utf8FromWide(path);
    return entry;
}

namespace IconMap {

void RemoveFiles() {
    std::vector<std::u16string> files;
    for (const auto& icon : Icons()) {
        if (!icon.second.empty()) files.push_back(Text::WideFromUtf8(icon.second));
    }
    Icons().clear();
    ModCache::RemoveExtractedFiles(files);
}

size_t Count() { return Icons().size(); }

}  // namespace IconMap
