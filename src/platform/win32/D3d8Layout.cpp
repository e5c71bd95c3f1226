// Checks, at compile time, the Direct3D 8 slot numbers and argument counts the loader and the
// stand-in use against the real interface declarations of mingw's d3d8.h: every method of each
// interface, and the size of each function table; and the values handed to those methods
// (states, their settings, vertex formats). Nothing here runs.
// The C form of the interfaces: their function tables as structs.
#define CINTERFACE
#include <d3d8.h>

#include <cstddef>

#include "platform/D3d8Interface.h"
#include "platform/win32/Win32.h"

namespace {

// Works because a C-form function table holds nothing but pointers: 16 methods on 32-bit Windows
// are 64 bytes, and 64 / 4 is 16. A data member in the table would throw the count off.
template <typename Table>
constexpr uint32_t SlotCount() {
    return sizeof(Table) / sizeof(void*);
}

// The words a method takes after its object.
template <typename Routine>
struct ArgumentCount;
// Matches a pointer to a stdcall function and peels off its first parameter, the object itself.
// The general template has no body, so a method with another calling convention stops the build
// instead of giving a wrong count.
template <typename Result, typename Object, typename... Arguments>
struct ArgumentCount<Result(__attribute__((stdcall))*)(Object, Arguments...)> {
    // Counts parameters, which equals 32-bit words only while each parameter fits in one;
    // pointers, enums, DWORD, BOOL and float all do. AddRef gives 0 and QueryInterface gives 2.
    static constexpr uint32_t value = sizeof...(Arguments);
};

// A method's slot: its offset in the function table, counted in pointers.
constexpr uint32_t Slot(size_t offset) { return static_cast<uint32_t>(offset / sizeof(void*)); }

}  // namespace

// The total guards the end of the table. The per-method checks below would still pass if the
// constant were too large or too small, and a table copied by kSlotCount would then run over or
// lose its last entries.
static_assert(SlotCount<IDirect3D8Vtbl>() == D3d8Interface::Direct3D8::kSlotCount);
// Each method gets a pair of checks: this first one fixes its position, the next the words it
// takes. Both are needed, since two methods can swap places and still have equal counts.
static_assert(Slot(offsetof(IDirect3D8Vtbl, QueryInterface)) ==
              D3d8Interface::Direct3D8::QueryInterface);
// The argument table is indexed by slot, so this check relies on the slot above being right. Under
// stdcall on 32-bit x86 the called method removes its own arguments, and a wrong count would leave
// the stack pointer off after the call.
static_assert(ArgumentCount<decltype(IDirect3D8Vtbl::QueryInterface)>::value ==
              D3d8Interface::Direct3D8::kArguments[D3d8Interface::Direct3D8::QueryInterface]);
// The three IUnknown methods lead the table of every COM interface, in the order 0, 1, 2, which is
// why the same three checks open each group in this file.
static_assert(Slot(offsetof(IDirect3D8Vtbl, AddRef)) == D3d8Interface::Direct3D8::AddRef);
static_assert(ArgumentCount<decltype(IDirect3D8Vtbl::AddRef)>::value ==
              D3d8Interface::Direct3D8::kArguments[D3d8Interface::Direct3D8::AddRef]);
static_assert(Slot(offsetof(IDirect3D8Vtbl, Release)) == D3d8Interface::Direct3D8::Release);
static_assert(ArgumentCount<decltype(IDirect3D8Vtbl::Release)>::value ==
              D3d8Interface::Direct3D8::kArguments[D3d8Interface::Direct3D8::Release]);
// First slot of the interface's own methods: number 3, at byte 12 of the table with 4-byte
// pointers.
static_assert(Slot(offsetof(IDirect3D8Vtbl, RegisterSoftwareDevice)) ==
              D3d8Interface::Direct3D8::RegisterSoftwareDevice);
static_assert(
    ArgumentCount<decltype(IDirect3D8Vtbl::RegisterSoftwareDevice)>::value ==
    D3d8Interface::Direct3D8::kArguments[D3d8Interface::Direct3D8::RegisterSoftwareDevice]);
static_assert(Slot(offsetof(IDirect3D8Vtbl, GetAdapterCount)) ==
              D3d8Interface::Direct3D8::GetAdapterCount);
// No arguments after the object, so the entry is 0. A 1 here would be the mistake of counting the
// object as well.
static_assert(ArgumentCount<decltype(IDirect3D8Vtbl::GetAdapterCount)>::value ==
              D3d8Interface::Direct3D8::kArguments[D3d8Interface::Direct3D8::GetAdapterCount]);
static_assert(Slot(offsetof(IDirect3D8Vtbl, GetAdapterIdentifier)) ==
              D3d8Interface::Direct3D8::GetAdapterIdentifier);
// Three words: the adapter, the flags and the structure to fill. The flags sit in the middle, and
// leaving them out would give 2.
static_assert(ArgumentCount<decltype(IDirect3D8Vtbl::GetAdapterIdentifier)>::value ==
              D3d8Interface::Direct3D8::kArguments[D3d8Interface::Direct3D8::GetAdapterIdentifier]);
// Slot 6, one before EnumAdapterModes. The count and the listing are separate methods with
// different numbers of arguments, 1 against 3.
static_assert(Slot(offsetof(IDirect3D8Vtbl, GetAdapterModeCount)) ==
              D3d8Interface::Direct3D8::GetAdapterModeCount);
static_assert(ArgumentCount<decltype(IDirect3D8Vtbl::GetAdapterModeCount)>::value ==
              D3d8Interface::Direct3D8::kArguments[D3d8Interface::Direct3D8::GetAdapterModeCount]);
static_assert(Slot(offsetof(IDirect3D8Vtbl, EnumAdapterModes)) ==
              D3d8Interface::Direct3D8::EnumAdapterModes);
// The adapter, the mode's index and the structure to fill make 3.
static_assert(ArgumentCount<decltype(IDirect3D8Vtbl::EnumAdapterModes)>::value ==
              D3d8Interface::Direct3D8::kArguments[D3d8Interface::Direct3D8::EnumAdapterModes]);
static_assert(Slot(offsetof(IDirect3D8Vtbl, GetAdapterDisplayMode)) ==
              D3d8Interface::Direct3D8::GetAdapterDisplayMode);
static_assert(
    ArgumentCount<decltype(IDirect3D8Vtbl::GetAdapterDisplayMode)>::value ==
    D3d8Interface::Direct3D8::kArguments[D3d8Interface::Direct3D8::GetAdapterDisplayMode]);
static_assert(Slot(offsetof(IDirect3D8Vtbl, CheckDeviceType)) ==
              D3d8Interface::Direct3D8::CheckDeviceType);
// Five words, the last of them a BOOL for windowed mode. It is a full 32-bit word to the callee,
// so it counts the same as the enums before it.
static_assert(ArgumentCount<decltype(IDirect3D8Vtbl::CheckDeviceType)>::value ==
              D3d8Interface::Direct3D8::kArguments[D3d8Interface::Direct3D8::CheckDeviceType]);
static_assert(Slot(offsetof(IDirect3D8Vtbl, CheckDeviceFormat)) ==
              D3d8Interface::Direct3D8::CheckDeviceFormat);
// Six words, one more than its neighbours on either side, CheckDeviceType and
// CheckDeviceMultiSampleType.
static_assert(ArgumentCount<decltype(IDirect3D8Vtbl::CheckDeviceFormat)>::value ==
              D3d8Interface::Direct3D8::kArguments[D3d8Interface::Direct3D8::CheckDeviceFormat]);
static_assert(Slot(offsetof(IDirect3D8Vtbl, CheckDeviceMultiSampleType)) ==
              D3d8Interface::Direct3D8::CheckDeviceMultiSampleType);
static_assert(
    ArgumentCount<decltype(IDirect3D8Vtbl::CheckDeviceMultiSampleType)>::value ==
    D3d8Interface::Direct3D8::kArguments[D3d8Interface::Direct3D8::CheckDeviceMultiSampleType]);
// Slot 12, at byte 48. This and the two slots before it have similar names and arguments, so a
// swap among them would be hard to notice in a call.
static_assert(Slot(offsetof(IDirect3D8Vtbl, CheckDepthStencilMatch)) ==
              D3d8Interface::Direct3D8::CheckDepthStencilMatch);
static_assert(
    ArgumentCount<decltype(IDirect3D8Vtbl::CheckDepthStencilMatch)>::value ==
    D3d8Interface::Direct3D8::kArguments[D3d8Interface::Direct3D8::CheckDepthStencilMatch]);
static_assert(Slot(offsetof(IDirect3D8Vtbl, GetDeviceCaps)) ==
              D3d8Interface::Direct3D8::GetDeviceCaps);
// Takes 3 words here but 1 on the device, where the adapter and device type are already settled.
// The two methods of this name must not share one constant.
static_assert(ArgumentCount<decltype(IDirect3D8Vtbl::GetDeviceCaps)>::value ==
              D3d8Interface::Direct3D8::kArguments[D3d8Interface::Direct3D8::GetDeviceCaps]);
// Slot 14. This method returns a monitor handle and not an HRESULT; the template leaves Result
// open, so the return type plays no part in the count.
static_assert(Slot(offsetof(IDirect3D8Vtbl, GetAdapterMonitor)) ==
              D3d8Interface::Direct3D8::GetAdapterMonitor);
static_assert(ArgumentCount<decltype(IDirect3D8Vtbl::GetAdapterMonitor)>::value ==
              D3d8Interface::Direct3D8::kArguments[D3d8Interface::Direct3D8::GetAdapterMonitor]);
// The last method, slot 15, which agrees with a total of 16.
static_assert(Slot(offsetof(IDirect3D8Vtbl, CreateDevice)) ==
              D3d8Interface::Direct3D8::CreateDevice);
// Six words, the last being where the new device is written. Code standing in for this method must
// take all six off the stack even if it looks at just that one.
static_assert(ArgumentCount<decltype(IDirect3D8Vtbl::CreateDevice)>::value ==
              D3d8Interface::Direct3D8::kArguments[D3d8Interface::Direct3D8::CreateDevice]);

// The device has 97 methods, slots 0 to 96, so its table is 388 bytes with 4-byte pointers. A
// replacement table has to fill the whole range, because the caller may use a slot that the loader
// has no interest in.
static_assert(SlotCount<IDirect3DDevice8Vtbl>() == D3d8Interface::Device8::kSlotCount);
// The device repeats the IUnknown methods in its own table. The value equals Direct3D8's slot 0,
// but it is checked against this interface's declaration.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, QueryInterface)) ==
              D3d8Interface::Device8::QueryInterface);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::QueryInterface)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::QueryInterface]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, AddRef)) == D3d8Interface::Device8::AddRef);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::AddRef)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::AddRef]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, Release)) == D3d8Interface::Device8::Release);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::Release)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::Release]);
// Slot 3 again, as for RegisterSoftwareDevice above: slot numbers mean something only together
// with their interface.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, TestCooperativeLevel)) ==
              D3d8Interface::Device8::TestCooperativeLevel);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::TestCooperativeLevel)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::TestCooperativeLevel]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetAvailableTextureMem)) ==
              D3d8Interface::Device8::GetAvailableTextureMem);
// No arguments; the amount comes back as the return value, not through a pointer.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetAvailableTextureMem)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetAvailableTextureMem]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, ResourceManagerDiscardBytes)) ==
              D3d8Interface::Device8::ResourceManagerDiscardBytes);
static_assert(
    ArgumentCount<decltype(IDirect3DDevice8Vtbl::ResourceManagerDiscardBytes)>::value ==
    D3d8Interface::Device8::kArguments[D3d8Interface::Device8::ResourceManagerDiscardBytes]);
// Slot 6. Its single argument receives the Direct3D8 object, and that reference has to be released
// by the caller under COM's rules.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetDirect3D)) ==
              D3d8Interface::Device8::GetDirect3D);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetDirect3D)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetDirect3D]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetDeviceCaps)) ==
              D3d8Interface::Device8::GetDeviceCaps);
// One word, the structure to fill, against three on Direct3D8.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetDeviceCaps)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetDeviceCaps]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetDisplayMode)) ==
              D3d8Interface::Device8::GetDisplayMode);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetDisplayMode)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetDisplayMode]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetCreationParameters)) ==
              D3d8Interface::Device8::GetCreationParameters);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetCreationParameters)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetCreationParameters]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, SetCursorProperties)) ==
              D3d8Interface::Device8::SetCursorProperties);
// Three words: the two hot spot coordinates and the surface that holds the picture.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::SetCursorProperties)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::SetCursorProperties]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, SetCursorPosition)) ==
              D3d8Interface::Device8::SetCursorPosition);
// Also three, because flags follow x and y; a count of 2 would look natural and be wrong.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::SetCursorPosition)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::SetCursorPosition]);
// Slot 12. This is the device's own cursor switch, distinct from the user32 function of the same
// name.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, ShowCursor)) ==
              D3d8Interface::Device8::ShowCursor);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::ShowCursor)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::ShowCursor]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, CreateAdditionalSwapChain)) ==
              D3d8Interface::Device8::CreateAdditionalSwapChain);
// Two words: the presentation parameters and the place for the new swap chain.
static_assert(
    ArgumentCount<decltype(IDirect3DDevice8Vtbl::CreateAdditionalSwapChain)>::value ==
    D3d8Interface::Device8::kArguments[D3d8Interface::Device8::CreateAdditionalSwapChain]);
// Slot 14, at byte 56, with Present right after it at 60. Both concern the end of a frame or a
// lost device, and being one slot off would call the wrong one with the wrong number of arguments,
// 1 against 4.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, Reset)) == D3d8Interface::Device8::Reset);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::Reset)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::Reset]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, Present)) == D3d8Interface::Device8::Present);
// Four pointer-sized words: source rectangle, destination rectangle, window and dirty region. Null
// ones still take up their word on the stack.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::Present)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::Present]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetBackBuffer)) ==
              D3d8Interface::Device8::GetBackBuffer);
// Three words in this version: index, type and the result. Direct3D 9 puts a swap chain number in
// front, so its count cannot be carried over.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetBackBuffer)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetBackBuffer]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetRasterStatus)) ==
              D3d8Interface::Device8::GetRasterStatus);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetRasterStatus)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetRasterStatus]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, SetGammaRamp)) ==
              D3d8Interface::Device8::SetGammaRamp);
// Setting takes 2 words, flags and the ramp, while the getter below takes 1; this pair is not
// symmetrical.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::SetGammaRamp)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::SetGammaRamp]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetGammaRamp)) ==
              D3d8Interface::Device8::GetGammaRamp);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetGammaRamp)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetGammaRamp]);
// Slot 20 begins the run of methods that create resources, which goes on to CreateImageSurface at
// 27.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, CreateTexture)) ==
              D3d8Interface::Device8::CreateTexture);
// Seven words: width, height, levels, usage, format, pool and the result. Direct3D 9 adds a shared
// handle and has eight.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::CreateTexture)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::CreateTexture]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, CreateVolumeTexture)) ==
              D3d8Interface::Device8::CreateVolumeTexture);
// One more than CreateTexture, for the depth: 8.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::CreateVolumeTexture)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::CreateVolumeTexture]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, CreateCubeTexture)) ==
              D3d8Interface::Device8::CreateCubeTexture);
// One fewer than CreateTexture, since a cube has a single edge length: 6.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::CreateCubeTexture)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::CreateCubeTexture]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, CreateVertexBuffer)) ==
              D3d8Interface::Device8::CreateVertexBuffer);
// Five words: length, usage, vertex format, pool and the result.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::CreateVertexBuffer)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::CreateVertexBuffer]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, CreateIndexBuffer)) ==
              D3d8Interface::Device8::CreateIndexBuffer);
// Five as well, with the index format where the vertex buffer has its vertex format. Equal counts
// mean that only the slot check would catch the two being swapped.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::CreateIndexBuffer)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::CreateIndexBuffer]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, CreateRenderTarget)) ==
              D3d8Interface::Device8::CreateRenderTarget);
// Six words, among them the lockable flag.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::CreateRenderTarget)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::CreateRenderTarget]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, CreateDepthStencilSurface)) ==
              D3d8Interface::Device8::CreateDepthStencilSurface);
// Five words: the same list as for a render target but without the lockable flag.
static_assert(
    ArgumentCount<decltype(IDirect3DDevice8Vtbl::CreateDepthStencilSurface)>::value ==
    D3d8Interface::Device8::kArguments[D3d8Interface::Device8::CreateDepthStencilSurface]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, CreateImageSurface)) ==
              D3d8Interface::Device8::CreateImageSurface);
// Four words, as there is neither a multisample type nor a lockable flag.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::CreateImageSurface)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::CreateImageSurface]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, CopyRects)) == D3d8Interface::Device8::CopyRects);
// Five words: source surface, rectangles, their count, destination surface and the destination
// points. The rectangle count is a separate word, not part of the array.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::CopyRects)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::CopyRects]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, UpdateTexture)) ==
              D3d8Interface::Device8::UpdateTexture);
// Two textures, source then destination. This works on whole textures, where CopyRects at slot 28
// works on surfaces.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::UpdateTexture)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::UpdateTexture]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetFrontBuffer)) ==
              D3d8Interface::Device8::GetFrontBuffer);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetFrontBuffer)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetFrontBuffer]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, SetRenderTarget)) ==
              D3d8Interface::Device8::SetRenderTarget);
// Two words, the colour surface and the depth surface, set by one call. Direct3D 9 also takes 2
// here, but they are an index and a surface, so equal counts say nothing of equal meaning.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::SetRenderTarget)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::SetRenderTarget]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetRenderTarget)) ==
              D3d8Interface::Device8::GetRenderTarget);
// One word, though the setter takes 2: the depth surface is fetched by a separate method in the
// next slot.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetRenderTarget)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetRenderTarget]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetDepthStencilSurface)) ==
              D3d8Interface::Device8::GetDepthStencilSurface);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetDepthStencilSurface)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetDepthStencilSurface]);
// Slot 34, with EndScene at 35. Both take no arguments, so if they were exchanged the stack would
// stay balanced and only these slot checks would tell.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, BeginScene)) ==
              D3d8Interface::Device8::BeginScene);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::BeginScene)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::BeginScene]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, EndScene)) == D3d8Interface::Device8::EndScene);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::EndScene)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::EndScene]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, Clear)) == D3d8Interface::Device8::Clear);
// Six words: rectangle count, rectangles, flags, colour, depth and stencil. The depth is a float,
// but stdcall passes it on the stack as one 32-bit word like the rest.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::Clear)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::Clear]);
// Slots 37 to 39 are set, get and multiply. The setter comes first here; the texture methods
// further down have it the other way round.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, SetTransform)) ==
              D3d8Interface::Device8::SetTransform);
// Two words: which transform, and a pointer to its matrix. The matrix itself is 64 bytes but is
// not passed by value, so it does not add 16 words.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::SetTransform)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::SetTransform]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetTransform)) ==
              D3d8Interface::Device8::GetTransform);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetTransform)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetTransform]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, MultiplyTransform)) ==
              D3d8Interface::Device8::MultiplyTransform);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::MultiplyTransform)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::MultiplyTransform]);
// Slot 40. From here up to SetLight, the methods take a single structure by pointer, so they all
// count 1.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, SetViewport)) ==
              D3d8Interface::Device8::SetViewport);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::SetViewport)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::SetViewport]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetViewport)) ==
              D3d8Interface::Device8::GetViewport);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetViewport)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetViewport]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, SetMaterial)) ==
              D3d8Interface::Device8::SetMaterial);
// One word, with no index: the device holds one material at a time, unlike its lights.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::SetMaterial)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::SetMaterial]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetMaterial)) ==
              D3d8Interface::Device8::GetMaterial);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetMaterial)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetMaterial]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, SetLight)) == D3d8Interface::Device8::SetLight);
// Two words, the light's index and its description.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::SetLight)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::SetLight]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetLight)) == D3d8Interface::Device8::GetLight);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetLight)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetLight]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, LightEnable)) ==
              D3d8Interface::Device8::LightEnable);
// Two words, index and a BOOL. Describing a light and switching it on are separate calls, at slots
// 44 and 46.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::LightEnable)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::LightEnable]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetLightEnable)) ==
              D3d8Interface::Device8::GetLightEnable);
// Two words as well, but the second is a pointer that receives the BOOL.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetLightEnable)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetLightEnable]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, SetClipPlane)) ==
              D3d8Interface::Device8::SetClipPlane);
// The plane's index and a pointer to four floats: 2 words, not 5.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::SetClipPlane)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::SetClipPlane]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetClipPlane)) ==
              D3d8Interface::Device8::GetClipPlane);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetClipPlane)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetClipPlane]);
// Slot 50, at byte 200 of the table. The states and settings passed through it are checked one by
// one at the end of this file.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, SetRenderState)) ==
              D3d8Interface::Device8::SetRenderState);
// Two words, state and value. The value is a DWORD even for states that hold a float, whose bits
// are passed unchanged.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::SetRenderState)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::SetRenderState]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetRenderState)) ==
              D3d8Interface::Device8::GetRenderState);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetRenderState)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetRenderState]);
// Slot 52 opens the state block methods, which run to CreateStateBlock at 57.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, BeginStateBlock)) ==
              D3d8Interface::Device8::BeginStateBlock);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::BeginStateBlock)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::BeginStateBlock]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, EndStateBlock)) ==
              D3d8Interface::Device8::EndStateBlock);
// EndStateBlock has one argument where BeginStateBlock has none, because the end of the recording
// is what hands back the block's token.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::EndStateBlock)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::EndStateBlock]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, ApplyStateBlock)) ==
              D3d8Interface::Device8::ApplyStateBlock);
// One word, the token by value. In this version a state block is a DWORD and not an object, so
// there is no Release on it; DeleteStateBlock below ends its life.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::ApplyStateBlock)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::ApplyStateBlock]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, CaptureStateBlock)) ==
              D3d8Interface::Device8::CaptureStateBlock);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::CaptureStateBlock)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::CaptureStateBlock]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, DeleteStateBlock)) ==
              D3d8Interface::Device8::DeleteStateBlock);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::DeleteStateBlock)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::DeleteStateBlock]);
// Slot 57, after the deletion at 56: the creating method comes last in the group, not first.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, CreateStateBlock)) ==
              D3d8Interface::Device8::CreateStateBlock);
// Two words: the kind of block and the place for its token.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::CreateStateBlock)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::CreateStateBlock]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, SetClipStatus)) ==
              D3d8Interface::Device8::SetClipStatus);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::SetClipStatus)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::SetClipStatus]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetClipStatus)) ==
              D3d8Interface::Device8::GetClipStatus);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetClipStatus)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetClipStatus]);
// Slot 60 is the getter and 61 the setter, the reverse of SetTransform and GetTransform. A table
// written down from habit would exchange them, and their equal counts of 2 would hide it.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetTexture)) ==
              D3d8Interface::Device8::GetTexture);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetTexture)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetTexture]);
// Slot 61, at byte 244. The setter takes the texture itself, the getter the address of a pointer,
// so an exchange would have the device write through a texture object.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, SetTexture)) ==
              D3d8Interface::Device8::SetTexture);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::SetTexture)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::SetTexture]);
// The getter leads here too, 62 before 63.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetTextureStageState)) ==
              D3d8Interface::Device8::GetTextureStageState);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetTextureStageState)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetTextureStageState]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, SetTextureStageState)) ==
              D3d8Interface::Device8::SetTextureStageState);
// Three words: stage, state and value. The stage comes first, so this is one more than
// SetRenderState.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::SetTextureStageState)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::SetTextureStageState]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, ValidateDevice)) ==
              D3d8Interface::Device8::ValidateDevice);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::ValidateDevice)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::ValidateDevice]);
// Slot 65, which has no method of the same name in the Direct3D 9 device; numbers from there do
// not fit from this point on, or earlier.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetInfo)) == D3d8Interface::Device8::GetInfo);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetInfo)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetInfo]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, SetPaletteEntries)) ==
              D3d8Interface::Device8::SetPaletteEntries);
// Two words: the palette number and a pointer to the entries. There is no entry count, since a
// palette has 256.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::SetPaletteEntries)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::SetPaletteEntries]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetPaletteEntries)) ==
              D3d8Interface::Device8::GetPaletteEntries);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetPaletteEntries)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetPaletteEntries]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, SetCurrentTexturePalette)) ==
              D3d8Interface::Device8::SetCurrentTexturePalette);
// One word, the number by value; the getter below also has one, but a pointer to where the number
// goes.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::SetCurrentTexturePalette)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::SetCurrentTexturePalette]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetCurrentTexturePalette)) ==
              D3d8Interface::Device8::GetCurrentTexturePalette);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetCurrentTexturePalette)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetCurrentTexturePalette]);
// Slots 70 to 73 are the four drawing methods: plain, indexed, and then the same two with vertices
// taken straight from memory.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, DrawPrimitive)) ==
              D3d8Interface::Device8::DrawPrimitive);
// Three words: primitive type, first vertex and primitive count. The last counts primitives, not
// vertices.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::DrawPrimitive)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::DrawPrimitive]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, DrawIndexedPrimitive)) ==
              D3d8Interface::Device8::DrawIndexedPrimitive);
// Five words here. Direct3D 9 puts a base vertex in front and has six; in this version the base
// goes through SetIndices instead.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::DrawIndexedPrimitive)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::DrawIndexedPrimitive]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, DrawPrimitiveUP)) ==
              D3d8Interface::Device8::DrawPrimitiveUP);
// Four words: type, primitive count, the vertex data and its stride.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::DrawPrimitiveUP)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::DrawPrimitiveUP]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, DrawIndexedPrimitiveUP)) ==
              D3d8Interface::Device8::DrawIndexedPrimitiveUP);
// Eight words, which with the object makes 36 bytes for the callee to remove. Along with
// CreateVolumeTexture it is the longest list on the device.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::DrawIndexedPrimitiveUP)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::DrawIndexedPrimitiveUP]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, ProcessVertices)) ==
              D3d8Interface::Device8::ProcessVertices);
// Five words; the destination buffer is the fourth and the flags are last.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::ProcessVertices)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::ProcessVertices]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, CreateVertexShader)) ==
              D3d8Interface::Device8::CreateVertexShader);
// Four words: declaration, function, the place for the handle and the usage. The declaration
// belongs to the shader in this version, so no separate method creates one.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::CreateVertexShader)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::CreateVertexShader]);
// Slot 76. The one word it takes is either a shader's handle or a vertex format code, so the Fvf
// values checked at the end of the file are handed to this method.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, SetVertexShader)) ==
              D3d8Interface::Device8::SetVertexShader);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::SetVertexShader)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::SetVertexShader]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetVertexShader)) ==
              D3d8Interface::Device8::GetVertexShader);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetVertexShader)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetVertexShader]);
// Slot 78. Shaders are DWORD handles here and are freed by this call, not through Release.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, DeleteVertexShader)) ==
              D3d8Interface::Device8::DeleteVertexShader);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::DeleteVertexShader)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::DeleteVertexShader]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, SetVertexShaderConstant)) ==
              D3d8Interface::Device8::SetVertexShaderConstant);
// Three words: first register, data and register count. The count is in registers of four floats
// each.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::SetVertexShaderConstant)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::SetVertexShaderConstant]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetVertexShaderConstant)) ==
              D3d8Interface::Device8::GetVertexShaderConstant);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetVertexShaderConstant)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetVertexShaderConstant]);
// Slot 81, with GetVertexShaderFunction at 82. Both take a handle, a buffer and a size, 3 words
// each, so their slots are what keeps them apart.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetVertexShaderDeclaration)) ==
              D3d8Interface::Device8::GetVertexShaderDeclaration);
static_assert(
    ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetVertexShaderDeclaration)>::value ==
    D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetVertexShaderDeclaration]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetVertexShaderFunction)) ==
              D3d8Interface::Device8::GetVertexShaderFunction);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetVertexShaderFunction)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetVertexShaderFunction]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, SetStreamSource)) ==
              D3d8Interface::Device8::SetStreamSource);
// Three words: stream number, buffer and stride. Direct3D 9 adds an offset and has four.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::SetStreamSource)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::SetStreamSource]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetStreamSource)) ==
              D3d8Interface::Device8::GetStreamSource);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetStreamSource)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetStreamSource]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, SetIndices)) ==
              D3d8Interface::Device8::SetIndices);
// Two words, the index buffer and the base vertex that is added to its indices; this is the value
// DrawIndexedPrimitive does without.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::SetIndices)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::SetIndices]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetIndices)) ==
              D3d8Interface::Device8::GetIndices);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetIndices)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetIndices]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, CreatePixelShader)) ==
              D3d8Interface::Device8::CreatePixelShader);
// Two words, function and handle. Unlike a vertex shader it has no declaration and no usage, which
// accounts for the difference from 4.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::CreatePixelShader)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::CreatePixelShader]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, SetPixelShader)) ==
              D3d8Interface::Device8::SetPixelShader);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::SetPixelShader)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::SetPixelShader]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetPixelShader)) ==
              D3d8Interface::Device8::GetPixelShader);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetPixelShader)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetPixelShader]);
// Slot 90, the last of the pixel shader's create, set, get and delete, in the same order as the
// vertex shader's at 75 to 78.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, DeletePixelShader)) ==
              D3d8Interface::Device8::DeletePixelShader);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::DeletePixelShader)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::DeletePixelShader]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, SetPixelShaderConstant)) ==
              D3d8Interface::Device8::SetPixelShaderConstant);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::SetPixelShaderConstant)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::SetPixelShaderConstant]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetPixelShaderConstant)) ==
              D3d8Interface::Device8::GetPixelShaderConstant);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetPixelShaderConstant)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetPixelShaderConstant]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, GetPixelShaderFunction)) ==
              D3d8Interface::Device8::GetPixelShaderFunction);
// Three words as for the vertex shader's function, but there is no matching declaration getter, so
// this group is one method shorter.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::GetPixelShaderFunction)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::GetPixelShaderFunction]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, DrawRectPatch)) ==
              D3d8Interface::Device8::DrawRectPatch);
// Three words: the patch handle, a pointer to the segment counts and a pointer to the patch's
// description.
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::DrawRectPatch)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::DrawRectPatch]);
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, DrawTriPatch)) ==
              D3d8Interface::Device8::DrawTriPatch);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::DrawTriPatch)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::DrawTriPatch]);
// Slot 96, the last, which agrees with the total of 97. A later edit that drops a constant in the
// middle would show as a mismatch from that method on.
static_assert(Slot(offsetof(IDirect3DDevice8Vtbl, DeletePatch)) ==
              D3d8Interface::Device8::DeletePatch);
static_assert(ArgumentCount<decltype(IDirect3DDevice8Vtbl::DeletePatch)>::value ==
              D3d8Interface::Device8::kArguments[D3d8Interface::Device8::DeletePatch]);

// Nineteen methods. The table is flat: those inherited from IUnknown, then the resource and base
// texture interfaces, and last the texture's own, without any inner table to step through.
static_assert(SlotCount<IDirect3DTexture8Vtbl>() == D3d8Interface::Texture8::kSlotCount);
static_assert(Slot(offsetof(IDirect3DTexture8Vtbl, QueryInterface)) ==
              D3d8Interface::Texture8::QueryInterface);
static_assert(ArgumentCount<decltype(IDirect3DTexture8Vtbl::QueryInterface)>::value ==
              D3d8Interface::Texture8::kArguments[D3d8Interface::Texture8::QueryInterface]);
static_assert(Slot(offsetof(IDirect3DTexture8Vtbl, AddRef)) == D3d8Interface::Texture8::AddRef);
static_assert(ArgumentCount<decltype(IDirect3DTexture8Vtbl::AddRef)>::value ==
              D3d8Interface::Texture8::kArguments[D3d8Interface::Texture8::AddRef]);
static_assert(Slot(offsetof(IDirect3DTexture8Vtbl, Release)) == D3d8Interface::Texture8::Release);
static_assert(ArgumentCount<decltype(IDirect3DTexture8Vtbl::Release)>::value ==
              D3d8Interface::Texture8::kArguments[D3d8Interface::Texture8::Release]);
// Slot 3 opens the part shared by all resources, which runs to GetType at 10.
static_assert(Slot(offsetof(IDirect3DTexture8Vtbl, GetDevice)) ==
              D3d8Interface::Texture8::GetDevice);
// One word, the place for the device. COM's rules make this a new reference, so a caller who drops
// it keeps the device alive.
static_assert(ArgumentCount<decltype(IDirect3DTexture8Vtbl::GetDevice)>::value ==
              D3d8Interface::Texture8::kArguments[D3d8Interface::Texture8::GetDevice]);
static_assert(Slot(offsetof(IDirect3DTexture8Vtbl, SetPrivateData)) ==
              D3d8Interface::Texture8::SetPrivateData);
// Four words: the identifier, data, size and flags. The identifier is a GUID passed by reference,
// so it is one word and not the four that its 16 bytes would fill.
static_assert(ArgumentCount<decltype(IDirect3DTexture8Vtbl::SetPrivateData)>::value ==
              D3d8Interface::Texture8::kArguments[D3d8Interface::Texture8::SetPrivateData]);
static_assert(Slot(offsetof(IDirect3DTexture8Vtbl, GetPrivateData)) ==
              D3d8Interface::Texture8::GetPrivateData);
// One fewer than the setter, as reading takes no flags: 3.
static_assert(ArgumentCount<decltype(IDirect3DTexture8Vtbl::GetPrivateData)>::value ==
              D3d8Interface::Texture8::kArguments[D3d8Interface::Texture8::GetPrivateData]);
static_assert(Slot(offsetof(IDirect3DTexture8Vtbl, FreePrivateData)) ==
              D3d8Interface::Texture8::FreePrivateData);
static_assert(ArgumentCount<decltype(IDirect3DTexture8Vtbl::FreePrivateData)>::value ==
              D3d8Interface::Texture8::kArguments[D3d8Interface::Texture8::FreePrivateData]);
static_assert(Slot(offsetof(IDirect3DTexture8Vtbl, SetPriority)) ==
              D3d8Interface::Texture8::SetPriority);
// One word, and the old priority is the return value; the getter therefore needs no arguments at
// all.
static_assert(ArgumentCount<decltype(IDirect3DTexture8Vtbl::SetPriority)>::value ==
              D3d8Interface::Texture8::kArguments[D3d8Interface::Texture8::SetPriority]);
static_assert(Slot(offsetof(IDirect3DTexture8Vtbl, GetPriority)) ==
              D3d8Interface::Texture8::GetPriority);
static_assert(ArgumentCount<decltype(IDirect3DTexture8Vtbl::GetPriority)>::value ==
              D3d8Interface::Texture8::kArguments[D3d8Interface::Texture8::GetPriority]);
// Slot 9, between the priority methods and GetType. PreLoad and GetType both take nothing, so an
// exchange would not disturb the stack.
static_assert(Slot(offsetof(IDirect3DTexture8Vtbl, PreLoad)) == D3d8Interface::Texture8::PreLoad);
static_assert(ArgumentCount<decltype(IDirect3DTexture8Vtbl::PreLoad)>::value ==
              D3d8Interface::Texture8::kArguments[D3d8Interface::Texture8::PreLoad]);
static_assert(Slot(offsetof(IDirect3DTexture8Vtbl, GetType)) == D3d8Interface::Texture8::GetType);
static_assert(ArgumentCount<decltype(IDirect3DTexture8Vtbl::GetType)>::value ==
              D3d8Interface::Texture8::kArguments[D3d8Interface::Texture8::GetType]);
// Slots 11 to 13 come from the base texture interface: SetLOD, GetLOD and GetLevelCount. Cube and
// volume textures have the same methods at these places.
static_assert(Slot(offsetof(IDirect3DTexture8Vtbl, SetLOD)) == D3d8Interface::Texture8::SetLOD);
static_assert(ArgumentCount<decltype(IDirect3DTexture8Vtbl::SetLOD)>::value ==
              D3d8Interface::Texture8::kArguments[D3d8Interface::Texture8::SetLOD]);
static_assert(Slot(offsetof(IDirect3DTexture8Vtbl, GetLOD)) == D3d8Interface::Texture8::GetLOD);
static_assert(ArgumentCount<decltype(IDirect3DTexture8Vtbl::GetLOD)>::value ==
              D3d8Interface::Texture8::kArguments[D3d8Interface::Texture8::GetLOD]);
static_assert(Slot(offsetof(IDirect3DTexture8Vtbl, GetLevelCount)) ==
              D3d8Interface::Texture8::GetLevelCount);
static_assert(ArgumentCount<decltype(IDirect3DTexture8Vtbl::GetLevelCount)>::value ==
              D3d8Interface::Texture8::kArguments[D3d8Interface::Texture8::GetLevelCount]);
static_assert(Slot(offsetof(IDirect3DTexture8Vtbl, GetLevelDesc)) ==
              D3d8Interface::Texture8::GetLevelDesc);
// Two words, level and the description to fill.
static_assert(ArgumentCount<decltype(IDirect3DTexture8Vtbl::GetLevelDesc)>::value ==
              D3d8Interface::Texture8::kArguments[D3d8Interface::Texture8::GetLevelDesc]);
// Slot 15 hands out a surface object for one level, while LockRect at 16 reaches the level's
// memory directly.
static_assert(Slot(offsetof(IDirect3DTexture8Vtbl, GetSurfaceLevel)) ==
              D3d8Interface::Texture8::GetSurfaceLevel);
static_assert(ArgumentCount<decltype(IDirect3DTexture8Vtbl::GetSurfaceLevel)>::value ==
              D3d8Interface::Texture8::kArguments[D3d8Interface::Texture8::GetSurfaceLevel]);
static_assert(Slot(offsetof(IDirect3DTexture8Vtbl, LockRect)) == D3d8Interface::Texture8::LockRect);
// Four words: level, the locked rectangle to fill, the area wanted and flags. A null area stands
// for the whole level but is still passed.
static_assert(ArgumentCount<decltype(IDirect3DTexture8Vtbl::LockRect)>::value ==
              D3d8Interface::Texture8::kArguments[D3d8Interface::Texture8::LockRect]);
static_assert(Slot(offsetof(IDirect3DTexture8Vtbl, UnlockRect)) ==
              D3d8Interface::Texture8::UnlockRect);
// One word, the level; it has to be the level given to LockRect, as there is no other link between
// the two calls.
static_assert(ArgumentCount<decltype(IDirect3DTexture8Vtbl::UnlockRect)>::value ==
              D3d8Interface::Texture8::kArguments[D3d8Interface::Texture8::UnlockRect]);
// Slot 18, the last, which agrees with the total of 19.
static_assert(Slot(offsetof(IDirect3DTexture8Vtbl, AddDirtyRect)) ==
              D3d8Interface::Texture8::AddDirtyRect);
static_assert(ArgumentCount<decltype(IDirect3DTexture8Vtbl::AddDirtyRect)>::value ==
              D3d8Interface::Texture8::kArguments[D3d8Interface::Texture8::AddDirtyRect]);

// The values handed to the device's methods.
namespace {
namespace D3 = D3d8Interface;
// Enumerators of two enum types compared through their values.
constexpr bool Same(uint32_t ours, uint32_t theirs) { return ours == theirs; }
}  // namespace
// A render state's number is a plain DWORD to the device, so a wrong one would not fail to compile
// where it is used; it would set another state. These checks are where that shows. ZEnable is 7.
static_assert(Same(D3::RenderState::ZEnable, D3DRS_ZENABLE));
static_assert(Same(D3::RenderState::ZWriteEnable, D3DRS_ZWRITEENABLE));
static_assert(Same(D3::RenderState::AlphaTestEnable, D3DRS_ALPHATESTENABLE));
// 19 for the source factor and 20 for the destination. They take effect only while
// AlphaBlendEnable, number 27, is on.
static_assert(Same(D3::RenderState::SrcBlend, D3DRS_SRCBLEND));
static_assert(Same(D3::RenderState::DestBlend, D3DRS_DESTBLEND));
static_assert(Same(D3::RenderState::CullMode, D3DRS_CULLMODE));
static_assert(Same(D3::RenderState::AlphaBlendEnable, D3DRS_ALPHABLENDENABLE));
static_assert(Same(D3::RenderState::FogEnable, D3DRS_FOGENABLE));
static_assert(Same(D3::RenderState::SpecularEnable, D3DRS_SPECULARENABLE));
// State 60 holds the one constant colour that the TFactor argument below reads.
static_assert(Same(D3::RenderState::TextureFactor, D3DRS_TEXTUREFACTOR));
// 137: the lighting states lie far from the older ones, which stop well below, so the numbers
// cannot be filled in by counting.
static_assert(Same(D3::RenderState::Lighting, D3DRS_LIGHTING));
static_assert(Same(D3::RenderState::Ambient, D3DRS_AMBIENT));
static_assert(Same(D3::RenderState::ColorVertex, D3DRS_COLORVERTEX));
// This state and the next take a MaterialSource value, such as Color1, the vertex's diffuse
// colour.
static_assert(Same(D3::RenderState::DiffuseMaterialSource, D3DRS_DIFFUSEMATERIALSOURCE));
static_assert(Same(D3::RenderState::AmbientMaterialSource, D3DRS_AMBIENTMATERIALSOURCE));
// The six stage states used here are numbered 1 to 6 in the order listed: operation, first and
// second argument for colour, then the same for alpha.
static_assert(Same(D3::TextureStageState::ColorOp, D3DTSS_COLOROP));
static_assert(Same(D3::TextureStageState::ColorArg1, D3DTSS_COLORARG1));
static_assert(Same(D3::TextureStageState::ColorArg2, D3DTSS_COLORARG2));
static_assert(Same(D3::TextureStageState::AlphaOp, D3DTSS_ALPHAOP));
static_assert(Same(D3::TextureStageState::AlphaArg1, D3DTSS_ALPHAARG1));
static_assert(Same(D3::TextureStageState::AlphaArg2, D3DTSS_ALPHAARG2));
// Disable is 1, not 0, and as a colour operation it ends the chain of stages at that stage.
static_assert(Same(D3::TextureOp::Disable, D3DTOP_DISABLE));
static_assert(Same(D3::TextureOp::SelectArg1, D3DTOP_SELECTARG1));
// Modulate is 4, not 3: SelectArg2 lies between it and SelectArg1.
static_assert(Same(D3::TextureOp::Modulate, D3DTOP_MODULATE));
// The arguments start from 0, unlike the operations, so a zeroed argument means Diffuse.
static_assert(Same(D3::TextureArg::Diffuse, D3DTA_DIFFUSE));
static_assert(Same(D3::TextureArg::Current, D3DTA_CURRENT));
static_assert(Same(D3::TextureArg::Texture, D3DTA_TEXTURE));
static_assert(Same(D3::TextureArg::TFactor, D3DTA_TFACTOR));
// None is 1 as well; 0 is not a cull mode.
static_assert(Same(D3::Cull::None, D3DCULL_NONE));
static_assert(Same(D3::Blend::Zero, D3DBLEND_ZERO));
static_assert(Same(D3::Blend::One, D3DBLEND_ONE));
// 5, with its inverse at 6: together as source and destination factors they give ordinary
// transparency.
static_assert(Same(D3::Blend::SrcAlpha, D3DBLEND_SRCALPHA));
static_assert(Same(D3::Blend::InvSrcAlpha, D3DBLEND_INVSRCALPHA));
static_assert(Same(D3::Blend::DestColor, D3DBLEND_DESTCOLOR));
static_assert(Same(D3::MaterialSource::Color1, D3DMCS_COLOR1));
static_assert(Same(D3::LightType::Point, D3DLIGHT_POINT));
// 3, since the spot light takes 2.
static_assert(Same(D3::LightType::Directional, D3DLIGHT_DIRECTIONAL));
static_assert(Same(D3::Primitive::TriangleList, D3DPT_TRIANGLELIST));
// 6, with the strip at 5. A list uses three vertices per triangle, a fan one more than its
// triangles plus the first, so four triangles need 12 or 6.
static_assert(Same(D3::Primitive::TriangleFan, D3DPT_TRIANGLEFAN));
// View is 2 and Projection 3; the world matrix is not in this run but starts at 256.
static_assert(Same(D3::Transform::View, D3DTS_VIEW));
static_assert(Same(D3::Transform::Projection, D3DTS_PROJECTION));
static_assert(Same(D3::Format::A8R8G8B8, D3DFMT_A8R8G8B8));
static_assert(Same(D3::Pool::Managed, D3DPOOL_MANAGED));
// The vertex format codes are combined with bitwise or: Xyz, Normal and Tex1 are 0x002, 0x010 and
// 0x100, so 0x112 together, a vertex of 32 bytes.
static_assert(Same(D3::Fvf::Xyz, D3DFVF_XYZ));
// Stands for a position already in screen space, with four floats. It replaces Xyz and is not
// combined with it.
static_assert(Same(D3::Fvf::XyzRhw, D3DFVF_XYZRHW));
static_assert(Same(D3::Fvf::Normal, D3DFVF_NORMAL));
static_assert(Same(D3::Fvf::Diffuse, D3DFVF_DIFFUSE));
static_assert(Same(D3::Fvf::Tex1, D3DFVF_TEX1));
// Target is bit 1 and ZBuffer bit 2, so clearing both passes 3 as the flags word of Clear.
static_assert(Same(D3::Clear::Target, D3DCLEAR_TARGET));
static_assert(Same(D3::Clear::ZBuffer, D3DCLEAR_ZBUFFER));
