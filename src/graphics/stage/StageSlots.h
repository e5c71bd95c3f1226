// The stage's hold on the game state: four slots of its function table (the draw +12, the
// update +16, the third routine +32, the data read +4) hold the loader's detours, each of
// which runs the holder's routine in place of the game's, or the game's own when the half is
// free. The game's routines stay callable on the game state from inside a takeover.
#pragma once

#include <cstdint>

namespace StageSlots {

enum class Placed {
    Yes,
    WrongObject,  // the getter or its object is not there, or it has another function table
    WrongSlots,   // a slot holds something else than the game's routine
    NotWritten,   // a slot could not be made writable (none of ours stays)
};

// Finds the game state, checks its table and writes the four slots.
Placed Place();
// Each slot that still holds our detour gets the game's routine back; the table is forgotten.
void Restore();
bool IsPlaced();

// The game's routines on the game state the takeover runs on; false, result untouched,
// outside the takeover of that half.
bool RunGameUpdate(float value, int32_t& result);
bool RunGameDraw(int32_t& result);
bool RunGameThird(int32_t& result);
bool RunGameDataRead(int32_t& result);

}  // namespace StageSlots
