// The stand-in device's shaders of version 1.x: a token stream checked as a device checks it
// when the shader is created, a vertex declaration read, and a checked stream run on one
// vertex or one pixel. It runs the instructions mov, add, sub, mad, mul, rcp, rsq, dp3, dp4,
// min, max, slt, sge, frc, lrp, texcoord and tex over the registers v, c, r, a0, oPos, oFog,
// oD, oT and t, with write masks, swizzles and negation; a stream that needs more is refused
// at its creation, so Run meets only streams it can run. Pure: no device, no state between
// calls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Standin::ShaderInterpreter {

using Vec4 = std::array<float, 4>;

// Streams longer than this are refused: a stream without its end word must not be read on.
constexpr size_t kMostWords = 4096;
constexpr uint32_t kEndWord = 0x0000FFFF;

struct Checked {
    size_t words = 0;  // the stream's length with its end word; 0 when refused
    bool pixel = false;
    std::string error;  // why it was refused
};
// At most limit words of tokens are read (and never more than kMostWords).
Checked Check(const uint32_t* tokens, size_t limit);

// A vertex declaration's stream 0: where each element of a vertex lies and the input register
// it fills, and the constants it loads.
struct Element {
    uint32_t offset = 0;
    uint32_t type = 0;  // D3DVSDT_: 0 FLOAT1 … 3 FLOAT4, 4 D3DCOLOR, 5 UBYTE4, 6 SHORT2, 7 SHORT4
    uint32_t reg = 0;
};
struct Declaration {
    size_t words = 0;  // with its end word; 0 when refused
    std::vector<Element> elements;
    uint32_t size = 0;  // the bytes of a vertex the elements span
    std::vector<std::pair<uint32_t, Vec4>> constants;
    std::string error;
};
constexpr uint32_t kDeclarationEnd = 0xFFFFFFFF;
constexpr size_t kMostDeclarationWords = 256;
Declaration ReadDeclaration(const uint32_t* words, size_t limit);

// The input registers of one vertex as the declaration lays them out in its bytes.
std::array<Vec4, 16> Inputs(const Declaration& declaration, const uint8_t* vertex);

// What a vertex shader wrote: oPos (clip space), oD0 and oD1, oT0 to oT7. Colours not written
// read white, texture coordinates not written (0, 0, 0, 1).
struct VertexOut {
    Vec4 position{0, 0, 0, 1};
    std::array<Vec4, 2> colours{};
    std::array<Vec4, 8> coordinates{};
};
// constants: 96 registers of four floats (fewer read as 0).
VertexOut RunVertex(const std::vector<uint32_t>& tokens, const std::vector<float>& constants,
                    const std::array<Vec4, 16>& inputs);

// A texture stage's colour at texture coordinates, for tex.
using Sampler = std::function<Vec4(uint32_t stage, const Vec4& coordinates)>;
// r0 once a pixel shader has run, each component saturated to [0, 1]. colours: v0 and v1;
// coordinates: those of t0 to t3; constants: 8 registers of four floats.
Vec4 RunPixel(const std::vector<uint32_t>& tokens, const std::vector<float>& constants,
              const std::array<Vec4, 2>& colours, const std::array<Vec4, 4>& coordinates,
              const Sampler& sample);

}  // namespace Standin::ShaderInterpreter
