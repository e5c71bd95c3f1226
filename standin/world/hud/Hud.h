// The game's HUD: a 208-byte block of layout values at its fixed address and, once the game
// has read its HUD script, an image array record the block's +16 points at. The script's
// images go through the game's own parser, the image reader and the array's append, the
// routines a mod's images go through too. Each frame with a level up the HUD is drawn from the
// block and the array as they stand: the five item frames, the points marker, the power bar
// and every image, so a value or image a mod changed shows in the frame's picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Standin {

class GameImage;
struct GameTexture;

#pragma pack(push, 1)
// One image as the game's image reader fills it from "$image { $pos x y $size w h
// $color r g b a $texture name $uv u0 v0 u1 v1 }"; pixels, y downward from the top.
struct HudImage {
    GameTexture* texture;  // +0  null: a plain colour
    float pos[2];          // +4
    float size[2];         // +12
    float uv[4];           // +20
    uint32_t colour;       // +36 ARGB
};
static_assert(sizeof(HudImage) == 40);

struct HudImages {
    HudImage* items;  // tracked blocks of the game's
    int32_t count;
};
static_assert(sizeof(HudImages) == 8);

struct GameHud {
    uint8_t reserved0[16];
    HudImages* images;           // +16 null until the game has read its HUD
    uint8_t reserved20[24];
    float pbarOffs[2];           // +44
    float bonusPulseScale;       // +52
    float lifePulseScale;        // +56
    float lifePulseTime;         // +60
    uint8_t reserved64[4];
    float itemsStartPos[2];      // +68
    float itemsOffs[2];          // +76
    float itemsSize[2];          // +84
    GameTexture* itemFrameTexture;  // +92
    uint8_t reserved96[12];
    float itemFrameSize[2];      // +108
    uint8_t reserved116[80];
    float pointsPos[2];          // +196
    uint8_t reserved204[4];
};
#pragma pack(pop)
static_assert(sizeof(GameHud) == 208);
static_assert(offsetof(GameHud, images) == 16 && offsetof(GameHud, pbarOffs) == 44 &&
              offsetof(GameHud, itemsStartPos) == 68 && offsetof(GameHud, itemFrameTexture) == 92 &&
              offsetof(GameHud, itemFrameSize) == 108 && offsetof(GameHud, pointsPos) == 196);

namespace Hud {

// The array's append gives no more than this.
constexpr int32_t kMaxImages = 16;
// The inventory's item frames the HUD draws, and what it draws them and the rest in.
constexpr int32_t kItemFrames = 5;
constexpr uint32_t kFrameColour = 0xFF707070;
constexpr uint32_t kItemColour = 0xFF282828;
constexpr uint32_t kPointsColour = 0xFFFFD020;
constexpr uint32_t kBarColour = 0xFF2080FF;
constexpr float kPointsMarker[2] = {24.0f, 8.0f};
constexpr float kBarSize[2] = {48.0f, 6.0f};

// The game's own HUD script and the number of images it holds.
extern const char kScript[];
constexpr int32_t kScriptImages = 2;

GameHud* Block(const GameImage& image);
// The block with the game's values and no images yet.
void SetUp(const GameImage& image);
// The game reads its HUD script through its parser, the image reader and the append; false
// when the parser made nothing of it.
bool ReadScript(const GameImage& image);
// The game's exit: the array's items freed, the block without images.
void Release(const GameImage& image);
// One frame's HUD on the device, when a level is up and the HUD was read.
void Draw(const GameImage& image, void* device);

// The block's bytes and the images as they stand, for comparing before and after.
struct State {
    std::vector<uint8_t> block;
    int32_t count = 0;
    std::vector<uint8_t> items;
    bool operator==(const State& other) const {
        return block == other.block && count == other.count && items == other.items;
    }
};
State Capture(const GameImage& image);

struct Ledger {
    uint32_t frames = 0;       // frames the HUD was drawn in
    uint32_t imagesDrawn = 0;  // images drawn in the last of them
    uint32_t reads = 0;        // images the image reader read
};
const Ledger& Seen();

}  // namespace Hud

}  // namespace Standin
