// The voices mods started through PlayAt, each with the mod that started it. Only a voice on
// this list is handed to the game's move and stop routines: any other value a mod passes
// would be read by the game as one of its voices.
#pragma once

#include <cstddef>

struct ModHandle;

namespace SoundVoices {

// A voice the game handed out: listed for the owner, in place of an entry of a play of that
// voice that has ended. May throw std::bad_alloc (the caller's guard answers the failure).
void Add(ModHandle* owner, void* voice);
bool Listed(const void* voice);
// The first entry holding the voice, whoever started it; false when there is none.
bool Remove(const void* voice);
// Every voice of the owner, taken off the list; each is passed to stop.
void DropMod(const ModHandle* owner, void (*stop)(void* voice));
size_t Count(const ModHandle* owner);
void Forget();

}  // namespace SoundVoices
