// The editor's handler lists: one list per kind, every id from one counter that is never
// reset, so an id names one handler of one list. RemoveHandler looks through the lists in the
// order of Kind. Dispatch walks a copy, so a handler may add or remove handlers.
#pragma once

#include <cstdint>
#include <vector>

#include "core/hooks/CodeRange.h"
#include "core/mods/HandlerList.h"

struct ModHandle;

namespace EditorHandlers {

enum class Kind { Frame, Draw, Key, RoomCreated, RoomLoaded, LevelWrite, RoomWrite, Count };

struct Handler {
    const void* fn;
    void* user;
    int32_t phase;  // draw handlers only: 0 world objects, 1 after the world, 2 overlay
};
using List = HandlerList<Handler>;
using Entry = List::Entry;

// A mod's registration of a handler, the whole operation: the handle checked, the last error
// cleared, refused while the mod unloads; a null fn sets code 2 with the text missing
// (e.g. "OnFrame wants a handler"). Answers the id or 0.
int32_t Register(const char* what, ModHandle* handle, Kind kind, const void* fn, void* user,
                 const char* missing, int32_t phase = 0);

const List& Of(Kind kind);
// A copy of the list, for a dispatch (empty when no copy could be made).
std::vector<Entry> Copy(Kind kind);
// The owner's handler with that id, from the first list holding it.
void Remove(ModHandle& owner, int32_t id);
void DropMod(ModHandle& owner, Kind kind);
void DropCode(const CodeRange& code);
void Forget();

}  // namespace EditorHandlers
