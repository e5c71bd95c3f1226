// Bonus kinds of a mod's own, registered in the kind registry: their spawns (an entity the
// loader makes and the mod describes), their think and touch routines, and take-overs of the
// game's own bonuses. Instances live for one level: every lookup drops those made under
// another level stamp first, so nothing of a freed level is ever touched.
// Invariant: an entity whose think or touch is the loader's has an instance of this level, or
// is put back or neutralised before the loader goes (Neutralise).
#pragma once

#include <cstdint>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"
#include "world/bonuses/BonusRecords.h"

struct ModHandle;

namespace BonusKinds {

bool IsKind(uint32_t kind);
// The kind's name, or null when it is not registered.
const char* NameOf(uint32_t kind);
ModHandle* OwnerOf(uint32_t kind);
// The id of the kind of that name (exact comparison), or 0.
uint32_t KindNamed(const char* name);
// The type record of the kind of that name, or null.
BonusType* TypeRecordNamed(const char* name);
// The kind whose type record this is, or 0.
uint32_t KindOfTypeRecord(const void* type);

// A new kind (0 for a null or empty name, a null handler, or a name taken; logged).
uint32_t Register(ModHandle* owner, const char* name, BonusKindFunction handler, void* user);

// The registry's create handler, also run by the spawn detour.
void Spawn(void* room, void* placement, uint32_t kind);
// The registry's borrow handler.
void Borrow(void* room, void* placement, uint32_t kind);

// 1 when the owner's kind took over placement n of the room (a live game bonus).
int TakeOver(ModHandle* owner, uint32_t kind, int32_t room, int32_t n);
// 1 when placement n of the current room was taken over by one of the owner's kinds and is
// given back.
int GiveBack(ModHandle* owner, int32_t n);

// The frame's clean-up: instances of another level dropped.
void DropStale();
// The mod's instances given back or taken, then its kinds removed.
void DropMod(const ModHandle* owner);
// Kinds whose handler lies in the code: as DropMod for their instances, then removed.
void DropCode(const CodeRange& code);
// Every entity of the current room running the loader's think or touch gets the game's back
// (a take-over) or is hidden, taken and left with none.
void Neutralise();
void Forget();

}  // namespace BonusKinds

namespace BonusKindRoutines {
__attribute__((cdecl, force_align_arg_pointer)) void Think(GameEntity* entity);
__attribute__((cdecl, force_align_arg_pointer)) int32_t Touch(GameEntity* entity,
                                                              GameEntity* toucher,
                                                              int32_t argument);
}  // namespace BonusKindRoutines
