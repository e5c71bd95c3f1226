// Monster kinds of a mod's own and their instances: a kind is registered by name in the kind
// registry and stands behind a substitute type so room files may name it; each placement that
// spawns as a kind has an instance for the level it was made in, holding the species touch the
// kind's monster borrows. A kind's handler is a mod's routine: what it may change (kinds,
// instances) is looked up again after each call, never held across.
#pragma once

#include <cstdint>
#include <string>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"
#include "world/monsters/MonsterRecords.h"

namespace MonsterKindList {

struct Kind {
    ModHandle* owner;
    uint32_t id;
    std::string name;
    MonsterKindFunction handler;
    void* user;
};

struct Instance {
    MonsterPlacement* placement;
    uint32_t kind;
    uint32_t stamp;
    uintptr_t touch;  // the species touch the kind's monster uses, shifted; 0 for none
};

// Copies, so a handler that changes the lists cannot pull them from under the caller.
bool FindKind(uint32_t id, Kind& out);
// The first kind of that name (exact); 0 when none.
uint32_t KindNamed(const char* name);
// The placement's instance of this level, or null; the pointer lives until the list changes.
Instance* InstanceOf(const MonsterPlacement* placement);
// The instance of this level, made when there is none.
Instance& InstanceFor(MonsterPlacement* placement, uint32_t kind);

// The kind's id; 0 for an empty name, a null handler or a name taken (logged).
uint32_t Register(ModHandle* owner, const char* name, MonsterKindFunction handler, void* user);
// 1 when a placement of the owner's kind was added to the room (and spawned there when it is
// the current room).
int Place(ModHandle* owner, uint32_t kind, int32_t room, const MonsterPlaceInfo& info);
// The kind's handler describes the monster and the loader makes its entity; null when the
// kind, the placement or the handler said no, or no entity could be had.
GameEntity* Spawn(MonsterPlacement* placement, uint32_t kind);

// A new level: instances of it (stamped now, or in the window its load ran in) move to its
// stamp; the others go.
void KeepLevel(uint32_t stamp, uint32_t window);
// The live placements of the mod's kinds in the loaded level taken out.
void RetirePlacements(const ModHandle* owner);
// The mod's instances and kinds.
void DropMod(const ModHandle* owner);
void DropCode(const CodeRange& code);
void Forget();

}  // namespace MonsterKindList
