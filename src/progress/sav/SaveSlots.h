// The save-slot half of the sav table: the slot operations and a slot's room records (slots
// 14 to 33), the save pair of hooks on the game's save writer and reader, and the slot
// handlers a mod registers. The level-pack half installs it and drops a mod's part of it.
#pragma once

#include "api/OxelHost.h"

struct CodeRange;
struct ModHandle;

namespace SaveSlots {

// Fills the table's save-slot rows, SlotFinished to SetSlotRoomMemory.
void FillSlots(::ProgressInterface& table);
// The save writer and reader hooked as a pair, both or neither; a WARN line says why when
// they are not. The capability stays available either way.
void PlaceHooks();
// Both hooks taken out again (shutdown, or an install that is undone). Safe twice.
void RemoveHooks();
// A mod's unload: every slot handler it registered. Its level changes stay.
void DropMod(ModHandle& handle);
// A library being freed: every slot handler whose routine lies in it.
void DropCode(const CodeRange& code);
// Every handler and level change forgotten, nothing called.
void Forget();

}  // namespace SaveSlots
