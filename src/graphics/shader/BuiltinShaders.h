// The loader's three built-in shaders as token streams (end word included), with the source
// text each was written from; the assembler must turn each text into exactly those words.
// The vertex shader expects the transposed world-view-projection matrix in c0 to c3.
#pragma once

#include <cstdint>

namespace BuiltinShaders {

// Transforms v0 by c0..c3 into opos; v2 to od0 (diffuse), v3 to ot0 (texture coordinates).
constexpr char kVertexSource[] =
    "vs.1.1\n"
    "dp4 oPos.x, v0, c0\n"
    "dp4 oPos.y, v0, c1\n"
    "dp4 oPos.z, v0, c2\n"
    "dp4 oPos.w, v0, c3\n"
    "mov oD0, v2\n"
    "mov oT0, v3\n";
constexpr uint32_t kVertex[] = {
    0xFFFE0101,
    0x00000009, 0xC0010000, 0x90E40000, 0xA0E40000,
    0x00000009, 0xC0020000, 0x90E40000, 0xA0E40001,
    0x00000009, 0xC0040000, 0x90E40000, 0xA0E40002,
    0x00000009, 0xC0080000, 0x90E40000, 0xA0E40003,
    0x00000001, 0xD00F0000, 0x90E40002,
    0x00000001, 0xE00F0000, 0x90E40003,
    0x0000FFFF,
};
static_assert(sizeof kVertex / sizeof kVertex[0] == 24, "built-in vertex shader");

// Pixel shader 1: the texture of stage 0 times the diffuse colour.
constexpr char kTexturedSource[] =
    "ps.1.1\n"
    "tex t0\n"
    "mul r0, t0, v0\n";
constexpr uint32_t kTextured[] = {
    0xFFFF0101, 0x00000042, 0xB00F0000, 0x00000005, 0x800F0000, 0xB0E40000, 0x90E40000,
    0x0000FFFF,
};
static_assert(sizeof kTextured / sizeof kTextured[0] == 8, "built-in pixel shader 1");

// Pixel shader 2: the diffuse colour alone.
constexpr char kColouredSource[] =
    "ps.1.1\n"
    "mov r0, v0\n";
constexpr uint32_t kColoured[] = {0xFFFF0101, 0x00000001, 0x800F0000, 0x90E40000, 0x0000FFFF};
static_assert(sizeof kColoured / sizeof kColoured[0] == 5, "built-in pixel shader 2");

}  // namespace BuiltinShaders
