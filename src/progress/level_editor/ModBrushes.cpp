// The brush objects and the loader's class table. Each object is followed by the address of
// its record, so the class routines find the mod's handlers from the object alone.
#include "progress/level_editor/ModBrushes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/crash/Guard.h"
#include "core/game/HostModule.h"
#include "graphics/render/RenderCapability.h"
#include "progress/level_editor/BrushEdits.h"
#include "progress/level_editor/BrushGroups.h"
#include "progress/level_editor/WrittenLayer.h"

namespace ModBrushes {

namespace {

using EditorGame::GameBrush;

// For routines the game calls as members: the object arrives in ECX and the unnamed second
// parameter takes up EDX, so the stack arguments line up. The stack is realigned on entry.
#define MEMBER __attribute__((fastcall, force_align_arg_pointer))

// The game part has to stay the first member: RecordOf and Erase cast a GameBrush pointer straight
// back to this type.
struct BrushObject {
    GameBrush game;
    ModBrush* record;
};

using Fprintf = int(__attribute__((cdecl))*)(void* file, const char* format, ...);
using Blocks = void(__attribute__((fastcall))*)(GameBrush*, uint32_t, char*, uint32_t, uint32_t,
                                                uint32_t);

// The records and the game objects are owned by these two lists and allocated one by one, so their
// addresses hold while the lists grow. The view holds plain pointers to the records and is rebuilt
// after each change.
std::vector<std::unique_ptr<ModBrush>> brushes;
std::vector<std::unique_ptr<BrushObject>> objects;
std::vector<ModBrush*> view;
// Counts up for as long as the library is loaded. Forget does not reset it, so a removed brush's
// id is not handed out again.
int32_t nextId = 1;

void RefreshView() {
    view.clear();
    for (const auto& brush : brushes) view.push_back(brush.get());
}

// Valid only for objects made by Add; for a brush of the game it would read past the object. Of is
// the lookup that checks.
ModBrush* RecordOf(GameBrush* object) { return reinterpret_cast<BrushObject*>(object)->record; }

MEMBER void Draw(GameBrush* object, uint32_t, float x, float y, float size) {
    Guard::Run("a mod brush's drawing", [&] {
        const ModBrush& brush = *RecordOf(object);
        // A mod's own routine wins over the texture, and with neither nothing is drawn.
        if (brush.draw != nullptr) {
            brush.draw(x, y, size, brush.user);
            return;
        }
        const ::RenderInterface& render = RenderCapability::Table();
        // A render table of size 0 is not called. For x 100, y 200 and size 10, the rectangle
        // below is given the corner 85, 230 and sides of 40.
        if (brush.texture == nullptr || render.size == 0) return;
        render.DrawTexturedRect(brush.owner, brush.texture, x - size * 1.5f, y + size * 3.0f,
                                size * 4.0f, size * 4.0f, 0xFFFFFFFFu);
    });
}
MEMBER uint32_t PaintCharacter(GameBrush* object, uint32_t) { return object->paintCharacter; }
MEMBER uint32_t PaletteCharacter(GameBrush* object, uint32_t) {
    return object->paletteCharacter;
}
MEMBER const char* Name(GameBrush* object, uint32_t) { return object->name; }
MEMBER uint32_t Mask(GameBrush* object, uint32_t) { return static_cast<uint32_t>(object->mask); }
MEMBER void Paint(GameBrush* object, uint32_t, int32_t x, int32_t y, char* grid) {
    Guard::Run("a mod brush's paint", [&] {
        const ModBrush& brush = *RecordOf(object);
        // A handler that answers 0 keeps the default from running; any other answer lets the
        // character be written below.
        if (brush.paint != nullptr && brush.paint(x, y, brush.user) == 0) return;
        // Unsigned, so a negative cell is outside the grid too.
        const auto column = static_cast<uint32_t>(x), row = static_cast<uint32_t>(y);
        // A column of -1 turns into 4294967295 and is refused by the same test as one past the
        // right edge.
        if (column >= EditorGame::kGridColumns || row >= EditorGame::kGridRows) return;
        grid[row * EditorGame::kGridColumns + column] = static_cast<char>(object->paintCharacter);
    });
}
MEMBER GameBrush* Self(GameBrush* object, uint32_t) { return object; }
MEMBER void WriteBlocks(GameBrush* object, uint32_t, char* grid, void* file, uint32_t a,
                        uint32_t b) {
    Guard::Run("a mod brush's blocks", [&] {
        const ModBrush& brush = *RecordOf(object);
        if (brush.write == nullptr) return;
        // Without a group the layer is -1, and the handler is still called.
        const EditorGame::GameBrushGroup* group = BrushGroups::Lookup(brush.group);
        const int32_t layer = group != nullptr ? group->layer : -1;
        const char* text = nullptr;
        {
            // The grid is on offer only during the handler's call; the inner block ends the scope
            // before anything is printed.
            const WrittenLayer::Scope scope(layer, grid);
            text = brush.write(a, b, brush.user);
        }
        if (text == nullptr) return;
        const auto print =
            reinterpret_cast<Fprintf>(HostModule::GameAddress(EditorGame::kFprintf));
        // Printed by the game's own fprintf, because the file belongs to the game's C runtime. The
        // "%s" keeps percent signs in the mod's text from being read as formats.
        print(file, "%s", text);
    });
}
// Reads nothing, but the slot needs a routine with these parameters, since a fastcall routine
// removes its own stack arguments.
MEMBER void ReadBlocks(GameBrush*, uint32_t, char*, void*, uint32_t, uint32_t) {}

// The order is the slot order callers index by, with WriteBlocks at 7 and ReadBlocks at 8. The
// table's address also marks an object as the loader's, which Of relies on.
void* const kClassTable[EditorGame::kBrushSlots] = {
    reinterpret_cast<void*>(&Draw),      reinterpret_cast<void*>(&PaintCharacter),
    reinterpret_cast<void*>(&PaletteCharacter), reinterpret_cast<void*>(&Name),
    reinterpret_cast<void*>(&Mask),      reinterpret_cast<void*>(&Paint),
    reinterpret_cast<void*>(&Self),      reinterpret_cast<void*>(&WriteBlocks),
    reinterpret_cast<void*>(&ReadBlocks)};

void Erase(ModBrush* brush) {
    // The edits are forgotten while the object still exists. Its address is read before the record
    // is freed, and the brush pointer is dead once this returns.
    BrushEdits::Forget(brush->object);
    const BrushObject* object = reinterpret_cast<BrushObject*>(brush->object);
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [object](const auto& o) { return o.get() == object; }),
                  objects.end());
    brushes.erase(std::remove_if(brushes.begin(), brushes.end(),
                                 [brush](const auto& b) { return b.get() == brush; }),
                  brushes.end());
    RefreshView();
}

template <typename Pick>
void RemoveWhere(Pick&& pick) {
    // Picked first and removed afterwards, because each Remove rebuilds the view and would break a
    // loop running over it.
    std::vector<ModBrush*> picked;
    for (ModBrush* brush : view) {
        if (pick(*brush)) picked.push_back(brush);
    }
    for (ModBrush* brush : picked) Remove(brush);
}

}  // namespace

// Builds the object and its record and links them both ways. The object is not put into its
// group's list here; that is left to the caller, though Remove does take it out.
ModBrush& Add(const Made& made) {
    auto object = std::make_unique<BrushObject>();
    auto brush = std::make_unique<ModBrush>();
    GameBrush& game = object->game;
    std::memset(&game, 0, sizeof game);
    game.table = kClassTable;
    game.blockId = made.blockId;
    game.mask = made.mask;
    // A palette character of 0 means none was given: with 0 and a paint character of '#', the
    // palette shows '#' too.
    game.paletteCharacter = made.paletteCharacter != 0 ? made.paletteCharacter : made.paintCharacter;
    std::snprintf(game.name, sizeof game.name, "%s", made.label.c_str());
    game.paintCharacter = made.paintCharacter;
    game.texture = made.texture;
    for (float& channel : game.colour) channel = 1.0f;
    object->record = brush.get();

    brush->owner = made.owner;
    brush->id = nextId++;
    brush->group = made.group;
    brush->object = &game;
    // Cut to leave room for the closing zero, as the game's fixed-size copy is.
    brush->name = made.label.substr(0, EditorGame::kNameSize - 1);
    brush->draw = made.draw;
    brush->paint = made.paint;
    brush->write = made.write;
    brush->texture = made.texture;
    brush->user = made.user;
    objects.push_back(std::move(object));
    brushes.push_back(std::move(brush));
    RefreshView();
    return *brushes.back();
}

ModBrush* Of(const GameBrush* object) {
    // The table test turns away the game's own brushes before the search, which then accepts only
    // objects still registered.
    if (object == nullptr || object->table != kClassTable) return nullptr;
    for (ModBrush* brush : view) {
        if (brush->object == object) return brush;
    }
    return nullptr;
}

ModBrush* Find(const ModHandle* owner, int32_t id) {
    for (ModBrush* brush : view) {
        // Both must match, so a mod cannot reach another mod's brush by its number.
        if (brush->owner == owner && brush->id == id) return brush;
    }
    return nullptr;
}

const std::vector<ModBrush*>& All() { return view; }

// The group's list lets go of the object and is synced before Erase frees it; the other way round
// the group would hold a dangling pointer.
void Remove(ModBrush* brush) {
    if (std::vector<GameBrush*>* list = BrushGroups::ListOf(brush->group)) {
        list->erase(std::remove(list->begin(), list->end(), brush->object), list->end());
        BrushGroups::Sync(brush->group);
    }
    Erase(brush);
}

void DropGroup(int32_t group) {
    RemoveWhere([group](const ModBrush& brush) { return brush.group == group; });
}

// Changes the records only. The order of several calls counts: after 3 to 2, a call for 2 to 1
// moves those brushes again.
void RenumberGroup(int32_t from, int32_t to) {
    for (ModBrush* brush : view) {
        if (brush->group == from) brush->group = to;
    }
}

void DropMod(const ModHandle* owner) {
    RemoveWhere([owner](const ModBrush& brush) { return brush.owner == owner; });
}

void DropCode(const CodeRange& code) {
    RemoveWhere([&code](const ModBrush& brush) {
        // One routine inside the range is enough to remove the whole brush.
        return code.Holds(brush.draw) || code.Holds(brush.paint) || code.Holds(brush.write);
    });
}

// Frees everything at once without touching the groups' lists or the brush edits, unlike Remove.
void Forget() {
    brushes.clear();
    objects.clear();
    view.clear();
}

bool Draws(const ModBrush& brush) { return brush.draw != nullptr || brush.texture != nullptr; }

// Works for any brush with a class table, the game's own included. The slot is not checked and
// must name a routine with the blocks parameters; for WriteBlocks, d carries the file pointer.
void CallBlocks(GameBrush* brush, uint32_t slot, char* grid, uint32_t d, uint32_t e, uint32_t f) {
    reinterpret_cast<Blocks>(brush->table[slot])(brush, 0, grid, d, e, f);
}

}  // namespace ModBrushes
