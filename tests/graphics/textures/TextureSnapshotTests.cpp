// The snapshot behind every texture handle a mod hands in: what resolves, what a release by
// the game takes out at once, and when the game's list is walked again.
#include <cstring>

#include "TextureGame.h"
#include "core/frame/FrameStamp.h"
#include "platform/posix/PosixControl.h"

namespace {

using Standin::GameTexture;

const void* Resolved(const void* texture) { return TextureSnapshot::Resolve(texture); }

class TextureSnapshotTest : public TextureGame {
protected:
    void TearDown() override {
        FrameStamp::Stop();
        TextureGame::TearDown();
    }
};

TEST_F(TextureSnapshotTest, TexturesInTheListResolveAndNothingElseDoes) {
    GameTexture* wall = Load("textures/wall.tex");
    GameTexture* floor = Load("textures/floor.tex");
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(Resolved(wall), wall);
    EXPECT_EQ(Resolved(floor), floor);

    // A record with the tag that the game never listed, an untagged one and null.
    GameTexture foreign = *wall;
    EXPECT_EQ(Resolved(&foreign), nullptr);
    foreign.tag = 0;
    EXPECT_EQ(Resolved(&foreign), nullptr);
    EXPECT_EQ(Resolved(nullptr), nullptr);
    EXPECT_EQ(Resolved(reinterpret_cast<void*>(0x10)), nullptr);
}

// The game releases textures without telling the loader: one from the middle of the list and
// its last one leave the head as it was, yet neither resolves from the next lookup on.
TEST_F(TextureSnapshotTest, ATextureTheGameReleasedResolvesNoMoreThoughTheHeadStayed) {
    GameTexture* wall = Load("textures/wall.tex");
    GameTexture* floor = Load("textures/floor.tex");
    GameTexture* sky = Load("textures/sky.tex");
    ASSERT_EQ(Standin::Textures::List(image), (std::vector<GameTexture*>{sky, floor, wall}));
    for (GameTexture* texture : {wall, floor, sky}) ASSERT_EQ(Resolved(texture), texture);

    Standin::Textures::Release(image, floor);
    ASSERT_EQ(Standin::Textures::List(image), (std::vector<GameTexture*>{sky, wall}));
    // The freed record keeps its tag and its links, as the game leaves them.
    ASSERT_EQ(floor->tag, Standin::kGameTextureTag);
    EXPECT_EQ(Resolved(floor), nullptr);
    EXPECT_EQ(Resolved(sky), sky);
    EXPECT_EQ(Resolved(wall), wall);

    Standin::Textures::Release(image, wall);
    EXPECT_EQ(Resolved(wall), nullptr);
    EXPECT_EQ(Resolved(sky), sky);
}

// A texture linked in behind the head after the last walk: the first search misses, and one
// walk more finds it.
TEST_F(TextureSnapshotTest, ATextureLinkedInBehindTheHeadResolvesAfterOneMoreWalk) {
    GameTexture* wall = Load("textures/wall.tex");
    GameTexture* sky = Load("textures/sky.tex");
    ASSERT_EQ(Resolved(sky), sky);

    GameTexture added{};
    added.tag = Standin::kGameTextureTag;
    added.previous = sky;
    added.next = wall;
    sky->next = &added;
    wall->previous = &added;
    EXPECT_EQ(Resolved(&added), &added);

    sky->next = wall;
    wall->previous = sky;
}

// Two neighbours cut out of the list at once still point at each other, which the check of
// a hit cannot see; the 1001st lookup after a walk walks again even with the same head.
TEST_F(TextureSnapshotTest, TheThousandAndFirstLookupWalksTheListAgain) {
    GameTexture* wall = Load("textures/wall.tex");
    GameTexture* floor = Load("textures/floor.tex");
    GameTexture* sky = Load("textures/sky.tex");
    TextureSnapshot::Rebuild();

    // floor and a record before it leave together: sky -> wall, while that record still
    // leads to floor.
    GameTexture cutWithIt{};
    cutWithIt.tag = Standin::kGameTextureTag;
    cutWithIt.next = floor;
    sky->next = wall;
    wall->previous = sky;
    floor->previous = &cutWithIt;

    for (int lookup = 1; lookup <= 1000; ++lookup) {
        ASSERT_EQ(Resolved(floor), floor) << "lookup " << lookup;
    }
    EXPECT_EQ(Resolved(floor), nullptr);

    floor->previous = sky;
    sky->next = floor;
    wall->previous = floor;
}

// A font's textures are resolved for every text it draws: within a frame a texture of the last
// walk is read once, yet a release by the game in that frame still takes it out at once.
TEST_F(TextureSnapshotTest, AListedTextureIsCheckedOnceAFrameAndAReleaseStillCounts) {
    GameTexture* wall = Load("textures/wall.tex");
    GameTexture* floor = Load("textures/floor.tex");
    GameTexture* sky = Load("textures/sky.tex");
    TextureSnapshot::Rebuild();
    FrameStamp::Advance();
    for (GameTexture* texture : {wall, floor, sky}) ASSERT_EQ(Resolved(texture), texture);

    const uint32_t before = PosixControl::RegionQueries();
    for (int text = 0; text < 20; ++text) {
        for (GameTexture* texture : {wall, floor, sky}) ASSERT_EQ(Resolved(texture), texture);
    }
    EXPECT_EQ(PosixControl::RegionQueries() - before, 0u);

    Standin::Textures::Release(image, floor);
    EXPECT_EQ(Resolved(floor), nullptr);
    EXPECT_EQ(Resolved(wall), wall);
    GameTexture foreign = *wall;
    EXPECT_EQ(Resolved(&foreign), nullptr) << "an address outside the list is still read whole";
}

}  // namespace
