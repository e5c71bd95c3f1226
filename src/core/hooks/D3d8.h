// The game's Direct3D 8 device, followed through its life by replacing slots of the function
// tables of the game's IDirect3D8 object and of its devices, never by patching code. Creation,
// loss, reset and release reach one event sink, and a texture made on an older device is kept
// from the current one's draws. Each table is patched as one change, and a saved routine is
// kept for as long as its detour may be in a table.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"

namespace D3d8 {

// Receives each DeviceEvent with the device's address; after OXEL_DEVICE_RELEASED that
// address may only be compared.
using EventSink = void (*)(DeviceEvent event, void* device);

// What Vestrel_HookD3d8 does: hooks the IDirect3D8 object and answers it unchanged. A null,
// unreadable or already hooked object is answered untouched.
void* Hook(void* direct3d8);

// The device table's four slots get their saved routines back; the device is forgotten and
// the lost and skip-next-draw flags cleared. A slot that cannot be put back keeps its detour
// and its saved routine.
void UnhookDevice();
// UnhookDevice, then the IDirect3D8 table's two slots put back and the object forgotten.
void Unhook();

// The current device, null when none.
void* Device();
// Devices created since the library was loaded; 1 for the first. Never reset.
uint32_t Incarnation();
// Whether the current device is between its loss and a successful reset.
bool IsLost();
// One sink, or null.
void SetEventSink(EventSink sink);

}  // namespace D3d8
