// A game static at its fixed address: asked about once a frame while frames are marked, at
// every call when they are not or when the caller asks now, and never handed out unmapped.
#include <sys/mman.h>

#include "FrameTestSupport.h"
#include "MappedPages.h"
#include "core/frame/FrameCapability.h"
#include "core/frame/GameStatic.h"
#include "core/game/HostModule.h"
#include "platform/posix/PosixControl.h"

namespace {

using namespace FrameTest;

class GameStaticTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(pages.Map({PageKind::ReadWrite, PageKind::Reserved}));
    }
    void TearDown() override {
        mprotect(pages.Page(0), pages.page, PROT_READ | PROT_WRITE);
        FrameCapability::Uninstall();
        FrameFixture::TearDown();
    }
    // The address the game's code would name for a place in the running image.
    static uintptr_t Preferred(const void* at) {
        return reinterpret_cast<uintptr_t>(at) - static_cast<uintptr_t>(HostModule::Delta());
    }
    void Take() { ASSERT_EQ(mprotect(pages.Page(0), pages.page, PROT_NONE), 0); }
    void Give() { ASSERT_EQ(mprotect(pages.Page(0), pages.page, PROT_READ | PROT_WRITE), 0); }

    MappedPages pages;
    int object = 0;
};

TEST_F(GameStaticTest, IsAskedAboutOnceAFrameAndAgainOnTheNext) {
    auto* word = reinterpret_cast<int32_t*>(pages.Page(0) + 64);
    GameStatic<int32_t> global(Preferred(word));
    ASSERT_TRUE(FrameCapability::Install());
    RunFrame(&object);

    const uint32_t before = PosixControl::RegionQueries();
    for (int call = 0; call < 10; ++call) EXPECT_EQ(global.Get(), word);
    EXPECT_EQ(PosixControl::RegionQueries() - before, 1u) << "one query in the frame";
    Take();
    EXPECT_EQ(global.Get(), word) << "the game unmaps no static within a frame";

    RunFrame(&object);
    EXPECT_EQ(global.Get(), nullptr) << "the next frame asks again";
    Give();
    EXPECT_EQ(global.Get(), word) << "a failed check is not kept";
}

TEST_F(GameStaticTest, WithoutMarkedFramesEveryCallAsks) {
    auto* word = reinterpret_cast<float*>(pages.Page(0));
    GameStatic<float> global(Preferred(word));
    EXPECT_EQ(global.Get(), word);
    Take();
    EXPECT_EQ(global.Get(), nullptr);
    Give();
    EXPECT_EQ(global.Get(), word);
}

// A static whose bytes are not committed answers null, whether it is reserved memory, runs
// into it, or is checked only up to a field the caller reads past its type.
TEST_F(GameStaticTest, AStaticNotCommittedAnswersNull) {
    uint8_t* end = pages.Page(1);
    ASSERT_TRUE(FrameCapability::Install());
    RunFrame(&object);
    struct Case {
        const char* what;
        uintptr_t preferred;
        size_t size;
        bool there;
    } cases[] = {
        {"in reserved memory", Preferred(end + 16), 4, false},
        {"running into reserved memory", Preferred(end - 2), 4, false},
        {"its last byte the last mapped", Preferred(end - 4), 4, true},
        {"checked up to a field past the page", Preferred(end - 4), 8, false},
        {"checked as far as it is read", Preferred(end - 8), 8, true},
    };
    for (const Case& c : cases) {
        GameStatic<int32_t> global(c.preferred, c.size);
        const bool held = global.Get() != nullptr;
        EXPECT_EQ(held, c.there) << c.what;
        EXPECT_EQ(GameStatic<int32_t>::Now(c.preferred, c.size) != nullptr, c.there) << c.what;
    }
}

TEST_F(GameStaticTest, NowAsksAtEveryCallEvenWithinAFrame) {
    auto* word = reinterpret_cast<uint32_t*>(pages.Page(0) + 8);
    ASSERT_TRUE(FrameCapability::Install());
    RunFrame(&object);

    const uint32_t before = PosixControl::RegionQueries();
    for (int call = 0; call < 3; ++call) {
        EXPECT_EQ(GameStatic<uint32_t>::Now(Preferred(word)), word);
    }
    EXPECT_EQ(PosixControl::RegionQueries() - before, 3u);
    Take();
    EXPECT_EQ(GameStatic<uint32_t>::Now(Preferred(word)), nullptr);
    EXPECT_EQ(GameStatic<uint32_t>::At(Preferred(word)), word) << "the address alone asks nothing";
}

}  // namespace
