// Mod handles: what New makes, which addresses count as handles, and the unload of a real
// sample mod: its releases last first, then its OxelShutdown, then its library freed and its
// record cleared and its transient copy gone; twice over, and for a mod whose OxelInit never
// ran.
#include <cstring>

#include "ModFixture.h"
#include "core/frame/FrameLists.h"
#include "core/mods/ReleaseList.h"

namespace {

// What the release functions of a test did, in order.
std::vector<std::string> g_released;

void OXEL_CALL NoteRelease(uint32_t argument) {
    g_released.push_back(std::to_string(argument));
    Log::Write(LogLevel::Info, "released %u", argument);
}

// An update of the test program's own, which no mod's unload frees.
void OXEL_CALL OtherUpdate(const FrameInfo*) {}

class ModHandleTest : public ModFixture {
protected:
    void SetUp() override {
        ModFixture::SetUp();
        g_released.clear();
    }
};

bool AllZero(const void* bytes, size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) {
        if (p[i] != 0) return false;
    }
    return true;
}

TEST_F(ModHandleTest, NewHandleIsTaggedAndEmpty) {
    ModHandle* handle = NewHandle("");
    EXPECT_EQ(std::memcmp(handle, "OXEL", 4), 0);
    EXPECT_TRUE(AllZero(&handle->host, sizeof handle->host));
    EXPECT_TRUE(handle->releases.empty());
    EXPECT_EQ(handle->nextReleaseId, 1u);
    EXPECT_EQ(handle->lastErrorCode, 0);
    EXPECT_EQ(handle->module, nullptr);
    EXPECT_EQ(handle->transientFile, nullptr);
    EXPECT_EQ(handle->oxelShutdown, nullptr);
    EXPECT_FALSE(handle->initSucceeded);
    EXPECT_TRUE(ModHandle::IsValid(handle));
}

TEST_F(ModHandleTest, OnlyHandlesTheLoaderMadeAndStillHoldsAreHandles) {
    StrayAddresses stray;
    ASSERT_TRUE(stray.Ok());
    // The readable half of the tag, so only the bounds test keeps the read from faulting.
    std::memcpy(stray.StraddlingEnd(), "OX", 2);
    ModHandle* untagged = NewHandle("untagged");
    untagged->tag = 0;
    // Records that hold the tag but were never handed out, or no longer are: a page that
    // begins with the tag, a copy of a live handle's bytes, and a handle already destroyed
    // (kept mapped here so that only the loader's own record of it can tell).
    std::memcpy(stray.Committed(), "OXEL", 4);
    std::memset(stray.Committed() + 4, 0x41, 64);
    ModHandle* live = NewHandle("live");
    alignas(ModHandle) unsigned char copy[sizeof(ModHandle)];
    std::memcpy(copy, live, sizeof copy);
    ModHandle* tagged = NewHandle("tagged");
    ModHandle* destroyed = ModHandle::New();
    ModHandle::Delete(destroyed);

    const struct {
        const char* what;
        const void* address;
        bool valid;
    } cases[] = {
        {"null", nullptr, false},
        {"unmapped", stray.Unmapped(), false},
        {"tag running off the mapped page", stray.StraddlingEnd(), false},
        {"a page that begins with the tag", stray.Committed(), false},
        {"a copy of a handle", copy, false},
        {"a destroyed handle", destroyed, false},
        {"a handle whose tag was cleared", untagged, false},
        {"a handle", tagged, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModHandle::IsValid(static_cast<const ModHandle*>(c.address)), c.valid)
            << c.what;
    }
}

TEST_F(ModHandleTest, SampleModGreetsCountsFramesAndSaysGoodbye) {
    ModHandle* handle = NewHandle("sample_greeter", "1.0.0");
    ASSERT_TRUE(LoadSample(handle, "sample_greeter"));
    ASSERT_EQ(Init(handle), 0);
    const auto update = reinterpret_cast<OxelUpdateFunction>(
        Platform::FindExport(handle->module, "OxelUpdate"));
    ASSERT_NE(update, nullptr);
    // Every 60th frame is reported.
    for (uint64_t frame = 0; frame <= 60; ++frame) {
        const FrameInfo info{sizeof(FrameInfo), 0.25f, 0.25 * (frame + 1), frame};
        update(&info);
    }
    ModHandle::Unload(handle);

    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "[INFO ] [sample_greeter] hello from sample_greeter 1.0.0 on Vestrel 0.1.0",
                           "[INFO ] [sample_greeter] record of 176 bytes, API version 1 (the loader says 1)",
                           "[INFO ] [sample_greeter] frame 0: 0.2500 s this frame, 0.2500 s in all",
                           "[INFO ] [sample_greeter] frame 60: 0.2500 s this frame, 15.2500 s in all",
                           "[INFO ] [sample_greeter] goodbye after 61 frames; the last was frame 60, "
                           "15.2500 s in all",
                       }));
}

TEST_F(ModHandleTest, UnloadWithdrawsReleasesThenShutsDownThenFreesAndClears) {
    ModHandle* handle = NewHandle("sample_greeter", "1.0.0", {"render"});
    ASSERT_TRUE(LoadSample(handle, "sample_greeter"));
    ASSERT_EQ(Init(handle), 0);
    const Platform::ModuleHandle module = handle->module;
    const auto update =
        reinterpret_cast<OxelUpdateFunction>(Platform::FindExport(module, "OxelUpdate"));
    ModHandle* other = NewHandle("other");
    UpdateList::Append(other, &OtherUpdate);
    // The library's own routine under another handle goes with the library all the same.
    UpdateList::Append(other, update);
    UpdateList::Append(handle, update);
    for (uint32_t argument : {1u, 2u, 3u}) ReleaseList::Register(*handle, &NoteRelease, argument);
    const size_t linesBefore = Lines().size();

    ModHandle::Unload(handle);

    std::vector<std::string> lines = Lines();
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(linesBefore));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "[INFO ] released 3",
                         "[INFO ] released 2",
                         "[INFO ] released 1",
                         "[INFO ] [sample_greeter] goodbye after no frames",
                     }));
    EXPECT_EQ(UpdateList::Size(), 1u);  // the other mod's own routine stays
    EXPECT_TRUE(handle->releases.empty());
    EXPECT_EQ(handle->module, nullptr);
    EXPECT_EQ(Platform::FindExport(module, "OxelInit"), nullptr);  // freed
    EXPECT_EQ(handle->transientFile, nullptr);
    EXPECT_TRUE(handle->transientPath.empty());
    EXPECT_FALSE(TestFiles::Exists(TransientCopy("sample_greeter")));
    EXPECT_EQ(handle->oxelShutdown, nullptr);
    EXPECT_FALSE(handle->initSucceeded);
    EXPECT_TRUE(handle->id.empty());
    EXPECT_TRUE(handle->version.empty());
    EXPECT_TRUE(AllZero(&handle->host, sizeof handle->host));
    EXPECT_TRUE(ModHandle::IsValid(handle));

    // A second unload finds nothing left to do.
    ModHandle::Unload(handle);
    EXPECT_EQ(Lines().size(), linesBefore + 4);
    EXPECT_EQ(g_released, (std::vector<std::string>{"3", "2", "1"}));
    UpdateList::Clear();
}

TEST_F(ModHandleTest, ModWhoseInitNeverRanIsFreedWithoutItsShutdown) {
    ModHandle* handle = NewHandle("sample_greeter");
    ASSERT_TRUE(LoadSample(handle, "sample_greeter"));
    ModApi::Build(handle);
    ASSERT_NE(handle->oxelShutdown, nullptr);
    const Platform::ModuleHandle module = handle->module;

    ModHandle::Delete(handle);
    handles.clear();

    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Platform::FindExport(module, "OxelShutdown"), nullptr);
    EXPECT_FALSE(TestFiles::Exists(TransientCopy("sample_greeter")));
}

// Release functions that change the list they are on while unload runs it.
ModHandle* g_unloading = nullptr;

void OXEL_CALL ReleaseFirst(uint32_t argument) {
    NoteRelease(argument);
    EXPECT_TRUE(ReleaseList::Release(g_unloading->releases, 1));
}

void OXEL_CALL RegisterAnother(uint32_t argument) {
    NoteRelease(argument);
    EXPECT_EQ(ReleaseList::Register(*g_unloading, &NoteRelease, 40), 4u);
}

TEST_F(ModHandleTest, ReleaseFunctionsMayRegisterAndReleaseWhileUnloadRuns) {
    g_unloading = NewHandle("busy");
    ReleaseList::Register(*g_unloading, &NoteRelease, 10);
    ReleaseList::Register(*g_unloading, &ReleaseFirst, 20);
    ReleaseList::Register(*g_unloading, &RegisterAnother, 30);

    ModHandle::Unload(g_unloading);

    EXPECT_EQ(g_released, (std::vector<std::string>{"30", "40", "20", "10"}));
    EXPECT_TRUE(g_unloading->releases.empty());
}

}  // namespace
