// The game's bonus type table and the types mods define in it. The table is the game's: the
// loader reads it in place, appends to it through the game's own grow routine, and zeroes a
// defined type when its owner unloads (the table never shrinks; the slot is reused).
// Invariant: a defined type's six resource words are zeroed before the game frees its bonus
// resources, since they are the game's own textures, models and sounds, shared.
#pragma once

#include <cstddef>
#include <cstdint>

#include "api/OxelHost.h"
#include "core/mods/PropertyRow.h"
#include "world/bonuses/BonusRecords.h"

struct ModHandle;

namespace BonusTypes {

// Type index when it lies in the loaded table and is readable; else null. The table is read
// through BonusTable, which also finds a type's index by its res_id.
BonusType* At(int32_t index);
// The first type whose name, else whose res_id, is text; null when none.
BonusType* Find(const char* text);
// The type the defined-type list holds for that owner and id, while it still exists.
BonusType* DefinedBy(const ModHandle* owner, const char* id);
// Whether the record is a type some mod defined.
bool IsDefined(const BonusType* type);

// The 25 rows of the type key table.
const PropertyRow* Rows();
constexpr size_t kRowCount = 25;

// DefineType from its id check on, for a definition already copied: 1 defined or queued, 0
// refused (logged).
int Define(ModHandle* owner, const BonusTypeDefinition& definition);
// The frame's step: the queued definitions, once the table is loaded and no level is up.
void RunPending();

// The entities of the current room standing on placements of that type, whose look is the
// type's, get its texture again.
void RefreshTypeTexture(const BonusType* type);

// The mod's pending definitions forgotten; each type it defined retired (its placements and
// entities in the loaded level taken), zeroed, its index kept for reuse.
void DropMod(const ModHandle* owner);
// Everything forgotten (the uninstall); the table is left as the drops left it.
void Forget();

// The Bonuses_FreeResources hook is placed: the first definition asks for it.
bool FreeResourcesHooked();
// Takes the hook out (the shutdown).
void RemoveFreeResourcesHook();

}  // namespace BonusTypes
