// Reading and building geometry: models that kept only their render data are read from their
// file once for several asks, built models carry the mod's mesh, and a mesh the game cannot
// take leaves the model it had.
#include "ModelFixture.h"

#include "standin/models/ModelFile.h"

namespace {

using ModelGeometry = Models;

bool SameVertices(const std::vector<MeshVertex>& got, const Standin::ModelFile::Geometry& file,
                  int32_t frame) {
    return got.size() == static_cast<size_t>(file.vertices) &&
           std::memcmp(got.data(), &file.vertexList[frame * file.vertices],
                       got.size() * sizeof(MeshVertex)) == 0;
}

TEST_F(ModelGeometry, AModelWithoutAMeshIsReadFromItsFileOnceForSeveralAsks) {
    const uint32_t barrel = T().FindModel(mod, "barrel");
    const auto file = Standin::ModelFile::OwnGeometry("barrel");
    EXPECT_EQ(T().GetVertices(mod, barrel, 0, nullptr, 99), 8) << "a null buffer only counts";
    EXPECT_TRUE(SameVertices(Vertices(barrel, 0), file, 0));
    std::vector<uint16_t> indices(36);
    EXPECT_EQ(T().GetIndices(mod, barrel, 0, indices.data(), 4), 36);
    EXPECT_EQ(indices[3], file.indexList[3]);
    EXPECT_EQ(indices[4], 0u) << "no more than asked";
    EXPECT_EQ(Standin::Models::Recorded().fileOpens, 1u);
    EXPECT_EQ(T().GetVertices(mod, barrel, 1, nullptr, 0), 0);
    EXPECT_EQ(T().GetVertices(mod, barrel, -1, nullptr, 0), 0);
    ExpectNoLeakOrForeignFree();
}

TEST_F(ModelGeometry, ALoadedModelOfTwoFramesIsReadFromItsOwnMesh) {
    const uint32_t gem = T().LoadModel(mod, "models/gem.mdl");
    ASSERT_NE(gem, 0u);
    const auto file = Standin::ModelFile::OwnGeometry("models/gem.mdl");
    EXPECT_TRUE(SameVertices(Vertices(gem, 1), file, 1));
    EXPECT_EQ(T().GetVertices(mod, gem, 2, nullptr, 0), 0);
    EXPECT_EQ(Standin::Models::Recorded().fileOpens, 0u) << "its own mesh answers";
    ModelInfo info{sizeof info};
    ASSERT_EQ(T().GetModelInfo(mod, gem, &info), 1);
    EXPECT_EQ(info.frames, 2);
    EXPECT_EQ(info.kind, 2);
    EXPECT_EQ(info.indicesPerFrame, 36);
    EXPECT_EQ(info.ownedByCaller, 0);
    EXPECT_EQ(T().ReleaseModel(mod, gem), 1);
    EXPECT_EQ(T().ReleaseModel(mod, gem), 0) << "one release a load";
    ExpectNoLeakOrForeignFree();
}

TEST_F(ModelGeometry, ABuiltModelCarriesTheModsMeshAndGoesWithTheMod) {
    Mesh two(2);
    const uint32_t id = T().BuildModel(mod, "Mods/Spinner", &two.desc);
    ASSERT_NE(id, 0u);
    Standin::GameModelRecord* model = Game(id);
    EXPECT_STREQ(model->name, "Mods/Spinner");
    EXPECT_EQ(model->kind, 2);
    std::vector<MeshVertex> frame1 = Vertices(id, 1);
    ASSERT_EQ(frame1.size(), 3u);
    EXPECT_EQ(frame1[2].position[0], 1.0f);
    EXPECT_EQ(frame1[2].position[1], 2.0f);
    ModelInfo info{sizeof info};
    ASSERT_EQ(T().GetModelInfo(mod, id, &info), 1);
    EXPECT_EQ(info.ownedByCaller, 1);
    // The same name in another case rebuilds it for its builder; another mod building under
    // that name gets a model of its own and leaves this one as it was. A name only the game's
    // model bears is not rebuilt either.
    Mesh one(1, 4);
    EXPECT_EQ(T().BuildModel(mod, "mods\\SPINNER", &one.desc), id);
    EXPECT_EQ(Vertices(id, 0).size(), 4u);
    const uint32_t theirs = T().BuildModel(other, "mods/spinner", &two.desc);
    EXPECT_NE(theirs, 0u);
    EXPECT_NE(theirs, id);
    EXPECT_EQ(Vertices(id, 0).size(), 4u) << "the first builder's model untouched";
    const uint32_t crate = T().BuildModel(mod, "crate", &one.desc);
    EXPECT_NE(crate, 0u);
    EXPECT_NE(crate, ModelRegistry::IdOf(reinterpret_cast<GameModel*>(Pool(1)), nullptr))
        << "the game's own crate is not a model of the mod's";
    MmdCapability::DropMod(*mod);
    EXPECT_EQ(T().IsModel(mod, id), 0);
    EXPECT_EQ(T().IsModel(mod, crate), 0);
    EXPECT_EQ(T().IsModel(other, theirs), 1);
    MmdCapability::DropMod(*other);
    ExpectNoLeakOrForeignFree();
}

// A frame that cannot be allocated: the mesh made so far is freed, and only what was filled.
TEST_F(ModelGeometry, AMeshWhoseLaterFrameCannotBeAllocatedFreesOnlyWhatWasMade) {
    Mesh one(1);
    const uint32_t id = T().BuildModel(mod, "partial", &one.desc);
    ASSERT_NE(id, 0u);
    const std::string rendered = Standin::Models::RenderedBytes(Game(id));
    const size_t live = Standin::Allocator::LiveBlocks().size();
    Standin::Allocator::FillFresh(0xCD);
    // The mesh, its frame array, frame 0's two arrays, then frame 1's vertices are refused.
    Standin::Allocator::RefuseAt(5);
    Mesh three(3);
    EXPECT_EQ(T().SetMesh(mod, id, &three.desc), 0);
    Standin::Allocator::FillFresh(-1);
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), foreignBefore);
    EXPECT_EQ(Standin::Allocator::LiveBlocks().size(), live);
    EXPECT_EQ(Standin::Models::RenderedBytes(Game(id)), rendered);
}

// The game refuses to build the new render data: the model keeps its mesh and render data.
TEST_F(ModelGeometry, ARefusedRenderDataBuildLeavesTheModelAsItWas) {
    const uint32_t gem = T().LoadModel(mod, "models/gem.mdl");
    ASSERT_NE(gem, 0u);
    Standin::GameModelRecord* model = Game(gem);
    const uint32_t mesh = model->mesh;
    const uint32_t render = model->render;
    const std::string rendered = Standin::Models::RenderedBytes(model);
    const size_t live = Standin::Allocator::LiveBlocks().size();
    const uint32_t buffers = Standin::Models::LiveBuffers();
    Standin::Models::FailBuilds(1);
    Mesh one(1);
    EXPECT_EQ(T().SetMesh(mod, gem, &one.desc), 0);
    EXPECT_EQ(model->render, render);
    EXPECT_EQ(model->mesh, mesh);
    EXPECT_EQ(model->kind, 2);
    EXPECT_EQ(Standin::Models::RenderedBytes(model), rendered);
    EXPECT_EQ(Standin::Models::LiveBuffers(), buffers);
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), foreignBefore);
    // The snapshot the edit took stays until the mod's drop; nothing of the new mesh does.
    EXPECT_GE(Standin::Allocator::LiveBlocks().size(), live);
    MmdCapability::DropMod(*mod);
    ExpectNoLeakOrForeignFree();
}

}  // namespace
