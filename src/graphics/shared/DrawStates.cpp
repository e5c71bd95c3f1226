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

// D3DTEXTURESTAGESTATETYPE values of stage 0 and their arguments.
enum : uint32_t {
    kColorOp = 1,
    kColorArg1 = 2,
    kColorArg2 = 3,
    kAlphaOp = 4,
    kAlphaArg1 = 5,
    kAlphaArg2 = 6,
};
constexpr uint32_t kOpSelectArg1 = 2;
constexpr uint32_t kOpModulate = 4;
constexpr uint32_t kArgDiffuse = 0;
constexpr uint32_t kArgTexture = 2;

// D3DRENDERSTATETYPE values kept.
enum : uint32_t {
    kZEnable = 7,
    kZWriteEnable = 14,
    kAlphaTestEnable = 15,
    kSrcBlend = 19,
    kDestBlend = 20,
    kCullMode = 22,
    kAlphaBlendEnable = 27,
    kFogEnable = 28,
    kLighting = 137,
};
constexpr uint32_t kRenderStates[] = {kZEnable,  kZWriteEnable,     kAlphaTestEnable,
                                      kSrcBlend, kDestBlend,        kCullMode,
                                      kAlphaBlendEnable, kFogEnable, kLighting};
constexpr uint32_t kCullNone = 1;
constexpr uint32_t kBlendSrcAlpha = 5;
constexpr uint32_t kBlendInvSrcAlpha = 6;

}  // namespace

bool HasMethods(void* device) {
    return DeviceCalls::HasMethods(
        device, {Device8::SetRenderState, Device8::GetRenderState, Device8::GetTextureStageState,
                 Device8::SetTextureStageState, Device8::SetVertexShader,
                 Device8::DrawPrimitiveUP});
}

Saved::Saved(void* device) : device_(device) {
    static_assert(std::size(kRenderStates) == std::size(decltype(render_){}));
    for (size_t i = 0; i < std::size(kRenderStates); ++i) {
        Invoke<int32_t>(device_, Device8::GetRenderState, kRenderStates[i], &render_[i]);
    }
    for (uint32_t type = kColorOp; type <= kAlphaArg2; ++type) {
        Invoke<int32_t>(device_, Device8::GetTextureStageState, 0u, type, &stage_[type - 1]);
    }
}

Saved::~Saved() {
    for (size_t i = 0; i < std::size(kRenderStates); ++i) {
        Invoke<int32_t>(device_, Device8::SetRenderState, kRenderStates[i], render_[i]);
    }
    for (uint32_t type = kColorOp; type <= kAlphaArg2; ++type) {
        Invoke<int32_t>(device_, Device8::SetTextureStageState, 0u, type, stage_[type - 1]);
    }
}

void Saved::SetFlat() {
    const std::pair<uint32_t, uint32_t> states[] = {
        {kZEnable, 0},          {kZWriteEnable, 0},          {kAlphaTestEnable, 0},
        {kCullMode, kCullNone}, {kFogEnable, 0},             {kLighting, 0},
        {kAlphaBlendEnable, 1}, {kSrcBlend, kBlendSrcAlpha}, {kDestBlend, kBlendInvSrcAlpha}};
    for (const auto& [state, value] : states) {
        Invoke<int32_t>(device_, Device8::SetRenderState, state, value);
    }
}

void SetStage(void* device, bool textured) {
    const uint32_t op = textured ? kOpModulate : kOpSelectArg1;
    const uint32_t arg1 = textured ? kArgTexture : kArgDiffuse;
    const std::pair<uint32_t, uint32_t> stages[] = {
        {kColorOp, op},           {kAlphaOp, op},           {kColorArg1, arg1},
        {kAlphaArg1, arg1},       {kColorArg2, kArgDiffuse}, {kAlphaArg2, kArgDiffuse}};
    for (const auto& [type, value] : stages) {
        Invoke<int32_t>(device, Device8::SetTextureStageState, 0u, type, value);
    }
}

}  // namespace DrawStates
