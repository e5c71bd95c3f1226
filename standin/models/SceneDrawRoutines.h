// The game's scene draw as the stand-in runs it: each frame of a level the game lists the
// current room's models in its scene (Scene_AddItem), then Scene_DrawModels sets the view,
// projection, material and the room's lights on the device and draws every listed item
// through Model_DrawNode; a node is drawn by Model_Draw or, when animated, by
// Model_RenderAnimated, and both end in Vertices_Render, which draws the render data's
// buffers on the device. The model renderer's slots behind them (texture, layer word, world
// matrix, upload, begin) act on the device too. Scene_DrawModels, Model_RenderAnimated and
// Vertices_Render open with the instructions the loader steals when it hooks them.
#pragma once

#include <cstdint>
#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

class GameImage;

#pragma pack(push, 1)
// One entry of the scene's draw list, the game's 124 bytes.
struct SceneItem {
    uint8_t kind;           // +0   2: a model
    uint8_t pad1[3];
    uint32_t model;         // +4   GameModel*
    uint32_t texture;       // +8   GameTexture*
    float position[3];      // +12
    uint8_t zero24[12];     // +24
    float frame;            // +36  0: the model's current frame
    uint32_t zero40;        // +40
    float matrix[16];       // +44  world matrix
    uint8_t zero108[16];    // +108
};
static_assert(sizeof(SceneItem) == 124);

// The node Model_DrawNode draws (100 bytes).
struct DrawNode {
    uint8_t flags;          // +0   0x10: animated
    uint8_t pad1[3];
    uint32_t model;         // +4
    uint32_t texture;       // +8
    float matrix[16];       // +12
    int32_t frameA;         // +76
    int32_t frameB;         // +80
    float blend;            // +84
    uint8_t rest[12];
};
static_assert(sizeof(DrawNode) == 100);
#pragma pack(pop)

constexpr uint32_t kSceneItemsOffset = 4;
constexpr uint32_t kSceneItemCountOffset = 0xF84;
constexpr int32_t kSceneItemSlots = 32;
// Where the scene keeps the view the game set up.
constexpr uint32_t kSceneViewOffset = 0x111A8;
constexpr uint32_t kSceneLayerWordOffset = 0x11180;

// Scene_DrawModels, Scene_AddItem, Model_Draw, Model_RenderAnimated, Vertices_Render and
// RenderData_Refresh.
std::vector<Routine> SceneDrawRoutines();

namespace SceneDraw {

// The layer words of layers 1, 2 and 3 the stand-in's scene holds (layer 0's is the scene's
// state word).
constexpr uint32_t kLayerWords[3] = {0x61, 0x62, 0x63};

// One Vertices_Render draw, with the renderer's state it was made under.
struct Drawn {
    const void* model = nullptr;
    const void* texture = nullptr;  // GameTexture* the renderer was on
    uint32_t layerWord = 0;
    bool animated = false;
};

struct Ledger {
    uint32_t sceneDraws = 0;     // Scene_DrawModels runs
    uint32_t itemsDrawn = 0;     // scene items it drew
    uint32_t badFrames = 0;      // Model_RenderAnimated asked for a frame the mesh lacks
    uint32_t badTextures = 0;    // renderer slot 10 handed what is no listed texture
    uint32_t staleModels = 0;    // Model_Draw handed a model that is no longer one
    int32_t lastA = 0;           // the last animated draw's frames and blend
    int32_t lastB = 0;
    float lastBlend = 0.0f;
    uint32_t uploads = 0;        // renderer slot 30
    std::vector<Drawn> drawn;    // Vertices_Render draws, the first 4096 since the SetUp
};
const Ledger& Seen();
void ClearLedger();

// The scene's layer words and the renderer's slots laid into a freshly mapped image.
void SetUp(const GameImage& image);
// The model renderer's slots the scene draws through, put into its table.
void FillRendererSlots(void** table);
// Model_Draw or Model_RenderAnimated for a node, as Model_DrawNode does after its opening.
void DrawNodeModel(const DrawNode* node);

}  // namespace SceneDraw

}  // namespace Standin
