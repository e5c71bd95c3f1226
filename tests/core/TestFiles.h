// Small file helpers for tests that run the loader's parts inside the test program.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/Text.h"

namespace TestFiles {

// A fresh folder under the test's temporary directory, removed with its content.
class Folder {
public:
    Folder() {
        std::string pattern = testing::TempDir() + "vestrel-XXXXXX";
        path_ = mkdtemp(&pattern[0]) != nullptr ? pattern : std::string();
        EXPECT_FALSE(path_.empty());
    }
    ~Folder() {
        if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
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
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

}  // namespace TestFiles
