// The save-slot half of the sav table as the level-pack half installs and drops it.
#include "progress/sav/SaveSlots.h"

#include "core/mods/ModHandle.h"
#include "progress/sav/LevelChanges.h"
#include "progress/sav/SaveGame.h"
#include "progress/sav/SlotHandlers.h"
#include "progress/sav/SlotOperations.h"
#include "progress/sav/SlotRooms.h"

namespace SaveSlots {

// Fills the save-slot rows of the function table mods call, and passes the level-pack half's
// install and drop calls on to the modules that own the state. Hooks go to SaveGame, handlers to
// SlotHandlers and level changes to LevelChanges, so nothing is kept here.
void FillSlots(::ProgressInterface& table) {
    using namespace SlotOperations;
    table.SlotFinished = &SlotFinished;
    table.SlotTitle = &SlotTitle;
    table.SlotLevel = &SlotLevel;
    table.SaveSlot = &SaveSlot;
    table.LoadSlot = &LoadSlot;
    table.DeleteSlot = &DeleteSlot;
    table.OnSlotSave = &OnSlotSave;
    table.OnSlotLoad = &OnSlotLoad;
    table.DropSlotHandler = &DropSlotHandler;
    table.WriteSlotData = &WriteSlotData;
    table.RememberChange = &RememberChange;
    table.GetChange = &GetChange;
    table.HasChange = &HasChange;
    table.DropChange = &DropChange;
    table.ChangeCount = &ChangeCount;
    table.LevelChangeAt = &LevelChangeAt;
    // SlotRooms is named in full because the using directive above covers SlotOperations alone.
    table.GetSlotRoomThing = &SlotRooms::GetSlotRoomThing;
    table.SetSlotRoomThing = &SlotRooms::SetSlotRoomThing;
    table.GetSlotRoomMemory = &SlotRooms::GetSlotRoomMemory;
    table.SetSlotRoomMemory = &SlotRooms::SetSlotRoomMemory;
}

void PlaceHooks() { SaveGame::PlaceHooks(); }

void RemoveHooks() { SaveGame::RemoveHooks(); }

// Handler entries hold the ModHandle's address, so they must go before it does; level changes are
// keyed by the mod's id.
void DropMod(ModHandle& handle) { SlotHandlers::DropMod(handle); }

void DropCode(const CodeRange& code) { SlotHandlers::DropCode(code); }

void Forget() {
    SlotHandlers::Forget();
    LevelChanges::Clear();
}

}  // namespace SaveSlots
