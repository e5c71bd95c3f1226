// The game's level editor as the loader reaches it: the addresses of its objects and routines
// (preferred base, shifted by the load delta before use) and the records read and written in
// place. Member routines take their object in ECX and 0 in EDX and remove their own stack
// arguments, which is GCC's fastcall form.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/game/SignatureTable.h"

struct GameTexture;

namespace EditorGame {

// ---- data ----
constexpr uint32_t kEditor = 0x51777C;            // EditorObject
constexpr uint32_t kEnableCvarPointer = 0x517770; // cvar record, its float value at +12
constexpr uint32_t kPalettePointer = 0x679800;    // BrushPalette*
constexpr uint32_t kKeySlot = 0x4CB2C0;           // the editor's key routine, a data word
constexpr uint32_t kWorldDrawPointer = 0x503544;  // record whose word at +12 draws the world
constexpr uint32_t kStatusTemplates[4] = {0x4CC11C, 0x4CC0F4, 0x4CC0E0, 0x4CC0AC};
constexpr uint32_t kPaletteCharacterFormat = 0x4CBFC0;
constexpr uint32_t kFloorTexturePointer = 0x517778;
constexpr uint32_t kWallTexturePointer = 0x517774;

// ---- routines the loader detours ----
constexpr uint32_t kEntitiesUpdate = 0x4194B0;
constexpr uint32_t kSceneRenderWorld = 0x40BE50;
constexpr uint32_t kSceneDrawObjects = 0x40AC20;
constexpr uint32_t kLevelEditorDraw = 0x41A5A0;
constexpr uint32_t kRoomEditDraw = 0x41FEC0;
constexpr uint32_t kBrushGroupNext = 0x41F2D0;
constexpr uint32_t kBrushFindByCell = 0x41F270;
constexpr uint32_t kRoomEditWriteLayer = 0x41F310;
constexpr uint32_t kRoomEditReadLayer = 0x41F380;
constexpr uint32_t kRoomEditSaveRoomFile = 0x41FF30;
// Detoured at its preferred address, the signature table's row.
constexpr uint32_t kNameBufferAssign =
    SignatureTable::kRows[SignatureTable::RowOf("NameBuffer_Assign")].expectedAddress;
constexpr uint32_t kMazeEditGrowRows = 0x41D860;
constexpr uint32_t kRoomEditLoadRoomFile = 0x4202B0;
constexpr uint32_t kLevelEditorSaveLevelFile = 0x41A860;
constexpr uint32_t kRoomPlace = 0x41FAF0;
constexpr uint32_t kRoomEditConstructor = 0x41FBE0;

// ---- routines the loader calls ----
constexpr uint32_t kEditorDrawPart = 0x41A070;   // editor, ()
constexpr uint32_t kRoomGridDraw = 0x41FC20;     // room, (x, y, cell size, flag)
constexpr uint32_t kCurrentBrush = 0x41F250;     // palette, () -> GameBrush*
constexpr uint32_t kCurrentGroup = 0x41F2F0;     // palette, () -> GameBrushGroup*
constexpr uint32_t kEditedRoom = 0x41A100;       // editor, () -> CRoomEdit*
constexpr uint32_t kGroupFindByCell = 0x41F0B0;  // group, (character, mask) -> GameBrush*
constexpr uint32_t kAddRows = 0x41DC40;
constexpr uint32_t kAddColumns = 0x41DCC0;
constexpr uint32_t kMakeRoom = 0x41DA10;
constexpr uint32_t kMazeEditLoadRoom = 0x41DB10;
constexpr uint32_t kEmptyRoom = 0x41FAB0;
constexpr uint32_t kFopen = 0x461D4A;
constexpr uint32_t kFprintf = 0x461AD9;
constexpr uint32_t kFclose = 0x4602BC;
constexpr uint32_t kRoomEditWriteToLevel = 0x41F880;

constexpr uint32_t kPolledKeys = 255;
constexpr uint32_t kCvarValueOffset = 12;
constexpr uint32_t kWorldDrawFlagOffset = 12;

constexpr int32_t kGridColumns = 40;
constexpr int32_t kGridRows = 29;
constexpr int32_t kGridCells = kGridColumns * kGridRows;
constexpr int32_t kMaxBrushes = 1023;
constexpr size_t kNameSize = 256;

struct Maze;
struct CRoomEdit;

struct EditorObject {
    uint32_t word0;
    Maze* maze;             // +4
    int32_t screen;         // +8: 0 or 1
    float scale;            // +12: 0.1 to 2
    GameTexture* icons[2];  // +16, +20
};
static_assert(sizeof(EditorObject) == 24, "the editor object is read over 24 bytes");

struct Maze {
    uint32_t word0;
    CRoomEdit*** rows;      // +4: one row per maze row, one room pointer per column
    int32_t width;          // +8
    int32_t height;         // +12
    int32_t selectedColumn; // +16
    int32_t selectedRow;    // +20
};
static_assert(sizeof(Maze) == 24, "the maze is read over 24 bytes");

struct CRoomEdit {
    void** table;                        // its class table: the word at +24 deletes it
    char layers[2][kGridCells];          // +4, +1164
    uint32_t game2324;                   // the game's
    int32_t column;                      // +2328
    int32_t row;                         // +2332
};
static_assert(offsetof(CRoomEdit, layers) == 4 && offsetof(CRoomEdit, column) == 2328 &&
                  offsetof(CRoomEdit, row) == 2332,
              "CRoomEdit layout");
// Everything up to the room's maze row is read, so the whole record must be.
constexpr size_t kRoomReadable = sizeof(CRoomEdit);
static_assert(kRoomReadable == 2336, "CRoomEdit is read over 2336 bytes");

struct GameBrush;

struct GameBrushGroup {
    char name[kNameSize];
    int32_t layer;          // +256
    GameBrush** brushes;    // +260: null when empty
    int32_t count;          // +264: outside 1 to 1023 counts as 0
    int32_t selected;       // +268
};
static_assert(sizeof(GameBrushGroup) == 272, "GameBrushGroup layout");

struct GameBrush {
    void* const* table;      // nine member routines
    int32_t blockId;         // +4
    int32_t mask;            // +8
    uint8_t paletteCharacter;  // +12
    uint8_t pad13[3];
    char name[kNameSize];    // +16
    uint8_t paintCharacter;  // +272
    uint8_t pad273[3];
    GameTexture* texture;    // +276
    float colour[4];         // +280: red, green, blue, alpha
};
static_assert(sizeof(GameBrush) == 296 && offsetof(GameBrush, paintCharacter) == 272 &&
                  offsetof(GameBrush, colour) == 280,
              "GameBrush layout");

struct BrushPalette {
    GameBrushGroup* groups[2];  // layer 0, layer 1
    int32_t current;            // +8
};
static_assert(sizeof(BrushPalette) == 12, "BrushPalette layout");

// The slots of a brush's class table.
enum BrushSlot : uint32_t {
    kBrushDraw = 0,
    kBrushPaintCharacter = 1,
    kBrushPaletteCharacter = 2,
    kBrushName = 3,
    kBrushMask = 4,
    kBrushPaint = 5,
    kBrushSelf = 6,
    kBrushWriteBlocks = 7,
    kBrushReadBlocks = 8,
    kBrushSlots = 9,
};

}  // namespace EditorGame
