// The sample fonts mod from its archive through the loaded loader library: it cuts its font
// from a texture it makes, writes with it and with the game's menu font every frame, and
// draws over the game's title font; once the loader has shut down every game font points at
// its own data again and the 2-D phase opens as the game wrote it.
#include <algorithm>
#include <cstring>
#include <memory>

#include "graphics/shared/ScreenSession.h"
#include "standin/render/FontRoutines.h"
#include "standin/fonts/GameFonts.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/game/GameRenderer.h"

namespace {

namespace Direct3D = Standin::Direct3D;
namespace GameFonts = Standin::GameFonts;

class SpriteFontSession : public ScreenSession {
protected:
    SpriteFontSession() : ScreenSession("sample_fonts") {}

    // The game's frame: its tick (the mods' updates), then its drawing.
    void PlayFrame() {
        using FrameTick = void(__attribute__((thiscall))*)(void*);
        static char state[64];
        reinterpret_cast<FrameTick>(image.Address(Standin::kGameFrameTickAddress))(state);
        ASSERT_EQ(game->PlayFrame(image), Standin::GameRenderer::Frame::Drawn);
    }

    const Standin::FontDraws::Text* Drawn(const std::string& text) const {
        for (const auto& drawn : Standin::FontDraws::Texts()) {
            if (drawn.text == text) return &drawn;
        }
        return nullptr;
    }
};

TEST_F(SpriteFontSession, TheSampleWritesInItsOwnFontAndTheGamesAndItsDrawOverEndsWithTheLoader) {
    // The game's font records and system font as the game made them.
    const auto bytes = [&](uint32_t address, size_t size) {
        const auto* start = image.At<uint8_t>(address);
        return std::vector<uint8_t>(start, start + size);
    };
    const size_t listSize = GameFonts::Count(image) * sizeof(Standin::GameFont);
    const auto records = bytes(Standin::kGameFontRecordsAddress, listSize);
    const auto system = bytes(Standin::kDefaultFontAddress, sizeof(Standin::FontData));
    StartGame();
    ASSERT_TRUE(Logged("[INFO ] Sprite font interface installed"));
    EXPECT_TRUE(Logged("[INFO ] [sample_fonts] cut 16 glyphs from its 64x16 texture (line "
                       "height 8); the game has 3 font(s), the first 'default'"));
    EXPECT_TRUE(Logged("[INFO ] [sample_fonts] the game's 'title' font now draws with its own"));
    const Standin::FontData* modFont = GameFonts::At(image, 2)->data;
    EXPECT_NE(modFont, GameFonts::Made(image, 2));

    Standin::TwoDPhase::Show("title", "TOTS", 0, 0);
    Standin::FontDraws::Reset();
    PlayFrame();
    EXPECT_TRUE(Logged("[INFO ] [sample_fonts] queued 'FONTS 0000' in its own font (160 pixels "
                       "wide) and 'sample_fonts' in the game's 'menu' font (144 pixels wide) on "
                       "frame 0"));
    const Standin::FontDraws::Text* counter = Drawn("FONTS 0000");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->font, modFont);
    EXPECT_EQ(counter->quads, 10u);
    EXPECT_FLOAT_EQ(counter->x, 20);
    EXPECT_FLOAT_EQ(counter->y, 24);
    // Its glyphs come from the texture the mod made, one of the game's.
    const std::vector<Standin::GameTexture*> listed = Standin::Textures::List(image);
    ASSERT_FALSE(counter->textures.empty());
    EXPECT_NE(std::find(listed.begin(), listed.end(), counter->textures[0]), listed.end());
    EXPECT_EQ(counter->textures[0]->madeFromPixels, 1u);
    const Standin::FontDraws::Text* name = Drawn("sample_fonts");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->font, GameFonts::Find(image, "menu"));
    EXPECT_FLOAT_EQ(name->x + 144, 620) << "right-aligned at 620";
    const Standin::FontDraws::Text* title = Drawn("TOTS");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font, modFont) << "the game's title in the mod's font";
    EXPECT_EQ(Standin::FontDraws::StaleTextures(), 0u);

    starter.Shutdown();
    EXPECT_TRUE(Logged("[INFO ] [sample_fonts] queued its texts on 1 frames"));
    for (uint32_t i = 0; i < GameFonts::Count(image); ++i) {
        EXPECT_EQ(GameFonts::At(image, i)->data, GameFonts::Made(image, i)) << i;
    }
    const auto* phase = image.At<uint8_t>(Standin::kTwoDPhaseAddress);
    EXPECT_EQ(std::vector<uint8_t>(phase, phase + 6),
              (std::vector<uint8_t>{0x83, 0xEC, 0x6C, 0x56, 0x8B, 0xF1}));
    // The game draws its title in its own font again, through no detour.
    Standin::FontDraws::Reset();
    ASSERT_EQ(game->PlayFrame(image), Standin::GameRenderer::Frame::Drawn);
    ASSERT_NE(Drawn("TOTS"), nullptr);
    EXPECT_EQ(Drawn("TOTS")->font, GameFonts::Made(image, 2));
    GameFonts::Unload(image);
    EXPECT_TRUE(bytes(Standin::kGameFontRecordsAddress, listSize) == records);
    EXPECT_TRUE(bytes(Standin::kDefaultFontAddress, sizeof(Standin::FontData)) == system);
}

}  // namespace
