// The bytes of a model a mod names: a file a switched-on mod serves comes first, then the file
// in the game's folder. The path is judged by the rules of a mod's writes before anything is
// opened, and the file read is the one judged, not the path as given.
#include "graphics/ulk/UlkFile.h"

#include <string>

#include "core/log/Log.h"
#include "core/text/Paths.h"
#include "core/text/WritePath.h"
#include "modhost/Overrides.h"
#include "platform/Platform.h"

namespace UlkFile {

bool Load(const char* path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (path == nullptr || path[0] == '\0' || !Paths::Ready()) return false;
    std::u16string file;
    const WritePath::Verdict verdict =
        WritePath::ForReading(path, Paths::FolderOf(Paths::HostFile()), file);
    if (verdict != WritePath::Verdict::Ok) {
        Log::Write(LogLevel::Warn, "ulk: the path '%s' is refused: %s",
                   WritePath::Shown(path).c_str(), WritePath::Reason(verdict));
        return false;
    }
    std::string modId;
    std::string error;
    // A served entry that fails to extract leaves the file to be read instead.
    if (Overrides::Read(path, bytes, modId, error) == 1) return !bytes.empty();
    bytes.clear();
    std::string contents;
    if (!Platform::ReadWholeFile(file, contents)) return false;
    bytes.assign(contents.begin(), contents.end());
    return !bytes.empty();
}

}  // namespace UlkFile
