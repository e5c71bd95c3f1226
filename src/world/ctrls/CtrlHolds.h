// Holds: one mod at a time drives a ctrl's think and hears its touches, through two relays the
// loader puts into the ctrl's entity in place of the game's routines. The game's routines are
// kept in the hold and put back when it goes; a relay is never left where no hold serves it.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"
#include "world/access/WorldRecords.h"

namespace CtrlHolds {

struct Hold {
    ModHandle* owner = nullptr;
    GameEntity* entity = nullptr;
    int32_t driver = 0;
    CtrlThinkFunction think = nullptr;
    void* thinkUser = nullptr;
    CtrlTouchFunction touch = nullptr;
    void* touchUser = nullptr;
    uintptr_t savedThink = 0;
    uintptr_t savedTouch = 0;
    Placement* record = nullptr;
    uint32_t releaseId = 0;
};

// The entity's hold: an existing one of this mod (record refreshed, relays put in again), or a
// new one with a release entry on the mod; null when another mod holds it or no entry could be
// kept.
Hold* Take(ModHandle* owner, GameEntity* entity);
// For a kind taking its ctrl: the hold whoever held it, now the owner's with its release entry
// moved onto the owner; null, the hold left as it was, when that entry could not be kept.
Hold* Claim(ModHandle* owner, GameEntity* entity);
Hold* Of(const GameEntity* entity);
// The release function of a hold: its routines put back while the entity is a ctrl, the hold
// gone.
void Drop(GameEntity* entity);
// The mod's hold of the entity handed back through its release entry.
void HandBack(ModHandle* owner, GameEntity* entity);

// Every frame: the placement slot re-armed, removed records freed, relays put in again where
// the game wrote its own, holds whose ctrl left the room dropped.
void Tick();

// A record about to be freed: no hold keeps it.
void ForgetRecord(const Placement* record);
// Handlers lying in the code of a library about to go are cleared.
void DropCode(uintptr_t begin, uintptr_t end);
// Shutdown: every hold, last first, its routines put back where the relays stand.
void PutBackAll();

__attribute__((cdecl, force_align_arg_pointer)) int32_t ThinkRelay(GameEntity* entity);
__attribute__((cdecl, force_align_arg_pointer)) int32_t TouchRelay(GameEntity* entity,
                                                                   void* toucher, int32_t word);

}  // namespace CtrlHolds
