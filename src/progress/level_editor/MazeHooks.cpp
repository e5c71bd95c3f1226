// The maze's three detours: row growth one row at a time, and a new room's construction and
// placing, which together tell the room-created handlers where a room the editor made went.
#include "progress/level_editor/EditorGrid.h"

#include "core/crash/Guard.h"
#include "core/hooks/Hook.h"
#include "core/hooks/VerifiedHook.h"
#include "core/log/Log.h"
#include "core/mods/ModHandle.h"
#include "progress/level_editor/EditedRoom.h"
#include "progress/level_editor/EditorGame.h"
#include "progress/level_editor/EditorHandlers.h"
#include "progress/level_editor/GameCalls.h"
#include "progress/level_editor/MazeHooks.h"

namespace EditorGrid {

namespace {

using EditorGame::CRoomEdit;
using EditorGame::Maze;

// PUSH ESI / MOV ESI,ECX / MOV ECX,[ESI+4]
constexpr uint8_t kGrowRowsPrologue[] = {0x56, 0x8B, 0xF1, 0x8B, 0x4E, 0x04};
// MOV EAX,[ESP+4] / MOV EDX,[ESP+8]
constexpr uint8_t kPlacePrologue[] = {0x8B, 0x44, 0x24, 0x04, 0x8B, 0x54, 0x24, 0x08};
// PUSH ESI / MOV ESI,ECX / MOV DWORD [ESI],0x4CC078 (the room's class table)
constexpr uint8_t kConstructorPrologue[] = {0x56, 0x8B, 0xF1, 0xC7, 0x06, 0x78, 0xC0, 0x4C, 0x00};

// The detours reach the game's routines through these hooks' trampolines and treat a null
// trampoline as a routine that cannot be called.
Hook growRowsHook;
Hook placeHook;
Hook constructorHook;

using GrowRowsRoutine = EditorCalls::Member<uint8_t, int32_t>;
using PlaceRoutine = EditorCalls::Member<uint32_t, int32_t, int32_t>;
using ConstructorRoutine = EditorCalls::Member<CRoomEdit*>;

// Loading a level taller than the maze asks for all its rows at once, which the game's own
// growth cannot take; one row a call it can.
__attribute__((fastcall, force_align_arg_pointer)) uint8_t GrowRowsDetour(Maze* maze,
                                                                          uint32_t edx,
                                                                          int32_t count) {
    const auto game = reinterpret_cast<GrowRowsRoutine>(growRowsHook.Trampoline());
    if (game == nullptr) return 0;
    // Passed on unchanged, since the loop below would run no turn for such a count and answer 0
    // without asking the game.
    if (count < 1) return game(maze, edx, count);
    uint8_t answer = 0;
    // A count of 3 becomes three calls of 1. If the second answers 0, the loop stops and 0 is
    // returned, while the row from the first call stays in the maze.
    for (int32_t i = 0; i < count; ++i) {
        answer = game(maze, edx, 1);
        if (answer == 0) break;
    }
    return answer;
}

// Marks the room once the game has built it. The mark is what lets PlaceDetour tell the first
// placing of a new room from the later move of an old one.
__attribute__((fastcall, force_align_arg_pointer)) CRoomEdit* ConstructorDetour(CRoomEdit* room,
                                                                                uint32_t edx) {
    const auto game = reinterpret_cast<ConstructorRoutine>(constructorHook.Trampoline());
    CRoomEdit* made = game != nullptr ? game(room, edx) : room;
    EditedRoom::SetJustMade(room);
    return made;
}

// The scope makes the new room the edited one while the handlers run. The loop walks a copy of the
// handler list, so a handler that registers or withdraws handlers does not disturb it.
void TellRoomCreated(CRoomEdit* room, int32_t x, int32_t y) {
    const EditedRoom::Scope edited(room);
    for (const EditorHandlers::Entry& entry :
         EditorHandlers::Copy(EditorHandlers::Kind::RoomCreated)) {
        reinterpret_cast<RoomCreatedFunction>(entry.payload.fn)(x, y, entry.payload.user);
    }
}

__attribute__((fastcall, force_align_arg_pointer)) uint32_t PlaceDetour(CRoomEdit* room,
                                                                        uint32_t edx, int32_t x,
                                                                        int32_t y) {
    const auto game = reinterpret_cast<PlaceRoutine>(placeHook.Trampoline());
    // The game places the room first, so the handlers run after its cell has been dealt with, and
    // its answer goes back to the caller whatever they do.
    const uint32_t answer = game != nullptr ? game(room, edx, x, y) : 0;
    // The null test matters when no room is marked: a null room would otherwise equal a null mark
    // and be announced.
    if (room != nullptr && room == EditedRoom::JustMade()) {
        // Cleared before the handlers are told, so a handler that places this same room again does
        // not start a second round of calls.
        EditedRoom::ClearJustMade(room);
        Guard::Run("the mods' room-created handlers", [&] { TellRoomCreated(room, x, y); });
    }
    return answer;
}

}  // namespace

}  // namespace EditorGrid

// Goes past PlaceDetour altogether, so the just-made mark is neither looked at nor cleared here.
uint32_t MazeHooks::PlaceUnheard(EditorGame::CRoomEdit* room, int32_t x, int32_t y) {
    const auto game = reinterpret_cast<EditorGrid::PlaceRoutine>(EditorGrid::placeHook.Trampoline());
    return game != nullptr ? game(room, 0, x, y) : 0;
}

namespace EditorGrid {

// On failure the game's own growth stays in use and only a warning is logged; the other hooks do
// not depend on this one.
void PlaceGrowRowsHook() {
    const std::string reason =
        VerifiedHook::Try(growRowsHook, EditorGame::kMazeEditGrowRows,
                           reinterpret_cast<const void*>(&GrowRowsDetour), kGrowRowsPrologue, sizeof kGrowRowsPrologue);
    if (!reason.empty()) {
        Log::Write(LogLevel::Warn,
                   "MazeEdit_GrowRows is not hooked, so loading a taller level still crashes: %s",
                   reason.c_str());
    }
}

// Hearing of a new room takes both hooks: the constructor's sets the mark and the placing's acts
// on it. They are tried separately, and one failing does not take the other out, so a half-placed
// pair just stays silent.
void PlaceRoomMadeHooks() {
    std::string reason = VerifiedHook::Try(placeHook, EditorGame::kRoomPlace,
                                            reinterpret_cast<const void*>(&PlaceDetour),
                                            kPlacePrologue, sizeof kPlacePrologue);
    if (!reason.empty()) {
        Log::Write(LogLevel::Warn,
                   "A room's placing is not hooked, so no mod hears a room being made: %s",
                   reason.c_str());
    }
    reason = VerifiedHook::Try(constructorHook, EditorGame::kRoomEditConstructor,
                                reinterpret_cast<const void*>(&ConstructorDetour),
                                kConstructorPrologue, sizeof kConstructorPrologue);
    if (!reason.empty()) {
        Log::Write(LogLevel::Warn,
                   "CRoomEdit's constructor is not hooked, so no mod hears a room being made: %s",
                   reason.c_str());
    }
}

// Speaks for the placing hook only; the constructor's may still have failed.
bool RoomPlacingHooked() { return placeHook.Installed(); }

// Withdraws the mod's handlers of this one kind; its other kinds are not touched here.
void DropMod(ModHandle& handle) {
    EditorHandlers::DropMod(handle, EditorHandlers::Kind::RoomCreated);
}

// The constructor's hook goes first, so no room is newly marked once the placing detour that would
// clear the mark is gone.
void RemoveHooks() {
    constructorHook.Remove();
    placeHook.Remove();
    growRowsHook.Remove();
}

// Only the remembered rooms are dropped; the hooks are taken out by RemoveHooks.
void Forget() { EditedRoom::Forget(); }

}  // namespace EditorGrid
