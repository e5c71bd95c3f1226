// The mods' save and load handlers, in registration order under one id counter, and the
// section buffer a save handler fills through WriteSlotData while the flag says one runs.
#pragma once

#include <cstdint>
#include <string>

#include "api/OxelHost.h"
#include "core/mods/HandlerList.h"

struct ModHandle;

namespace SlotHandlers {

struct Handler {
    SlotSaveFunction save;  // null in a load handler's entry
    SlotLoadFunction load;  // null in a save handler's entry
    void* user;
};
using List = HandlerList<Handler>;

const List& Handlers();
int32_t Add(ModHandle& owner, const Handler& handler);
// The owner's entry with that id; nothing when it has none.
void Drop(ModHandle& owner, int32_t id);
void DropMod(ModHandle& owner);
// Every handler whose routine lies in a library being freed, whoever's handle came with it.
void DropCode(const CodeRange& code);
void Forget();
// Whether the entry is still registered (a handler may drop others while a walk runs).
bool StillThere(uint32_t id);

// Set only while a save handler runs; its bytes collect in the buffer.
bool InsideSaveHandler();
void Append(const void* bytes, uint32_t length);
// Runs one save handler with an empty buffer and the flag set; answers what it wrote.
std::string RunSaveHandler(const List::Entry& entry, int32_t slot);

}  // namespace SlotHandlers
