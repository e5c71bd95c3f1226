// The reader of ULK1 model files: the check and walk of an image, its tables, and the building
// of its parts as game models through the mmd table. The image is read in place and never
// past its length; every table bound is worked out in 64 bits before a record is touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/ulk/UlkModel.h"

namespace UlkFormat {
constexpr uint32_t Tag(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 |
           uint32_t(uint8_t(text[2])) << 16 | uint32_t(uint8_t(text[3])) << 24;
}
constexpr uint32_t kMagic = Tag("ULK1");
constexpr uint32_t kHead = Tag("HEAD");
constexpr uint32_t kStrings = Tag("STRS");
constexpr uint32_t kMaterials = Tag("MATL");
constexpr uint32_t kParts = Tag("PART");
constexpr uint32_t kPoints = Tag("POIN");
constexpr uint32_t kCollisions = Tag("COLL");
constexpr uint32_t kVertices = Tag("VERT");
constexpr uint32_t kSubmeshes = Tag("SUBM");
constexpr uint32_t kIndices = Tag("INDX");

constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kNewestVersion = 1;
constexpr uint32_t kHeadSize = 40;
// Each record kind's known size; a longer stride is skipped over, a shorter one leaves 0s.
constexpr uint32_t kMaterialSize = 28;
constexpr uint32_t kPartSize = 28;
constexpr uint32_t kPointSize = 32;
constexpr uint32_t kCollisionSize = 28;
constexpr uint32_t kVertexSize = 36;
constexpr uint32_t kSubmeshSize = 16;
// A little-endian word at any alignment.
inline uint32_t Word(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 |
           uint32_t(at[3]) << 24;
}

// The game's indices are 16-bit.
constexpr uint32_t kMaxPieceVertices = 65535;
// Submeshes may share index ranges, so a small file could ask for any number of triangles:
// a submesh that would take the model past this many is left out.
constexpr int32_t kMaxModelTriangles = 4 * 1024 * 1024;
}  // namespace UlkFormat

class UlkReader {
public:
    // The image must outlive the reader.
    UlkReader(const uint8_t* image, uint32_t length);

    // The header check and the chunk walk: null, or the reason the file is refused.
    const char* Walk();
    const std::vector<UlkChunk>& Chunks() const { return chunks_; }

    // The first chunk of the tag and its table header; true when the table is usable.
    bool FindChunk(uint32_t tag, uint32_t& count, uint32_t& stride, const UlkChunk*& chunk) const;
    // The name at a string-pool offset of the first STRS chunk ("" past the pool).
    std::string ChunkString(uint32_t offset) const;

    // HEAD, MATL, PART, POIN and COLL into the model; unusable tables leave it as it was.
    void ReadRecords(UlkModel& model) const;
    // Null when the indices, vertices, submeshes and parts are there to build from; else the
    // reason the model is refused.
    const char* CheckGeometry(const UlkModel& model) const;

    // Every part's submeshes cut into pieces of at most 65,535 vertices, each built as a mesh.
    void BuildMeshes(ModHandle* owner, UlkModel& model, const MmdInterface& mmd) const;
    // One piece built as a game model named name; true when a mesh joined the model.
    static bool BuildMesh(ModHandle* owner, UlkModel& model, UlkMeshPiece& piece,
                          const std::string& name, const MmdInterface& mmd);

    // The whole load for a mod: the new model's number in the model list, or 0 (logged).
    // A handle without the OXEL tag gives 0 and logs nothing.
    static int32_t Read(ModHandle* owner, const char* name, const uint8_t* image,
                        uint32_t length);

private:
    struct Table {
        const UlkChunk* chunk = nullptr;
        uint32_t count = 0;
        uint32_t stride = 0;

        // Record i cut or padded to known bytes, the missing ones 0.
        template <size_t known>
        void Record(const uint8_t* image, uint32_t i, uint8_t (&out)[known]) const {
            std::memset(out, 0, known);
            const uint8_t* at = image + chunk->offset + 8 + uint64_t(i) * stride;
            std::memcpy(out, at, known < stride ? known : stride);
        }
    };
    bool FindTable(uint32_t tag, Table& table) const;
    // Every record of a usable table, cut or padded to its known size, made into one entry.
    template <size_t known, typename Entry, typename Make>
    void ReadTable(uint32_t tag, std::vector<Entry>& out, Make make) const {
        Table table;
        if (!FindTable(tag, table)) return;
        out.reserve(table.count);
        for (uint32_t i = 0; i < table.count; ++i) {
            uint8_t record[known];
            table.Record(image_, i, record);
            out.push_back(make(record));
        }
    }
    // The INDX pool: its count and first index; false when it is missing or overruns.
    bool FindIndices(uint32_t& count, const uint8_t*& indices) const;
    const uint8_t* image_;
    uint32_t length_;
    std::vector<UlkChunk> chunks_;
};
