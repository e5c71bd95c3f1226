// The table's operations this side of the capability builds: types, living monsters, their
// properties, boxes and animations, and the placements of a room. Each checks the handle,
// clears its last error and sets one where the table says.
#pragma once

#include "api/OxelHost.h"

namespace MonsterOps {

int OXEL_CALL GetTypeCount(ModHandle* handle);
int OXEL_CALL GetType(ModHandle* handle, int index, MonsterTypeInfo* out);
int OXEL_CALL FindType(ModHandle* handle, const char* name, MonsterTypeInfo* out);
int OXEL_CALL DefineType(ModHandle* handle, const MonsterDefinition* definition);
int OXEL_CALL GetTypeProperty(ModHandle* handle, const char* type, const char* key,
                              PropertyValue* out);
int OXEL_CALL SetTypeProperty(ModHandle* handle, const char* type, const char* key,
                              const PropertyValue* value);
int OXEL_CALL HasTypeProperty(ModHandle* handle, const char* type, const char* key);
int OXEL_CALL GetTypePropertyCount(ModHandle* handle);
const char* OXEL_CALL GetTypePropertyName(ModHandle* handle, int index);
int OXEL_CALL GetTypeBox(ModHandle* handle, const char* type, int box, MonsterBox* out);
int OXEL_CALL SetTypeBox(ModHandle* handle, const char* type, int box, const MonsterBox* record);

int OXEL_CALL GetCount(ModHandle* handle);
int OXEL_CALL Get(ModHandle* handle, int index, MonsterInfo* out);
int OXEL_CALL Kill(ModHandle* handle, int index);
int OXEL_CALL Move(ModHandle* handle, int index, int a, int b, int c);
// Answers for "speed" from the placement's spawn speed; other keys are sought on the entity and
// then on its placement. A missing monster, a null out and an unknown key each set their own
// error.
int OXEL_CALL GetProperty(ModHandle* handle, int index, const char* key, PropertyValue* out);
// The value is copied before use, so the mod keeps its own record. Writing "speed" may change two
// records: the placement, and the entity too when its species moves by the entity's speed.
int OXEL_CALL SetProperty(ModHandle* handle, int index, const char* key,
                          const PropertyValue* value);
// Gives 0 both for a missing monster and for an unknown key, without setting an error for either.
int OXEL_CALL HasProperty(ModHandle* handle, int index, const char* key);
int OXEL_CALL GetPropertyCount(ModHandle* handle);
// Valid indices run from 0 to GetPropertyCount - 1; outside them the answer is an empty string,
// not null. The names are constants, so a mod has nothing to free.
const char* OXEL_CALL GetPropertyName(ModHandle* handle, int index);
int OXEL_CALL GetKillCount(ModHandle* handle);
int OXEL_CALL GetPlacedCount(ModHandle* handle, int room);
int OXEL_CALL GetPlaced(ModHandle* handle, int room, int index, MonsterInfo* out);
// Knows the placement keys alone: "spawn_speed" is found here, while "speed" and entity keys such
// as "yaw" give 0.
int OXEL_CALL GetPlacedProperty(ModHandle* handle, int room, int index, const char* key,
                                PropertyValue* out);
// Changes the placement record and leaves an entity already standing on it as it is.
int OXEL_CALL SetPlacedProperty(ModHandle* handle, int room, int index, const char* key,
                                const PropertyValue* value);
int OXEL_CALL GetBox(ModHandle* handle, int index, MonsterBox* out);
int OXEL_CALL SetBox(ModHandle* handle, int index, const MonsterBox* record);
int OXEL_CALL GetBoxAt(ModHandle* handle, int index, int box, MonsterBox* out);
int OXEL_CALL SetBoxAt(ModHandle* handle, int index, int box, const MonsterBox* record);
uint32_t OXEL_CALL GetHandle(ModHandle* handle, int index);
int OXEL_CALL IndexOfHandle(ModHandle* handle, uint32_t monster);
uint32_t OXEL_CALL Find(ModHandle* handle, const char* text);
int OXEL_CALL FindPlaced(ModHandle* handle, int room, const char* text);
uint32_t OXEL_CALL HandleFromDraw(ModHandle* handle, const void* draw);
int OXEL_CALL PlayAnimation(ModHandle* handle, int index, const char* sequence);
int OXEL_CALL GetAnimation(ModHandle* handle, int index, ObjectAnimInfo* out);

}  // namespace MonsterOps
