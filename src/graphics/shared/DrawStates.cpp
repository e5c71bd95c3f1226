// The saved device states of a 2-D draw.
#include "DrawStates.h"

#include <iterator>
#include <utility>

#include "platform/D3d8Interface.h"
#include "DeviceCalls.h"

namespace DrawStates {

namespace {

namespace Device8 = D3d8Interface::Device8;
using DeviceCalls::Invoke;

namespace RenderState = D3d8Interface::RenderState;
namespace Stage = D3d8Interface::TextureStageState;
namespace Arg = D3d8Interface::TextureArg;
namespace Blend = D3d8Interface::Blend;

// The render states kept.
constexpr uint32_t kRenderStates[] = {
    RenderState::ZEnable,          RenderState::ZWriteEnable, RenderState::AlphaTestEnable,
    RenderState::SrcBlend,         RenderState::DestBlend,    RenderState::CullMode,
    RenderState::AlphaBlendEnable, RenderState::FogEnable,    RenderState::Lighting};
// Stage 0's states kept: ColorOp to AlphaArg2, numbered one after the other.
constexpr uint32_t kStageStates = Stage::AlphaArg2 - Stage::ColorOp + 1;

}  // namespace

// Invoke checks nothing itself, so this has to pass before a Saved is made or SetStage is called.
// The list also holds two methods that nothing here calls, SetVertexShader and DrawPrimitiveUP,
// for the draw that the caller makes.
bool HasMethods(void* device) {
    return DeviceCalls::HasMethods(
        device, {Device8::SetRenderState, Device8::GetRenderState, Device8::GetTextureStageState,
                 Device8::SetTextureStageState, Device8::SetVertexShader,
                 Device8::DrawPrimitiveUP});
}

Saved::Saved(void* device) : device_(device) {
    // The arrays' sizes are written as plain numbers in the header. These two lines stop the build
    // when a list here grows without its array, which would otherwise be written past its end.
    static_assert(std::size(kRenderStates) == std::size(decltype(render_){}));
    static_assert(kStageStates == std::size(decltype(stage_){}));
    for (size_t i = 0; i < std::size(kRenderStates); ++i) {
        Invoke<int32_t>(device_, Device8::GetRenderState, kRenderStates[i], &render_[i]);
    }
    for (uint32_t type = Stage::ColorOp; type <= Stage::AlphaArg2; ++type) {
        // The stage's types run in sequence, so the distance from ColorOp is the index: ColorOp
        // goes to 0 and AlphaArg2 to 5.
        Invoke<int32_t>(device_, Device8::GetTextureStageState, 0u, type,
                        &stage_[type - Stage::ColorOp]);
    }
}

// The device is used again here, so it has to outlive this object. Only the listed states are
// written back; a texture or vertex format set in between stays as the draw left it.
Saved::~Saved() {
    for (size_t i = 0; i < std::size(kRenderStates); ++i) {
        Invoke<int32_t>(device_, Device8::SetRenderState, kRenderStates[i], render_[i]);
    }
    for (uint32_t type = Stage::ColorOp; type <= Stage::AlphaArg2; ++type) {
        Invoke<int32_t>(device_, Device8::SetTextureStageState, 0u, type,
                        stage_[type - Stage::ColorOp]);
    }
}

// Writes the same nine states that the constructor read, so the destructor undoes all of them.
// With the blend factors set here, a source alpha of 0.25 gives a quarter of the new colour plus
// three quarters of what was there.
void Saved::SetFlat() {
    const std::pair<uint32_t, uint32_t> states[] = {
        {RenderState::ZEnable, 0},
        {RenderState::ZWriteEnable, 0},
        {RenderState::AlphaTestEnable, 0},
        {RenderState::CullMode, D3d8Interface::Cull::None},
        {RenderState::FogEnable, 0},
        {RenderState::Lighting, 0},
        {RenderState::AlphaBlendEnable, 1},
        {RenderState::SrcBlend, Blend::SrcAlpha},
        {RenderState::DestBlend, Blend::InvSrcAlpha}};
    for (const auto& [state, value] : states) {
        Invoke<int32_t>(device_, Device8::SetRenderState, state, value);
    }
}

// Saves nothing itself: the six states it writes are the ones a living Saved puts back. Modulate
// multiplies the two arguments, so a texture value of 0.5 and a diffuse of 0.5 give 0.25.
// SelectArg1 passes the first argument alone, which is why that one becomes the diffuse colour
// when there is no texture.
void SetStage(void* device, bool textured) {
    namespace Op = D3d8Interface::TextureOp;
    const uint32_t op = textured ? Op::Modulate : Op::SelectArg1;
    const uint32_t arg1 = textured ? Arg::Texture : Arg::Diffuse;
    const std::pair<uint32_t, uint32_t> stages[] = {
        {Stage::ColorOp, op},
        {Stage::AlphaOp, op},
        {Stage::ColorArg1, arg1},
        {Stage::AlphaArg1, arg1},
        {Stage::ColorArg2, Arg::Diffuse},
        {Stage::AlphaArg2, Arg::Diffuse}};
    for (const auto& [type, value] : stages) {
        Invoke<int32_t>(device, Device8::SetTextureStageState, 0u, type, value);
    }
}

}  // namespace DrawStates
