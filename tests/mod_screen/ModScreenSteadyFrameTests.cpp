// What a steady frame of the open mod screen costs, with the loader inside this program. A
// program of its own: the device hook checks each texture's device once the process has made a
// second device, so the count holds for the first device of a process.
#include <gtest/gtest.h>

#include "ModScreenTest.h"

namespace {

// The page is laid out when what it shows changes, not every frame: a steady open frame checks
// the game's memory fewer times than it draws texts. The font is checked each frame: unloaded
// by the game between frames it draws nothing, and loaded again with a taller glyph the lines
// stand that glyph apart.
TEST_F(ModScreenTest, ThePageIsLaidOutWhenItChangesAndTheFontIsCheckedEachFrame) {
    StartWith({"alpha", "broken", "files_only"});
    const auto queries = [&] {
        const uint32_t before = PosixControl::RegionQueries();
        Frame();
        return PosixControl::RegionQueries() - before;
    };
    const uint32_t closed = queries();
    Open();
    const std::vector<Text> texts = FrameTexts();
    ASSERT_GT(texts.size(), 10u);
    EXPECT_LT(queries() - closed, texts.size());

    const auto apart = [](const std::vector<Text>& drawn) {
        const Text* id = Find(drawn, "id      alpha");
        const Text* version = Find(drawn, "version 1.2.0");
        return id != nullptr && version != nullptr ? id->y - version->y : 0.0f;
    };
    EXPECT_NEAR(apart(texts), 16 * 0.6f, 0.01f);
    Standin::GameFonts::Unload(Image());
    EXPECT_TRUE(FrameTexts().empty());
    ASSERT_TRUE(Standin::GameFonts::Load(Image(), game->Device()));
    Standin::GameFonts::System(Image())->lineHeight = 20;
    EXPECT_NEAR(apart(FrameTexts()), 20 * 0.6f, 0.01f);
}

}  // namespace
