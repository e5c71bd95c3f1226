// The game's frame routines and menu decorations: Render_Begin and Render_Present on the
// renderer object, Menu_DrawDecorations on a menu and Menu_FindFont. Each starts with its
// signature bytes, run for real; what the game's routine does after them is ours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Standin {

// Render_Begin: thiscall on the renderer; answers a byte.
using RenderBeginRoutine = uint8_t(__attribute__((thiscall))*)(void* renderer);
// Render_Present and Menu_DrawDecorations: the object in ECX and a value in EDX.
using RenderPresentRoutine = void(__attribute__((fastcall))*)(void* renderer, uint32_t edx);
using DrawDecorationsRoutine = void(__attribute__((fastcall))*)(void* menu, uint32_t edx);
using FindFontRoutine = void*(__attribute__((cdecl))*)(const char* name);

// A menu object as far as its decorations go: its name at +9, a background word at +0x74, a
// frame word at +0x78 and a title flag at +0xF4.
struct DecoratedMenu {
    uint8_t head[9];
    char name[0x74 - 9];
    uint32_t background;  // +0x74
    uint32_t frame;       // +0x78
    uint8_t reserved[0xF4 - 0x7C];
    uint8_t hasTitle;     // +0xF4
    uint8_t tail[11];
};
static_assert(sizeof(DecoratedMenu) == 0x100);
DecoratedMenu MakeDecoratedMenu(const std::string& name, bool hasTitle);

}  // namespace Standin

namespace Standin::Decorations {
// The menus whose decorations the game drew, by name, in order.
const std::vector<std::string>& Drawn();
void Reset();
}  // namespace Standin::Decorations
