// The "render" capability: the RenderInterface table through which mods get callbacks around
// each rendered frame, each menu element's draw and colours, a menu's decorations and the
// Direct3D 8 device's events, and draw text, rectangles, quads and sprites in 2-D. Its
// registrations go when their mod unloads; its hooks, patched slots and swapped pointers go at
// shutdown.
#pragma once

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace RenderCapability {

// The install of "render": Render_Present must be hooked; Render_Begin, the element tables and
// Menu_DrawDecorations are optional and each missing one logs what it costs. INFO "Render
// interface installed".
bool Install();

// Every list emptied and the table zeroed, after the game's pointers, slots and routines were
// put back. The id counter goes on.
void Uninstall();

// A mod's registrations out of every render list.
void DropMod(ModHandle& handle);
// Every registration whose callback lies in the code, whichever mod registered it.
void DropCode(const CodeRange& code);

// A capability that keeps things on the device hears of its events before the mods do, in the
// order the listeners joined; joining again changes nothing. what names the listener in the
// guard's line when it throws.
void JoinDeviceEvents(const char* what, void (*listener)(DeviceEvent event, void* device));

// The Direct3D 8 hooks' event sink: passed on to the listeners, then to the mods' device
// callbacks.
void OnDeviceEvent(DeviceEvent event, void* device);

// The table as it stands (its size word 0 while not installed).
const ::RenderInterface& Table();

}  // namespace RenderCapability
