// A mod's mesh description read into the loader's own geometry: every count checked before
// anything is sized (in 64 bits, under one cap), every buffer readable for all it is read
// for, every index inside its frame's vertices; a refusal copies nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "../../MappedPages.h"
#include "graphics/mmd/MeshFrames.h"

namespace {

struct Buffers {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    Buffers(size_t vertexCount, size_t indexCount) : vertices(vertexCount), indices(indexCount) {
        for (size_t i = 0; i < indexCount; ++i) indices[i] = static_cast<uint16_t>(i % 3);
    }
    MeshDesc Desc(int32_t frames, int32_t perFrameVertices, int32_t perFrameIndices,
                  int32_t triangles = 0) {
        return MeshDesc{sizeof(MeshDesc), frames, perFrameVertices, perFrameIndices, triangles,
                        vertices.data(), indices.data()};
    }
};

TEST(MeshDesc, CountsOutsideTheLimitsAreRefusedBeforeAnythingIsRead) {
    Buffers small(8, 8);
    struct Case {
        const char* what;
        std::function<MeshDesc()> desc;
    };
    const Case cases[] = {
        {"a size word of 27", [&] { MeshDesc d = small.Desc(1, 3, 3); d.size = 27; return d; }},
        {"65536 vertices", [&] { return small.Desc(1, 65536, 3); }},
        {"no vertices", [&] { return small.Desc(1, 0, 3); }},
        {"no indices", [&] { return small.Desc(1, 3, 0); }},
        {"16384 frames", [&] { return small.Desc(16384, 3, 3); }},
        {"1048576 indices", [&] { return small.Desc(1, 3, 1048576); }},
        // 4096 × 32768 × 32 bytes is 2^32: a 32-bit product would be 0.
        {"a vertex total that wraps 32 bits", [&] { return small.Desc(4096, 32768, 3); }},
        {"16383 frames of 65535 vertices", [&] { return small.Desc(16383, 65535, 3); }},
        {"no vertex buffer", [&] { MeshDesc d = small.Desc(1, 3, 3); d.vertices = nullptr; return d; }},
        {"no index buffer", [&] { MeshDesc d = small.Desc(1, 3, 3); d.indices = nullptr; return d; }},
    };
    for (const Case& c : cases) {
        MeshFrames out;
        out.frames = 7;
        const MeshDesc desc = c.desc();
        EXPECT_FALSE(ReadMeshDesc(&desc, out)) << c.what;
        EXPECT_EQ(out.frames, 0) << c.what << ": a refusal leaves nothing";
        EXPECT_TRUE(out.vertexBytes.empty()) << c.what;
    }
    MeshFrames out;
    EXPECT_FALSE(ReadMeshDesc(nullptr, out));
}

TEST(MeshDesc, ABufferShorterThanItsCountsIsRefusedNotCopied) {
    MappedPages pages;
    ASSERT_TRUE(pages.Map({PageKind::ReadWrite, PageKind::Reserved}));
    const size_t page = pages.page;
    // Two frames of 3 vertices claimed; only the first frame lies before the reserved page.
    auto* vertices = reinterpret_cast<MeshVertex*>(pages.Page(1) - 3 * sizeof(MeshVertex));
    std::vector<uint16_t> indices = {0, 1, 2, 0, 1, 2};
    MeshDesc desc{sizeof(MeshDesc), 2, 3, 3, 0, vertices, indices.data()};
    MeshFrames out;
    EXPECT_FALSE(ReadMeshDesc(&desc, out));
    // The same for the indices: 6 claimed, 2 readable.
    auto* shortIndices = reinterpret_cast<uint16_t*>(pages.Page(1) - 2 * sizeof(uint16_t));
    std::vector<MeshVertex> whole(6);
    desc = MeshDesc{sizeof(MeshDesc), 2, 3, 3, 0, whole.data(), shortIndices};
    EXPECT_FALSE(ReadMeshDesc(&desc, out));
    // A description that itself ends at the reserved page.
    auto* tail = reinterpret_cast<MeshDesc*>(pages.Page(1) - 8);
    tail->size = sizeof(MeshDesc);
    EXPECT_FALSE(ReadMeshDesc(tail, out));
    (void)page;
}

TEST(MeshDesc, EveryIndexMustNameAVertexOfItsFrame) {
    Buffers buffers(6, 6);
    buffers.indices = {0, 1, 2, 0, 1, 3};  // the second frame's last index is past its 3 vertices
    MeshDesc desc = buffers.Desc(2, 3, 3);
    MeshFrames out;
    EXPECT_FALSE(ReadMeshDesc(&desc, out));
    buffers.indices[5] = 2;
    EXPECT_TRUE(ReadMeshDesc(&desc, out));
}

TEST(MeshDesc, FramesAndTrianglesBelowOneTakeTheirDefaults) {
    Buffers buffers(3, 17);
    MeshDesc desc = buffers.Desc(0, 3, 17, 0);
    MeshFrames out;
    ASSERT_TRUE(ReadMeshDesc(&desc, out));
    EXPECT_EQ(out.frames, 1);
    EXPECT_EQ(out.triangles, 5);
    EXPECT_TRUE(out.Consistent());
    buffers.vertices[2].position[1] = 4.5f;
    desc = buffers.Desc(1, 3, 17, 2);
    ASSERT_TRUE(ReadMeshDesc(&desc, out));
    EXPECT_EQ(out.triangles, 2);
    float y = 0;
    std::memcpy(&y, out.FrameVertices(0) + 2 * 32 + 4, sizeof y);
    EXPECT_EQ(y, 4.5f);
    EXPECT_EQ(out.FrameIndices(0)[16], 16 % 3);
}

}  // namespace
