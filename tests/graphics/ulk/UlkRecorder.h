// An mmd table that records what the reader builds: each BuildModel's name, vertices and
// indices, ColourModel's colours, FindTexture's names and AddMaterial's ranges. Its ids count
// from 100; a test may make a build fail or hide a slot.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "api/OxelHost.h"

namespace UlkRecorder {

struct Built {
    uint32_t id;
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    int32_t triangles;
    std::vector<uint32_t> colours;
    struct Range {
        uint32_t first;
        int32_t triangles;
        GameTexture* texture;
    };
    std::vector<Range> ranges;
};

struct State {
    std::vector<Built> built;
    std::vector<std::string> lookups;
    std::map<std::string, GameTexture*> textures;  // what FindTexture finds
    uint32_t nextId = 100;
    int failBuild = -1;  // the build of that number (from 0) answers 0
    int builds = 0;
};

inline State& The() {
    static State state;
    return state;
}

inline Built* Find(uint32_t id) {
    for (Built& built : The().built) {
        if (built.id == id) return &built;
    }
    return nullptr;
}

inline uint32_t OXEL_CALL BuildModel(ModHandle*, const char* name, const MeshDesc* mesh) {
    if (The().builds++ == The().failBuild) return 0;
    Built built{The().nextId++, name, {}, {}, mesh->trianglesPerFrame, {}, {}};
    built.vertices.assign(mesh->vertices, mesh->vertices + mesh->verticesPerFrame);
    built.indices.assign(mesh->indices, mesh->indices + mesh->indicesPerFrame);
    The().built.push_back(built);
    return built.id;
}
inline int OXEL_CALL ColourModel(ModHandle*, uint32_t model, const uint32_t* colours, int count) {
    Find(model)->colours.assign(colours, colours + count);
    return 1;
}
inline GameTexture* OXEL_CALL FindTexture(ModHandle*, const char* name) {
    The().lookups.push_back(name);
    auto found = The().textures.find(name);
    return found == The().textures.end() ? nullptr : found->second;
}
inline int OXEL_CALL AddMaterial(ModHandle*, uint32_t model, uint32_t first, int triangles,
                                 GameTexture* texture) {
    Find(model)->ranges.push_back({first, triangles, texture});
    return 1;
}

// A fresh record and a full table.
inline MmdInterface Table() {
    The() = State();
    MmdInterface table{};
    table.size = sizeof(MmdInterface);
    table.BuildModel = &BuildModel;
    table.ColourModel = &ColourModel;
    table.FindTexture = &FindTexture;
    table.AddMaterial = &AddMaterial;
    return table;
}

}  // namespace UlkRecorder
