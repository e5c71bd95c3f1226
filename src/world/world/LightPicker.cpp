// The worst kept pair is remembered between lights and looked for again only after it was
// replaced, which picks exactly what a scan for it before every light would.
#include "world/world/LightPicker.h"

#include <cmath>

namespace LightPicker {

namespace {

int32_t Worst(const Kept (&kept)[kKept]) {
    int32_t worst = 0;
    for (int32_t i = 1; i < kKept; ++i) {
        if (kept[i].score > kept[worst].score) worst = i;
    }
    return worst;
}

}  // namespace

float Score(const RoomLight& light, float x, float y) {
    const float dx = light.position[0] - x;
    const float dy = light.position[1] - y;
    const auto distance = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    return distance - light.radius;
}

int32_t Pick(const RoomLight* lights, int32_t count, float x, float y, Kept (&kept)[kKept]) {
    int32_t taken = 0;
    int32_t worst = 0;
    for (int32_t j = 0; j < count; ++j) {
        const float score = Score(lights[j], x, y);
        if (taken < kKept) {
            kept[taken++] = {score, j};
            if (taken == kKept) worst = Worst(kept);
            continue;
        }
        if (score < kept[worst].score) {
            kept[worst] = {score, j};
            worst = Worst(kept);
        }
    }
    return taken;
}

}  // namespace LightPicker
