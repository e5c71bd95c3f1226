// Libraries through the platform layer: loaded by path, named by base address, exports found
// by name, the Windows codes of the refusals, bare names a test maps, and reference counts.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/Platform.h"
#include "platform/posix/PosixControl.h"

namespace {

// Loads the sample library through Platform and checks handles, exports and error codes, with
// PosixControl reset around each test so that no library mapping outlives it. A handle comes from
// LoadLibrary, is passed to FindExport and goes back through FreeLibrary; after its last release
// it finds nothing. Paths go through Wide, since the platform layer takes UTF-16.
std::u16string Wide(const std::string& text) {
    return Platform::Utf16FromUtf8(text.data(), text.size());
}

using Answer = int (*)();

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override { PosixControl::Reset(); }
    void TearDown() override { PosixControl::Reset(); }
};

TEST_F(LibraryTest, LoadsByPathAndFindsExports) {
    uint32_t error = 1;
    Platform::ModuleHandle module = Platform::LoadLibrary(Wide(SAMPLE_LIBRARY_PATH), error);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(error, 0u);
    auto answer = reinterpret_cast<Answer>(Platform::FindExport(module, "SampleAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    // The handle is the library's base, as an HMODULE is.
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(answer), &info), 0);
    EXPECT_EQ(info.dli_fbase, module);
    EXPECT_EQ(Platform::FindExport(module, "Missing"), nullptr);
    EXPECT_EQ(Platform::FindExport(module, nullptr), nullptr);
    Platform::FreeLibrary(module);
    // A handle looked up after its last release gives null. The answer pointer found earlier must
    // not be called from here on.
    EXPECT_EQ(Platform::FindExport(module, "SampleAnswer"), nullptr);
    Platform::FreeLibrary(nullptr);
}

TEST_F(LibraryTest, ReferencesAreCounted) {
    uint32_t error = 0;
    Platform::ModuleHandle first = Platform::LoadLibrary(Wide(SAMPLE_LIBRARY_PATH), error);
    Platform::ModuleHandle second = Platform::LoadLibrary(Wide(SAMPLE_LIBRARY_PATH), error);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    Platform::FreeLibrary(first);
    // Two loads gave one handle with two references, so the first release leaves the library in
    // place and the second takes it out.
    EXPECT_NE(Platform::FindExport(first, "SampleAnswer"), nullptr);
    Platform::FreeLibrary(second);
    EXPECT_EQ(Platform::FindExport(first, "SampleAnswer"), nullptr);
}

TEST_F(LibraryTest, RefusalsCarryWindowsCodes) {
    char folder[] = "/tmp/vestrel-libraries-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string notModule = std::string(folder) + "/text.dll";
    // The text opens with the two letters of a Windows executable and is still refused with 193,
    // ERROR_BAD_EXE_FORMAT. A path with no file gives 126, ERROR_MOD_NOT_FOUND.
    std::ofstream(notModule) << "MZ this is no library of this machine, nor any other";
    struct Case {
        std::u16string path;
        uint32_t error;
    } cases[] = {
        {Wide(std::string(folder) + "/missing.dll"), 126},
        {Wide(notModule), 193},
        {u"amsi.dll", 126},  // a bare name nothing maps
    };
    for (const Case& c : cases) {
        uint32_t error = 0;
        EXPECT_EQ(Platform::LoadLibrary(c.path, error), nullptr);
        EXPECT_EQ(error, c.error);
    }
    // The file goes first, as remove does not take a folder that still holds something.
    std::remove(notModule.c_str());
    std::remove(folder);
}

TEST_F(LibraryTest, BareNamesGoWhereATestPointsThem) {
    PosixControl::MapLibrary("amsi.dll", SAMPLE_LIBRARY_PATH);
    uint32_t error = 0;
    Platform::ModuleHandle module = Platform::LoadLibrary(u"amsi.dll", error);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(Platform::FindExport(module, "SampleAnswer"), nullptr);
    Platform::FreeLibrary(module);
    // Reset drops the mapping, so the same bare name is refused again.
    PosixControl::Reset();
    EXPECT_EQ(Platform::LoadLibrary(u"amsi.dll", error), nullptr);
}

}  // namespace
