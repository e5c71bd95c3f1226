// The detours the mmd install places on the game's model and animation routines, in three
// groups that each fill slots of the table only when all of the group is in place:
// A (model load and release), B (scene draw and animation load), C (model node draw, with
// the animated and render-data draws when they can be had).
#pragma once

namespace ModelHooks {

// Each places its group both-or-neither, logging what the game refused; true when in place.
// A routine that was not located is passed over without a word.
bool PlaceA();
bool PlaceB();
bool PlaceC();
// Whether Model_DrawNode is detoured now.
bool DrawNodeHooked();
// Every detour removed and the trampolines the detours call cleared.
void RemoveAll();

}  // namespace ModelHooks
