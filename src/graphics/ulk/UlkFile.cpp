// The bytes of a model a mod names: a file a switched-on mod serves comes first, then the file
// in the game's folder. A path that could reach past that folder (absolute, a drive or stream
// colon, a ".." step, a device name) is refused before anything is opened.
#include "graphics/ulk/UlkFile.h"

#include <cctype>
#include <string>

#include "core/Log.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "modhost/files/Overrides.h"
#include "platform/Platform.h"

namespace {

// Windows opens these names in any folder and with any extension as devices.
bool IsDeviceName(const std::string& step) {
    std::string base = step.substr(0, step.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (char& c : base) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CONIN$" ||
        base == "CONOUT$") {
        return true;
    }
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           base[3] >= '1' && base[3] <= '9';
}

// Windows drops trailing dots and spaces from a step, so ". ." and "..." climb as ".." does.
bool Climbs(const std::string& step) {
    return step.find("..") != std::string::npos &&
           step.find_first_not_of(". ") == std::string::npos;
}

// Null when the path stays inside the game's folder, else why not.
const char* Refusal(const std::string& path) {
    if (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':')) {
        return "it is absolute";
    }
    if (path.find(':') != std::string::npos) return "it holds a colon";
    const char* reason = nullptr;
    size_t start = 0;
    while (start <= path.size() && reason == nullptr) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        const std::string step = path.substr(start, end - start);
        if (Climbs(step)) reason = "it climbs out of the game's folder";
        else if (IsDeviceName(step)) reason = "it names a device";
        start = end + 1;
    }
    return reason;
}

}  // namespace

namespace UlkFile {

bool Load(const char* path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (path == nullptr || path[0] == '\0') return false;
    const std::string wanted = path;
    if (const char* reason = Refusal(wanted)) {
        Log::Write(LogLevel::Warn, "ulk: the path '%s' is refused: %s", path, reason);
        return false;
    }
    std::string modId;
    std::string error;
    // A served entry that fails to extract leaves the file to be read instead.
    if (Overrides::Read(path, bytes, modId, error) == 1) return !bytes.empty();
    bytes.clear();
    if (!Paths::Ready()) return false;
    std::string contents;
    const std::u16string file =
        Paths::Join(Paths::FolderOf(Paths::HostFile()), Text::WideFromUtf8(wanted));
    if (!Platform::ReadWholeFile(file, contents)) return false;
    bytes.assign(contents.begin(), contents.end());
    return !bytes.empty();
}

}  // namespace UlkFile
