// DrawSprites' geometry: each sprite of a mod's array turned about its centre and scaled to
// the back buffer as six screen-space vertices (two triangles), and the vertices handed out
// in chunks small enough for one DrawPrimitiveUP each. Knows neither the game nor the device,
// so the benchmarks time exactly what a frame runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "api/OxelHost.h"
#include "platform/D3d8Interface.h"
#include "VirtualScreen.h"

namespace SpriteBatch {

constexpr uint32_t kVertexFormat =
    D3d8Interface::Fvf::XyzRhw | D3d8Interface::Fvf::Diffuse | D3d8Interface::Fvf::Tex1;
// At most so many vertices (2730 triangles) a draw call.
constexpr size_t kChunkVertices = 8190;
constexpr size_t kVerticesPerSprite = 6;

struct Vertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(Vertex) == 28, "a sprite vertex is 28 bytes");

// The largest array a call may pass: count x 40 item bytes and count x 6 vertices of 28 bytes
// both stay within the address space.
constexpr size_t kMaxSprites = SIZE_MAX / (kVerticesPerSprite * sizeof(Vertex));

// Empties vertices (keeping its capacity) and fills it with count x 6 vertices. The caller
// has checked count against kMaxSprites and the items' memory. May throw std::bad_alloc.
void Build(const SpriteItem* items, size_t count, const VirtualScreen& screen,
           std::vector<Vertex>& vertices);

// Calls draw(first vertex, triangle count) for each chunk of at most kChunkVertices, in order.
template <typename Draw>
void ForEachChunk(const std::vector<Vertex>& vertices, Draw&& draw) {
    for (size_t offset = 0; offset < vertices.size(); offset += kChunkVertices) {
        const size_t left = vertices.size() - offset;
        const size_t n = left < kChunkVertices ? left : kChunkVertices;
        draw(vertices.data() + offset, static_cast<uint32_t>(n / 3));
    }
}

}  // namespace SpriteBatch
