// The game's fonts and text routines in the stand-in: the font list Menu_FindFont reads, the
// system font's glyph texture, Font_Draw's textured quads and Font_Measure's widths, called at
// their addresses as the game calls them, and the 2-D phase drawing the game's own text.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "standin/direct3d/Direct3D.h"
#include "standin/render/FontRoutines.h"
#include "standin/fonts/GameFonts.h"
#include "standin/game/GameRenderer.h"
#include "MappedGame.h"
#include "standin/render/RenderRoutines.h"
#include "standin/render/Renderer2D.h"

namespace {

namespace Direct3D = Standin::Direct3D;
namespace GameFonts = Standin::GameFonts;
using Standin::FontData;

// Mirrors one vertex of format 0x144 byte for byte: 16 bytes of position, 4 of colour, 8 of
// texture coordinates, 28 in all. The quad test copies recorded draw bytes straight into it, so
// the field order and size must not change.
struct Vertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

class StandinFonts : public MappedGame {
protected:
    void SetUp() override {
        Direct3D::Reset();
        MappedGame::SetUp();
        // A failed assertion in the base set-up returns from that function only, so it is asked
        // for here before anything is built on the image. The game pointer then stays null, which
        // TearDown allows for.
        if (HasFatalFailure()) return;
        game = std::make_unique<Standin::GameRenderer>(Direct3D::Create());
        ASSERT_EQ(game->CreateDevice(), D3d8Interface::kOk);
        Standin::Renderer::Attach(image, game->Device(), 640, 480);
    }
    void TearDown() override {
        // The fonts go first because their glyph texture would otherwise still hold the device,
        // and the release below expects a remaining count of 0.
        GameFonts::Unload(image);
        Standin::Renderer::Detach(image);
        if (game != nullptr) {
            EXPECT_EQ(game->ReleaseDevice(), 0u) << "nothing of the fonts keeps the device";
            game->ReleaseDirect3D();
        }
        Direct3D::Reset();
    }

    void Draw(const FontData* font, const char* text, float x, float y, float w, float h,
              const float colour[4]) {
        const float position[2] = {x, y};
        const float size[2] = {w, h};
        reinterpret_cast<Standin::FontDrawRoutine>(image.Address(Standin::kFontDrawAddress))(
            font, 0, text, position, size, colour, 0, 0);
    }
    float Measure(const FontData* font, const char* text) {
        // Starts at a value no width can have, so a routine that never writes its result is not
        // mistaken for one that measured an empty text as 0.
        float width = -1;
        reinterpret_cast<Standin::FontMeasureRoutine>(
            image.Address(Standin::kFontMeasureAddress))(font, 0, text, &width, 0);
        return width;
    }
    // Hands out the device's live record. A reference to one of its elements holds only until the
    // next draw is appended.
    const std::vector<Direct3D::Draw>& Draws() { return Direct3D::Device(game->Device())->draws; }

    std::unique_ptr<Standin::GameRenderer> game;
};

TEST_F(StandinFonts, TheListNamesTheSystemFontFirstAndMenuFindFontAnswersItsData) {
    // Nothing has called Load yet: the list and its names are there before the glyph texture is.
    ASSERT_EQ(GameFonts::Count(image), 3u);
    const auto list = *image.At<const Standin::GameFont*>(Standin::kGameFontListAddress);
    EXPECT_STREQ(list[0].name, "default");
    EXPECT_EQ(list[0].data, image.At<FontData>(Standin::kDefaultFontAddress));
    const auto find =
        reinterpret_cast<Standin::FindFontRoutine>(image.Address(Standin::kMenuFindFontAddress));
    // A null name yields the first font, while an unknown name yields null and does not fall back
    // to the default.
    EXPECT_EQ(find(nullptr), list[0].data);
    EXPECT_EQ(find("menu"), list[1].data);
    EXPECT_EQ(find("title"), list[2].data);
    EXPECT_EQ(find("nothing"), nullptr);
    // A font the list points elsewhere is found there: the routine reads the list.
    FontData other{};
    // The list is const only in this view of it. Writing through the cast changes the image's own
    // memory, so a routine answering from a copy would still return the old data.
    const_cast<Standin::GameFont*>(list)[1].data = &other;
    EXPECT_EQ(find("menu"), &other);
}

TEST_F(StandinFonts, TheSystemFontIsLoadedOnlyWithItsGlyphTextureWhoseAlphaIsTheGlyph) {
    const auto* system = image.At<uint8_t>(Standin::kDefaultFontAddress);
    uint32_t loadedWord = 0;
    // The font is read here as raw bytes at the offsets the game uses: a word at 0x104 that is
    // non-zero once loaded, and the height as a float at 0x10C.
    std::memcpy(&loadedWord, system + 0x104, 4);
    EXPECT_EQ(loadedWord, 0u) << "no texture before the device";
    ASSERT_TRUE(GameFonts::Load(image, game->Device()));
    std::memcpy(&loadedWord, system + 0x104, 4);
    EXPECT_NE(loadedWord, 0u);
    float height = 0;
    std::memcpy(&height, system + 0x10C, 4);
    EXPECT_EQ(height, GameFonts::kSystemGlyphHeight);

    const Standin::GameTexture* texture = GameFonts::GlyphTexture();
    ASSERT_NE(texture, nullptr);
    const std::vector<uint8_t> pixels = Standin::Textures::UploadedPixels(texture);
    ASSERT_EQ(pixels.size(), size_t{GameFonts::kTextureWidth} * GameFonts::kTextureHeight * 4);
    // 'A' is cell 33: column 1, row 2; its top row lights pixels 1 to 3 of the cell.
    auto alpha = [&](int x, int y) { return pixels[(y * GameFonts::kTextureWidth + x) * 4 + 3]; };
    // Cells start at the space, code 32, sixteen to a row: 'A' is 65 - 32 = 33 = 2 * 16 + 1. With
    // cells of 6 x 8 texels its corner is (6, 16), the same numbers the u and v checks below use.
    const int left = 1 * GameFonts::kCellWidth, top = 2 * GameFonts::kCellHeight;
    EXPECT_EQ(alpha(left + 0, top), 0u);
    EXPECT_EQ(alpha(left + 1, top), 0xFFu);
    EXPECT_EQ(alpha(left + 3, top), 0xFFu);
    EXPECT_EQ(alpha(left + 4, top), 0u);
    EXPECT_EQ(alpha(left + 0, top + 6), 0xFFu) << "the legs reach the seventh row";
    const FontData* font = GameFonts::System(image);
    EXPECT_EQ(font->glyphs['A'].texture, texture);
    EXPECT_FLOAT_EQ(font->glyphs['A'].u, 6.0f / GameFonts::kTextureWidth);
    EXPECT_FLOAT_EQ(font->glyphs['A'].v, 16.0f / GameFonts::kTextureHeight);
    EXPECT_EQ(font->glyphs[200].texture, nullptr) << "printable ASCII only";

    GameFonts::Unload(image);
    // Both pointers are still good after Unload because they lead into the image; only the loaded
    // word and the glyphs' textures are cleared.
    std::memcpy(&loadedWord, system + 0x104, 4);
    EXPECT_EQ(loadedWord, 0u);
    EXPECT_EQ(font->glyphs['A'].texture, nullptr);
}

TEST_F(StandinFonts, FontDrawPutsATextOnTheDeviceAsOneListOfTexturedQuadsFromTheBottomLeft) {
    ASSERT_TRUE(GameFonts::Load(image, game->Device()));
    const FontData* font = GameFonts::System(image);
    const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    Draw(font, "Hi", 10, 20, 0.5f, 1.0f, colour);

    ASSERT_EQ(Draws().size(), 1u) << "both glyphs lie in one texture: one draw";
    const Direct3D::Draw& draw = Draws()[0];
    EXPECT_EQ(draw.primitiveType, Direct3D::kTriangleList);
    EXPECT_EQ(draw.primitiveCount, 4u);
    EXPECT_EQ(draw.vertexShader, 0x144u) << "XYZRHW | DIFFUSE | TEX1";
    EXPECT_EQ(draw.texture, GameFonts::GlyphTexture()->deviceTexture);
    EXPECT_EQ(draw.renderStates.at(27), 1u) << "alpha blending";
    // Two glyphs of two triangles make 12 vertices. This must stop the test on a mismatch, since
    // the loop copies that many bytes without looking again.
    ASSERT_EQ(draw.vertices.size(), 12 * sizeof(Vertex));
    const float width = GameFonts::kSystemGlyphWidth * 0.5f;
    for (size_t i = 0; i < 2; ++i) {
        Vertex v[6];
        // The size is that of the whole array, so each pass steps over one glyph's six vertices,
        // 168 bytes. Of these, v[0] is the top left corner and v[2] the bottom right.
        std::memcpy(v, draw.vertices.data() + i * sizeof v, sizeof v);
        EXPECT_FLOAT_EQ(v[0].x, 10 + width * i);
        EXPECT_FLOAT_EQ(v[2].x, 10 + width * (i + 1));
        // Text positions count upwards from the bottom of the buffer and device rows downwards
        // from its top, so y = 20 becomes 460.
        EXPECT_FLOAT_EQ(v[2].y, 480 - 20) << "the bottom, 20 pixels above the buffer's";
        EXPECT_FLOAT_EQ(v[0].y, 480 - 20 - GameFonts::kSystemGlyphHeight);
        // The floats are in the order red, green, blue, alpha and are packed as ARGB; 0.5 becomes
        // 127.5, rounded up to 0x80.
        EXPECT_EQ(v[0].colour, 0xFFFF8000u);
        const auto& glyph = font->glyphs[static_cast<unsigned char>("Hi"[i])];
        EXPECT_FLOAT_EQ(v[0].u, glyph.u);
        EXPECT_FLOAT_EQ(v[2].v, glyph.v + glyph.height);
    }
    ASSERT_EQ(Standin::FontDraws::Texts().size(), 1u);
    EXPECT_EQ(Standin::FontDraws::Texts()[0].quads, 2u);

    // Measuring takes no size, so the result is the unscaled width although the text was drawn at
    // half of it.
    EXPECT_FLOAT_EQ(Measure(font, "Hi"), 2 * GameFonts::kSystemGlyphWidth);
    EXPECT_FLOAT_EQ(Measure(font, "H\xC8i"), 2 * GameFonts::kSystemGlyphWidth)
        << "a character without a glyph takes no room";
    EXPECT_FLOAT_EQ(Measure(font, ""), 0.0f);
}

TEST_F(StandinFonts, AGlyphWhoseTextureIsGoneIsCountedAndNotDrawn) {
    ASSERT_TRUE(GameFonts::Load(image, game->Device()));
    FontData font{};
    // This texture was never made on the device. As 'y' is otherwise a copy of 'x', the texture
    // alone decides that it is skipped, and 'x' must still be drawn.
    Standin::GameTexture gone{};
    font.glyphs['x'] = GameFonts::System(image)->glyphs['x'];
    font.glyphs['y'] = font.glyphs['x'];
    font.glyphs['y'].texture = &gone;
    const float white[4] = {1, 1, 1, 1};
    Draw(&font, "xy", 0, 0, 1, 1, white);
    EXPECT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Standin::FontDraws::StaleTextures(), 1u);
}

TEST_F(StandinFonts, TheFramesTwoDPhaseDrawsTheGamesTextInTheFontTheListHolds) {
    ASSERT_TRUE(GameFonts::Load(image, game->Device()));
    // Only queues the text; it is drawn when PlayFrame runs the 2-D phase, which looks the font up
    // by name in the list.
    Standin::TwoDPhase::Show("menu", "GO", 100, 50);
    ASSERT_EQ(game->PlayFrame(image), Standin::GameRenderer::Frame::Drawn);
    EXPECT_EQ(Standin::TwoDPhase::Runs(), 1u);
    ASSERT_EQ(Standin::FontDraws::Texts().size(), 1u);
    const Standin::FontDraws::Text& text = Standin::FontDraws::Texts()[0];
    EXPECT_EQ(text.font, GameFonts::Find(image, "menu"));
    EXPECT_EQ(text.text, "GO");
    EXPECT_FLOAT_EQ(text.x, 100);
    EXPECT_FLOAT_EQ(text.y, 50);
    EXPECT_EQ(text.quads, 2u);
}

}  // namespace
