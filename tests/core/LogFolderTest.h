// The fixture of tests that run parts of the loader inside the test program with the log in a
// temporary folder: torve.log opened there anew for each test and read back as lines. The
// platform's injected failures are cleared before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "LogLines.h"
#include "TestFiles.h"
#include "core/log/Log.h"
#include "platform/posix/PosixControl.h"

class LogFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        PosixControl::Reset();
        unsetenv("VESTREL_CONSOLE");
        ASSERT_TRUE(Log::Open(folder.WideFile("torve.log")));
    }
    void TearDown() override {
        Log::Close();
        PosixControl::Reset();
    }

    // The log so far: "[INFO ] text", or the separator's dashes.
    std::vector<std::string> Lines() const {
        return LogLines::FromFile(TestFiles::Read(folder.File("torve.log")));
    }

    TestFiles::Folder folder;
};
