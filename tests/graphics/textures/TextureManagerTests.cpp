// The stand-in's texture manager as the game uses it: its files loaded once and found again
// by name, references given back until the record goes, and what an upload puts on the card.
#include "standin/memory/Allocator.h"
#include "TextureGame.h"

namespace {

using Standin::GameTexture;
namespace Textures = Standin::Textures;

class TextureManagerTest : public TextureGame {};

TEST_F(TextureManagerTest, AFileIsLoadedOnceAndFoundAgainByNameInAnyCaseAndSlashes) {
    GameTexture* wall = Load("textures/wall.tex");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->tag, Standin::kGameTextureTag);
    EXPECT_STREQ(wall->fileName, "textures/wall.tex");
    EXPECT_EQ(wall->pixels, nullptr);
    EXPECT_EQ(wall->width, 4);
    EXPECT_EQ(wall->height, 4);
    EXPECT_EQ(wall->references, 1);
    const auto block = Standin::Allocator::Find(wall);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->size, sizeof(GameTexture));
    EXPECT_EQ(block->source, "TexManager");
    EXPECT_EQ(block->line, 392u);

    // The card holds the file's colours; the game's upload keeps no alpha.
    std::vector<uint8_t> expected = Textures::FilePixels("textures/wall.tex");
    for (size_t i = 3; i < expected.size(); i += 4) expected[i] = 0xFF;
    EXPECT_EQ(Textures::UploadedPixels(wall), expected);

    EXPECT_EQ(Load("TEXTURES\\Wall.TEX"), wall);
    EXPECT_EQ(wall->references, 2);
    EXPECT_EQ(Textures::List(image).size(), 1u);
}

TEST_F(TextureManagerTest, TheLastReleaseUnlinksAndFreesTheRecordWithItsDeviceTexture) {
    GameTexture* wall = Load("textures/wall.tex");
    GameTexture* sky = Load("textures/sky.tex");
    Load("textures/sky.tex");
    void* card = sky->deviceTexture;
    Textures::Release(image, sky);
    EXPECT_EQ(Textures::List(image), (std::vector<GameTexture*>{sky, wall}));
    Textures::Release(image, sky);
    EXPECT_EQ(Textures::List(image), (std::vector<GameTexture*>{wall}));
    EXPECT_FALSE(Standin::Allocator::Find(sky).has_value());
    EXPECT_EQ(Standin::Direct3D::Texture(card)->references, 0u);
}

TEST_F(TextureManagerTest, NoTextureForAnUnknownOrEmptyNameOrAFailedUpload) {
    EXPECT_EQ(Load("textures/none.tex"), nullptr);
    EXPECT_EQ(Load(""), nullptr);
    Textures::FailUploads(1);
    EXPECT_EQ(Load("textures/wall.tex"), nullptr);
    EXPECT_TRUE(Textures::List(image).empty());
    EXPECT_TRUE(Standin::Allocator::LiveBlocks().empty());
    EXPECT_NE(Load("textures/wall.tex"), nullptr);
}

}  // namespace
