// The game's Direct3D 8 calls, in the order a Direct3D 8 game makes them.
#include "GameRenderer.h"

#include "standin/direct3d/Direct3D.h"
#include "standin/render/FontRoutines.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/stage/GameStateRoutines.h"
#include "standin/world/hud/Hud.h"
#include "standin/world/scene/WorldPicture.h"
#include "standin/render/RenderRoutines.h"
#include "standin/render/Renderer2D.h"

namespace Standin {

namespace {

namespace D3d8 = D3d8Interface;
namespace Direct3D8 = D3d8Interface::Direct3D8;
namespace Device8 = D3d8Interface::Device8;

// D3DPRESENT_PARAMETERS of Direct3D 8: 13 words.
struct PresentParameters {
    uint32_t backBufferWidth = 640;
    uint32_t backBufferHeight = 480;
    uint32_t backBufferFormat = 22;  // D3DFMT_X8R8G8B8
    uint32_t backBufferCount = 1;
    uint32_t multiSampleType = 0;
    uint32_t swapEffect = 1;  // D3DSWAPEFFECT_DISCARD
    void* deviceWindow = nullptr;
    // A windowed device needs refreshRate and presentationInterval to stay 0.
    uint32_t windowed = 1;
    // Has the device make its own depth buffer, in the format of the next field.
    uint32_t enableAutoDepthStencil = 1;
    uint32_t autoDepthStencilFormat = 80;  // D3DFMT_D16
    uint32_t flags = 0;
    uint32_t refreshRate = 0;
    uint32_t presentationInterval = 0;
};
// Thirteen words only where a pointer takes four bytes, as in the game's 32-bit process.
static_assert(sizeof(PresentParameters) == 52);

// Shared by CreateDevice and both resets, so a reset asks for the same back buffer the device was
// made with.
PresentParameters parameters;

// D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1: a screen-space vertex with colour and one
// texture coordinate pair.
constexpr uint32_t kVertexFormat = 0x004 | 0x040 | 0x100;
// The fields follow the order Direct3D sets for this format: position with rhw, then colour, then
// texture coordinates. The size is also the stride given to the draws.
struct Vertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(Vertex) == 28);

// Corners in pixels of the 640 x 480 back buffer: red at the top, green at the right, blue at the
// left. They run clockwise on screen, which Direct3D's default culling keeps.
constexpr Vertex kTriangle[3] = {
    {320.0f, 80.0f, 0.5f, 1.0f, 0xFFFF0000u, 0.5f, 0.0f},
    {520.0f, 400.0f, 0.5f, 1.0f, 0xFF00FF00u, 1.0f, 1.0f},
    {120.0f, 400.0f, 0.5f, 1.0f, 0xFF0000FFu, 0.0f, 1.0f},
};

constexpr uint32_t kClearTarget = 1;  // D3DCLEAR_TARGET
// What the menu hands its elements' draws in EDX.
constexpr uint32_t kElementDrawPass = 0x20;
constexpr uint32_t kDefaultAdapter = 0;
constexpr uint32_t kHardwareDevice = 1;       // D3DDEVTYPE_HAL
constexpr uint32_t kSoftwareVertices = 0x20;  // D3DCREATE_SOFTWARE_VERTEXPROCESSING

}  // namespace

// Clears device_ first, so a call that makes no device leaves it null and the frame methods answer
// NoDevice. A device held before is forgotten, not released.
int32_t GameRenderer::CreateDevice() {
    device_ = nullptr;
    return Direct3D::Invoke<int32_t>(direct3d_, Direct3D8::CreateDevice, kDefaultAdapter,
                                     kHardwareDevice, static_cast<void*>(nullptr),
                                     kSoftwareVertices, static_cast<void*>(&parameters), &device_);
}

// A frame made with device calls alone, without the game's render routines; PlayFrame is the one
// that goes through those. The results of the drawing calls are not looked at, so Drawn means that
// they were made.
GameRenderer::Frame GameRenderer::DrawFrame(void* texture) {
    if (device_ == nullptr) return Frame::NoDevice;
    // Asked before any drawing. A lost device cannot be reset yet; once it reports that it is not
    // reset, it can be.
    const int32_t state = Direct3D::Invoke<int32_t>(device_, Device8::TestCooperativeLevel);
    if (state == D3d8::kDeviceLost) return Frame::Lost;
    if (state == D3d8::kDeviceNotReset) {
        // A frame that resets the device draws nothing, even on success; drawing resumes with the
        // next call.
        const int32_t reset =
            Direct3D::Invoke<int32_t>(device_, Device8::Reset, static_cast<void*>(&parameters));
        return D3d8::Failed(reset) ? Frame::ResetFailed : Frame::Reset;
    }
    // Clears the colour to opaque black. Only the target flag is passed, so the depth and stencil
    // values at the end have no effect.
    Direct3D::Invoke<int32_t>(device_, Device8::Clear, 0u, static_cast<const void*>(nullptr),
                              kClearTarget, 0xFF000000u, 1.0f, 0u);
    Direct3D::Invoke<int32_t>(device_, Device8::BeginScene);
    // Direct3D 8 takes a vertex format code here in place of a shader handle. DrawPrimitiveUP
    // reads the vertices from plain memory by it.
    Direct3D::Invoke<int32_t>(device_, Device8::SetVertexShader, kVertexFormat);
    Direct3D::Invoke<int32_t>(device_, Device8::SetTexture, 0u, texture);
    Direct3D::Invoke<int32_t>(device_, Device8::DrawPrimitiveUP, Direct3D::kTriangleList, 1u,
                              static_cast<const void*>(kTriangle),
                              static_cast<uint32_t>(sizeof(Vertex)));
    Direct3D::Invoke<int32_t>(device_, Device8::EndScene);
    Direct3D::Invoke<int32_t>(device_, Device8::Present, static_cast<const void*>(nullptr),
                              static_cast<const void*>(nullptr), static_cast<void*>(nullptr),
                              static_cast<const void*>(nullptr));
    return Frame::Drawn;
}

// Draws in the order level, heads-up display, game state, menu, elements, state again, 2D phase,
// with the triangle before them all. Begin and present are called at their addresses in the image,
// so whatever stands there takes part in the frame.
GameRenderer::Frame GameRenderer::PlayFrame(const GameImage& image, void* menu,
                                            const std::vector<void*>& elements) {
    Renderer::Record* renderer = Renderer::Current(image);
    if (device_ == nullptr || renderer == nullptr) return Frame::NoDevice;
    const auto begin = reinterpret_cast<RenderBeginRoutine>(image.Address(kRenderBeginAddress));
    const auto present =
        reinterpret_cast<RenderPresentRoutine>(image.Address(kRenderPresentAddress));
    const int32_t state = Direct3D::Invoke<int32_t>(device_, Device8::TestCooperativeLevel);
    if (state == D3d8::kDeviceNotReset) {
        const int32_t reset =
            Direct3D::Invoke<int32_t>(device_, Device8::Reset, static_cast<void*>(&parameters));
        if (D3d8::Failed(reset)) return Frame::ResetFailed;
        // Only after a reset that worked; a failed one leaves the flag as it was for the next try.
        renderer->lost = 0;
        return Frame::Reset;
    }
    if (state == D3d8::kDeviceLost) {
        // The flag is set before present is called, so the routine already sees the device as
        // lost. This path skips begin and all drawing.
        renderer->lost = 1;
        present(renderer, 0);
        return Frame::Lost;
    }
    // A begin that answers 0 ends the frame here, without a present.
    if (begin(renderer) == 0) return Frame::NoDevice;
    Direct3D::Invoke<int32_t>(device_, Device8::SetVertexShader, kVertexFormat);
    // Unbinds what an earlier draw may have left in stage 0, so that the triangle shows its plain
    // colours.
    Direct3D::Invoke<int32_t>(device_, Device8::SetTexture, 0u, static_cast<void*>(nullptr));
    Direct3D::Invoke<int32_t>(device_, Device8::DrawPrimitiveUP, Direct3D::kTriangleList, 1u,
                              static_cast<const void*>(kTriangle),
                              static_cast<uint32_t>(sizeof(Vertex)));
    // The level, seen through the camera.
    WorldPicture::Draw(image, device_);
    Hud::Draw(image, device_);
    // The game state draws itself, through its function table as it stands.
    GameState::Draw();
    // A null menu skips the decorations only; the elements below are still drawn.
    if (menu != nullptr) {
        reinterpret_cast<DrawDecorationsRoutine>(image.Address(kMenuDrawDecorationsAddress))(
            menu, 0);
    }
    // Each element drawn through slot 0 of its function table, as the game's menu does.
    using ElementDraw = void(__attribute__((fastcall))*)(void* element, uint32_t edx);
    // An element's first word points to its function table. The slot is read at each draw, so a
    // replaced entry takes effect at once. Fastcall puts the element in ECX and the pass in EDX;
    // no element may be null.
    for (void* element : elements) {
        reinterpret_cast<ElementDraw>((*static_cast<void***>(element))[0])(element,
                                                                           kElementDrawPass);
    }
    GameState::Third();
    // Last before present, so the 2D work lands on top of the finished picture and still belongs
    // to this frame.
    TwoDPhase::Run(image, renderer);
    present(renderer, 0);
    return Frame::Drawn;
}

// Answers the reference count that Release returns, or 0 without a device. device_ keeps its
// value, so after the last reference goes, CreateDevice has to come before another frame.
uint32_t GameRenderer::ReleaseDevice() {
    return device_ == nullptr ? 0 : Direct3D::Invoke<uint32_t>(device_, Device8::Release);
}

// Also answers the count left. A living device holds a reference to its Direct3D object, so the
// count reaches 0 only once the device is gone.
uint32_t GameRenderer::ReleaseDirect3D() {
    return Direct3D::Invoke<uint32_t>(direct3d_, Direct3D8::Release);
}

}  // namespace Standin
