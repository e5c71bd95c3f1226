// Making, filling and removing a session's game folder.
#include "GameFolder.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace Standin {

namespace fs = std::filesystem;

// Builds a temporary folder with a library copy and a mods folder, and offers file helpers for it.
// The constructor stops at the first failing step and records it in error_, so Ok() should be
// checked before the paths are used. The destructor removes whatever was made, even after a
// partial failure.
GameFolder::GameFolder(const std::string& libraryPath) {
    std::error_code failure;
    std::string pattern = (fs::temp_directory_path(failure) / "vestrel-game-XXXXXX").string();
    if (failure) pattern = "/tmp/vestrel-game-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable, zero-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        error_ = "cannot make a temporary game folder from " + pattern;
        return;
    }
    folder_ = name.data();
    if (!fs::copy_file(libraryPath, Library(), failure)) {
        error_ = "cannot copy " + libraryPath + " to " + Library() + ": " + failure.message();
        return;
    }
    if (!fs::create_directory(Mods(), failure)) {
        error_ = "cannot make " + Mods() + ": " + failure.message();
    }
}

GameFolder::~GameFolder() {
    // Empty when mkdtemp failed, so there is nothing to remove.
    if (folder_.empty()) return;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::string GameFolder::Library() const {
    return folder_ + "/Vestrel.so";
}

std::string GameFolder::Mods() const {
    return folder_ + "/mods";
}

std::string GameFolder::Log() const {
    return folder_ + "/torve.log";
}

bool GameFolder::WriteModsFile(const std::string& name, const std::string& bytes) const {
    std::ofstream file(Mods() + "/" + name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings buffered write errors into the result.
    return static_cast<bool>(file.flush());
}

// One sized read: the loader library a game folder holds is tens of megabytes.
std::optional<std::string> GameFolder::ReadFile(const std::string& path) {
    // Opened at the end, so tellg gives the size.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return std::nullopt;
    const std::streamoff size = file.tellg();
    if (size < 0 || !file.seekg(0)) return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    file.read(bytes.data(), size);
    if (file.bad()) return std::nullopt;
    // Trims the zero padding if fewer bytes arrived than were measured.
    bytes.resize(static_cast<size_t>(file.gcount()));
    return bytes;
}

std::vector<std::string> GameFolder::CacheEntriesOfThisProcess(const std::string& gameFolder) {
    namespace fs = std::filesystem;
    const std::string pid = std::to_string(getpid());
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(gameFolder + "/mods/.cache", error)) {
        // For process 42, ".live-42" and "a.42.so" match, but "a.142.so" does not.
        const std::string name = entry.path().filename().string();
        // ".live-<pid>" and "<id>.<pid>.<extension>": the id between its own dots.
        if (name == ".live-" + pid || name.find("." + pid + ".") != std::string::npos) {
            names.push_back(name);
        }
    }
    // Directory iteration has no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace Standin
