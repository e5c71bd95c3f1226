// Spawning and placing until its own files land: no slot filled, nothing to drop.
#include "world/monsters/SpawningAndKinds.h"

namespace MonsterSpawning {

bool FillSlots(MonstersInterface&) { return false; }
void RestoreTaughtThinks(ModHandle*) {}
void DropSpawnListeners(ModHandle*) {}
void DropTaughtNames(ModHandle*) {}
void DropCode(const CodeRange&) {}
void Uninstall() {}

}  // namespace MonsterSpawning
