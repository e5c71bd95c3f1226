// The three models a room shows, read and swapped by mods. A swap keeps what the slot held
// before the mod's first change, so the mod's unload can put it back; swaps of several mods
// on one slot stack, and whichever unloads first, the last one out leaves the room's own
// model. The record belongs to the level it was made in and is never applied once another
// level is up, but the reference it took from the room is given back then.
#pragma once

#include <cstdint>
#include <string>

#include "api/OxelHost.h"
#include "graphics/mmd/GameModel.h"

namespace RoomModels {

// The world lies above the models, so the loader hands in how to reach a room's body (a
// negative room is the current one; null when there is none) and the level stamp.
struct RoomAccess {
    uint8_t* (*bodyAt)(int32_t room) = nullptr;
    uint32_t (*levelStamp)() = nullptr;
};
void UseRooms(RoomAccess access);

// GetRoomModel and SetRoomModel.
void FillSlots(MmdInterface& table);

// Swaps of a level that is gone forgotten, the models their rooms showed before given back
// (the game freed those rooms letting go of the mods' models instead). Cheap while no swap
// stands, so the scene draw runs it every frame.
void SettleLevel();
// The game is about to free the model: no record may put it back or release it later.
void ForgetModel(const GameModel* model);
// Each of the mod's swaps undone, and forgotten: where its slot still holds the mod's model
// it gets back what the swap found; under another mod's swap, that swap takes it over.
void DropMod(ModHandle* handle);
// Rooms of the level that show a model a mod served under the path, beneath any swap, get
// what a load of the path gives now (the served name is gone: the game's own model), and the
// served model's reference each held is given back.
void GiveBackServed(GameModel* served, const std::string& path);
// Every record forgotten, nothing written back (uninstall).
void Forget();

}  // namespace RoomModels
