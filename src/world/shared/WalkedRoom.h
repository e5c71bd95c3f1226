// The refusal every operation that grows or shrinks a room's placement array gives while the
// game walks that array to build the room's entities (a mod handler called from inside the
// walk): the game would read the array after the change had freed it.
#pragma once

#include <cstdint>

struct ModHandle;

namespace WalkedRoom {

// True, with ApiError 3 on the handle, when the game is building the room the index names.
bool Refuse(ModHandle* handle, int32_t room);

}  // namespace WalkedRoom
