// The render capability's hold on the game: the detours of Render_Present, Render_Begin and
// Menu_DrawDecorations, slot 0 of the eight menu element function tables, and the three draw
// pointers it swaps for colour hooks once a colour callback exists. Also where the game data
// that 2-D drawing reads lives. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace RenderHooks {

// The game's text routine: (font, text, 0, position[2], size[2], colour[4], flags, 0).
using TextRoutine = void(__attribute__((cdecl))*)(void* font, const char* text, uint32_t zero,
                                                  float* position, float* size, float* colour,
                                                  uint32_t flags, uint32_t last);
// The game's quad routine: (texture, x, y, width, height, 0, colour[4], 0, 0).
using QuadRoutine = void(__attribute__((cdecl))*)(void* texture, float x, float y, float width,
                                                  float height, uint32_t zero, float* colour,
                                                  uint32_t last1, uint32_t last2);

// Install steps, each logging what it lost. Present is required; the others are optional.
bool PlacePresent();
bool PlaceBegin();
// Answers how many element slots were patched.
size_t PatchElementSlots();
// The addresses of the draw pointers, Menu_FindFont, the frame time and the game data.
void TakeAddresses();
bool PlaceDecorations();

bool BeginHooked();
bool DecorationsHooked();
bool ElementsPatched();

// Pointers put back, slots put back, hooks removed, addresses forgotten.
void Uninstall();

// What 2-D drawing reads of the game. Each answers 0 or null when it is not there.
TextRoutine TextRoutineNow();  // the saved game routine, else the pointer's current value
QuadRoutine QuadRoutineNow();  // the pointer's current value
uintptr_t FindFontAddress();
float FrameTime();
uint32_t SpriteStates();
void* Window();

// Game addresses at the preferred base.
constexpr uintptr_t kSpriteStatesAddress = 0x516C40;
constexpr uintptr_t kTextDrawPointerAddress = 0x691308;
constexpr uintptr_t kQuadDrawPointerAddress = 0x6912F0;
constexpr uintptr_t kColourDrawPointerAddress = 0x691310;
// Slot 0 of each menu element kind's function table.
constexpr uintptr_t kElementTableAddresses[8] = {0x4D3564, 0x4D34D4, 0x4D3464, 0x4D33DC,
                                                 0x4D3334, 0x4D32BC, 0x4D3154, 0x4D30DC};

}  // namespace RenderHooks
