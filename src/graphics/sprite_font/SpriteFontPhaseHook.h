// The detour of the game's 2-D phase (thiscall, its object in ECX): the mods' own fonts get
// their glyph textures checked before the game draws with any of them, then the game's phase
// runs, then, when render is not there to do it before the present, the mods' texts.
#pragma once

#include <cstdint>
#include <string>

namespace SpriteFontPhaseHook {

constexpr uintptr_t kPhaseAddress = 0x4284D0;

enum class Result { Placed, OpensOtherwise, Refused };

// Places the detour; reason says why the engine refused. flushTexts: the queue is drawn
// after the game's phase.
Result Install(bool flushTexts, std::string& reason);
bool Installed();
void Uninstall();

}  // namespace SpriteFontPhaseHook
