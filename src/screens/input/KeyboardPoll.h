// The game's keyboard-poll import slot, replaced by the loader's poll so a mod's presses and
// holds reach the game and a swallowing hold keeps the player's keys from it. The game's own
// poll is kept for as long as ours may be called: the slot is put back only while it still
// holds ours, since whoever replaced it after us calls on through ours.
#pragma once

#include <cstdint>

namespace KeyboardPoll {

// The slot's routine kept and ours written; false, nothing kept, when the slot is not there,
// holds nothing or cannot be made writable.
bool Take();
bool Taken();
// The game's poll of one key, as the slot held it before us: its 16-bit state zero-extended;
// 0 without it.
uint32_t GamePoll(int virtualKey);
bool HaveGamePoll();
// The slot gets the game's poll back while it holds ours; otherwise the game's poll stays kept,
// so ours, still called by a later owner of the slot, answers as the game's.
void Restore();

}  // namespace KeyboardPoll
