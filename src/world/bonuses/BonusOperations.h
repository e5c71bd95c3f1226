// The bonuses table's operations as its slots hold them: each admits the handle, clears the
// last error, and answers 0 (or "" / null for a name) without setting one on failure.
#pragma once

#include <cstring>

#include "api/OxelHost.h"
#include "core/memory/CommittedMemory.h"
#include "world/shared/ModRecord.h"

namespace BonusOps {

// A mod's sized record copied in: at most its size word and our size, every byte of that
// readable, the rest zero. False (out zeroed) for a null record or a size word below 4.
template <typename Record>
bool CopyIn(const Record* record, Record& out) {
    std::memset(&out, 0, sizeof out);
    uint32_t size = 0;
    if (!Memory::IsCommitted(record, sizeof size)) return false;
    std::memcpy(&size, record, sizeof size);
    const uint32_t used = size < sizeof out ? size : static_cast<uint32_t>(sizeof out);
    return used >= sizeof size && ModRecord::Read(record, used, out);
}

// Types and points (TypeOperations.cpp).
int OXEL_CALL GetTypeCount(ModHandle* handle);
int OXEL_CALL GetType(ModHandle* handle, int index, BonusTypeInfo* out);
int OXEL_CALL FindType(ModHandle* handle, const char* text, BonusTypeInfo* out);
int OXEL_CALL DefineType(ModHandle* handle, const BonusTypeDefinition* definition);
int OXEL_CALL AddPoints(ModHandle* handle, int points, float* position);
int OXEL_CALL AddChainPoints(ModHandle* handle, int points, float* position);
int OXEL_CALL SetTypeTexture(ModHandle* handle, const char* typeId, const char* texture);
int OXEL_CALL SetTypeIcon(ModHandle* handle, const char* typeId, const char* texture);
int OXEL_CALL GetTypeProperty(ModHandle* handle, const char* typeId, const char* key,
                              PropertyValue* out);
int OXEL_CALL SetTypeProperty(ModHandle* handle, const char* typeId, const char* key,
                              const PropertyValue* value);
int OXEL_CALL HasTypeProperty(ModHandle* handle, const char* typeId, const char* key);
int OXEL_CALL GetTypePropertyCount(ModHandle* handle);
const char* OXEL_CALL GetTypePropertyName(ModHandle* handle, int index);

// Placements, listeners and kinds (PlacementOperations.cpp).
int OXEL_CALL Spawn(ModHandle* handle, const char* typeId, int cx, int cy);
int OXEL_CALL Place(ModHandle* handle, const BonusPlacementRequest* request);
int OXEL_CALL PlaceInRoom(ModHandle* handle, int room, const BonusPlacementRequest* request);
uint32_t OXEL_CALL OnTake(ModHandle* handle, BonusTakeFunction fn, void* user);
uint32_t OXEL_CALL OnSpawn(ModHandle* handle, BonusSpawnFunction fn, void* user);
int OXEL_CALL GetPlacement(ModHandle* handle, int n, BonusPlacementInfo* out);
int OXEL_CALL GetPlacementInRoom(ModHandle* handle, int room, int n, BonusPlacementInfo* out);
int OXEL_CALL Take(ModHandle* handle, int n);
int OXEL_CALL TakeInRoom(ModHandle* handle, int room, int n);
int OXEL_CALL GetPlacementCount(ModHandle* handle, int room);
int OXEL_CALL GetPlacementProperty(ModHandle* handle, int room, int n, const char* key,
                                   PropertyValue* out);
int OXEL_CALL SetPlacementProperty(ModHandle* handle, int room, int n, const char* key,
                                   const PropertyValue* value);
int OXEL_CALL GetPlacementPropertyCount(ModHandle* handle);
const char* OXEL_CALL GetPlacementPropertyName(ModHandle* handle, int index);
uint32_t OXEL_CALL RegisterKind(ModHandle* handle, const char* name, BonusKindFunction fn,
                                void* user);
int OXEL_CALL PlaceKind(ModHandle* handle, uint32_t kind, const BonusPlacementRequest* request);
int OXEL_CALL PlaceKindInRoom(ModHandle* handle, uint32_t kind, int room,
                              const BonusPlacementRequest* request);
int OXEL_CALL TakeOver(ModHandle* handle, uint32_t kind, int n);
int OXEL_CALL TakeOverInRoom(ModHandle* handle, uint32_t kind, int room, int n);
int OXEL_CALL GiveBack(ModHandle* handle, int n);

}  // namespace BonusOps
