// The building of a ULK1 model's parts as game models: each part's submeshes gathered into
// pieces of at most 65,535 vertices, each piece built through the mmd table under the owner's
// handle. Invariant: a vertex is copied once per piece (the remap), and every index handed to
// the game lies below its piece's vertex count.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/log/Log.h"
#include "graphics/ulk/UlkReader.h"

using namespace UlkFormat;

namespace {

struct Submesh {
    uint32_t number;  // its place in the file, for the log
    uint32_t part;
    uint32_t material;
    uint32_t first;
    uint32_t count;
};

// Up to and including the last slash of either kind; "" when there is none.
std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

void UlkReader::BuildMeshes(ModHandle* owner, UlkModel& model, const MmdInterface& mmd) const {
    Table vertices;
    Table submeshTable;
    uint32_t indexCount = 0;
    const uint8_t* indices = nullptr;
    if (!FindTable(kVertices, vertices) || !FindTable(kSubmeshes, submeshTable) ||
        !FindIndices(indexCount, indices)) {
        return;
    }
    const uint32_t partCount = uint32_t(model.parts.size());

    // Each part's submeshes in file order, without a pass over every submesh per part.
    std::vector<Submesh> submeshes;
    for (uint32_t j = 0; j < submeshTable.count; ++j) {
        uint8_t r[kSubmeshSize];
        submeshTable.Record(image_, j, r);
        const Submesh submesh{j, Word(r), Word(r + 4), Word(r + 8), Word(r + 12)};
        if (submesh.part < partCount) submeshes.push_back(submesh);
    }
    std::stable_sort(submeshes.begin(), submeshes.end(),
                     [](const Submesh& a, const Submesh& b) { return a.part < b.part; });

    UlkMeshPiece piece;
    piece.remap.assign(vertices.count, -1);
    // The lists are emptied, never shrunk, between pieces: one allocation serves them all.
    const size_t most = std::min<size_t>(vertices.count, kMaxPieceVertices);
    piece.vertices.reserve(most);
    piece.colours.reserve(most);
    piece.vertexMaterials.reserve(most);
    piece.sources.reserve(most);
    int32_t built = 0;  // n: the pieces of the current part built so far
    const auto close = [&](uint32_t p) {
        model.vertexTotal += int32_t(piece.vertices.size());
        model.triangleTotal += int32_t(piece.indices.size() / 3);
        UlkPart& part = model.parts[p];
        // The load's number first: another load of the same source (or of none) by this or
        // any mod names its own meshes, and a cut long name still keeps it.
        const std::string name = "#" + std::to_string(model.number) + ":" + model.sourceName +
                                 ":" + part.name + ":" + std::to_string(built);
        if (BuildMesh(owner, model, piece, name, mmd)) {
            ++built;
            part.meshes.push_back(int32_t(model.meshes.size() - 1));
        }
        for (uint32_t source : piece.sources) piece.remap[source] = -1;
        piece.vertices.clear();
        piece.indices.clear();
        piece.colours.clear();
        piece.vertexMaterials.clear();
        piece.sources.clear();
        piece.ranges.clear();
    };

    size_t next = 0;
    for (uint32_t p = 0; p < partCount; ++p) {
        built = 0;
        for (; next < submeshes.size() && submeshes[next].part == p; ++next) {
            const Submesh& submesh = submeshes[next];
            if (submesh.material >= model.materials.size()) continue;
            if (uint64_t(submesh.first) + submesh.count > indexCount) {
                Log::Write(LogLevel::Warn, "ulk: '%s' submesh %u runs past the indices",
                           model.sourceName.c_str(), submesh.number);
                continue;
            }
            const uint32_t triangles = submesh.count / 3;
            if (int64_t(model.triangleTotal) + int64_t(piece.indices.size() / 3) + triangles >
                kMaxModelTriangles) {
                Log::Write(LogLevel::Warn, "ulk: '%s' submesh %u would take it past %d triangles",
                           model.sourceName.c_str(), submesh.number, kMaxModelTriangles);
                continue;
            }
            UlkPart& part = model.parts[p];
            if (part.layer == 0) part.layer = model.materials[submesh.material].layer;

            UlkMeshPiece::Range range{int32_t(submesh.material),
                                      uint32_t(piece.indices.size()), 0};
            const auto closeRange = [&]() {
                range.count = uint32_t(piece.indices.size()) - range.first;
                if (range.count > 0) piece.ranges.push_back(range);
            };
            const uint8_t* corner = indices + uint64_t(submesh.first) * 4;
            for (uint32_t t = 0; t < triangles; ++t) {
                if (piece.vertices.size() + 3 > kMaxPieceVertices) {
                    closeRange();
                    close(p);
                    range.first = 0;
                }
                for (int c = 0; c < 3; ++c, corner += 4) {
                    uint32_t v = Word(corner);
                    if (v >= vertices.count) v = 0;
                    if (piece.remap[v] < 0) {
                        uint8_t r[kVertexSize];
                        vertices.Record(image_, v, r);
                        MeshVertex vertex;
                        std::memcpy(&vertex, r, sizeof vertex);
                        piece.remap[v] = int32_t(piece.vertices.size());
                        piece.vertices.push_back(vertex);
                        piece.colours.push_back(Word(r + 32));
                        piece.vertexMaterials.push_back(uint16_t(submesh.material));
                        piece.sources.push_back(v);
                    }
                    piece.indices.push_back(uint16_t(piece.remap[v]));
                }
            }
            closeRange();
        }
        if (!piece.indices.empty()) close(p);
    }
}

bool UlkReader::BuildMesh(ModHandle* owner, UlkModel& model, UlkMeshPiece& piece,
                          const std::string& name, const MmdInterface& mmd) {
    if (mmd.size == 0 || mmd.BuildModel == nullptr || piece.indices.empty()) return false;
    const int32_t indexCount = int32_t(piece.indices.size());
    const MeshDesc desc{sizeof(MeshDesc),       1,
                        int32_t(piece.vertices.size()), indexCount,
                        indexCount / 3,          piece.vertices.data(),
                        piece.indices.data()};
    const uint32_t id = mmd.BuildModel(owner, name.c_str(), &desc);
    if (id == 0) return false;

    UlkMesh mesh;
    mesh.modelId = id;
    mesh.colours = piece.colours;
    mesh.vertexMaterials = piece.vertexMaterials;
    if (mmd.ColourModel != nullptr) {
        mmd.ColourModel(owner, id, mesh.colours.data(), int(mesh.colours.size()));
    }
    for (const UlkMeshPiece::Range& range : piece.ranges) {
        UlkMaterial& material = model.materials[size_t(range.material)];
        // A lookup that found nothing is tried again by the next range that needs it.
        if (!material.textureName.empty() && material.texture == nullptr &&
            mmd.FindTexture != nullptr) {
            const std::string folder = DirectoryOf(model.sourceName);
            if (!folder.empty()) {
                material.texture = mmd.FindTexture(owner, (folder + material.textureName).c_str());
            }
            if (material.texture == nullptr) {
                material.texture = mmd.FindTexture(owner, material.textureName.c_str());
            }
        }
        if (mmd.AddMaterial != nullptr) {
            mmd.AddMaterial(owner, id, range.first, int(range.count / 3), material.texture);
            mesh.rangeMaterials.push_back(range.material);
        }
        if (mesh.texture == nullptr) mesh.texture = material.texture;
    }
    model.meshes.push_back(std::move(mesh));
    return true;
}
