// The game's text routines, reached at their fixed addresses.
#include "SpriteFontGame.h"

#include "core/game/GameRoutine.h"

namespace SpriteFontGame {

namespace {

using DrawRoutine = void(__attribute__((fastcall))*)(const FontData* font, uint32_t zero,
                                                     const char* text, const float* position,
                                                     const float* size, const float* colour,
                                                     uint32_t, uint32_t);
using MeasureRoutine = void(__attribute__((fastcall))*)(const FontData* font, uint32_t zero,
                                                        const char* text, float* width,
                                                        uint32_t);

}  // namespace

// Only looks the routine up and calls nothing, so it can be asked at any time.
bool DrawThere() { return GameRoutineAt<DrawRoutine>(kFontDrawRoutine) != nullptr; }

bool MeasureThere() { return GameRoutineAt<MeasureRoutine>(kFontMeasureRoutine) != nullptr; }

bool RoutinesThere() { return DrawThere() && MeasureThere(); }

bool Draw(const FontData* font, const char* text, const float position[2],
          const float size[2], const float colour[4]) {
    // Looked up at each call and not kept, so a missing routine ends in false instead of a call
    // through null.
    const auto routine = GameRoutineAt<DrawRoutine>(kFontDrawRoutine);
    if (routine == nullptr) return false;
    // The routine takes its stack arguments off itself, so the two trailing zeros must be passed:
    // with fewer arguments the stack would be out of step on return.
    routine(font, 0, text, position, size, colour, 0, 0);
    return true;
}

bool Measure(const FontData* font, const char* text, float& width) {
    const auto routine = GameRoutineAt<MeasureRoutine>(kFontMeasureRoutine);
    if (routine == nullptr) return false;
    // Cleared first so that the caller's old value cannot show in the result. Without the routine
    // width is left untouched.
    width = 0;
    routine(font, 0, text, &width, 0);
    return true;
}

}  // namespace SpriteFontGame
