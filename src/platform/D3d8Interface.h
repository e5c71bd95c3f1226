// The slot numbers of the Direct3D 8 interfaces the loader and the stand-in meet: each
// interface's methods counted from 0 in the order mingw's d3d8.h declares them, which is the
// order of the real function tables, and the words each method takes (a stdcall method removes
// exactly those). The win32 build checks every number against that header
// (win32/D3d8Layout.cpp); the rest of the loader never includes it.
#pragma once

#include <cstdint>

namespace D3d8Interface {

// Method results the loader and the stand-in tell apart.
constexpr int32_t kOk = 0;                                             // D3D_OK
constexpr int32_t kNoInterface = static_cast<int32_t>(0x80004002);     // E_NOINTERFACE
constexpr int32_t kFail = static_cast<int32_t>(0x80004005);            // E_FAIL
constexpr int32_t kDeviceLost = static_cast<int32_t>(0x88760868);      // D3DERR_DEVICELOST
constexpr int32_t kDeviceNotReset = static_cast<int32_t>(0x88760869);  // D3DERR_DEVICENOTRESET
constexpr int32_t kInvalidCall = static_cast<int32_t>(0x8876086C);     // D3DERR_INVALIDCALL
constexpr bool Failed(int32_t result) { return result < 0; }

// IDirect3D8, the object Direct3DCreate8 answers.
namespace Direct3D8 {
enum : uint32_t {
    QueryInterface = 0,
    AddRef = 1,
    Release = 2,
    RegisterSoftwareDevice = 3,
    GetAdapterCount = 4,
    GetAdapterIdentifier = 5,
    GetAdapterModeCount = 6,
    EnumAdapterModes = 7,
    GetAdapterDisplayMode = 8,
    CheckDeviceType = 9,
    CheckDeviceFormat = 10,
    CheckDeviceMultiSampleType = 11,
    CheckDepthStencilMatch = 12,
    GetDeviceCaps = 13,
    GetAdapterMonitor = 14,
    CreateDevice = 15,
};
constexpr uint32_t kSlotCount = 16;
// How many words each method takes after its object, slot by slot.
constexpr uint8_t kArguments[kSlotCount] = {2, 0, 0, 1, 0, 3, 1, 3, 2, 5, 6, 5, 5, 3, 1, 6};
}  // namespace Direct3D8

// IDirect3DDevice8.
namespace Device8 {
enum : uint32_t {
    QueryInterface = 0,
    AddRef = 1,
    Release = 2,
    TestCooperativeLevel = 3,
    GetAvailableTextureMem = 4,
    ResourceManagerDiscardBytes = 5,
    GetDirect3D = 6,
    GetDeviceCaps = 7,
    GetDisplayMode = 8,
    GetCreationParameters = 9,
    SetCursorProperties = 10,
    SetCursorPosition = 11,
    ShowCursor = 12,
    CreateAdditionalSwapChain = 13,
    Reset = 14,
    Present = 15,
    GetBackBuffer = 16,
    GetRasterStatus = 17,
    SetGammaRamp = 18,
    GetGammaRamp = 19,
    CreateTexture = 20,
    CreateVolumeTexture = 21,
    CreateCubeTexture = 22,
    CreateVertexBuffer = 23,
    CreateIndexBuffer = 24,
    CreateRenderTarget = 25,
    CreateDepthStencilSurface = 26,
    CreateImageSurface = 27,
    CopyRects = 28,
    UpdateTexture = 29,
    GetFrontBuffer = 30,
    SetRenderTarget = 31,
    GetRenderTarget = 32,
    GetDepthStencilSurface = 33,
    BeginScene = 34,
    EndScene = 35,
    Clear = 36,
    SetTransform = 37,
    GetTransform = 38,
    MultiplyTransform = 39,
    SetViewport = 40,
    GetViewport = 41,
    SetMaterial = 42,
    GetMaterial = 43,
    SetLight = 44,
    GetLight = 45,
    LightEnable = 46,
    GetLightEnable = 47,
    SetClipPlane = 48,
    GetClipPlane = 49,
    SetRenderState = 50,
    GetRenderState = 51,
    BeginStateBlock = 52,
    EndStateBlock = 53,
    ApplyStateBlock = 54,
    CaptureStateBlock = 55,
    DeleteStateBlock = 56,
    CreateStateBlock = 57,
    SetClipStatus = 58,
    GetClipStatus = 59,
    GetTexture = 60,
    SetTexture = 61,
    GetTextureStageState = 62,
    SetTextureStageState = 63,
    ValidateDevice = 64,
    GetInfo = 65,
    SetPaletteEntries = 66,
    GetPaletteEntries = 67,
    SetCurrentTexturePalette = 68,
    GetCurrentTexturePalette = 69,
    DrawPrimitive = 70,
    DrawIndexedPrimitive = 71,
    DrawPrimitiveUP = 72,
    DrawIndexedPrimitiveUP = 73,
    ProcessVertices = 74,
    CreateVertexShader = 75,
    SetVertexShader = 76,
    GetVertexShader = 77,
    DeleteVertexShader = 78,
    SetVertexShaderConstant = 79,
    GetVertexShaderConstant = 80,
    GetVertexShaderDeclaration = 81,
    GetVertexShaderFunction = 82,
    SetStreamSource = 83,
    GetStreamSource = 84,
    SetIndices = 85,
    GetIndices = 86,
    CreatePixelShader = 87,
    SetPixelShader = 88,
    GetPixelShader = 89,
    DeletePixelShader = 90,
    SetPixelShaderConstant = 91,
    GetPixelShaderConstant = 92,
    GetPixelShaderFunction = 93,
    DrawRectPatch = 94,
    DrawTriPatch = 95,
    DeletePatch = 96,
};
constexpr uint32_t kSlotCount = 97;
// How many words each method takes after its object, slot by slot.
constexpr uint8_t kArguments[kSlotCount] = {
    2, 0, 0, 0, 0, 1, 1, 1, 1, 1, 3, 3, 1, 2, 1, 4, 3, 1, 2, 1, 7, 8, 6, 5, 5,
    6, 5, 4, 5, 2, 1, 2, 1, 1, 0, 0, 6, 2, 2, 2, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2,
    2, 2, 0, 1, 1, 1, 1, 2, 1, 1, 2, 2, 3, 3, 1, 3, 2, 2, 1, 1, 3, 5, 4, 8, 5,
    4, 1, 1, 1, 3, 3, 3, 3, 3, 3, 2, 2, 2, 1, 1, 1, 3, 3, 3, 3, 3, 1};
}  // namespace Device8

// IDirect3DTexture8 (its first slots are those of IDirect3DBaseTexture8).
namespace Texture8 {
enum : uint32_t {
    QueryInterface = 0,
    AddRef = 1,
    Release = 2,
    GetDevice = 3,
    SetPrivateData = 4,
    GetPrivateData = 5,
    FreePrivateData = 6,
    SetPriority = 7,
    GetPriority = 8,
    PreLoad = 9,
    GetType = 10,
    SetLOD = 11,
    GetLOD = 12,
    GetLevelCount = 13,
    GetLevelDesc = 14,
    GetSurfaceLevel = 15,
    LockRect = 16,
    UnlockRect = 17,
    AddDirtyRect = 18,
};
constexpr uint32_t kSlotCount = 19;
// How many words each method takes after its object, slot by slot.
constexpr uint8_t kArguments[kSlotCount] = {2, 0, 0, 1, 4, 3, 1, 1, 0, 0,
                                            0, 1, 0, 0, 2, 2, 4, 1, 1};
}  // namespace Texture8

}  // namespace D3d8Interface
