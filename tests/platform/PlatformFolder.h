// The fixture of the platform layer's tests: a fresh temporary folder per test, paths handed
// over as UTF-16, and the injected failures cleared before and after.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Platform.h"
#include "platform/posix/PosixControl.h"

inline std::u16string Wide(const std::string& text) {
    return Platform::Utf16FromUtf8(text.data(), text.size());
}

class PlatformFolder : public ::testing::Test {
protected:
    void SetUp() override {
        PosixControl::Reset();
        char pattern[] = "/tmp/vestrel-platform-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override {
        PosixControl::Reset();
        // Tests leave read-only files behind.
        std::system(("chmod -R u+w " + root + " && rm -rf " + root).c_str());
    }

    std::string root;
};
