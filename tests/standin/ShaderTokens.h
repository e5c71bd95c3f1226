// Shader token words written out for the stand-in's shader tests: version words, parameter
// words by register type, number, write mask or swizzle and negation, as a Direct3D 8 shader
// stream carries them.
#pragma once

#include <cstdint>
#include <vector>

namespace ShaderTokens {

constexpr uint32_t kVs11 = 0xFFFE0101, kPs11 = 0xFFFF0101, kEnd = 0x0000FFFF;

enum Type : uint32_t {
    kTemp = 0, kInput = 1, kConst = 2, kAddr = 3, kTexture = 3, kRastOut = 4, kAttrOut = 5,
    kTexCoordOut = 6,
};
enum Op : uint32_t {
    kMov = 0x01, kAdd = 0x02, kSub = 0x03, kMad = 0x04, kMul = 0x05, kRcp = 0x06, kRsq = 0x07,
    kDp3 = 0x08, kDp4 = 0x09, kMin = 0x0A, kMax = 0x0B, kSlt = 0x0C, kSge = 0x0D, kLrp = 0x12,
    kFrc = 0x13, kTexCoord = 0x40, kTex = 0x42,
};

// mask: bit 0 x … bit 3 w.
constexpr uint32_t Dst(uint32_t type, uint32_t number, uint32_t mask = 0xF) {
    return 0x80000000u | mask << 16 | type << 28 | number;
}
// swizzle: four components, 0 x … 3 w; 0xE4 reads x, y, z, w.
constexpr uint32_t Src(uint32_t type, uint32_t number, uint32_t swizzle = 0xE4,
                       bool negated = false) {
    return 0x80000000u | (negated ? 0x01000000u : 0u) | swizzle << 16 | type << 28 | number;
}
constexpr uint32_t Replicate(uint32_t component) {
    return component | component << 2 | component << 4 | component << 6;
}

constexpr uint32_t kOPos = Dst(kRastOut, 0);

// The default declaration of 36-byte vertices: position, normal, diffuse, one coordinate pair.
const std::vector<uint32_t> kDefaultDeclaration = {0x20000000, 0x40020000, 0x40020001,
                                                   0x40040002, 0x40010003, 0xFFFFFFFF};
// dp4 of v0 with c0 to c3 into oPos, diffuse and coordinates passed on.
const std::vector<uint32_t> kTransformingShader = {
    kVs11,
    kDp4, Dst(kRastOut, 0, 1), Src(kInput, 0), Src(kConst, 0),
    kDp4, Dst(kRastOut, 0, 2), Src(kInput, 0), Src(kConst, 1),
    kDp4, Dst(kRastOut, 0, 4), Src(kInput, 0), Src(kConst, 2),
    kDp4, Dst(kRastOut, 0, 8), Src(kInput, 0), Src(kConst, 3),
    kMov, Dst(kAttrOut, 0), Src(kInput, 2),
    kMov, Dst(kTexCoordOut, 0), Src(kInput, 3),
    kEnd};
// tex t0, then r0 = t0 × v0.
const std::vector<uint32_t> kTexturingShader = {
    kPs11, kTex, Dst(kTexture, 0), kMul, Dst(kTemp, 0), Src(kTexture, 0), Src(kInput, 0), kEnd};

}  // namespace ShaderTokens
