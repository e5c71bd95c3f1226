// The sample textures mod in the real loader library, as the game meets it: on the loading
// screen it makes a texture, paints it, saves it as a PNG picture and paints the game's wall;
// once the loader has shut down the wall shows its own pixels again and the mod's texture is
// gone from the game's list.
#include "standin/direct3d/Direct3D.h"
#include "standin/game/GameRenderer.h"
#include "ImageDecode.h"
#include "LoaderSession.h"
#include "standin/stage/LoadingRoutines.h"
#include "standin/textures/TextureRoutines.h"

namespace {

using MenuRegisterAll = uint32_t(__attribute__((thiscall))*)(void* menus, uint32_t, uint32_t);

class SampleTexturesMod : public LoaderSession {
protected:
    void TearDown() override {
        LoaderSession::TearDown();
        Standin::Direct3D::Reset();
    }
};

// The mod's checkerboard: squares of two pixels, red where the top left one is.
std::vector<uint8_t> Checkerboard() {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool red = ((x / 2) + (y / 2)) % 2 == 0;
            pixels.insert(pixels.end(), {0xFF, static_cast<uint8_t>(red ? 0x20 : 0xFF),
                                         static_cast<uint8_t>(red ? 0x20 : 0xFF), 0xFF});
        }
    }
    return pixels;
}

TEST_F(SampleTexturesMod, SavesItsPaintedTextureAndTheWallGetsItsPixelsBackAfterIt) {
    const auto archive = Standin::GameFolder::ReadFile(std::string(VESTREL_SAMPLE_MODS) +
                                                       "/sample_textures.oxel");
    ASSERT_TRUE(archive.has_value());
    ASSERT_TRUE(folder.WriteModsFile("sample_textures.oxel", *archive));
    ASSERT_TRUE(starter.Boot());
    Standin::GameRenderer renderer(starter.HookD3d8(Standin::Direct3D::Create()));
    ASSERT_EQ(renderer.CreateDevice(), 0);
    Standin::Textures::UseDevice(renderer.Device());
    Standin::GameTexture* wall = Standin::Textures::LoadOrFind(image, "textures/wall.tex");
    ASSERT_NE(wall, nullptr);

    Standin::LoadingScreen::Show(image);
    static char menus[64];
    reinterpret_cast<MenuRegisterAll>(image.Address(Standin::kMenuRegisterAllAddress))(menus, 0,
                                                                                        0);
    Standin::LoadingScreen::Hide(image);

    const DecodedImage saved = DecodePng(folder.Folder() + "/textures/sample_textures.png");
    ASSERT_TRUE(saved.ok) << saved.error << "\n" << LogBytes();
    EXPECT_EQ(saved.width, 8u);
    EXPECT_EQ(saved.height, 8u);
    EXPECT_EQ(saved.rgba, Checkerboard());

    std::vector<uint8_t> blue;
    for (int i = 0; i < 16; ++i) blue.insert(blue.end(), {0x20, 0x40, 0xE0, 0xFF});
    EXPECT_EQ(Standin::Textures::UploadedPixels(wall), blue);
    ASSERT_EQ(Standin::Textures::List(image).size(), 2u);

    starter.Shutdown();
    std::vector<uint8_t> own = Standin::Textures::FilePixels("textures/wall.tex");
    for (size_t i = 3; i < own.size(); i += 4) own[i] = 0xFF;
    EXPECT_EQ(wall->pixels, nullptr);
    EXPECT_EQ(wall->madeFromPixels, 0);
    EXPECT_EQ(Standin::Textures::UploadedPixels(wall), own);
    EXPECT_EQ(Standin::Textures::List(image), std::vector<Standin::GameTexture*>{wall});
    EXPECT_EQ(LogLines::Holding(Lines(), "written to 'textures/sample_textures.png'").size(), 1u);
    Standin::Textures::Release(image, wall);
}

}  // namespace
