// What the game's per-frame routine, Game_FrameTick (game/FrameRoutines.cpp), leaves behind:
// the number of ticks each game object has had, which the game's areas read as their clock.
// The routine starts with its signature bytes, run for real.
#pragma once

#include <cstdint>

namespace Standin {

// Game_FrameTick's prologue: SUB ESP,50 / PUSH ESI / PUSH EDI; the call after it is relative.
constexpr uint8_t kFrameTickPrologue[] = {0x83, 0xEC, 0x50, 0x56, 0x57};

}  // namespace Standin

namespace Standin::FrameTicks {

// Where the routine counts its ticks; it hands the ledger back to Add.
struct Ledger;
Ledger* TheLedger();
// One more tick of the object: its ticks so far, this one included (0 without a ledger).
uint32_t Add(Ledger* ledger, const void* gameObject);

// Ticks counted for this game object since the last Reset.
uint32_t Count(const void* gameObject);
// Ticks counted for all objects together.
uint32_t Total();
void Reset();

}  // namespace Standin::FrameTicks
