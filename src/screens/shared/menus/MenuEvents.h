// The mods' menu subscriptions: each one an owner, an event (0 loaded, 1 clicked), a function
// and its user word, under an id from one process-wide counter. Dispatch runs each subscriber
// under the fault guard; a mod whose callback faults gets no more menu events.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace MenuEvents {

// Appends the subscription and answers its release id (0 for a null fn, or when the release
// entry could not be kept). For event 0, fn is called at once, unguarded, with the name of
// every known menu in name order.
uint32_t Subscribe(ModHandle* handle, int event, MenuEventFunction fn, void* user);

// Calls every subscriber of the event over a copy of the list.
void Dispatch(int event, void* data);

// Every subscription of the mod, from the end of the list.
void DropMod(ModHandle* handle);
// Every subscription whose function lies in the code.
void DropCode(const CodeRange& code);
size_t Count();
void Clear();

}  // namespace MenuEvents
