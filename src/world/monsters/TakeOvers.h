// Take-overs of one monster (for the level it was taken in) and of every monster of a name
// (until given back): the taker's handler is asked each frame before the game's think, which
// the relay keeps. Also what the relay saved of every entity it was put into, so a routine the
// game can run goes back whatever asked for the relay.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"
#include "world/monsters/MonsterRecords.h"

namespace TakeOvers {

struct Taker {
    ModHandle* owner;
    MonsterThinkFunction handler;
    void* user;
    uintptr_t saved;  // the think the relay stood in for
};

// Copies of the take-over of the placement (this level) and of the name; false when none.
bool Of(const MonsterPlacement* placement, Taker& out);
bool OfName(const char* name, Taker& out);

// 1 when taken (the last taker wins); 0 when there is no living monster index.
int TakeOver(ModHandle* owner, int32_t index, MonsterThinkFunction handler, void* user);
int GiveBack(ModHandle* owner, int32_t index);
int TakeOverName(ModHandle* owner, const char* name, MonsterThinkFunction handler, void* user);
int GiveBackName(ModHandle* owner, const char* name);

// A monster spawned by the game: the relay goes in when a take-over wants it.
void RelayOnSpawn(GameEntity* entity, MonsterPlacement* placement);
// The relay goes into the entity, what it held remembered as the routine to go back to.
void PutRelay(GameEntity* entity);
// What the relay stood in for in this entity, 0 when nothing is known.
uintptr_t SavedThink(const GameEntity* entity);

// A new level: take-overs and saved routines of it (stamped now, or in the window its load ran
// in) move to its stamp; the others go.
void KeepLevel(uint32_t stamp, uint32_t window);
void DropMod(const ModHandle* owner);
void DropCode(const CodeRange& code);
// Every entity of the current room running a routine of the loader's gets the game's back, or
// when it has none of the game's, is taken out and left with none.
void Neutralise();
void Forget();

}  // namespace TakeOvers
