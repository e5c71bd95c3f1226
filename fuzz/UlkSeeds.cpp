// Writes the ULK1 fuzz target's seeds: small models from the tests' writer, each with one of
// the shapes the reader must bound (short and long strides, a split part, shared ranges).
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/ulk/UlkWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string folder = argv[1];
    std::vector<std::pair<const char*, UlkWrite::Model>> seeds;
    UlkWrite::Model lamp = UlkWrite::Triangles(4);
    lamp.materials.push_back({"glass", "glass.tex", 1, 3, 2, 0.5f});
    lamp.parts = {{"base", -1, {0, 0, 0}, 0}, {"arm", 0, {0, 1, 0}, 1}, {"hook", 1, {}, 2}};
    lamp.points = {{"tip", {1, 2, 3, 4, 5, 6, 7}}};
    lamp.collisions = {{"box", {1, 2, 3, 4, 5, 6, 0}}};
    lamp.submeshes = {{0, 0, 0, 3}, {1, 1, 3, 7}, {2, 0, 0, 12}, {1, 5, 0, 3}, {0, 0, 11, 3}};
    seeds.emplace_back("lamp.ulk", lamp);
    UlkWrite::Model strides = lamp;
    strides.strides = {{UlkWrite::Tag("PART"), 8}, {UlkWrite::Tag("VERT"), 32},
                       {UlkWrite::Tag("MATL"), 40}, {UlkWrite::Tag("SUBM"), 20}};
    seeds.emplace_back("strides.ulk", strides);
    UlkWrite::Model headless = UlkWrite::Triangles(2);
    headless.withHead = false;
    headless.version = 0;
    seeds.emplace_back("headless.ulk", headless);
    // Just past one piece, so small changes reach the split; one byte a vertex keeps it small.
    UlkWrite::Model split = UlkWrite::Triangles(21846);
    split.strides[UlkWrite::Tag("VERT")] = 1;
    seeds.emplace_back("split.ulk", split);
    for (const auto& [name, model] : seeds) {
        const std::vector<uint8_t> bytes = model.Build();
        FILE* out = std::fopen((folder + "/" + name).c_str(), "wb");
        if (out == nullptr) return 1;
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    return 0;
}
