// Little-endian fields are copied as they lie in memory: the loader and the game run on x86.
#include "graphics/mmd/ModelFile.h"

#include <cstring>

namespace ModelFile {

namespace {

// The field's own type sets how many bytes are written, so callers cast first: a size_t passed as
// it is could take 8 bytes where the format has 4.
template <typename Field>
void Append(std::string& out, Field value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// Copied with memcpy because a trailer offset can be odd after a name of odd length. There is no
// bounds check here: the caller must already know that the whole field lies inside the data.
template <typename Field>
Field ReadAt(const uint8_t* data, uint64_t at) {
    Field value;
    std::memcpy(&value, data + at, sizeof(value));
    return value;
}

std::string Header(const Geometry& geometry) {
    std::string header;
    header.reserve(kHeaderSize);
    Append(header, kVersion);
    Append(header, kMagic);
    Append(header, geometry.frames);
    Append(header, geometry.vertices);
    // With triangles 0 and 36 indices the header says 12.
    Append(header, geometry.triangles > 0 ? geometry.triangles : geometry.indices / 3);
    Append(header, geometry.indices);
    return header;
}

// A name the reader would stop at is written empty, so the materials after it still read.
std::string Trailer(const std::vector<Material>& materials) {
    // The tag array has no terminating null, so its length is passed along.
    std::string trailer(kTrailerTag, sizeof(kTrailerTag));
    Append(trailer, static_cast<uint32_t>(materials.size()));
    for (const Material& material : materials) {
        const bool named = material.name.size() <= kMaxNameLength;
        Append(trailer, material.first);
        Append(trailer, material.triangles);
        Append(trailer, static_cast<uint32_t>(named ? material.name.size() : 0));
        if (named) trailer += material.name;
    }
    return trailer;
}

}  // namespace

uint64_t BodyBytes(int32_t frames, int32_t vertices, int32_t indices) {
    // Refusing counts that are not positive keeps the casts below from turning a negative into a
    // huge size. 0 can stand for failure because the smallest real body, one vertex and one index
    // in one frame, is 34 bytes.
    if (frames <= 0 || vertices <= 0 || indices <= 0) return 0;
    // A frame is below 2^37 bytes, but frames times that can pass 2^64.
    const uint64_t frame = static_cast<uint64_t>(vertices) * kVertexSize +
                           static_cast<uint64_t>(indices) * kIndexSize;
    if (frame > UINT64_MAX / static_cast<uint64_t>(frames)) return 0;
    return static_cast<uint64_t>(frames) * frame;
}

uint64_t FileBytes(const Geometry& geometry, const std::vector<Material>& materials) {
    const uint64_t body = BodyBytes(geometry.frames, geometry.vertices, geometry.indices);
    if (body == 0) return 0;
    // The trailer is really built to be measured, so this size cannot drift from what Write puts
    // out. One frame of 3 vertices and 3 indices gives 20 + 102 = 122 bytes; one material named
    // "a.bmp" adds 8 + 12 + 5 = 25.
    return kHeaderSize + body + (materials.empty() ? 0 : Trailer(materials).size());
}

bool Write(const Geometry& geometry, const std::vector<Material>& materials, Sink& sink) {
    // Checked before the first Put, so refused geometry sends nothing to the sink.
    if (BodyBytes(geometry.frames, geometry.vertices, geometry.indices) == 0 ||
        geometry.vertexBytes == nullptr || geometry.indexData == nullptr) {
        return false;
    }
    const std::string header = Header(geometry);
    if (!sink.Put(header.data(), header.size())) return false;
    const size_t vertexBlock = static_cast<size_t>(geometry.vertices) * kVertexSize;
    const size_t indexBlock = static_cast<size_t>(geometry.indices) * kIndexSize;
    for (int32_t frame = 0; frame < geometry.frames; ++frame) {
        // This offset counts bytes, while the one for the indices counts u16 elements, as each
        // pointer's type asks.
        const uint8_t* vertices = geometry.vertexBytes + vertexBlock * static_cast<size_t>(frame);
        const uint16_t* indices =
            geometry.indexData + static_cast<size_t>(geometry.indices) * static_cast<size_t>(frame);
        if (!sink.Put(vertices, vertexBlock) || !sink.Put(indices, indexBlock)) return false;
    }
    if (materials.empty()) return true;
    const std::string trailer = Trailer(materials);
    return sink.Put(trailer.data(), trailer.size());
}

std::vector<TrailerEntry> ReadTrailer(const uint8_t* data, size_t size) {
    std::vector<TrailerEntry> entries;
    if (data == nullptr || size < kHeaderSize) return entries;
    // Frames, vertices and indices; the triangle count at offset 12 is passed over because it has
    // no part in the body's size.
    const uint64_t body =
        BodyBytes(ReadAt<int32_t>(data, 4), ReadAt<int32_t>(data, 8), ReadAt<int32_t>(data, 16));
    // Bounded by the file first, so the offsets below stay far from wrapping.
    if (body == 0 || body > size - kHeaderSize) return entries;
    const uint64_t tag = kHeaderSize + body;
    // The 8 bytes of tag and count must be there before the tag is compared. A file that ends with
    // its body stops here with no entries.
    if (tag + 8 > size || std::memcmp(data + tag, kTrailerTag, sizeof(kTrailerTag)) != 0) {
        return entries;
    }
    const uint32_t count = ReadAt<uint32_t>(data, tag + 4);
    if (count >= kMaxMaterials) return entries;
    uint64_t at = tag + 8;
    for (uint32_t n = 0; n < count; ++n) {
        if (at + 12 > size) break;
        const uint32_t first = ReadAt<uint32_t>(data, at);
        const int32_t triangles = ReadAt<int32_t>(data, at + 4);
        const uint32_t length = ReadAt<uint32_t>(data, at + 8);
        // A break keeps the entries already read. The sum is done in 64 bits, so a large length
        // cannot wrap past the check.
        if (length > kMaxNameLength || at + 12 + length > size) break;
        const char* name = reinterpret_cast<const char*>(data + at + 12);
        entries.push_back({first, triangles, std::string_view(name, length)});
        // After "a.bmp" the next entry starts 17 bytes on, with no padding.
        at += 12 + length;
    }
    return entries;
}

}  // namespace ModelFile
