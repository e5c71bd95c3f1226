// A plain temporary folder for tests that run parts of the loader inside the test program;
// tests that load the loader library use the stand-in's GameFolder instead.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/text/Text.h"
#include "standin/files/GameFolder.h"

namespace TestFiles {

class Folder {
public:
    Folder() {
        std::string pattern = testing::TempDir() + "vestrel-XXXXXX";
        path_ = mkdtemp(&pattern[0]) != nullptr ? pattern : std::string();
        EXPECT_FALSE(path_.empty());
    }
    ~Folder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    std::u16string WideFile(const std::string& name) const {
        return Text::WideFromUtf8(File(name));
    }

private:
    std::string path_;
};

inline bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

inline std::string Read(const std::string& path) {
    return Standin::GameFolder::ReadFile(path).value_or(std::string());
}

inline void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace TestFiles
