// The sprite_font capability inside the test program, on the stand-in's fonts and text
// routines: cutting glyphs, game fonts, the queue and its flush, draw-overs and what a font's
// or a mod's going takes with it.
#include <climits>
#include <cstring>
#include <string>

#include "SpriteFontFixture.h"

namespace SpriteFontTest {
namespace {

// Checks the font functions from a mod's side. Each test runs Install first, makes mod handles and
// textures, then calls through Fonts() with a font id. What counts afterwards is the returned
// value, the error code and text left on the calling mod's handle, and the font data that DataOf
// finds for the id. An id belongs to the mod that asked for it, which decides who may change or
// destroy that font.
class SpriteFont : public SpriteFontFixture {};

TEST_F(SpriteFont, CutGridPlacesEachCharacterByItsPositionInTheTextWhateverItsByte) {
    Install();
    ModHandle* mod = Mod("cutter");
    ::GameTexture* texture = Texture(256, 64);
    const int id = Fonts().CreateFont(mod, "grid");
    // 40 characters over 16 columns: rows 0 to 2; the last eight are bytes a signed char
    // would read as negative.
    std::string text;
    // Positions 0 to 31 get the bytes 0x41 to 0x60 and positions 32 to 39 the bytes 0xF0 to 0xF7,
    // so a cut that placed glyphs by byte value instead of position would show.
    for (int k = 0; k < 32; ++k) text += static_cast<char>('A' + k);
    for (int k = 0; k < 8; ++k) text += static_cast<char>(0xF0 + k);
    ASSERT_EQ(Fonts().CutGrid(mod, id, texture, text.c_str(), 16, 16, 7), 40);
    EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_NONE);

    const Standin::FontData* data = DataOf(id);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->first, 0x5555u);
    struct Case {
        unsigned char c;
        float u, v;
    };
    // A 256 wide texture holds 16 cells a row. 'A' + 17 is position 17, so row 1, column 1: u
    // 16/256, v 16/64. The byte 0xF0 is position 32, row 2, column 0, and 0xF7 is position 39, row
    // 2, column 7, which puts u at 7 * 16 = 112 pixels.
    for (const Case& c : {Case{'A', 0, 0}, Case{'A' + 17, 16.0f / 256, 16.0f / 64},
                          Case{0xF0, 0, 32.0f / 64}, Case{0xF7, 112.0f / 256, 32.0f / 64}}) {
        SCOPED_TRACE(static_cast<int>(c.c));
        const Standin::FontGlyph& glyph = data->glyphs[c.c];
        EXPECT_EQ(glyph.texture, reinterpret_cast<Standin::GameTexture*>(texture));
        EXPECT_FLOAT_EQ(glyph.u, c.u);
        EXPECT_FLOAT_EQ(glyph.v, c.v);
        // Width and height are kept as fractions of the texture, while pixelWidth stays in pixels.
        EXPECT_FLOAT_EQ(glyph.width, 16.0f / 256);
        EXPECT_FLOAT_EQ(glyph.height, 16.0f / 64);
        EXPECT_FLOAT_EQ(glyph.pixelWidth, 16);
        EXPECT_EQ(glyph.a, 7u);
        EXPECT_EQ(glyph.b, 0u);
    }
    // Forty glyphs from one texture make one entry in the font's texture list.
    EXPECT_EQ(data->textureCount, 1u);
    EXPECT_EQ(data->textures[0], reinterpret_cast<Standin::GameTexture*>(texture));
    EXPECT_FLOAT_EQ(data->lineHeight, 16);
}

TEST_F(SpriteFont, CutGridRefusesWhatCannotMakeAGrid) {
    Install();
    ModHandle* mod = Mod("cutter");
    ::GameTexture* texture = Texture(64, 64);
    ::GameTexture* empty = Texture(0, 0);
    const int id = Fonts().CreateFont(mod, "grid");
    char unknown = 0;
    struct Case {
        ::GameTexture* texture;
        const char* text;
        float cw, ch;
        int code;
        std::string error;
    };
    const unsigned emptyId = static_cast<unsigned>(reinterpret_cast<uintptr_t>(empty));
    const unsigned unknownId = static_cast<unsigned>(reinterpret_cast<uintptr_t>(&unknown));
    // Code 2 is for bad arguments, 5 for a texture the cell does not fit, which includes one
    // without a size, and 1 for a pointer that is no texture of the game. The empty text cuts
    // nothing either, but is no error, so a result of 0 has to be read together with the error
    // code.
    const Case cases[] = {
        {nullptr, "AB", 8, 8, 2, "a grid wants a texture and the characters on it"},
        {texture, nullptr, 8, 8, 2, "a grid wants a texture and the characters on it"},
        {texture, "AB", 0, 8, 2, "a grid cell cannot be 0x8"},
        {texture, "AB", 8, -1.5f, 2, "a grid cell cannot be 8x-1.5"},
        {texture, "AB", 65, 8, 5, "a 65 wide cell does not fit texture " +
                                      std::to_string(static_cast<unsigned>(
                                          reinterpret_cast<uintptr_t>(texture)))},
        {empty, "AB", 8, 8, 5, "a 8 wide cell does not fit texture " + std::to_string(emptyId)},
        {reinterpret_cast<::GameTexture*>(&unknown), "AB", 8, 8, 1,
         "there is no texture " + std::to_string(unknownId) + " to cut a glyph from"},
        {texture, "", 8, 8, 0, ""},
    };
    // The cases share one mod handle, so the last one also proves that a call without an error
    // clears the code and text left by the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(Fonts().CutGrid(mod, id, c.texture, c.text, c.cw, c.ch, 0), 0);
        EXPECT_EQ(mod->lastErrorCode, c.code);
        EXPECT_EQ(mod->lastErrorText, c.error);
    }
}

TEST_F(SpriteFont, CutGridWithCellsFarNarrowerThanAPixelKeepsEveryCharacterOnRowZero) {
    Install();
    ModHandle* mod = Mod("cutter");
    ::GameTexture* texture = Texture(64, 64);
    const int id = Fonts().CreateFont(mod, "grid");
    // More columns than any count can hold: the text still fits one row.
    ASSERT_EQ(Fonts().CutGrid(mod, id, texture, "AB", 1e-30f, 8, 0), 2);
    const Standin::FontData* data = DataOf(id);
    ASSERT_NE(data, nullptr);
    // 'B' is position 1, so its u is one cell width over 64. The division 64 / 1e-30 gives about
    // 6.4e31 columns, and converting that to an int would be undefined.
    EXPECT_FLOAT_EQ(data->glyphs['B'].u, 1e-30f / 64);
    EXPECT_FLOAT_EQ(data->glyphs['B'].v, 0);
}

TEST_F(SpriteFont, SetGlyphTakesOnlyOwnFontsCharactersFrom0To255AndTexturesWithASize) {
    Install();
    ModHandle* mod = Mod("cutter");
    ModHandle* other = Mod("other");
    ::GameTexture* texture = Texture(64, 32);
    ::GameTexture* sizeless = Texture(0, 0);
    const int id = Fonts().CreateFont(mod, "own");
    const int theirs = Fonts().CreateFont(other, "theirs");
    const int wrapper = Fonts().UseGameFont(mod, "menu");
    const std::string sizelessId =
        std::to_string(static_cast<unsigned>(reinterpret_cast<uintptr_t>(sizeless)));
    // Taken before the first call, so that a glyph written at a negative index would show up as a
    // change in front of the table.
    std::vector<uint8_t> before(272);
    std::memcpy(before.data(), DataOf(id), before.size());
    struct Case {
        int font, c;
        ::GameTexture* texture;
        int result, code;
        std::string error;
    };
    const Case cases[] = {
        {id, 300, texture, 0, 2, "a glyph is one of 256 characters, not 300"},
        // Below the table as well: it would be written in front of the glyphs.
        {id, -1, texture, 0, 2, "a glyph is one of 256 characters, not -1"},
        {id, INT_MIN, texture, 0, 2, "a glyph is one of 256 characters, not -2147483648"},
        {id, 'x', sizeless, 0, 5, "texture " + sizelessId + " has no size yet"},
        {id, 'x', nullptr, 0, 1, "there is no texture 0 to cut a glyph from"},
        {theirs, 'x', texture, 0, 1,
         "there is no font " + std::to_string(theirs) + " this mod can change"},
        {wrapper, 'x', texture, 0, 1,
         "there is no font " + std::to_string(wrapper) + " this mod can change"},
        {id, 255, texture, 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // After the texture come x 8, y 16, width 4, height 8 and the words stored as a and b. On
        // the 64x32 texture the accepted case gives u 0.125, v 0.5, width 0.0625 and height 0.25.
        EXPECT_EQ(Fonts().SetGlyph(mod, c.font, c.c, c.texture, 8, 16, 4, 8, 3, 9), c.result);
        EXPECT_EQ(mod->lastErrorCode, c.code);
        EXPECT_EQ(mod->lastErrorText, c.error);
    }
    EXPECT_EQ(std::memcmp(before.data(), DataOf(id), 260), 0) << "nothing before the glyphs";
    const Standin::FontGlyph& glyph = DataOf(id)->glyphs[255];
    EXPECT_FLOAT_EQ(glyph.u, 8.0f / 64);
    EXPECT_FLOAT_EQ(glyph.v, 16.0f / 32);
    EXPECT_FLOAT_EQ(glyph.width, 4.0f / 64);
    EXPECT_FLOAT_EQ(glyph.height, 8.0f / 32);
    EXPECT_FLOAT_EQ(glyph.pixelWidth, 4);
    EXPECT_FLOAT_EQ(glyph.pixelHeight, 8);
    EXPECT_EQ(glyph.a, 3u);
    EXPECT_EQ(glyph.b, 9u);
}

TEST_F(SpriteFont, TheLineHeightFollowsTheTallestGlyphUntilItIsSet) {
    Install();
    ModHandle* mod = Mod("cutter");
    ::GameTexture* texture = Texture(64, 64);
    const int id = Fonts().CreateFont(mod, "own");
    EXPECT_EQ(Fonts().GetLineHeight(mod, id), 0.0f);
    Fonts().SetGlyph(mod, id, 'a', texture, 0, 0, 8, 12, 0, 0);
    Fonts().SetGlyph(mod, id, 'b', texture, 0, 0, 8, 20, 0, 0);
    EXPECT_EQ(Fonts().GetLineHeight(Mod("reader"), id), 20.0f) << "any mod may read it";
    // A height set by hand ends the automatic one: the 40 pixel glyph that follows would otherwise
    // raise it from 10 to 40.
    EXPECT_EQ(Fonts().SetLineHeight(mod, id, 10), 1);
    Fonts().SetGlyph(mod, id, 'c', texture, 0, 0, 8, 40, 0, 0);
    EXPECT_EQ(Fonts().GetLineHeight(mod, id), 10.0f);
    // An unknown id reads as 0, the same as a font without glyphs.
    EXPECT_EQ(Fonts().GetLineHeight(mod, 9999), 0.0f);
    EXPECT_EQ(Fonts().GetLineHeight(mod, Fonts().UseGameFont(mod, "title")), 32.0f);
}

TEST_F(SpriteFont, UseGameFontWrapsEachGameFontOnceAMod) {
    Install();
    ModHandle* mod = Mod("reader");
    const int menu = Fonts().UseGameFont(mod, "menu");
    ASSERT_NE(menu, 0);
    EXPECT_EQ(Fonts().UseGameFont(mod, "menu"), menu);
    EXPECT_NE(Fonts().UseGameFont(Mod("other"), "menu"), menu);
    // The wrapper refers to the game's own font data, not to a copy.
    EXPECT_EQ(DataOf(menu), Standin::GameFonts::Find(image, "menu"));
    const int standard = Fonts().UseGameFont(mod, "");
    EXPECT_EQ(DataOf(standard), image.At<Standin::FontData>(Standin::kDefaultFontAddress));
    EXPECT_EQ(Fonts().UseGameFont(mod, nullptr), standard);
    EXPECT_EQ(Fonts().UseGameFont(mod, "nothing"), 0);
    EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_NOT_FOUND);
    EXPECT_EQ(mod->lastErrorText, "the game has no font called 'nothing'");

    EXPECT_EQ(Fonts().GetGameFontCount(mod), 3);
    EXPECT_STREQ(Fonts().GetGameFont(mod, 0), "default");
    // The name handed out is the start of the game's font record itself, so it lives no longer
    // than that record.
    EXPECT_EQ(reinterpret_cast<const void*>(Fonts().GetGameFont(mod, 2)),
              Standin::GameFonts::At(image, 2));
    EXPECT_STREQ(Fonts().GetGameFont(mod, 3), "");
    EXPECT_STREQ(Fonts().GetGameFont(mod, -1), "");
}

TEST_F(SpriteFont, DestroyFontTakesOnlyTheModsOwnFonts) {
    Install();
    ModHandle* mod = Mod("owner");
    ModHandle* other = Mod("other");
    const int id = Fonts().CreateFont(mod, "own");
    const int wrapper = Fonts().UseGameFont(mod, "menu");
    EXPECT_EQ(Fonts().DestroyFont(other, id), 0);
    EXPECT_EQ(other->lastErrorText, "there is no font " + std::to_string(id) + " of this mod's");
    EXPECT_EQ(Fonts().DestroyFont(mod, id), 1);
    EXPECT_EQ(Fonts().DestroyFont(mod, wrapper), 1);
    EXPECT_EQ(Fonts().DestroyFont(mod, id), 0);
    EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_NOT_FOUND);
    // The wrapper got the id after the first font's. Both are gone by now, yet the count goes on
    // from the wrapper's, so an old id kept by a mod cannot come to mean a new font.
    EXPECT_EQ(Fonts().CreateFont(mod, "again"), wrapper + 1) << "ids are never reused";
}

}  // namespace
}  // namespace SpriteFontTest
