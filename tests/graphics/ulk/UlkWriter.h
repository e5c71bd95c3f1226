// Writes ULK1 files for tests, benchmarks and fuzz seeds: a model described as plain lists,
// laid out as the reader expects (HEAD, STRS, MATL, PART, POIN, COLL, VERT, INDX, SUBM), with
// knobs for the shapes a hostile or an old packer makes (strides, dropped chunks, raw chunks).
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace UlkWrite {

constexpr uint32_t Tag(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 |
           uint32_t(uint8_t(text[2])) << 16 | uint32_t(uint8_t(text[3])) << 24;
}

inline void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}
inline void PutFloat(std::vector<uint8_t>& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    Put32(out, bits);
}

// {tag, size, data}; the size may be given apart from the data to make one that lies.
inline void AppendChunk(std::vector<uint8_t>& file, uint32_t tag,
                        const std::vector<uint8_t>& data) {
    Put32(file, tag);
    Put32(file, uint32_t(data.size()));
    file.insert(file.end(), data.begin(), data.end());
}

inline std::vector<uint8_t> Header(uint32_t version = 1) {
    std::vector<uint8_t> file = {'U', 'L', 'K', '1'};
    Put32(file, version);
    file.resize(16, 0);
    return file;
}

struct Head {
    float scale = 1.0f;
    uint32_t valueA = 4;
    uint32_t valueB = 2;
    uint32_t values[6] = {};
    std::string name;
};
struct Material {
    std::string name;
    std::string texture;
    uint32_t valueC = 0;
    int32_t layer = 0;
    uint32_t valueD = 0;
    float valueE = 0.0f;
};
struct Part {
    std::string name;
    int32_t parent = -1;
    float pivot[3] = {0.0f, 0.0f, 0.0f};
    uint32_t flags = 0;
};
struct Point {
    std::string name;
    uint32_t values[7] = {};
};
struct Vertex {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float normal[3] = {0.0f, 0.0f, 1.0f};
    float u = 0.0f, v = 0.0f;
    uint32_t colour = 0xFFFFFFFFu;
};
struct Submesh {
    uint32_t part = 0;
    uint32_t material = 0;
    uint32_t first = 0;
    uint32_t count = 0;
};

// A model as lists. Build() lays it out; a table's record stride may be changed (shorter
// strides cut records, longer ones pad them with 0xEE bytes the reader must skip).
struct Model {
    uint32_t version = 1;
    bool withHead = true;
    Head head;
    std::vector<Material> materials;
    std::vector<Part> parts;
    std::vector<Point> points;
    std::vector<Point> collisions;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Submesh> submeshes;
    std::map<uint32_t, uint32_t> strides;  // by tag
    std::vector<uint32_t> leaveOut;        // tags not written

    std::vector<uint8_t> Build() const {
        std::vector<uint8_t> file = Header(version);
        std::vector<uint8_t> pool(1, 0);  // offset 0: ""
        std::map<std::string, uint32_t> offsets{{"", 0}};
        auto name = [&](const std::string& text) {
            auto found = offsets.find(text);
            if (found != offsets.end()) return found->second;
            const uint32_t at = uint32_t(pool.size());
            pool.insert(pool.end(), text.begin(), text.end());
            pool.push_back(0);
            offsets[text] = at;
            return at;
        };
        std::vector<std::pair<uint32_t, std::vector<uint8_t>>> chunks;
        auto table = [&](uint32_t tag, uint32_t known, size_t count, auto&& write) {
            auto stride = strides.find(tag);
            const uint32_t size = stride == strides.end() ? known : stride->second;
            std::vector<uint8_t> data;
            Put32(data, uint32_t(count));
            Put32(data, size);
            for (size_t i = 0; i < count; ++i) {
                std::vector<uint8_t> record;
                write(i, record);
                record.resize(size, 0xEE);
                data.insert(data.end(), record.begin(), record.end());
            }
            chunks.emplace_back(tag, std::move(data));
        };

        if (withHead) {
            std::vector<uint8_t> data;
            PutFloat(data, head.scale);
            Put32(data, head.valueA);
            Put32(data, head.valueB);
            for (uint32_t value : head.values) Put32(data, value);
            Put32(data, name(head.name));
            chunks.emplace_back(Tag("HEAD"), std::move(data));
        }
        table(Tag("MATL"), 28, materials.size(), [&](size_t i, std::vector<uint8_t>& r) {
            const Material& m = materials[i];
            Put32(r, name(m.name));
            Put32(r, name(m.texture));
            Put32(r, m.valueC);
            Put32(r, uint32_t(m.layer));
            Put32(r, m.valueD);
            PutFloat(r, m.valueE);
            Put32(r, 0);
        });
        table(Tag("PART"), 28, parts.size(), [&](size_t i, std::vector<uint8_t>& r) {
            const Part& p = parts[i];
            Put32(r, name(p.name));
            Put32(r, uint32_t(p.parent));
            for (float f : p.pivot) PutFloat(r, f);
            Put32(r, p.flags);
            Put32(r, 0);
        });
        table(Tag("POIN"), 32, points.size(), [&](size_t i, std::vector<uint8_t>& r) {
            Put32(r, name(points[i].name));
            for (uint32_t value : points[i].values) Put32(r, value);
        });
        table(Tag("COLL"), 28, collisions.size(), [&](size_t i, std::vector<uint8_t>& r) {
            Put32(r, name(collisions[i].name));
            for (int v = 0; v < 6; ++v) Put32(r, collisions[i].values[v]);
        });
        table(Tag("VERT"), 36, vertices.size(), [&](size_t i, std::vector<uint8_t>& r) {
            const Vertex& v = vertices[i];
            for (float f : v.position) PutFloat(r, f);
            for (float f : v.normal) PutFloat(r, f);
            PutFloat(r, v.u);
            PutFloat(r, v.v);
            Put32(r, v.colour);
        });
        {
            std::vector<uint8_t> data;
            Put32(data, uint32_t(indices.size()));
            for (uint32_t index : indices) Put32(data, index);
            chunks.emplace_back(Tag("INDX"), std::move(data));
        }
        table(Tag("SUBM"), 16, submeshes.size(), [&](size_t i, std::vector<uint8_t>& r) {
            Put32(r, submeshes[i].part);
            Put32(r, submeshes[i].material);
            Put32(r, submeshes[i].first);
            Put32(r, submeshes[i].count);
        });
        // The pool goes second, once every name is in it.
        chunks.insert(chunks.begin() + (withHead ? 1 : 0), {Tag("STRS"), pool});

        for (const auto& [tag, data] : chunks) {
            bool skipped = false;
            for (uint32_t left : leaveOut) skipped = skipped || left == tag;
            if (!skipped) AppendChunk(file, tag, data);
        }
        return file;
    }
};

// One part of one material holding a triangle list over the vertices given, index i being
// vertex i: the smallest model that loads.
inline Model Triangles(size_t triangles) {
    Model model;
    model.head.name = "triangles";
    model.materials.push_back({"plain", "", 0, 0, 0, 0.0f});
    model.parts.push_back({"body", -1, {0, 0, 0}, 0});
    for (size_t i = 0; i < triangles * 3; ++i) {
        Vertex vertex;
        vertex.position[0] = float(i % 3);
        vertex.position[1] = float(i / 3);
        vertex.colour = 0xFF000000u | uint32_t(i);
        model.vertices.push_back(vertex);
        model.indices.push_back(uint32_t(i));
    }
    model.submeshes.push_back({0, 0, 0, uint32_t(triangles * 3)});
    return model;
}

}  // namespace UlkWrite
