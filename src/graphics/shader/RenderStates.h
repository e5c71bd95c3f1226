// The Direct3D 8 render states and values the shader code sets (D3DRENDERSTATETYPE, D3DCULL,
// D3DBLEND, D3DPRIMITIVETYPE).
#pragma once

#include <cstdint>

namespace RenderStates {

constexpr uint32_t kZEnable = 7;
constexpr uint32_t kZWriteEnable = 14;
constexpr uint32_t kSrcBlend = 19;
constexpr uint32_t kDestBlend = 20;
constexpr uint32_t kCullMode = 22;
constexpr uint32_t kAlphaBlendEnable = 27;
constexpr uint32_t kLighting = 137;

constexpr uint32_t kCullNone = 1;
constexpr uint32_t kBlendZero = 1;
constexpr uint32_t kBlendOne = 2;
constexpr uint32_t kBlendSrcAlpha = 5;
constexpr uint32_t kBlendInvSrcAlpha = 6;
constexpr uint32_t kBlendDestColour = 9;

constexpr uint32_t kTriangleList = 4;

}  // namespace RenderStates
