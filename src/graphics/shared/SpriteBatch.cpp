// The sprite geometry: corners 0 to 3 run clockwise from the top-left on screen, and each
// sprite's two triangles are the corners 0, 1, 2 and 0, 2, 3.
#include "SpriteBatch.h"

#include <cmath>

namespace SpriteBatch {

// Each call rebuilds the whole list, so a count of 0 leaves it empty, and the caller can use one
// vector from frame to frame without paying for its memory again.
void Build(const SpriteItem* items, size_t count, const VirtualScreen& screen,
           std::vector<Vertex>& vertices) {
    vertices.clear();
    vertices.resize(count * kVerticesPerSprite);
    Vertex* out = vertices.data();
    for (size_t i = 0; i < count; ++i) {
        const SpriteItem& item = items[i];
        // The half extents are scaled before the turn, so a turned sprite keeps its right angles
        // when sx and sy differ. With sx 2 and sy 1 a 10 x 10 sprite gets a = 10 and b = 5.
        const float a = item.width * 0.5f * screen.sx;
        const float b = item.height * 0.5f * screen.sy;
        const float cx = (item.x + item.width * 0.5f) * screen.sx;
        const float cy = (item.y + item.height * 0.5f) * screen.sy;
        const float c = std::cos(item.angle);
        const float s = std::sin(item.angle);
        const float dx[4] = {-a, a, a, -a};
        const float dy[4] = {-b, -b, b, b};
        const float u[4] = {item.ua, item.ub, item.ub, item.ua};
        const float v[4] = {item.va, item.va, item.vb, item.vb};
        Vertex corners[4];
        for (int k = 0; k < 4; ++k) {
            // As y runs downward, a positive angle turns clockwise: at a quarter turn c is 0 and s
            // is 1, and corner 0 lands at (cx + b, cy - a), the top right.
            corners[k] = Vertex{cx + dx[k] * c - dy[k] * s, cy + dx[k] * s + dy[k] * c, 0.0f,
                                1.0f, item.colour, u[k], v[k]};
        }
        out[0] = corners[0];
        out[1] = corners[1];
        out[2] = corners[2];
        out[3] = corners[0];
        out[4] = corners[2];
        out[5] = corners[3];
        out += kVerticesPerSprite;
    }
}

}  // namespace SpriteBatch
