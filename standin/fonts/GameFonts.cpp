// The game's font list and its three fonts. The glyph texture is drawn from the stand-in's
// bitmap font, white with the glyph in its alpha, so a text takes the colour it is drawn in.
#include "GameFonts.h"

#include <cstring>

#include "BitmapFont.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"

namespace Standin::GameFonts {

namespace {

namespace Device8 = D3d8Interface::Device8;
namespace Texture8 = D3d8Interface::Texture8;


// One row for each font SetUp makes. A row's position is the font's index everywhere here, in the
// list, in DataOf and in Made, and the name has to fit the record's 64 bytes with its ending zero.
struct Shape {
    const char* name;
    float glyphWidth;
    float glyphHeight;
};
// The system font first, as the game lists it.
constexpr Shape kShapes[] = {
    {kSystemName, kSystemGlyphWidth, kSystemGlyphHeight},
    {"menu", 12.0f, 20.0f},
    {"title", 18.0f, 32.0f},
};
// Three now. A new row in kShapes also needs a data block of its own in DataOf, which answers
// titleData for every index above 1.
constexpr uint32_t kFontCount = sizeof kShapes / sizeof kShapes[0];

FontData menuData;
FontData titleData;
// One texture record serves all the fonts. Its deviceTexture tells whether they are loaded:
// GlyphTexture and Unload both go by it.
GameTexture glyphTexture;
// What FontData::textures points to while loaded, so it has to outlive the call to Load.
GameTexture* textureArray[1];
void* loadedOn = nullptr;  // the device the glyph texture was made on

// The system font's data lies inside the image at its fixed address; the other two live in this
// program. The index is not checked here, so callers keep it below kFontCount.
FontData* DataOf(const GameImage& image, uint32_t index) {
    if (index == 0) return image.At<FontData>(kDefaultFontAddress);
    return index == 1 ? &menuData : &titleData;
}

// Reads the list's address from the image at each call, so a list that was moved is followed. Null
// when the word is 0.
GameFont* Records(const GameImage& image) {
    return reinterpret_cast<GameFont*>(
        static_cast<uintptr_t>(*image.At<uint32_t>(kGameFontListAddress)));
}

// Each printable character's glyph in its cell; the texture comes with Load.
void LayOut(FontData& data, const Shape& shape) {
    // Also leaves the characters outside ' ' to '~' with a null texture, which marks them as
    // absent from the font, and the font itself as not loaded.
    std::memset(&data, 0, sizeof data);
    data.lineHeight = shape.glyphHeight;
    for (int c = BitmapFont::kFirst; c <= BitmapFont::kLast; ++c) {
        const int cell = c - BitmapFont::kFirst;
        FontGlyph& glyph = data.glyphs[c];
        // The products are whole texels before the division. 'A' is 65, so cell 33, column 1 of
        // row 2: u = 6 / 96 = 0.0625 and v = 16 / 48, a third.
        glyph.u = static_cast<float>(cell % kColumns * kCellWidth) / kTextureWidth;
        glyph.v = static_cast<float>(cell / kColumns * kCellHeight) / kTextureHeight;
        // The whole cell is shown, not just the 5 x 7 glyph, so its empty last column and row
        // become the gap between letters and lines.
        glyph.width = static_cast<float>(kCellWidth) / kTextureWidth;
        glyph.height = static_cast<float>(kCellHeight) / kTextureHeight;
        glyph.pixelWidth = shape.glyphWidth;
        glyph.pixelHeight = shape.glyphHeight;
    }
}

// Both loads and unloads a font: null textures clear the array, the count and each glyph's
// texture. Otherwise textures[0] is copied into the glyphs, so it must be filled before the call.
void PointAt(FontData& data, GameTexture** textures) {
    data.textures = textures;
    data.textureCount = textures != nullptr ? 1 : 0;
    GameTexture* texture = textures != nullptr ? textures[0] : nullptr;
    for (int c = BitmapFont::kFirst; c <= BitmapFont::kLast; ++c) data.glyphs[c].texture = texture;
}

// The inverse of LayOut: each texel's position gives its cell, and the cell its character. Both
// must use the same grid or letters show the wrong glyph.
void* MakeGlyphTexture(void* device) {
    return Direct3D::MakeTexture(
        device, kTextureWidth, kTextureHeight, [](uint32_t tx, uint32_t ty, uint8_t* texel) {
            const int x = static_cast<int>(tx), y = static_cast<int>(ty);
            // Texel (7, 17) is in cell 17 / 8 * 16 + 7 / 6 = 33, which is 'A', at gx 1 and gy 1.
            // The grid has 96 cells for 95 characters; the last one asks for 127, gets null rows
            // and stays transparent.
            const int cell = y / kCellHeight * kColumns + x / kCellWidth;
            const int gx = x % kCellWidth;
            const int gy = y % kCellHeight;
            const uint8_t* rows = BitmapFont::Rows(static_cast<unsigned char>(
                BitmapFont::kFirst + cell));
            // The tests run left to right, so rows[gy] is read only for a real glyph and a row
            // below 7. Column 0 shifts by 4, bringing the leftmost pixel's bit down to bit 0.
            const bool on = rows != nullptr && gx < BitmapFont::kGlyphWidth &&
                            gy < BitmapFont::kGlyphHeight &&
                            (rows[gy] >> (BitmapFont::kGlyphWidth - 1 - gx) & 1) != 0;
            texel[0] = texel[1] = texel[2] = 0xFF;
            texel[3] = on ? 0xFF : 0x00;
        });
}

}  // namespace

void SetUp(const GameImage& image) {
    GameFont* records = image.At<GameFont>(kGameFontRecordsAddress);
    for (uint32_t i = 0; i < kFontCount; ++i) {
        GameFont& record = records[i];
        std::memset(&record, 0, sizeof record);
        // At most 63 characters are copied; the cleared record supplies the ending zero.
        std::strncpy(record.name, kShapes[i].name, sizeof record.name - 1);
        record.data = DataOf(image, i);
        LayOut(*record.data, kShapes[i]);
    }
    *image.At<uint32_t>(kGameFontListAddress) =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(records));
    *image.At<uint32_t>(kGameFontCountAddress) = kFontCount;
    // Only forgets the texture; releasing one is left to Unload.
    glyphTexture = GameTexture{};
    textureArray[0] = nullptr;
    loadedOn = nullptr;
}

// Unloads first, so a second call replaces the texture, and a call that fails leaves the fonts
// unloaded.
bool Load(const GameImage& image, void* device) {
    Unload(image);
    if (device == nullptr) return false;
    void* made = MakeGlyphTexture(device);
    if (made == nullptr) return false;
    glyphTexture = GameTexture{};
    glyphTexture.tag = kGameTextureTag;
    std::strncpy(glyphTexture.fileName, "fonts/system.tex", sizeof glyphTexture.fileName - 1);
    glyphTexture.deviceTexture = made;
    glyphTexture.width = kTextureWidth;
    glyphTexture.height = kTextureHeight;
    glyphTexture.references = 1;
    // Must come before the loop below, as PointAt copies this entry into the glyphs.
    textureArray[0] = &glyphTexture;
    loadedOn = device;
    for (uint32_t i = 0; i < kFontCount; ++i) PointAt(*DataOf(image, i), textureArray);
    return true;
}

// Can be called with nothing loaded. The fonts let go of the texture before it is released, and
// they are reached through DataOf, so data that someone else put in the list is not touched.
void Unload(const GameImage& image) {
    for (uint32_t i = 0; i < kFontCount; ++i) PointAt(*DataOf(image, i), nullptr);
    if (glyphTexture.deviceTexture != nullptr) {
        // A text drawn last leaves the texture bound; the game lets go of it with its fonts.
        const Direct3D::DeviceRecord* record = Direct3D::Device(loadedOn);
        if (record != nullptr && record->textures[0] == glyphTexture.deviceTexture) {
            Direct3D::Invoke<int32_t>(loadedOn, Device8::SetTexture, 0u,
                                      static_cast<void*>(nullptr));
        }
        // Unless the stand-in's Direct3D was cleared under it.
        if (Direct3D::Texture(glyphTexture.deviceTexture) != nullptr) {
            Direct3D::Invoke<uint32_t>(glyphTexture.deviceTexture, Texture8::Release);
        }
    }
    glyphTexture = GameTexture{};
    textureArray[0] = nullptr;
    loadedOn = nullptr;
}

uint32_t Count(const GameImage& image) { return *image.At<uint32_t>(kGameFontCountAddress); }

// Bounded by the count in the image rather than kFontCount, so entries added to the list are found
// as well.
GameFont* At(const GameImage& image, uint32_t index) {
    GameFont* records = Records(image);
    return records != nullptr && index < Count(image) ? &records[index] : nullptr;
}

// Names match exactly, case included, and the first match wins.
FontData* Find(const GameImage& image, const char* name) {
    if (name == nullptr) name = kSystemName;
    for (uint32_t i = 0; i < Count(image); ++i) {
        GameFont* font = At(image, i);
        if (font != nullptr && std::strcmp(font->name, name) == 0) return font->data;
    }
    return nullptr;
}

FontData* System(const GameImage& image) { return image.At<FontData>(kDefaultFontAddress); }

// Checks the index for DataOf, which would answer titleData for one past the end.
FontData* Made(const GameImage& image, uint32_t index) {
    return index < kFontCount ? DataOf(image, index) : nullptr;
}

GameTexture* GlyphTexture() {
    return glyphTexture.deviceTexture != nullptr ? &glyphTexture : nullptr;
}

bool IsLiveTexture(const GameImage& image, const GameTexture* texture) {
    // Needed before the comparison: GlyphTexture is null while unloaded, and a null texture would
    // then pass as live.
    if (texture == nullptr) return false;
    return texture == GlyphTexture() || Textures::Listed(image, texture);
}

}  // namespace Standin::GameFonts
