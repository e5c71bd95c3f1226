// The editor's routines. Each opens with the bytes the loader expects, undoes what those did
// and jumps to its body here, which has the routine's own calling form: the object in ECX,
// 0 in EDX, stack arguments removed by the routine (GCC's fastcall). BrushGroup_Next is the
// game's own code throughout, apart from a count at its end.
#include <cstdio>
#include <cstring>

#include "standin/editor/Editor.h"
#include "standin/editor/EditorState.h"
#include "standin/render/FontRoutines.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/memory/Allocator.h"

namespace Standin {

namespace {

// Gives the level editor's drawing, palette, key and layer routines their bodies, and lists them
// with the addresses and opening bytes they are placed under. Bodies reach one another through
// At(), by address, so a frame runs from the editor's draw to the room, its grid, the brush lookup
// and finally the brush's own draw slot. They share the state behind TheState(), whose image must
// be set before any of them runs, and count their calls in its seen record. MEMBER also realigns
// the stack on entry, because 32-bit callers may keep it aligned to 4 bytes while GCC assumes 16.
#define MEMBER __attribute__((fastcall, force_align_arg_pointer))

using Editor::TheState;

using Plain = void(__attribute__((fastcall))*)(void* object, uint32_t zero);
using EntitiesUpdate = void(__attribute__((fastcall))*)(void* game, uint32_t zero, uint32_t);
using GridDraw = void(__attribute__((fastcall))*)(EditorRoom*, uint32_t, float, float, float,
                                                  uint32_t);
using AnswerRoom = EditorRoom*(__attribute__((fastcall))*)(EditorObject*, uint32_t);
using AnswerBrush = EditorBrush*(__attribute__((fastcall))*)(BrushPalette*, uint32_t);
using AnswerGroup = EditorBrushGroup*(__attribute__((fastcall))*)(BrushPalette*, uint32_t);
using FindByCell = EditorBrush*(__attribute__((fastcall))*)(BrushPalette*, uint32_t, uint32_t,
                                                            uint32_t, uint32_t);
using GroupFind = EditorBrush*(__attribute__((fastcall))*)(EditorBrushGroup*, uint32_t,
                                                           uint32_t, uint32_t);
using KeyRoutine = uint32_t(__attribute__((fastcall))*)(EditorObject*, uint32_t, uint32_t,
                                                        uint32_t);
// A brush's class slots as the game calls them.
using BrushDraw = void(__attribute__((fastcall))*)(EditorBrush*, uint32_t, float, float, float);
using BrushAnswer = uint32_t(__attribute__((fastcall))*)(EditorBrush*, uint32_t);
using BrushPaint = void(__attribute__((fastcall))*)(EditorBrush*, uint32_t, int32_t, int32_t,
                                                    char*);
using BrushBlocks = void(__attribute__((fastcall))*)(EditorBrush*, uint32_t, char*, void*,
                                                     uint32_t, uint32_t);

// Dereferences the state's image pointer without a check, so the state must hold an image before
// any routine body is entered.
const GameImage& Image() { return *TheState().image; }

// The address is resolved at each call and entered like any other caller would, so code placed
// over a routine's opening takes part. Nothing checks the type: it must match the target's stack
// arguments exactly, since the callee removes them.
template <typename Routine>
Routine At(uint32_t address) {
    return reinterpret_cast<Routine>(Image().Address(address));
}

// Reads the table the brush itself points to, so brushes of another class answer with their own
// routines. The slot is not range-checked and must be below kBrushSlotCount.
template <typename Slot>
Slot SlotOf(const EditorBrush* brush, uint32_t slot) {
    return reinterpret_cast<Slot>(brush->table[slot]);
}

BrushPalette* ThePalette() { return Editor::Palette(Image()); }

// ---- the game's brush class ----

MEMBER void GameBrushDraw(EditorBrush*, uint32_t, float, float, float) {}
// The unsigned byte is widened with zeros, so character 0xE0 answers 224. GroupFindBody compares
// the whole 32-bit answer with a value of 0 to 255 and relies on this.
MEMBER uint32_t GameBrushPaintCharacter(EditorBrush* brush, uint32_t) {
    return brush->paintCharacter;
}
MEMBER uint32_t GameBrushPaletteCharacter(EditorBrush* brush, uint32_t) {
    return brush->paletteCharacter;
}
// The answer is the address of the name inside the brush, squeezed into 32 bits, so it holds only
// in a 32-bit build and only while the brush lives.
MEMBER uint32_t GameBrushName(EditorBrush* brush, uint32_t) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(brush->name));
}
MEMBER uint32_t GameBrushMask(EditorBrush* brush, uint32_t) {
    return static_cast<uint32_t>(brush->mask);
}
MEMBER void GameBrushPaint(EditorBrush* brush, uint32_t, int32_t x, int32_t y, char* grid) {
    // Cells off the grid are ignored without a report; the caller cannot tell that nothing was
    // painted.
    if (x < 0 || y < 0 || x >= kEditorGridColumns || y >= kEditorGridRows) return;
    // The grid is stored row by row, so x = 3, y = 2 lands in cell 2 * 40 + 3 = 83.
    grid[y * kEditorGridColumns + x] = static_cast<char>(brush->paintCharacter);
}
MEMBER uint32_t GameBrushSelf(EditorBrush* brush, uint32_t) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(brush));
}
// The game writes the cells its brush painted as one block line.
MEMBER void GameBrushWrite(EditorBrush* brush, uint32_t, char* grid, void* file, uint32_t,
                           uint32_t) {
    if (grid == nullptr || file == nullptr) return;
    int cells = 0;
    for (int32_t i = 0; i < kEditorGridCells; ++i) {
        // Both sides are compared as char. Were the brush's byte left unsigned, characters above
        // 127 would not match on a platform where char is signed.
        if (grid[i] == static_cast<char>(brush->paintCharacter)) ++cells;
    }
    // A brush with no cells in the grid writes nothing. One that paints '#' in 12 cells writes a
    // tab and then $cells "#" 12.
    if (cells > 0) {
        std::fprintf(static_cast<std::FILE*>(file), "\t$cells \"%c\" %d\n", brush->paintCharacter,
                     cells);
    }
}
// Leaves the grid as it is, yet must declare all four stack arguments: the routine removes them
// itself, and a shorter list would leave the caller's stack unbalanced.
MEMBER void GameBrushRead(EditorBrush*, uint32_t, char*, void*, uint32_t, uint32_t) {}

// The entries must stay in the order of EditorBrushSlot, because callers pick a routine by its
// index alone.
void* const kGameBrushTable[kBrushSlotCount] = {
    reinterpret_cast<void*>(&GameBrushDraw),          reinterpret_cast<void*>(&GameBrushPaintCharacter),
    reinterpret_cast<void*>(&GameBrushPaletteCharacter), reinterpret_cast<void*>(&GameBrushName),
    reinterpret_cast<void*>(&GameBrushMask),          reinterpret_cast<void*>(&GameBrushPaint),
    reinterpret_cast<void*>(&GameBrushSelf),          reinterpret_cast<void*>(&GameBrushWrite),
    reinterpret_cast<void*>(&GameBrushRead)};

// ---- the game's room class: only its deleting destructor is called from outside ----

MEMBER void RoomNothing(EditorRoom*, uint32_t) {}
// Bit 0 of the flag asks for the memory to be released as well; without it the room stays
// allocated. After a call with the bit set the pointer must not be used again.
MEMBER void RoomDelete(EditorRoom* room, uint32_t, uint32_t flag) {
    if (flag & 1) Allocator::Release(room);
}
// The first six entries only fill the space that puts RoomDelete in slot 6, at 6 * 4 = 24 bytes.
// RoomNothing removes no stack arguments, so those slots suit only calls that pass none.
void* const kRoomTable[7] = {
    reinterpret_cast<void*>(&RoomNothing), reinterpret_cast<void*>(&RoomNothing),
    reinterpret_cast<void*>(&RoomNothing), reinterpret_cast<void*>(&RoomNothing),
    reinterpret_cast<void*>(&RoomNothing), reinterpret_cast<void*>(&RoomNothing),
    reinterpret_cast<void*>(&RoomDelete)};

// ---- the frame ----

MEMBER void EntitiesUpdateBody(void*, uint32_t, uint32_t) { ++TheState().seen.entityUpdates; }

MEMBER void RenderWorldBody(void*, uint32_t) {
    // The address holds a pointer to the record, read afresh on each call, so a record swapped
    // between frames takes effect at once. A null record counts as a skipped world.
    const auto* record =
        *Image().At<const Editor::WorldDrawRecord*>(kWorldDrawPointerAddress);
    if (record != nullptr && record->drawWorld != 0) {
        ++TheState().seen.worldDraws;
    } else {
        ++TheState().seen.worldSkipped;
    }
}

MEMBER void DrawObjectsBody(void*, uint32_t) { ++TheState().seen.objectDraws; }

MEMBER void EditorDrawPartBody(EditorObject*, uint32_t) { ++TheState().seen.partDraws; }

MEMBER EditorRoom* EditedRoomBody(EditorObject*, uint32_t) {
    return Editor::EditedRoom(Image());
}

MEMBER void LevelEditorDrawBody(EditorObject* editor, uint32_t) {
    ++TheState().seen.editorDraws;
    // Screen 1 draws the maze part alone; any other value is handled as the room screen. The draw
    // is already counted by then, even if there turns out to be no room to show.
    if (editor->screen == 1) {
        At<Plain>(kEditorDrawPartAddress)(editor, 0);
        return;
    }
    EditorRoom* room = At<AnswerRoom>(kEditorEditedRoomAddress)(editor, 0);
    if (room != nullptr) At<Plain>(kRoomEditDrawAddress)(room, 0);
}

void DrawText(const char* text, float x, float y, const float* colour) {
    const float at[2] = {x, y};
    const float size[2] = {0.5f, 1.0f};
    // The font object goes in as the routine's ECX. Position and size are passed as pointers to
    // locals, which last only for this call.
    At<FontDrawRoutine>(kFontDrawAddress)(Image().At<void>(kDefaultFontAddress), 0, text, at,
                                          size, colour, 0, 0);
}

// The game's own room view: the grid at its fixed place, the first two status lines.
MEMBER void RoomEditDrawBody(EditorRoom* room, uint32_t) {
    ++TheState().seen.roomDraws;
    // The top edge works out as 480 - 122 - 348 = 10. With 12-unit cells the grid covers 20 to 500
    // across and 10 to 358 down.
    At<GridDraw>(kRoomGridDrawAddress)(room, 0, 20.0f, 480.0f - 122.0f - 12.0f * 29.0f, 12.0f, 1);
    static const float kWhite[4] = {1, 1, 1, 1};
    char line[300];
    EditorBrush* brush = At<AnswerBrush>(kPaletteCurrentBrushAddress)(ThePalette(), 0);
    if (brush != nullptr) {
        // The template is read from the game's memory at each draw, so changed text there shows up
        // at once. It is used as a format with a single string argument, so it may hold no more
        // than one string conversion. Results beyond 299 characters are cut.
        std::snprintf(line, sizeof line, Image().At<char>(kStatusTemplateAddress[0]), brush->name);
        DrawText(line, 5.0f, 460.0f, kWhite);
    }
    EditorBrushGroup* group = At<AnswerGroup>(kPaletteCurrentGroupAddress)(ThePalette(), 0);
    // Independent of the brush line: a group whose selection is out of range has no current brush
    // but still shows its name.
    if (group != nullptr) {
        std::snprintf(line, sizeof line, Image().At<char>(kStatusTemplateAddress[1]), group->name);
        DrawText(line, 5.0f, 445.0f, kWhite);
    }
}

// Every painted cell of both layers drawn by the brush that paints its character.
MEMBER void RoomGridDrawBody(EditorRoom* room, uint32_t, float x, float y, float size,
                             uint32_t flag) {
    Editor::State& state = TheState();
    ++state.seen.gridDraws;
    // Recorded before the null checks, so the last call's arguments are kept even when nothing is
    // drawn.
    state.gridCall = Editor::GridCall{x, y, size, flag};
    BrushPalette* palette = ThePalette();
    if (room == nullptr || palette == nullptr) return;
    // Layer 0 is finished before layer 1 starts, so the second layer's brushes are drawn after the
    // first's.
    for (uint32_t layer = 0; layer < 2; ++layer) {
        for (int32_t i = 0; i < kEditorGridCells; ++i) {
            // Going through uint8_t keeps a character above 127 from being sign-extended when it
            // is passed on as a 32-bit value.
            const auto c = static_cast<uint8_t>(room->layers[layer][i]);
            if (c == ' ') continue;
            // Mask 0 accepts a brush whatever its mask. The lookup is made anew for each painted
            // cell, and a character without a brush is passed over and not counted.
            EditorBrush* brush = At<FindByCell>(kBrushFindByCellAddress)(palette, 0, layer, c, 0);
            if (brush == nullptr) continue;
            // Cell 83 is column 3, row 2; with the grid at 20, 10 and size 12 it is drawn at 56,
            // 34.
            const float cx = x + size * static_cast<float>(i % kEditorGridColumns);
            const float cy = y + size * static_cast<float>(i / kEditorGridColumns);
            SlotOf<BrushDraw>(brush, kBrushSlotDraw)(brush, 0, cx, cy, size);
            ++state.seen.brushDraws;
        }
    }
}

// ---- the palette ----

EditorBrushGroup* CurrentGroup(BrushPalette* palette) {
    // Only 0 and 1 index the two groups; anything else answers null instead of reading past the
    // array. The group pointer itself may also be null, so callers have to check the result.
    if (palette == nullptr || palette->current < 0 || palette->current > 1) return nullptr;
    return palette->groups[palette->current];
}

MEMBER EditorBrushGroup* CurrentGroupBody(BrushPalette* palette, uint32_t) {
    return CurrentGroup(palette);
}

MEMBER EditorBrush* CurrentBrushBody(BrushPalette* palette, uint32_t) {
    EditorBrushGroup* group = CurrentGroup(palette);
    // An empty group fails here too, since a selection of 0 is not below a count of 0. The entry
    // returned may still be null.
    if (group == nullptr || group->brushes == nullptr || group->selected < 0 ||
        group->selected >= group->count) {
        return nullptr;
    }
    return group->brushes[group->selected];
}

// Only counts the call. The bytes placed ahead of the jump have already moved the palette's
// current group on by then.
MEMBER void GroupNextBody(BrushPalette*, uint32_t) { ++TheState().seen.groupNexts; }

MEMBER EditorBrush* FindByCellBody(BrushPalette* palette, uint32_t, uint32_t layer,
                                   uint32_t character, uint32_t mask) {
    // The layer is unsigned, so a negative value arrives as a large one and is refused as well.
    // The palette is not checked and must not be null.
    if (layer > 1 || palette->groups[layer] == nullptr) return nullptr;
    return At<GroupFind>(kGroupFindByCellAddress)(palette->groups[layer], 0, character, mask);
}

MEMBER EditorBrush* GroupFindBody(EditorBrushGroup* group, uint32_t, uint32_t character,
                                  uint32_t mask) {
    // The first match in group order wins, so the order of brushes decides between two that paint
    // the same character.
    for (int32_t i = 0; group->brushes != nullptr && i < group->count; ++i) {
        EditorBrush* brush = group->brushes[i];
        if (brush == nullptr) continue;
        const uint32_t paints = SlotOf<BrushAnswer>(brush, kBrushSlotPaintCharacter)(brush, 0);
        const uint32_t itsMask = SlotOf<BrushAnswer>(brush, kBrushSlotMask)(brush, 0);
        // Only the sought character is cut to its low byte. A nonzero mask needs one common bit:
        // mask 6 accepts a brush with mask 4 but not one with mask 1.
        if (paints == (character & 0xFF) && (mask == 0 || (itsMask & mask) != 0)) return brush;
    }
    return nullptr;
}

// The layer's group writes (or reads) the blocks of the given id.
void LayerBlocks(BrushPalette* palette, uint32_t slot, char* grid, uint32_t layer,
                 uint32_t blockId, void* file, uint32_t a, uint32_t b) {
    // A layer above 1 or a missing group means no work and no report. The palette itself must not
    // be null.
    EditorBrushGroup* group = layer <= 1 ? palette->groups[layer] : nullptr;
    for (int32_t i = 0; group != nullptr && group->brushes != nullptr && i < group->count; ++i) {
        EditorBrush* brush = group->brushes[i];
        // Unlike the lookup by cell, this does not stop at the first match: each brush with the id
        // is called, in group order, on the same grid and file.
        if (brush == nullptr || static_cast<uint32_t>(brush->blockId) != blockId) continue;
        SlotOf<BrushBlocks>(brush, slot)(brush, 0, grid, file, a, b);
    }
}

// The six arguments after the zero are on the stack, so the routine removes 24 bytes on return.
// The list has to keep that size to suit its callers.
MEMBER void WriteLayerBody(BrushPalette* palette, uint32_t, char* grid, uint32_t layer,
                           uint32_t blockId, void* file, uint32_t a, uint32_t b) {
    LayerBlocks(palette, kBrushSlotWrite, grid, layer, blockId, file, a, b);
}

MEMBER void ReadLayerBody(BrushPalette* palette, uint32_t, char* grid, uint32_t layer,
                          uint32_t blockId, void* file, uint32_t a, uint32_t b) {
    LayerBlocks(palette, kBrushSlotRead, grid, layer, blockId, file, a, b);
}

// ---- the editor's keys ----

MEMBER uint32_t KeyBody(EditorObject* editor, uint32_t, uint32_t key, uint32_t down) {
    Editor::State& state = TheState();
    ++state.seen.gameKeys;
    BrushPalette* palette = ThePalette();
    // Key releases are counted but not handled. The answer is 1 for a key that was used and 0 for
    // one that was not.
    if (down == 0 || palette == nullptr) return 0;
    if (key == Editor::kKeyNextGroup) {
        At<Plain>(kBrushGroupNextAddress)(palette, 0);
        return 1;
    }
    if (key == Editor::kKeyNextBrush) {
        EditorBrushGroup* group = At<AnswerGroup>(kPaletteCurrentGroupAddress)(palette, 0);
        // Wraps round at the end: with 3 brushes, selection 2 goes to 0. The count check also
        // prevents a division by zero, and the key counts as used even when nothing could be
        // selected.
        if (group != nullptr && group->count > 0) group->selected = (group->selected + 1) % group->count;
        return 1;
    }
    if (key == Editor::kKeyPaint) {
        EditorBrush* brush = At<AnswerBrush>(kPaletteCurrentBrushAddress)(palette, 0);
        EditorBrushGroup* group = At<AnswerGroup>(kPaletteCurrentGroupAddress)(palette, 0);
        EditorRoom* room = At<AnswerRoom>(kEditorEditedRoomAddress)(editor, 0);
        if (brush == nullptr || group == nullptr || room == nullptr) return 0;
        // The group's own layer number chooses the grid, not its position in the palette; any
        // value other than 1 paints into the first layer.
        char* grid = room->layers[group->layer == 1 ? 1 : 0];
        // The brush itself decides what to do with a cursor off the grid. The paint is counted
        // either way, so the count tells of calls made, not of cells changed.
        SlotOf<BrushPaint>(brush, kBrushSlotPaint)(brush, 0, state.cursorX, state.cursorY, grid);
        ++state.seen.paints;
        return 1;
    }
    return 0;
}

// A routine that opens with pattern, then undoes it with undo and jumps to body.
template <typename Body>
Routine Opening(const char* name, uint32_t address, const char* pattern,
                std::initializer_list<uint8_t> undo, Body* body) {
    Routine routine;
    routine.name = name;
    routine.address = address;
    routine.pattern = pattern;
    // The list's bytes must be copied: they last only until Opening returns, while the
    // continuation keeps its own copy for when the code is written later.
    const std::vector<uint8_t> bytes(undo);
    routine.continuation = [bytes, body](CodeWriter& code, const GameImage&) {
        // The undo bytes run before the jump and must take back the pattern's stack changes in
        // reverse order, so that the body finds ECX, the return address and its arguments as they
        // were on entry.
        if (!bytes.empty()) code.Bytes(bytes.data(), bytes.size());
        code.Jump(reinterpret_cast<const void*>(body));
    };
    return routine;
}

}  // namespace

std::vector<Routine> EditorRoutines() {
    Routine groupNext;
    groupNext.name = "BrushGroup_Next";
    groupNext.address = kBrushGroupNextAddress;
    // INC [ECX+8] / CMP [ECX+8],2, then JL +7 past MOV DWORD [ECX+8],0.
    groupNext.pattern = "FF 41 08 83 79 08 02";
    groupNext.continuation = [](CodeWriter& code, const GameImage&) {
        // These bytes must come straight after the pattern, since JL tests the flags its CMP left.
        // Group 0 becomes 1 and the reset is jumped over; group 1 becomes 2, which is not below 2,
        // and is set back to 0.
        code.Bytes({0x7C, 0x07, 0xC7, 0x41, 0x08, 0x00, 0x00, 0x00, 0x00});
        code.Jump(reinterpret_cast<const void*>(&GroupNextBody));
    };
    // Each undo restores the stack, the saved registers and the floating-point stack. EAX may stay
    // changed, because this calling form passes nothing in it.
    return {
        // SUB ESP,0xC / FLDZ: undone by FSTP ST0 / ADD ESP,0xC.
        Opening("Entities_Update", kEntitiesUpdateAddress, "83 EC 0C D9 EE",
                {0xDD, 0xD8, 0x83, 0xC4, 0x0C}, &EntitiesUpdateBody),
        // SUB ESP,0x34 / PUSH ESI / MOV ESI,ECX.
        Opening("Scene_RenderWorld", kSceneRenderWorldAddress, "83 EC 34 56 8B F1",
                {0x5E, 0x83, 0xC4, 0x34}, &RenderWorldBody),
        // SUB ESP,0x6C / PUSH EBX / PUSH EBP.
        Opening("Scene_DrawObjects", kSceneDrawObjectsAddress, "83 EC 6C 53 55",
                {0x5D, 0x5B, 0x83, 0xC4, 0x6C}, &DrawObjectsBody),
        // PUSH EBP / MOV EBP,ESP / AND ESP,-8: undone by MOV ESP,EBP / POP EBP.
        Opening("LevelEditor_Draw", kLevelEditorDrawAddress, "55 8B EC 83 E4 F8", {0x8B, 0xE5, 0x5D},
                &LevelEditorDrawBody),
        // FLD DWORD [0x4CC068]: undone by FSTP ST0.
        Opening("RoomEdit_Draw", kRoomEditDrawAddress, "D9 05 68 C0 4C 00", {0xDD, 0xD8},
                &RoomEditDrawBody),
        // MOV EAX,[ESP+4] / CMP EAX,1: nothing to undo.
        Opening("Brush_FindByCell", kBrushFindByCellAddress, "8B 44 24 04 83 F8 01", {},
                &FindByCellBody),
        // PUSH ECX / MOV EAX,[ESP+0xC] / MOV EAX,[ECX+EAX*4]: undone by POP ECX.
        Opening("RoomEdit_WriteLayer", kRoomEditWriteLayerAddress, "51 8B 44 24 0C 8B 04 81",
                {0x59}, &WriteLayerBody),
        Opening("RoomEdit_ReadLayer", kRoomEditReadLayerAddress, "51 8B 44 24 0C 8B 04 81", {0x59},
                &ReadLayerBody),
        groupNext,
        JumpRoutine("LevelEditor_DrawPart", kEditorDrawPartAddress, &EditorDrawPartBody),
        JumpRoutine("LevelEditor_EditedRoom", kEditorEditedRoomAddress, &EditedRoomBody),
        JumpRoutine("RoomEdit_DrawGrid", kRoomGridDrawAddress, &RoomGridDrawBody),
        JumpRoutine("BrushPalette_CurrentBrush", kPaletteCurrentBrushAddress, &CurrentBrushBody),
        JumpRoutine("BrushPalette_CurrentGroup", kPaletteCurrentGroupAddress, &CurrentGroupBody),
        JumpRoutine("BrushGroup_FindByCell", kGroupFindByCellAddress, &GroupFindBody),
        JumpRoutine("LevelEditor_Key", kEditorKeyRoutineAddress, &KeyBody),
    };
}

namespace Editor {

void* const* GameBrushTable() { return kGameBrushTable; }
void* const* RoomTable() { return kRoomTable; }

void Frame(const GameImage& image) {
    // Merely gives the routine an object address to receive; the bodies here for updating and
    // drawing the scene do not read from it.
    static char game[16];
    // The last 0 is a real stack argument. The routine removes it on return, so it cannot be
    // dropped from the call.
    reinterpret_cast<EntitiesUpdate>(image.Address(kEntitiesUpdateAddress))(game, 0, 0);
    static char scene[16];
    reinterpret_cast<Plain>(image.Address(kSceneRenderWorldAddress))(scene, 0);
    reinterpret_cast<Plain>(image.Address(kSceneDrawObjectsAddress))(scene, 0);
    // Comes last, so the editor is drawn after the world and its objects, and it gets the real
    // editor object because its body reads the screen field.
    reinterpret_cast<Plain>(image.Address(kLevelEditorDrawAddress))(Object(image), 0);
}

uint32_t Key(const GameImage& image, uint32_t key, uint32_t down) {
    // The routine is taken from the pointer kept in the image, not from a fixed address, so
    // whatever was last stored there receives the key. An empty slot answers 0, the same as a key
    // nobody used.
    const auto routine = *image.At<KeyRoutine>(kEditorKeySlotAddress);
    return routine != nullptr ? routine(Object(image), 0, key, down) : 0;
}

}  // namespace Editor

}  // namespace Standin
