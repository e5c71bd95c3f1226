// Render_Begin, Render_Present, Menu_DrawDecorations and Menu_FindFont. The signatures reach
// the device through its function table as the game's code does; the continuations finish
// the frame (Clear and BeginScene, then Present) and record what a menu's decorations drew.
#include "RenderRoutines.h"

#include <cstring>

#include "standin/direct3d/Direct3D.h"
#include "standin/image/GameAddresses.h"
#include "standin/fonts/GameFonts.h"
#include "standin/image/GameImage.h"
#include "standin/render/RenderArea.h"
#include "Renderer2D.h"

namespace Standin {

namespace {

using X86::Reg;
namespace Device8 = D3d8Interface::Device8;

std::vector<std::string>& DrawnMenus() {
    static std::vector<std::string> menus;
    return menus;
}

// ---- Render_Begin ----------------------------------------------------------------------------

// What Render_Begin waits on first when the renderer asks it to: (handle, 0, 1), stdcall.
__attribute__((stdcall)) uint32_t WaitForRenderer(uint32_t, uint32_t, uint32_t) { return 0; }
void* const waitRoutine = reinterpret_cast<void*>(&WaitForRenderer);

__attribute__((cdecl, force_align_arg_pointer)) uint32_t BeginFrame(Renderer::Record* renderer) {
    void* device = renderer->device;
    Direct3D::Invoke<int32_t>(device, Device8::Clear, 0u, static_cast<const void*>(nullptr), 1u,
                              0xFF000000u, 1.0f, 0u);
    return D3d8Interface::Failed(Direct3D::Invoke<int32_t>(device, Device8::BeginScene)) ? 0 : 1;
}

Routine RenderBegin() {
    Routine routine;
    routine.name = "Render_Begin";
    routine.address = kRenderBeginAddress;
    // PUSH ESI / MOV ESI,ECX / no device: answer 0 / wait first when +0x58 asks for it.
    routine.pattern =
        "56 8B F1 83 7E 0C 00 75 04 32 C0 5E C3 80 7E 58 00 74 22 8B 46 04 6A 01 6A 00 50 "
        "FF 15 ?? ?? ?? ??";
    routine.fills = {Fill::Pointer(&waitRoutine)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.JumpTo(0x35);
        code.At(0x35);  // where the wait's test lands either way
        code.Push(Reg::Esi);
        code.Call(reinterpret_cast<const void*>(&BeginFrame));
        code.AddEsp(4);
        code.Pop(Reg::Esi);
        code.Ret();
    };
    return routine;
}

// ---- Render_Present --------------------------------------------------------------------------

__attribute__((cdecl, force_align_arg_pointer)) void EndSceneFailed(int32_t, const char*) {}

__attribute__((cdecl, force_align_arg_pointer)) void PresentFrame(Renderer::Record* renderer) {
    Direct3D::Invoke<int32_t>(renderer->device, Device8::Present,
                              static_cast<const void*>(nullptr),
                              static_cast<const void*>(nullptr), static_cast<void*>(nullptr),
                              static_cast<const void*>(nullptr));
}

const char kEndSceneFailed[] = "EndScene failed (%08x)";

Routine RenderPresent() {
    Routine routine;
    routine.name = "Render_Present";
    routine.address = kRenderPresentAddress;
    // PUSH ESI / MOV ESI,ECX / lost: out / EndScene through the device's table / on failure
    // log it.
    routine.pattern =
        "56 8B F1 80 7E 20 00 0F 85 85 00 00 00 8B 46 0C 8B 08 8B 91 8C 00 00 00 50 FF D2 85 C0 "
        "7D 10 50 68 ?? ?? ?? ?? E8 ?? ?? ?? ??";
    routine.fills = {Fill::Pointer(kEndSceneFailed), Fill::CallTo(&EndSceneFailed)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.AddEsp(8);
        code.Bytes({0x90, 0x90});  // NOP NOP: up to where EndScene's success lands
        code.At(0x2F);
        code.Push(Reg::Esi);
        code.Call(reinterpret_cast<const void*>(&PresentFrame));
        code.AddEsp(4);
        code.Pop(Reg::Esi);
        code.Ret();
        code.At(0x92);  // the lost device's way out
        code.Pop(Reg::Esi);
        code.Ret();
    };
    return routine;
}

// ---- Menu_DrawDecorations --------------------------------------------------------------------

__attribute__((cdecl, force_align_arg_pointer)) void DrawBackground(uint32_t, uint32_t) {}
__attribute__((cdecl, force_align_arg_pointer)) void DrawFrame(uint32_t) {}
__attribute__((cdecl, force_align_arg_pointer)) void DrawTitle(const DecoratedMenu*) {}

__attribute__((cdecl, force_align_arg_pointer)) void DecorationsDrawn(const DecoratedMenu* menu) {
    DrawnMenus().emplace_back(menu->name);
}

Routine MenuDrawDecorations() {
    Routine routine;
    routine.name = "Menu_DrawDecorations";
    routine.address = kMenuDrawDecorationsAddress;
    // SUB ESP,0C / PUSH ESI / MOV ESI,ECX / the background, the frame / no title: out.
    routine.pattern =
        "83 EC 0C 56 8B F1 8B 46 74 6A 00 50 E8 ?? ?? ?? ?? 8B 4E 78 51 E8 ?? ?? ?? ?? 83 C4 0C "
        "80 BE F4 00 00 00 00 74 68";
    routine.fills = {Fill::CallTo(&DrawBackground), Fill::CallTo(&DrawFrame)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Push(Reg::Esi);
        code.Call(reinterpret_cast<const void*>(&DrawTitle));
        code.AddEsp(4);
        code.JumpTo(0x8E);
        code.At(0x8E);
        code.Push(Reg::Esi);
        code.Call(reinterpret_cast<const void*>(&DecorationsDrawn));
        code.AddEsp(4);
        code.Pop(Reg::Esi);
        code.AddEsp(0x0C);
        code.Ret();
    };
    return routine;
}

// ---- Menu_FindFont ---------------------------------------------------------------------------

const char kDefaultFontName[] = "default";

__attribute__((cdecl, force_align_arg_pointer)) const void* FindFontByName(
    const GameImage* image, const char* name) {
    return GameFonts::Find(*image, name);
}

Routine MenuFindFont() {
    Routine routine;
    routine.name = "Menu_FindFont";
    routine.address = kMenuFindFontAddress;
    // PUSH EBX / PUSH EBP / the name, the default one for null / PUSH ESI / PUSH EDI / the
    // fonts' count (none: answer 0) and table.
    routine.pattern =
        "53 55 8B 6C 24 0C 56 57 85 ED 75 05 BD ?? ?? ?? ?? 8B 1D ?? ?? ?? ?? 33 F6 85 DB 7E 3B "
        "8B 3D ?? ?? ?? ??";
    routine.fills = {Fill::Pointer(kDefaultFontName), Fill::Address(kGameFontCountAddress),
                     Fill::Address(kGameFontListAddress)};
    routine.continuation = [](CodeWriter& code, const GameImage& image) {
        code.Push(Reg::Ebp);
        code.PushImm(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&image)));
        code.Call(reinterpret_cast<const void*>(&FindFontByName));
        code.AddEsp(8);
        code.JumpTo(0x5A);
        code.At(0x58);
        code.Zero(Reg::Eax);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Ebp);
        code.Pop(Reg::Ebx);
        code.Ret();
    };
    return routine;
}

}  // namespace

DecoratedMenu MakeDecoratedMenu(const std::string& name, bool hasTitle) {
    DecoratedMenu menu{};
    std::strncpy(menu.name, name.c_str(), sizeof menu.name - 1);
    menu.hasTitle = hasTitle ? 1 : 0;
    return menu;
}

std::vector<Routine> RenderRoutines() {
    return {RenderBegin(), RenderPresent(), MenuDrawDecorations(), MenuFindFont()};
}

namespace Decorations {

const std::vector<std::string>& Drawn() { return DrawnMenus(); }
void Reset() { DrawnMenus().clear(); }

}  // namespace Decorations

}  // namespace Standin
