// Fuzz target of the ULK1 reader: whatever the bytes, every chunk it records lies inside them,
// every table it reads fits its chunk, and every piece it hands to be built is one the game can
// take (at most 65,535 vertices, whole triangles, every index below the vertex count, every
// material range inside the indices).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/ulk/UlkReader.h"

namespace {

uint32_t g_indices = 0;

void Check(bool holds) {
    if (!holds) std::abort();
}

uint32_t OXEL_CALL BuildModel(ModHandle*, const char* name, const MeshDesc* mesh) {
    Check(name != nullptr && mesh->size == sizeof(MeshDesc) && mesh->frames == 1);
    Check(mesh->verticesPerFrame > 0 && uint32_t(mesh->verticesPerFrame) <= UlkFormat::kMaxPieceVertices);
    Check(mesh->indicesPerFrame > 0 && mesh->indicesPerFrame % 3 == 0);
    Check(mesh->trianglesPerFrame == mesh->indicesPerFrame / 3);
    for (int32_t i = 0; i < mesh->indicesPerFrame; ++i) {
        Check(mesh->indices[i] < mesh->verticesPerFrame);
    }
    // Every vertex is read, so one copied from outside the file shows to the sanitizer.
    volatile float sum = 0;
    for (int32_t v = 0; v < mesh->verticesPerFrame; ++v) sum = sum + mesh->vertices[v].u;
    g_indices = uint32_t(mesh->indicesPerFrame);
    return 1;
}

int OXEL_CALL AddMaterial(ModHandle*, uint32_t, uint32_t first, int triangles, GameTexture*) {
    Check(triangles > 0 && uint64_t(first) + uint64_t(triangles) * 3 <= g_indices);
    return 1;
}

GameTexture* OXEL_CALL FindTexture(ModHandle*, const char* name) {
    Check(name != nullptr);
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly the input's bytes, so a read past them shows to the address sanitizer.
    std::vector<uint8_t> file(data, data + size);
    UlkReader reader(file.data(), uint32_t(file.size()));
    if (reader.Walk() != nullptr) return 0;
    for (const UlkChunk& chunk : reader.Chunks()) {
        Check(chunk.offset >= 24 && uint64_t(chunk.offset) + chunk.size <= size);
    }
    for (uint32_t tag : {UlkFormat::kMaterials, UlkFormat::kParts, UlkFormat::kPoints,
                         UlkFormat::kCollisions, UlkFormat::kVertices, UlkFormat::kSubmeshes}) {
        uint32_t count = 0;
        uint32_t stride = 0;
        const UlkChunk* chunk = nullptr;
        if (reader.FindChunk(tag, count, stride, chunk)) {
            Check(uint64_t(count) * stride + 8 <= chunk->size);
        }
    }
    UlkModel model;
    model.sourceName = "fuzz/model.ulk";
    reader.ReadRecords(model);
    if (reader.CheckGeometry(model) != nullptr) return 0;
    MmdInterface table{};
    table.size = sizeof table;
    table.BuildModel = &BuildModel;
    table.AddMaterial = &AddMaterial;
    table.FindTexture = &FindTexture;
    reader.BuildMeshes(nullptr, model, table);
    Check(model.triangleTotal <= UlkFormat::kMaxModelTriangles);
    for (const UlkPart& part : model.parts) {
        for (int32_t mesh : part.meshes) Check(mesh >= 0 && size_t(mesh) < model.meshes.size());
    }
    return 0;
}
