// The parse of a ULK1 image: header, chunk walk, tables, string pool and the records a model
// keeps. Invariant: nothing is read at or past length_; a table's extent is checked in 64 bits
// before its first record is touched, and a record is copied into a zeroed block of its known
// size before any field of it is read.
#include "graphics/ulk/UlkReader.h"

#include <algorithm>
#include <cstring>

using namespace UlkFormat;

namespace {

// Turns the bytes of a ULK1 image into the names and records of a UlkModel, checking counts, sizes
// and offsets before they are used. Walk must run first and succeed, because it fills chunks_, on
// which the later lookups rest. ReadRecords then copies the tables into the model, and
// CheckGeometry, which looks at the parts read by then, tells whether there is enough to build
// from. Float goes through Word and memcpy because a value may lie at any alignment.
float Float(const uint8_t* at) {
    const uint32_t bits = Word(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Names longer than the game's longest path are cut there: a pool without zeros could
// otherwise hand every record of a large table a copy of the whole pool.
constexpr size_t kMaxName = 259;

}  // namespace

// A null image counts as length 0, so Walk refuses it as too short before the pointer is used.
UlkReader::UlkReader(const uint8_t* image, uint32_t length)
    : image_(image), length_(image == nullptr ? 0 : length) {}

const char* UlkReader::Walk() {
    chunks_.clear();
    if (length_ < kHeaderSize) return "too short to be a model";
    if (Word(image_) != kMagic) return "does not start with ULK1";
    if (Word(image_ + 4) > kNewestVersion) return "was written by a newer ulkpack";
    uint32_t offset = kHeaderSize;
    // offset never passes length_, so the unsigned subtraction cannot wrap. Fewer than 8 bytes
    // left cannot hold a chunk header and are ignored.
    while (length_ - offset >= 8) {
        const uint32_t tag = Word(image_ + offset);
        const uint32_t size = Word(image_ + offset + 4);
        // The size is held against what is left, as offset + 8 + size could wrap in 32 bits. With
        // 44 bytes and offset 16, 28 are left and a size up to 20 fits; 20 moves offset to 44 and
        // ends the walk.
        if (size > length_ - offset - 8) {
            chunks_.clear();
            return "a chunk runs off the end of the file";
        }
        chunks_.push_back({tag, offset + 8, size});
        offset += 8 + size;
    }
    return nullptr;
}

bool UlkReader::FindChunk(uint32_t tag, uint32_t& count, uint32_t& stride,
                          const UlkChunk*& chunk) const {
    count = 0;
    stride = 0;
    chunk = nullptr;
    for (const UlkChunk& candidate : chunks_) {
        if (candidate.tag == tag) {
            chunk = &candidate;
            break;
        }
    }
    // The chunk pointer stays set even when the result is false; ReadRecords relies on that for
    // HEAD.
    if (chunk == nullptr || chunk->size < 8) return false;
    count = Word(image_ + chunk->offset);
    stride = Word(image_ + chunk->offset + 4);
    // Three records of stride 28 need 3 * 28 + 8 = 92 bytes. In 32 bits a count and stride of
    // 65536 each would multiply to 0 and pass.
    return stride != 0 && uint64_t(count) * stride + 8 <= chunk->size;
}

bool UlkReader::FindTable(uint32_t tag, Table& table) const {
    return FindChunk(tag, table.count, table.stride, table.chunk);
}

std::string UlkReader::ChunkString(uint32_t offset) const {
    for (const UlkChunk& chunk : chunks_) {
        if (chunk.tag != kStrings) continue;
        if (offset >= chunk.size) return {};
        const char* text = reinterpret_cast<const char*>(image_ + chunk.offset + offset);
        // In a pool of 300 bytes, offset 100 leaves 200 to search and offset 0 is held to 259.
        // Without a zero in that room the whole room becomes the name.
        const size_t room = std::min<size_t>(chunk.size - offset, kMaxName);
        const void* zero = std::memchr(text, 0, room);
        return std::string(text, zero == nullptr ? room : static_cast<const char*>(zero) - text);
    }
    return {};
}

void UlkReader::ReadRecords(UlkModel& model) const {
    uint32_t count = 0;
    uint32_t stride = 0;
    const UlkChunk* head = nullptr;
    // HEAD is no table, so the result, count and stride are ignored and only the chunk is used. If
    // it is missing or under 40 bytes, the model keeps its defaults.
    FindChunk(kHead, count, stride, head);
    if (head != nullptr && head->size >= kHeadSize) {
        const uint8_t* at = image_ + head->offset;
        const float scale = Float(at);
        // Zero, negative and NaN scales all fail this comparison and become 1.
        model.scale = scale > 0.0f ? scale : 1.0f;
        model.valueA = Word(at + 4);
        model.valueB = Word(at + 8);
        for (int i = 0; i < 6; ++i) model.headValues[i] = Word(at + 12 + 4 * i);
        model.name = ChunkString(Word(at + 36));
    }

    ReadTable<kMaterialSize>(kMaterials, model.materials, [&](const uint8_t* r) {
        UlkMaterial material;
        material.name = ChunkString(Word(r));
        material.textureName = ChunkString(Word(r + 4));
        material.valueC = Word(r + 8);
        material.layer = int32_t(Word(r + 12));
        material.valueD = Word(r + 16);
        material.valueE = Float(r + 20);
        return material;
    });
    // A shorter stride still gives usable parts: with 20 bytes per record the name, parent and
    // pivot are read, while flags comes out 0 and the part starts visible.
    ReadTable<kPartSize>(kParts, model.parts, [&](const uint8_t* r) {
        UlkPart part;
        part.name = ChunkString(Word(r));
        part.parent = int32_t(Word(r + 4));
        for (int axis = 0; axis < 3; ++axis) part.pivot[axis] = Float(r + 8 + 4 * axis);
        part.flags = Word(r + 20);
        part.hidden = (part.flags & kUlkPartStartsHidden) != 0 ? 1 : 0;
        return part;
    });
    // Points keep seven values; collision shapes six, their seventh always 0xFFFFFFFF.
    const auto point = [&](const uint8_t* r, int values) {
        UlkPoint out;
        out.name = ChunkString(Word(r));
        // The test on v also guards the read: a collision record is 28 bytes, its sixth value ends
        // at byte 28, and a seventh would lie past the block.
        for (int v = 0; v < 7; ++v) out.values[v] = v < values ? Word(r + 4 + 4 * v) : 0xFFFFFFFFu;
        return out;
    };
    ReadTable<kPointSize>(kPoints, model.points, [&](const uint8_t* r) { return point(r, 7); });
    ReadTable<kCollisionSize>(kCollisions, model.collisions,
                              [&](const uint8_t* r) { return point(r, 6); });
}

bool UlkReader::FindIndices(uint32_t& count, const uint8_t*& indices) const {
    count = 0;
    indices = nullptr;
    for (const UlkChunk& chunk : chunks_) {
        if (chunk.tag != kIndices) continue;
        if (chunk.size < 4) return false;
        const uint32_t claimed = Word(image_ + chunk.offset);
        // INDX has a count but no stride: three indices need 3 * 4 + 4 = 16 bytes. The first such
        // chunk decides, and the outputs are set only after it passes.
        if (uint64_t(claimed) * 4 + 4 > chunk.size) return false;
        count = claimed;
        indices = image_ + chunk.offset + 4;
        return true;
    }
    return false;
}

const char* UlkReader::CheckGeometry(const UlkModel& model) const {
    uint32_t count = 0;
    const uint8_t* indices = nullptr;
    if (!FindIndices(count, indices)) return "has no indices worth reading";
    Table vertices;
    Table submeshes;
    // An empty submesh table passes here; Read refuses that model later, when no mesh has been
    // built.
    if (!FindTable(kVertices, vertices) || vertices.count == 0 ||
        !FindTable(kSubmeshes, submeshes) || model.parts.empty()) {
        return "is missing its vertices, its submeshes or its parts";
    }
    return nullptr;
}
