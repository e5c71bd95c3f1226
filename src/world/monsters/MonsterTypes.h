// The game's monster type table as the capability reads and changes it: lookups, definitions
// (queued until the game has loaded its table), the first-change backups of types and type
// boxes with their restore at a mod's unload, the substitute type records of mod kinds, and the
// two lazy detours that guard defined types and kinds.
// Backups name their type by its table index and name, never by its address: the game's grow
// moves the table.
#pragma once

#include <cstdint>
#include <string>

#include "api/OxelHost.h"
#include "world/monsters/MonsterRecords.h"

namespace MonsterTypes {

// The type record at index, or null when the table is not loaded or the record not readable.
GameMonsterType* At(int32_t index);
// The first readable type of that exact name; -1 when none.
int32_t IndexOf(const char* name);
// 0 while the table is not loaded.
int32_t Count();

// A definition of DefineType, as the loader keeps it while the game has no table.
struct Pending {
    ModHandle* owner = nullptr;
    std::string name, base, texEasy, texHard, model;  // absent texts are ""
    float speed = 0.0f, speedUp = 0.0f, vertSpeed = 0.0f;
};
// Adds the type to the game's table now; refusals are logged.
bool Define(const Pending& definition);
// Queues while the game has no table, else defines; false for an unusable definition.
bool DefineFromMod(ModHandle* owner, const MonsterDefinition* definition);
// The frame list's routine: the queued definitions run once the table is loaded.
void PendingTick();

// The 220-byte image a mod kind of that name stands behind in the game's type lookup, made on
// its first registration; owner is the kind's mod. Null when it cannot be made.
GameMonsterType* KindTypeFor(const char* name, ModHandle* owner);
// The lookup answers a kind's image only while its owner is loaded.
void DisownKindTypes(ModHandle* owner);

// The two detours, placed on first need; each answers whether it is placed.
bool HookFreeResources();
bool HookFindByName();

// The first change of a type or type box by a mod, backed up before it is written; a type's
// backup then hears which resource words the change wrote.
void BackUpType(ModHandle* owner, int32_t index);
void NoteResourceWrite(int32_t index, uint32_t offset);
void BackUpBox(ModHandle* owner, int32_t index, int32_t box);
// True when owner defined the type of that name (its changes are its own, not backed up).
bool OwnsDefined(const ModHandle* owner, const char* name);

// A mod's unload: its backups restored, its pending definitions dropped, its types disowned.
void RestoreBackups(ModHandle* owner);
void DropDefinitions(ModHandle* owner);
// The uninstall: the detours removed, every list emptied, nothing restored.
void Forget();

}  // namespace MonsterTypes
