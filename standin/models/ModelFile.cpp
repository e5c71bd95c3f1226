#include "ModelFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Standin::ModelFile {

namespace {

constexpr uint16_t kVersion = 1;
constexpr uint16_t kMark = 0xCCCC;
constexpr size_t kHeaderSize = 20;

// Brings both sides of a lookup to one form: "Models\GEM.mdl" becomes "models/gem.mdl". The
// table's names must therefore be lower case with forward slashes.
std::string Key(const std::string& name) {
    std::string key = name;
    for (char& c : key) c = c == '\\' ? '/' : static_cast<char>(std::tolower(c));
    return key;
}

// Appends the value's memory as it stands, so the byte order is the host's and T must be trivially
// copyable.
template <typename T>
void Put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T>
T Get(const std::string& bytes, size_t at) {
    T value;
    // Copying avoids an unaligned read. The caller must already know that the bytes reach at +
    // sizeof(T).
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// A box (size apart, a frame's lean to one side each frame) of eight corners, twelve
// triangles: small enough to read at a glance in a test, enough to tell the frames apart.
Geometry Box(float size, int32_t frames) {
    Geometry geometry;
    geometry.frames = frames;
    geometry.vertices = 8;
    geometry.indices = 36;
    geometry.triangles = 12;
    static const uint16_t kFaces[36] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                        1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
    for (int32_t f = 0; f < frames; ++f) {
        for (int32_t c = 0; c < 8; ++c) {
            Vertex vertex{};
            // The three low bits of c choose the signs: corner 5 (binary 101) is +x, -y, +z. Each
            // later frame moves 0.25 along x, so corner 1 of the gem is at x 0.75 in frame 0 and
            // 1.0 in frame 1.
            vertex.position[0] = ((c & 1) != 0 ? size : -size) + 0.25f * static_cast<float>(f);
            vertex.position[1] = (c & 2) != 0 ? size : -size;
            vertex.position[2] = (c & 4) != 0 ? size : -size;
            vertex.normal[1] = 1.0f;
            vertex.u = (c & 1) != 0 ? 1.0f : 0.0f;
            vertex.v = (c & 2) != 0 ? 1.0f : 0.0f;
            geometry.vertexList.push_back(vertex);
        }
        // The indices start again from 0 in each frame, counting within that frame's own eight
        // vertices.
        geometry.indexList.insert(geometry.indexList.end(), kFaces, kFaces + 36);
    }
    return geometry;
}

struct OwnModel {
    const char* name;
    float size;
    int32_t frames;
};

constexpr OwnModel kOwn[] = {
    {"barrel", 0.5f, 1}, {"crate", 1.0f, 1},         {"lamp", 0.25f, 1},
    {"models/gem.mdl", 0.75f, 2}, {"models/box.mdl", 2.0f, 1},
    {"models/room.mdl", 0.3f, 1},
};

}  // namespace

std::string Encode(const Geometry& geometry) {
    std::string out;
    Put(out, kVersion);
    Put(out, kMark);
    Put(out, geometry.frames);
    Put(out, geometry.vertices);
    Put(out, geometry.triangles);
    Put(out, geometry.indices);
    // The lists hold all frames end to end, so frame f starts at f times the count for one frame.
    // They must hold frames times that count, since nothing here checks their length.
    for (int32_t f = 0; f < geometry.frames; ++f) {
        out.append(reinterpret_cast<const char*>(&geometry.vertexList[f * geometry.vertices]),
                   sizeof(Vertex) * geometry.vertices);
        out.append(reinterpret_cast<const char*>(&geometry.indexList[f * geometry.indices]),
                   sizeof(uint16_t) * geometry.indices);
    }
    return out;
}

bool Decode(const std::string& bytes, Geometry& out) {
    // The size test comes first, so the header reads below stay inside the bytes.
    if (bytes.size() < kHeaderSize || Get<uint16_t>(bytes, 0) != kVersion ||
        Get<uint16_t>(bytes, 2) != kMark) {
        return false;
    }
    Geometry geometry;
    geometry.frames = Get<int32_t>(bytes, 4);
    geometry.vertices = Get<int32_t>(bytes, 8);
    geometry.triangles = Get<int32_t>(bytes, 12);
    geometry.indices = Get<int32_t>(bytes, 16);
    // These limits keep the sizes worked out below small and positive: the largest frame takes
    // 4,194,272 bytes, and there are at most 64.
    if (geometry.frames < 1 || geometry.frames > 64 || geometry.vertices < 1 ||
        geometry.vertices > 65535 || geometry.indices < 1 || geometry.indices > 1 << 20) {
        return false;
    }
    const uint64_t frameBytes = uint64_t{sizeof(Vertex)} * geometry.vertices +
                                uint64_t{sizeof(uint16_t)} * geometry.indices;
    // One barrel frame takes 8 × 32 + 36 × 2 = 328 bytes, so its file needs 348 with the header. A
    // longer file passes.
    if (kHeaderSize + frameBytes * geometry.frames > bytes.size()) return false;
    geometry.vertexList.resize(static_cast<size_t>(geometry.frames) * geometry.vertices);
    geometry.indexList.resize(static_cast<size_t>(geometry.frames) * geometry.indices);
    size_t at = kHeaderSize;
    for (int32_t f = 0; f < geometry.frames; ++f) {
        std::memcpy(&geometry.vertexList[f * geometry.vertices], bytes.data() + at,
                    sizeof(Vertex) * geometry.vertices);
        at += sizeof(Vertex) * geometry.vertices;
        std::memcpy(&geometry.indexList[f * geometry.indices], bytes.data() + at,
                    sizeof(uint16_t) * geometry.indices);
        at += sizeof(uint16_t) * geometry.indices;
    }
    // out is written only here, so a refused file leaves the caller's geometry as it was.
    out = std::move(geometry);
    return true;
}

Geometry OwnGeometry(const std::string& name) {
    const std::string key = Key(name);
    for (const OwnModel& own : kOwn) {
        if (key == own.name) return Box(own.size, own.frames);
    }
    // An unknown name gives zero frames, which OwnFile takes as no such file.
    return {};
}

std::optional<std::string> OwnFile(const std::string& name) {
    const Geometry geometry = OwnGeometry(name);
    if (geometry.frames == 0) return std::nullopt;
    return Encode(geometry);
}

}  // namespace Standin::ModelFile
