// The game's model file as the stand-in reads and writes it: a 20-byte header (u16 1,
// u16 0xCCCC, frames, vertices a frame, triangles a frame, indices a frame) and then each
// frame's 32-byte vertices followed by its u16 indices. Bytes after the frames are not the
// game's and it reads past them. The stand-in's own model files are made here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Standin::ModelFile {

struct Vertex {
    float position[3];
    float normal[3];
    float u, v;
};
static_assert(sizeof(Vertex) == 32);

struct Geometry {
    int32_t frames = 0;
    int32_t vertices = 0;   // a frame
    int32_t triangles = 0;  // a frame
    int32_t indices = 0;    // a frame
    std::vector<Vertex> vertexList;    // frames × vertices
    std::vector<uint16_t> indexList;   // frames × indices
};

std::string Encode(const Geometry& geometry);
// False for a file that is short, not tagged 1 / 0xCCCC, or whose counts do not fit in it.
bool Decode(const std::string& bytes, Geometry& out);

// The game's own model files by name (slashes either way, any case): "barrel", "crate" and
// "lamp" for the models the level's statics stand on, "models/gem.mdl" of two frames and
// "models/box.mdl" of one; every room of the level shows "models/room.mdl".
std::optional<std::string> OwnFile(const std::string& name);
// The geometry of an own file, for tests to compare with.
Geometry OwnGeometry(const std::string& name);

}  // namespace Standin::ModelFile
