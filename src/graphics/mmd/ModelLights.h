// The tint, the ambient colour and the eight lights that a mod's own model draws use, global
// to all mods, and how they are put on the game's device. Not reset at a mod's unload; back to
// their defaults at uninstall.
#pragma once

#include <array>
#include <cstdint>

#include "api/OxelHost.h"

namespace ModelLights {

constexpr uint32_t kNoTint = 0xFFFFFFFF;
constexpr uint32_t kDefaultAmbient = 0xFF000000;

// 0 and 0xFFFFFFFF are no colour at all.
constexpr bool IsColour(uint32_t argb) { return argb != 0 && argb != kNoTint; }

uint32_t Tint();
bool AnyLightOn();

// The colour a draw record ends up with under the tint: each byte of its own colour scaled by
// the tint's, its own alone without a tint, the tint alone (or no colour) when it has none.
uint32_t Effective(uint32_t recordColour);

// The device states a tint sets, as they stood before a draw's first tint (or untint).
struct TintStates {
    bool saved = false;
    bool readable = false;  // read back from the device; else only the stages are known
    uint32_t factor = 0;
    std::array<uint32_t, 6> stages{};
};
// The device's stages made to give the colour (or to give the texture alone for no colour);
// before the first call, what they change is saved in states.
void ApplyTint(uint32_t colour, bool textured, TintStates& states);
// What the draw's tints changed put back as it was saved; a device that cannot read its
// states back gets the stages untinted.
void UndoTint(const TintStates& states);
// Lighting on with the lights as they stand, or every light and lighting off.
void ApplyLights(bool on);

// SetTint, GetTint, CountLights, SetLight, SetAmbient and GetAmbient.
void FillSlots(MmdInterface& table);
// Defaults again: no tint, the default ambient, every light off (uninstall).
void Forget();

}  // namespace ModelLights
