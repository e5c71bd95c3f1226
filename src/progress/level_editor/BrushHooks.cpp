// Brush_FindByCell, RoomEdit_WriteLayer and RoomEdit_ReadLayer, all member routines of the
// palette. While a mods' group is swapped into the palette, the game's own writer and reader
// see the built-in group of the layer, so the game's blocks are written as the game has them.
#include "progress/level_editor/BrushHooks.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/crash/Guard.h"
#include "core/game/HostModule.h"
#include "core/hooks/Hook.h"
#include "core/hooks/VerifiedHook.h"
#include "core/log/Log.h"
#include "progress/level_editor/BrushGroups.h"
#include "progress/level_editor/ModBrushes.h"

namespace BrushHooks {

namespace {

using EditorGame::BrushPalette;
using EditorGame::GameBrush;
using EditorGame::GameBrushGroup;

// Shows mods' brushes to three routines of the game's palette. A cell lookup asks the game first,
// then the built-in group set aside, then the mods' groups of that layer. A layer write or read
// runs the game's routine with the built-in group back in its slot, and afterwards calls the
// handlers of mods' brushes with the same block id. The detours reach the game through the
// trampolines of the three hooks, so those hooks must stay alive while they are placed.
#define DETOUR __attribute__((fastcall, force_align_arg_pointer))

// MOV EAX,[ESP+4] / CMP EAX,1.
constexpr uint8_t kFindPrologue[] = {0x8B, 0x44, 0x24, 0x04, 0x83, 0xF8, 0x01};
// PUSH ECX / MOV EAX,[ESP+0xC] / MOV EAX,[ECX+EAX*4].
constexpr uint8_t kLayerPrologue[] = {0x51, 0x8B, 0x44, 0x24, 0x0C, 0x8B, 0x04, 0x81};

using FindRoutine = GameBrush*(__attribute__((fastcall))*)(BrushPalette*, uint32_t, uint32_t,
                                                           uint32_t, uint32_t);
using GroupFind = GameBrush*(__attribute__((fastcall))*)(GameBrushGroup*, uint32_t, uint32_t,
                                                         uint32_t);
using LayerRoutine = uint32_t(__attribute__((fastcall))*)(BrushPalette*, uint32_t, char*,
                                                          uint32_t, uint32_t, uint32_t, uint32_t,
                                                          uint32_t);

// Shared by the detours and by Place and Remove. A detour whose trampoline is null goes on without
// the game's answer: no brush found, or a layer result of 0.
Hook findHook;
Hook writeHook;
Hook readHook;

// A mods' brush of the layer that draws and paints the character.
GameBrush* ModsBrush(uint32_t layer, uint32_t character, uint32_t mask) {
    // The first match wins, in the order of the groups and of the brushes in a group, so of two
    // brushes painting one character the earlier is drawn.
    for (const BrushGroups::ModGroup* group : BrushGroups::ModGroups()) {
        if (static_cast<uint32_t>(group->layer) != layer) continue;
        for (GameBrush* object : group->brushes) {
            const ModBrushes::ModBrush* brush = ModBrushes::Of(object);
            if (brush == nullptr || !ModBrushes::Draws(*brush)) continue;
            // The character comes as 32 bits and is compared by its low byte: 0x141 finds a brush
            // that paints 0x41.
            if (object->paintCharacter != static_cast<uint8_t>(character)) continue;
            // A mask of 0 takes a brush whatever its mask; otherwise one shared bit is enough.
            // Mask 6 meets a brush of mask 4 (6 & 4 = 4) but not one of mask 1.
            if (mask != 0 && (static_cast<uint32_t>(object->mask) & mask) == 0) continue;
            return object;
        }
    }
    return nullptr;
}

// The palette comes in ECX as for a member routine; edx just fills fastcall's second register and
// is passed on. The stack is realigned because 32-bit game code need not keep the alignment the
// compiler counts on.
DETOUR GameBrush* FindDetour(BrushPalette* palette, uint32_t edx, uint32_t layer,
                             uint32_t character, uint32_t mask) {
    const auto game = reinterpret_cast<FindRoutine>(findHook.Trampoline());
    GameBrush* found = game != nullptr ? game(palette, edx, layer, character, mask) : nullptr;
    return Guard::Run("the editor's brush of a cell", found, [&]() -> GameBrush* {
        const ModBrushes::ModBrush* brush = ModBrushes::Of(found);
        // A brush without a mod's record is the game's own and stands. A mod's brush that does not
        // draw is passed over, so the search goes on for one that does.
        if (found != nullptr && (brush == nullptr || ModBrushes::Draws(*brush))) return found;
        // Groups paint layer 0 or 1, so a higher number has nothing more to search.
        if (layer > 1) return nullptr;
        // With a mods' group in the palette slot, the game's lookup above could not see the
        // built-in group. It is searched here directly, before the mods' brushes, so the game's
        // own cells keep their brushes.
        if (GameBrushGroup* builtIn = BrushGroups::SetAside(static_cast<int32_t>(layer))) {
            const auto lookup =
                reinterpret_cast<GroupFind>(HostModule::GameAddress(EditorGame::kGroupFindByCell));
            if (GameBrush* own = lookup(builtIn, 0, character, mask)) return own;
        }
        return ModsBrush(layer, character, mask);
    });
}

// Compares addresses without reading the group, which may be gone by now.
bool StillAGroup(const BrushGroups::ModGroup* group) {
    const std::vector<BrushGroups::ModGroup*>& groups = BrushGroups::ModGroups();
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Found by address alone: a brush removed is freed, so nothing of it is read.
bool StillABrush(const GameBrush* object) {
    const std::vector<ModBrushes::ModBrush*>& brushes = ModBrushes::All();
    return std::any_of(brushes.begin(), brushes.end(), [object](const ModBrushes::ModBrush* brush) {
        return brush->object == object;
    });
}

// The common body of the writer and the reader. The hook and the slot must belong together: the
// hook leads to the game's routine, the slot picks the handler called on a mod's brush.
uint32_t LayerDetour(Hook& hook, uint32_t slot, BrushPalette* palette, uint32_t edx, char* grid,
                     uint32_t layer, uint32_t blockId, uint32_t d, uint32_t e, uint32_t f) {
    const auto game = reinterpret_cast<LayerRoutine>(hook.Trampoline());
    uint32_t result = 0;
    {
        // The inner block ends the swap before the mods' handlers run, so they meet the palette
        // with the mods' group in it again. Other layers have no built-in group, hence the null
        // palette.
        const BrushGroups::BuiltInBack back(layer <= 1 ? palette : nullptr,
                                            static_cast<int32_t>(layer));
        if (game != nullptr) result = game(palette, edx, grid, layer, blockId, d, e, f);
    }
    // A brush's handler may remove brushes or whole groups, its own included: the walk goes
    // over copies, and each group and brush is looked up again before it is used.
    Guard::Run("the mods' brushes' blocks", [&] {
        const std::vector<BrushGroups::ModGroup*> groups = BrushGroups::ModGroups();
        for (const BrushGroups::ModGroup* group : groups) {
            // The order matters: the group must be found in the list before its layer is read.
            if (!StillAGroup(group) || static_cast<uint32_t>(group->layer) != layer) continue;
            const std::vector<GameBrush*> brushes = group->brushes;
            for (GameBrush* object : brushes) {
                if (!StillABrush(object)) continue;
                // One call deals with one block id, so brushes that keep their cells under another
                // id wait for their own.
                if (static_cast<uint32_t>(object->blockId) != blockId) continue;
                ModBrushes::CallBlocks(object, slot, grid, d, e, f);
            }
        }
    });
    // The game's result goes back unchanged, whatever the handlers did.
    return result;
}

DETOUR uint32_t WriteDetour(BrushPalette* palette, uint32_t edx, char* grid, uint32_t layer,
                            uint32_t blockId, uint32_t d, uint32_t e, uint32_t f) {
    return LayerDetour(writeHook, EditorGame::kBrushWriteBlocks, palette, edx, grid, layer,
                       blockId, d, e, f);
}

DETOUR uint32_t ReadDetour(BrushPalette* palette, uint32_t edx, char* grid, uint32_t layer,
                           uint32_t blockId, uint32_t d, uint32_t e, uint32_t f) {
    return LayerDetour(readHook, EditorGame::kBrushReadBlocks, palette, edx, grid, layer, blockId,
                       d, e, f);
}

// An empty reason means the hook is in place. The warning is a format string and must hold one %s
// for the reason.
void PlaceOne(Hook& hook, uint32_t address, const void* detour, const uint8_t* prologue,
              uint32_t length, const char* warning) {
    const std::string reason = VerifiedHook::Try(hook, address, detour, prologue, length);
    if (!reason.empty()) Log::Write(LogLevel::Warn, warning, reason.c_str());
}

}  // namespace

// A hook that fails does not stop the next from being tried. Writer and reader are checked against
// the same prologue, as both routines begin with the same bytes.
void Place() {
    PlaceOne(findHook, EditorGame::kBrushFindByCell, reinterpret_cast<const void*>(&FindDetour),
             kFindPrologue, sizeof kFindPrologue,
             "Brush_FindByCell is not hooked, so cells a mod's group painted will not draw: %s");
    PlaceOne(writeHook, EditorGame::kRoomEditWriteLayer,
             reinterpret_cast<const void*>(&WriteDetour), kLayerPrologue, sizeof kLayerPrologue,
             "RoomEdit_WriteLayer is not hooked, so a mod's group writes no blocks: %s");
    PlaceOne(readHook, EditorGame::kRoomEditReadLayer, reinterpret_cast<const void*>(&ReadDetour),
             kLayerPrologue, sizeof kLayerPrologue,
             "RoomEdit_ReadLayer is not hooked, so a mod's group reads no blocks: %s");
}

void Remove() {
    readHook.Remove();
    writeHook.Remove();
    findHook.Remove();
}

}  // namespace BrushHooks
