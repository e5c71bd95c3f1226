// The game's model file as the loader writes it, with the loader's material trailer after the
// frames, and the reading of that trailer back. Bytes in, bytes out: the game and the disk
// belong to the callers. Invariant: every size and offset is worked out in 64 bits and checked
// against the bytes there are before anything is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ModelFile {

// Header: u16 1, u16 0xCCCC, then i32 frames, vertices, triangles and indices per frame.
constexpr size_t kHeaderSize = 20;
constexpr uint16_t kVersion = 1;
constexpr uint16_t kMagic = 0xCCCC;
constexpr size_t kVertexSize = 32;
constexpr size_t kIndexSize = 2;
// The trailer opens with the four bytes "OMTL", then a u32 material count below kMaxMaterials.
constexpr char kTrailerTag[4] = {'O', 'M', 'T', 'L'};
constexpr uint32_t kMaxMaterials = 4096;
// A material's texture name is at most this long; a longer length ends the reading.
constexpr uint32_t kMaxNameLength = 256;

// One model's frames as the file lays them out: frames × vertices 32-byte vertices and
// frames × indices u16 indices, frame after frame in each array.
struct Geometry {
    int32_t frames = 0;
    int32_t vertices = 0;
    int32_t indices = 0;
    int32_t triangles = 0;  // not positive: indices / 3 is written
    const uint8_t* vertexBytes = nullptr;
    const uint16_t* indexData = nullptr;
};

struct Material {
    uint32_t first = 0;
    int32_t triangles = 0;
    std::string name;  // the texture's file name; "" when it has none
};

// The body's size for these counts: frames × (vertices × 32 + indices × 2); 0 when a count
// is not positive or the size does not fit in 64 bits.
uint64_t BodyBytes(int32_t frames, int32_t vertices, int32_t indices);
// The whole file: header, body and, with materials, the trailer.
uint64_t FileBytes(const Geometry& geometry, const std::vector<Material>& materials);

// Where the bytes go, chunk by chunk in file order. Put answers false to stop the writing.
class Sink {
public:
    virtual bool Put(const void* data, size_t size) = 0;

protected:
    ~Sink() = default;
};

// Hands the file's bytes to the sink: the frames straight from the geometry's arrays. False
// when a count is not positive, an array is missing, or the sink stopped.
bool Write(const Geometry& geometry, const std::vector<Material>& materials, Sink& sink);

struct TrailerEntry {
    uint32_t first;
    int32_t triangles;
    std::string_view name;  // into the file's bytes
};
// The materials of a whole file's bytes, read up to the first that does not fit; none when the
// header, the body or the tag is not as written or the count is not below kMaxMaterials.
std::vector<TrailerEntry> ReadTrailer(const uint8_t* data, size_t size);

}  // namespace ModelFile
