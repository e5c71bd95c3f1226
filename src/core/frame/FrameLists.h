// The three lists the Game_FrameTick detour runs each frame: the loader's own per-frame
// routines, the mods' OxelUpdate entry points, and the routines that follow the updates.
// Installs fill the routine lists at boot; the mod host fills and prunes the update list.
#pragma once

#include <cstddef>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

struct ModHandle;

namespace FrameCallbackList {
using Routine = void (*)();
// Runs from the next frame on, after every routine appended before it.
void Append(Routine routine);
size_t Size();
void Clear();
}  // namespace FrameCallbackList

namespace UpdateList {
// In the order the mods were loaded.
void Append(ModHandle* handle, OxelUpdateFunction update);
// Every entry of this handle.
void Remove(const ModHandle* handle);
// Every entry whose OxelUpdate lies in the code.
void DropCode(const CodeRange& code);
size_t Size();
void Clear();
}  // namespace UpdateList

namespace PostUpdateCallbackList {
void Append(FrameCallbackList::Routine routine);
size_t Size();
void Clear();
}  // namespace PostUpdateCallbackList
