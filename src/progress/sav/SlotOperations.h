// The sav table's save-slot operations (SlotFinished to LevelChangeAt) and the tests slot level
// reads share.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"

struct GameLevel;

namespace SlotOperations {

// The game's level object when it is readable and has rooms, else null: what a save needs.
const GameLevel* PlayedLevel();
// The game's header can be read and the file is longer than it.
bool Finished(int32_t slot);

int OXEL_CALL SlotFinished(ModHandle* handle, int slot);
const char* OXEL_CALL SlotTitle(ModHandle* handle, int slot);
const char* OXEL_CALL SlotLevel(ModHandle* handle, int slot);
int OXEL_CALL SaveSlot(ModHandle* handle, int slot, const char* title);
int OXEL_CALL LoadSlot(ModHandle* handle, int slot);
int OXEL_CALL DeleteSlot(ModHandle* handle, int slot);
int32_t OXEL_CALL OnSlotSave(ModHandle* handle, SlotSaveFunction fn, void* user);
int32_t OXEL_CALL OnSlotLoad(ModHandle* handle, SlotLoadFunction fn, void* user);
void OXEL_CALL DropSlotHandler(ModHandle* handle, int32_t id);
int OXEL_CALL WriteSlotData(ModHandle* handle, const void* bytes, uint32_t length);
int OXEL_CALL RememberChange(ModHandle* handle, const char* level, const char* name,
                             int32_t value);
int32_t OXEL_CALL GetChange(ModHandle* handle, const char* level, const char* name,
                            int32_t fallback);
int OXEL_CALL HasChange(ModHandle* handle, const char* level, const char* name);
int OXEL_CALL DropChange(ModHandle* handle, const char* level, const char* name);
int32_t OXEL_CALL ChangeCount(ModHandle* handle);
int OXEL_CALL LevelChangeAt(ModHandle* handle, int index, LevelChangeRecord* out);

}  // namespace SlotOperations
