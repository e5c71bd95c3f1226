// The editor's objects and state. The group arrays and the palette come from the tracked
// allocator, since the game frees and grows them itself.
#include "standin/editor/Editor.h"

#include <cstdio>
#include <cstring>

#include "standin/console/CvarRoutines.h"
#include "standin/editor/EditorState.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/memory/Allocator.h"

namespace Standin::Editor {

namespace {

// Builds, hands out and frees what the level editor's routines work on. Prepare writes texts, a
// float and the key routine's address into the image; SetUp then makes the palette, a maze of one
// room and the editor object, and stores pointers to them at the game's own addresses; TearDown
// undoes this. The maze and its row tables live in the one static State, while rooms, groups and
// brushes are allocator blocks, so the image points into both. A non-null image in the State marks
// the editor as made, and TearDown does nothing without it.
constexpr const char* kSource = "editor/brushes.cpp";

const char* const kTemplates[4] = {"Brush: %s", "Group: %s", "F2 writes the level",
                                   "G next group, B next brush"};

// The block is cleared first, so a field not set below reads as zero. The class table set here is
// also the mark of ownership: TearDown releases just the brushes that carry it. Answers null when
// the allocation fails.
EditorBrush* MakeGameBrush(const GameBrushSpec& spec, int32_t layer) {
    auto* brush = static_cast<EditorBrush*>(Allocator::Allocate(sizeof(EditorBrush), kSource, 1));
    if (brush == nullptr) return nullptr;
    std::memset(brush, 0, sizeof *brush);
    brush->table = GameBrushTable();
    brush->blockId = layer;
    brush->mask = 1;
    brush->paletteCharacter = static_cast<uint8_t>(spec.palette);
    std::snprintf(brush->name, sizeof brush->name, "%s", spec.name);
    brush->paintCharacter = static_cast<uint8_t>(spec.paint);
    for (float& c : brush->colour) c = 1.0f;
    return brush;
}

EditorBrushGroup* MakeGroup(const char* name, int32_t layer) {
    auto* group =
        static_cast<EditorBrushGroup*>(Allocator::Allocate(sizeof(EditorBrushGroup), kSource, 2));
    if (group == nullptr) return nullptr;
    std::memset(group, 0, sizeof *group);
    std::snprintf(group->name, sizeof group->name, "%s", name);
    group->layer = layer;
    const std::vector<GameBrushSpec>& specs = GameBrushes(layer);
    group->count = static_cast<int32_t>(specs.size());
    group->brushes = static_cast<EditorBrush**>(
        Allocator::Allocate(static_cast<uint32_t>(specs.size() * sizeof(EditorBrush*)), kSource, 3));
    // Layer 0 has three specs, so its group holds three pointers in palette order. A brush that
    // could not be allocated leaves a null in its place, which TearDown steps over.
    for (size_t i = 0; i < specs.size(); ++i) group->brushes[i] = MakeGameBrush(specs[i], layer);
    return group;
}

}  // namespace

// Layer 0 gives the floor brushes and every other number the wall brushes. The lists are static,
// so the reference stays good and MakeGroup can read the names without copying the list.
const std::vector<GameBrushSpec>& GameBrushes(int32_t layer) {
    static const std::vector<GameBrushSpec> floor = {
        {'#', 'w', "Wall"}, {'.', 'f', "Floor"}, {'~', 'a', "Water"}};
    static const std::vector<GameBrushSpec> walls = {{'L', 'l', "Ladder"}, {'C', 'c', "Chain"}};
    return layer == 0 ? floor : walls;
}

State& TheState() {
    static State state;
    return state;
}

void SetUp(const GameImage& image) {
    // Frees what an earlier call made before its pointers are overwritten below; on the first call
    // there is no image in the state and it returns at once.
    TearDown(image);
    State& state = TheState();
    state.image = &image;
    state.seen = Counts{};
    state.gridCall = GridCall{};

    auto* palette =
        static_cast<BrushPalette*>(Allocator::Allocate(sizeof(BrushPalette), kSource, 4));
    palette->groups[0] = MakeGroup("Floor", 0);
    palette->groups[1] = MakeGroup("Walls", 1);
    palette->current = 0;
    *image.At<BrushPalette*>(kBrushPalettePointerAddress) = palette;

    state.maze = EditorMaze{};
    state.maze.width = 1;
    state.maze.height = 1;
    // Three levels are chained here: the row holds the room, rows holds the address of the row's
    // data, and the maze holds the address of that table, so that maze.rows[y][x] finds a room.
    // Each pointer is taken after its vector has its final size; growing either vector later would
    // leave the pointers dangling.
    state.row.assign(1, NewRoom());
    state.row[0]->column = 0;
    state.row[0]->row = 0;
    state.rows.assign(1, state.row.data());
    state.maze.rows = state.rows.data();

    // The editor object lies inside the image at a fixed address, so it is overwritten in place
    // and not allocated; TearDown has nothing to free for it.
    EditorObject* editor = Object(image);
    *editor = EditorObject{};
    editor->maze = &state.maze;
    editor->scale = 1.0f;
    editor->icons[0] = nullptr;
    editor->icons[1] = nullptr;

    // The game registers ed_enable with its editor; without a console there is none.
    GameCvar* enable = Cvars::Find(image, "ed_enable");
    // The variable is added just when the console has none of that name, so a second SetUp takes
    // up the existing one with the value it holds.
    if (enable == nullptr) enable = Cvars::Add(image, "ed_enable", "1", 0);
    *image.At<GameCvar*>(kEditorEnablePointerAddress) = enable;

    state.worldDraw = WorldDrawRecord{};
    state.worldDraw.drawWorld = 1;
    *image.At<WorldDrawRecord*>(kWorldDrawPointerAddress) = &state.worldDraw;

}

void Prepare(const GameImage& image) {
    TheState() = State{};
    for (int i = 0; i < 4; ++i) {
        char* text = image.At<char>(kStatusTemplateAddress[i]);
        // The template is passed as an argument, not as the format, so its own %s reaches the
        // image unexpanded. The bound is its length with the terminator: "Brush: %s" has 9
        // characters and takes 10 bytes.
        std::snprintf(text, std::strlen(kTemplates[i]) + 1, "%s", kTemplates[i]);
    }
    // Three bytes hold the two characters of the format and the terminator.
    std::snprintf(image.At<char>(kPaletteCharacterFormatAddress), 3, "%s", "%c");
    *image.At<float>(kRoomEditDrawConstantAddress) = 1.0f;
    *image.At<uint32_t>(kEditorKeySlotAddress) =
        static_cast<uint32_t>(image.Address(kEditorKeyRoutineAddress));
}

void TearDown(const GameImage& image) {
    State& state = TheState();
    if (state.image == nullptr) return;
    auto** slot = image.At<BrushPalette*>(kBrushPalettePointerAddress);
    // Contents go before their containers: the brushes, then the array that lists them, then the
    // group, and the palette last. Another order would read the lists out of freed blocks.
    if (BrushPalette* palette = *slot) {
        for (EditorBrushGroup* group : palette->groups) {
            if (group == nullptr) continue;
            // The game's own brushes are the ones its class table answers for.
            for (int32_t i = 0; i < group->count && group->brushes != nullptr; ++i) {
                EditorBrush* brush = group->brushes[i];
                // A brush with another class table may have been put into the group by someone
                // else; it stays allocated, and just the array that pointed to it goes.
                if (brush != nullptr && brush->table == GameBrushTable()) Allocator::Release(brush);
            }
            Allocator::Release(group->brushes);
            Allocator::Release(group);
        }
        Allocator::Release(palette);
        *slot = nullptr;
    }
    for (EditorRoom* room : state.row) Allocator::Release(room);
    state.row.clear();
    state.rows.clear();
    *image.At<WorldDrawRecord*>(kWorldDrawPointerAddress) = nullptr;
    // Cleared last, which makes a repeated TearDown return at its first check.
    state.image = nullptr;
}

EditorObject* Object(const GameImage& image) { return image.At<EditorObject>(kEditorAddress); }

BrushPalette* Palette(const GameImage& image) {
    return *image.At<BrushPalette*>(kBrushPalettePointerAddress);
}

// Both layers are filled by the one memset, since it takes the size of the whole layers array. The
// room starts at cell (0, 0), and a caller that places it elsewhere sets column and row itself.
EditorRoom* NewRoom() {
    auto* room = static_cast<EditorRoom*>(Allocator::Allocate(sizeof(EditorRoom), kSource, 5));
    if (room == nullptr) return nullptr;
    room->table = RoomTable();
    std::memset(room->layers, ' ', sizeof room->layers);
    room->column = 0;
    room->row = 0;
    return room;
}

EditorRoom* EditedRoom(const GameImage& image) {
    const EditorObject* editor = Object(image);
    const EditorMaze* maze = editor->maze;
    if (maze == nullptr || maze->rows == nullptr) return nullptr;
    const int32_t x = maze->selectedColumn, y = maze->selectedRow;
    // The selection is checked against the maze's size before the row table is read: in a maze of
    // 1 by 1, just (0, 0) passes. The cell itself may still be null, so callers have to check the
    // answer either way.
    if (x < 0 || y < 0 || x >= maze->width || y >= maze->height) return nullptr;
    return maze->rows[y][x];
}

void SetCursor(int32_t x, int32_t y) {
    TheState().cursorX = x;
    TheState().cursorY = y;
}

// A reference to the live counters: a caller that compares before and after has to copy them
// first. LastGridCall hands out a copy instead.
const Counts& Seen() { return TheState().seen; }
GridCall LastGridCall() { return TheState().gridCall; }

}  // namespace Standin::Editor
