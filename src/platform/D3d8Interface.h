// The slot numbers of the Direct3D 8 interfaces the loader and the stand-in meet: each
// interface's methods counted from 0 in the order mingw's d3d8.h declares them, which is the
// order of the real function tables, and the words each method takes (a stdcall method removes
// exactly those). The win32 build checks every number against that header
// (win32/D3d8Layout.cpp), and so the values the loader hands the device's methods (states,
// their settings, vertex formats) that follow the tables; the rest of the loader never includes
// that header.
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

// The values the loader hands the device's methods, each named as d3d8.h names it.
// D3DRENDERSTATETYPE.
namespace RenderState {
enum : uint32_t {
    ZEnable = 7,
    ZWriteEnable = 14,
    AlphaTestEnable = 15,
    SrcBlend = 19,
    DestBlend = 20,
    CullMode = 22,
    AlphaBlendEnable = 27,
    FogEnable = 28,
    SpecularEnable = 29,
    TextureFactor = 60,
    Lighting = 137,
    Ambient = 139,
    ColorVertex = 141,
    DiffuseMaterialSource = 145,
    AmbientMaterialSource = 147,
};
}  // namespace RenderState

// D3DTEXTURESTAGESTATETYPE.
namespace TextureStageState {
enum : uint32_t {
    ColorOp = 1,
    ColorArg1 = 2,
    ColorArg2 = 3,
    AlphaOp = 4,
    AlphaArg1 = 5,
    AlphaArg2 = 6,
};
}  // namespace TextureStageState

// D3DTEXTUREOP.
namespace TextureOp {
enum : uint32_t { Disable = 1, SelectArg1 = 2, Modulate = 4 };
}  // namespace TextureOp

// D3DTA_*: a texture stage's argument.
namespace TextureArg {
enum : uint32_t { Diffuse = 0, Current = 1, Texture = 2, TFactor = 3 };
}  // namespace TextureArg

// D3DCULL.
namespace Cull {
enum : uint32_t { None = 1 };
}  // namespace Cull

// D3DBLEND.
namespace Blend {
enum : uint32_t { Zero = 1, One = 2, SrcAlpha = 5, InvSrcAlpha = 6, DestColor = 9 };
}  // namespace Blend

// D3DMATERIALCOLORSOURCE.
namespace MaterialSource {
enum : uint32_t { Color1 = 1 };
}  // namespace MaterialSource

// D3DLIGHTTYPE.
namespace LightType {
enum : uint32_t { Point = 1, Directional = 3 };
}  // namespace LightType

// D3DPRIMITIVETYPE.
namespace Primitive {
enum : uint32_t { TriangleList = 4, TriangleFan = 6 };
}  // namespace Primitive

// D3DTRANSFORMSTATETYPE.
namespace Transform {
enum : uint32_t { View = 2, Projection = 3 };
}  // namespace Transform

// D3DFORMAT and D3DPOOL.
namespace Format {
enum : uint32_t { A8R8G8B8 = 21 };
}  // namespace Format
namespace Pool {
enum : uint32_t { Managed = 1 };
}  // namespace Pool

// D3DFVF_*: the parts of a flexible vertex format.
namespace Fvf {
enum : uint32_t { Xyz = 0x002, XyzRhw = 0x004, Normal = 0x010, Diffuse = 0x040, Tex1 = 0x100 };
}  // namespace Fvf

// D3DCLEAR_*: what Clear clears.
namespace Clear {
enum : uint32_t { Target = 1, ZBuffer = 2 };
}  // namespace Clear

}  // namespace D3d8Interface
