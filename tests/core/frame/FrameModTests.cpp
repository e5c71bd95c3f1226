// A real mod library on the frame tick: loaded through the platform's library services,
// its OxelUpdate appended to the update list as the mod host does after a successful
// OxelInit, and the FrameInfo records it kept read back through its exports.
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "core/frame/FrameLists.h"
#include "core/text/Text.h"
#include "platform/Platform.h"

namespace {

using namespace FrameTest;

std::vector<FrameInfo> g_seen;
void OXEL_CALL EarlierMod(const FrameInfo* frame) { g_seen.push_back(*frame); }

class FrameMod : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        g_seen.clear();
        uint32_t error = 0;
        module = Platform::LoadLibrary(Text::WideFromUtf8(FRAME_TEST_MOD_PATH), error);
        ASSERT_NE(module, nullptr) << "error " << error;
    }

    void TearDown() override {
        FrameFixture::TearDown();
        Platform::FreeLibrary(module);
    }

    template <typename T>
    T Export(const char* name) const {
        return reinterpret_cast<T>(Platform::FindExport(module, name));
    }

    Platform::ModuleHandle module = nullptr;
};

TEST_F(FrameMod, TheModGetsEachFrameAndALateModStartsWhereTheCounterStands) {
    const auto init = Export<OxelInitFunction>("OxelInit");
    const auto update = Export<OxelUpdateFunction>("OxelUpdate");
    const auto shutdown = Export<OxelShutdownFunction>("OxelShutdown");
    const auto* updates = Export<const uint32_t*>("FrameTestMod_Updates");
    const auto* seen = Export<const FrameInfo*>("FrameTestMod_Seen");
    const auto* lastRecord = Export<const FrameInfo* const*>("FrameTestMod_LastRecord");
    ASSERT_TRUE(init && update && shutdown && updates && seen && lastRecord);

    ASSERT_TRUE(FrameCapability::Install());
    // Another mod has had frames before this one is loaded.
    UpdateList::Append(Handle(1), &EarlierMod);
    int object = 0;
    for (const float time : {0.5f, 0.25f}) {
        Standin::SetFrameTime(image, time);
        RunFrame(&object);
    }

    OxelHost host{};
    host.size = sizeof host;
    host.apiVersion = OXEL_API_VERSION;
    ASSERT_EQ(init(&host), 0);
    UpdateList::Append(Handle(2), update);
    const float times[] = {1.0f / 60, 1.0f / 30, 0.125f};
    double total = 0.75;
    for (const float time : times) {
        Standin::SetFrameTime(image, time);
        RunFrame(&object);
    }
    ASSERT_EQ(*updates, 3u);
    ASSERT_EQ(g_seen.size(), 5u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        total += static_cast<double>(times[i]);
        EXPECT_TRUE(SameFrame(seen[i], {24, times[i], total, 2 + i}));
        EXPECT_TRUE(SameFrame(seen[i], g_seen[2 + i])) << "both mods get the same values";
    }
    EXPECT_NE(*lastRecord, nullptr);

    // Unloaded, as the mod host prunes it: no further update reaches the library.
    UpdateList::Remove(Handle(2));
    RunFrame(&object);
    EXPECT_EQ(*updates, 3u);
    EXPECT_EQ(g_seen.size(), 6u);
    shutdown();
}

}  // namespace
