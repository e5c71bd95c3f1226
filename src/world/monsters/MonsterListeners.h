// The mods' listeners of monster spawns, appearances, touches and kills, and the events they
// are shown. Each list has its own ids from 1; dispatch walks a copy, so a listener may add or
// release listeners while it runs. An empty list costs the game's routine nothing.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"
#include "world/monsters/MonsterRecords.h"

namespace MonsterListeners {

uint32_t AddSpawn(ModHandle* owner, MonsterSpawnFunction fn, void* user);
uint32_t AddAppear(ModHandle* owner, MonsterAppearFunction fn, void* user);
uint32_t AddTouch(ModHandle* owner, MonsterTouchFunction fn, void* user);
uint32_t AddKill(ModHandle* owner, MonsterKillFunction fn, void* user);
void OXEL_CALL RemoveSpawn(uint32_t id);
void OXEL_CALL RemoveAppear(uint32_t id);
void OXEL_CALL RemoveTouch(uint32_t id);
void OXEL_CALL RemoveKill(uint32_t id);

// False when a spawn listener vetoed the placement (the first zero answer).
bool AskSpawn(const MonsterPlacement* placement);
// Every appear listener, when a monster stands on the placement.
void NotifyAppear(const MonsterPlacement* placement);
// The first non-zero answer of the touch listeners; 0 for an entity that is no living
// monster or while nobody listens.
int32_t AskTouch(GameEntity* entity, GameEntity* toucher, int32_t word);
// The first non-zero answer of the kill listeners; 0 likewise.
int32_t AskKill(GameEntity* entity);

// The event a kind handler or listener is shown of a touch; toucherSpan is how much of the
// toucher must be readable for its first word to be read.
MonsterTouchEvent TouchEvent(GameEntity* entity, const MonsterPlacement* placement,
                             GameEntity* toucher, int32_t word, size_t toucherSpan);

void DropSpawn(const ModHandle* owner);
void DropTouchAndKill(const ModHandle* owner);
void DropCode(const CodeRange& code);
void Forget();

}  // namespace MonsterListeners
