// A game folder for one session: a fresh temporary folder holding a copy of the loader
// library (named Vestrel.so, so the loader's paths come from its own file and each copy is
// a new library instance) and an empty mods folder. Removed with everything in it when the
// object goes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Standin {

class GameFolder {
public:
    // Copies the library at libraryPath (tests pass VESTREL_LIBRARY_PATH).
    explicit GameFolder(const std::string& libraryPath);
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    // False, with Error(), when the folder or the copy could not be made.
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    const std::string& Folder() const { return folder_; }
    std::string Library() const;   // <folder>/Vestrel.so
    std::string Mods() const;      // <folder>/mods
    std::string Log() const;       // <folder>/torve.log

    // Writes bytes as they are (no line-end conversion) to mods/<name>.
    bool WriteModsFile(const std::string& name, const std::string& bytes) const;

    // A file's bytes; nullopt when it cannot be read.
    static std::optional<std::string> ReadFile(const std::string& path);
    // The entries of <game folder>/mods/.cache that carry this process's id in their name
    // (its live marker, its transient copies), sorted; none when there is no such folder.
    static std::vector<std::string> CacheEntriesOfThisProcess(const std::string& gameFolder);

private:
    std::string folder_;
    std::string error_;
};

}  // namespace Standin
