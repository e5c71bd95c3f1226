// The loader's record of a loaded ULK1 model: what the reader took from the file and the game
// models it built for it. The model list owns these; a model's meshes were built under its
// owner's handle, so they go with that mod.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/OxelHost.h"

// One chunk of the file as the walk found it.
struct UlkChunk {
    uint32_t tag = 0;
    uint32_t offset = 0;  // of its data, in the image
    uint32_t size = 0;
};

struct UlkMaterial {
    std::string name;
    std::string textureName;  // empty: untextured
    uint32_t valueC = 0;
    uint32_t valueD = 0;
    int32_t layer = 0;
    float valueE = 0.0f;
    GameTexture* texture = nullptr;  // null until resolved
    uint32_t tint = 0xFFFFFFFFu;     // 0xFFFFFFFF: none
};

struct UlkPart {
    std::string name;
    int32_t parent = -1;  // outside 0 .. part count - 1: none
    float pivot[3] = {0.0f, 0.0f, 0.0f};
    uint32_t flags = 0;  // bit 0 starts hidden, bit 1 never drawn
    int32_t layer = 0;   // the first material's layer that reaches it
    uint8_t hidden = 0;
    uint8_t posed = 0;
    float pose[16] = {};             // meaningful only while posed
    uint32_t colour = 0xFFFFFFFFu;  // 0xFFFFFFFF: the model's
    std::vector<int32_t> meshes;    // into the model's meshes, in building order
};

constexpr uint32_t kUlkPartStartsHidden = 1u;
constexpr uint32_t kUlkPartNeverDrawn = 2u;

// An attachment point, or a collision shape (whose seventh value is always 0xFFFFFFFF).
struct UlkPoint {
    std::string name;
    uint32_t values[7] = {};
};

// One game model built for a part.
struct UlkMesh {
    uint32_t modelId = 0;  // the mmd id
    GameTexture* texture = nullptr;         // the first textured range's
    std::vector<uint32_t> colours;          // each vertex's colour from the file, to re-tint
    std::vector<uint16_t> vertexMaterials;  // each vertex's material index
    std::vector<int32_t> rangeMaterials;    // each range's material, as handed to AddMaterial
};

// The building state of one part: at most 65,535 vertices so 16-bit indices reach them all.
struct UlkMeshPiece {
    struct Range {
        int32_t material = 0;
        uint32_t first = 0;
        uint32_t count = 0;
    };
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<uint32_t> colours;
    std::vector<uint16_t> vertexMaterials;
    std::vector<int32_t> remap;  // per VERT record: its place in the piece, -1 while not copied
    // The VERT record of each vertex, so that closing the piece puts only those remap
    // entries back to -1 instead of refilling the whole table for the next piece.
    std::vector<uint32_t> sources;
    std::vector<Range> ranges;
};

struct UlkModel {
    int32_t number = 0;  // the number it joins the list under, known while its meshes build
    ModHandle* owner = nullptr;
    int32_t references = 1;
    std::string sourceName;  // the path or name the mod gave, "" when none
    std::string name;        // from HEAD
    std::vector<UlkMaterial> materials;
    std::vector<UlkMesh> meshes;
    std::vector<UlkPart> parts;
    std::vector<UlkPoint> points;
    std::vector<UlkPoint> collisions;
    uint32_t headValues[6] = {};
    float scale = 1.0f;
    uint32_t valueA = 4;
    uint32_t valueB = 2;
    int32_t vertexTotal = 0;
    int32_t triangleTotal = 0;
    uint32_t colour = 0xFFFFFFFFu;  // 0xFFFFFFFF: none
};
