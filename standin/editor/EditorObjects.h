// The game's level editor objects as the game lays them out: the editor object at its
// address, its maze of rooms, each room (CRoomEdit) with its two 40 x 29 grids, and the brush
// palette with its two groups of brushes. Brushes are objects of a class whose nine member
// routines (fastcall: the brush in ECX, 0 in EDX, stack arguments removed by the routine)
// the game calls through the table the brush points to.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Standin {

struct GameTexture;

constexpr int32_t kEditorGridColumns = 40;
constexpr int32_t kEditorGridRows = 29;
constexpr int32_t kEditorGridCells = kEditorGridColumns * kEditorGridRows;

struct EditorMaze;
struct EditorRoom;

#pragma pack(push, 1)
struct EditorObject {
    uint32_t word0;
    EditorMaze* maze;           // +4
    int32_t screen;             // +8: 0 the room, 1 the maze
    float scale;                // +12
    GameTexture* icons[2];      // +16, +20
};
static_assert(sizeof(EditorObject) == 24);

struct EditorMaze {
    uint32_t word0;
    EditorRoom*** rows;         // +4: height rows of width room pointers
    int32_t width;              // +8
    int32_t height;             // +12
    int32_t selectedColumn;     // +16
    int32_t selectedRow;        // +20
};
static_assert(sizeof(EditorMaze) == 24);

struct EditorRoom {
    void* const* table;                      // slot 6 (+24): the deleting destructor
    char layers[2][kEditorGridCells];        // +4, +1164
    uint32_t flags;                          // +2324
    int32_t column;                          // +2328
    int32_t row;                             // +2332
};
static_assert(sizeof(EditorRoom) == 2336 && offsetof(EditorRoom, column) == 2328);

struct EditorBrush;

struct EditorBrushGroup {
    char name[256];
    int32_t layer;              // +256
    EditorBrush** brushes;      // +260
    int32_t count;              // +264
    int32_t selected;           // +268
};
static_assert(sizeof(EditorBrushGroup) == 272);

struct EditorBrush {
    void* const* table;         // the nine routines
    int32_t blockId;            // +4
    int32_t mask;               // +8
    uint8_t paletteCharacter;   // +12
    uint8_t pad13[3];
    char name[256];             // +16
    uint8_t paintCharacter;     // +272
    uint8_t pad273[3];
    GameTexture* texture;       // +276
    float colour[4];            // +280
};
static_assert(sizeof(EditorBrush) == 296 && offsetof(EditorBrush, colour) == 280);

struct BrushPalette {
    EditorBrushGroup* groups[2];
    int32_t current;            // +8
};
static_assert(sizeof(BrushPalette) == 12);
#pragma pack(pop)

// The slots of a brush's class table.
enum EditorBrushSlot : uint32_t {
    kBrushSlotDraw = 0,             // (x, y, size)
    kBrushSlotPaintCharacter = 1,   // () -> character
    kBrushSlotPaletteCharacter = 2, // () -> character
    kBrushSlotName = 3,             // () -> name
    kBrushSlotMask = 4,             // () -> mask
    kBrushSlotPaint = 5,            // (x, y, grid)
    kBrushSlotSelf = 6,             // () -> the brush
    kBrushSlotWrite = 7,            // (grid, file, a, b)
    kBrushSlotRead = 8,             // (grid, file, a, b)
    kBrushSlotCount = 9,
};

}  // namespace Standin
