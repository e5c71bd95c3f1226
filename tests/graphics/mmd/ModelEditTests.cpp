// Changing a game model through the edit snapshot: the first change saves the model, RestoreMesh
// or the mod's unload put it back, and a change that is refused takes no snapshot.
#include "ModelFixture.h"

#include <algorithm>

namespace {

using ModelEdits = Models;

// The barrel starts with no mesh, so an accepted edit has to give it one; restoring must take that
// mesh away again and bring kind back from 0 to 1.
TEST_F(ModelEdits, ReplacedVerticesOfAModelWithoutAMeshComeBackOnRestore) {
    const uint32_t barrel = T().FindModel(mod, "barrel");
    Standin::GameModelRecord* model = Pool(0);
    const float centre = model->centre[0];
    std::vector<MeshVertex> vertices = Vertices(barrel, 0);
    ASSERT_EQ(vertices.size(), 8u);
    // Apart from the size word the struct starts zeroed, so edited == 0 would hold even if nothing
    // were written; the ASSERT on the call's result is what makes that check mean something.
    ModelInfo info{sizeof info};
    // The frame has 8 vertices, and a count of 7 is refused whole rather than written in part.
    EXPECT_EQ(T().SetVertices(mod, barrel, 0, vertices.data(), 7), 0);
    ASSERT_EQ(T().GetModelInfo(mod, barrel, &info), 1);
    EXPECT_EQ(info.edited, 0) << "a refused change takes no snapshot";
    for (MeshVertex& vertex : vertices) vertex.position[0] += 10.0f;
    ASSERT_EQ(T().SetVertices(mod, barrel, 0, vertices.data(), 8), 1);
    EXPECT_EQ(Vertices(barrel, 0)[3].position[0], vertices[3].position[0]);
    EXPECT_EQ(model->kind, 0);
    EXPECT_NE(model->mesh, 0u);
    ASSERT_EQ(T().GetModelInfo(mod, barrel, &info), 1);
    EXPECT_EQ(info.edited, 1);
    EXPECT_EQ(T().RestoreMesh(mod, barrel), 1);
    EXPECT_EQ(model->kind, 1);
    EXPECT_EQ(model->mesh, 0u) << "such a model keeps only its render data again";
    EXPECT_EQ(model->centre[0], centre);
    // The local copy was shifted by 10 before it was set, so the file's own position is the copy's
    // value minus 10.
    EXPECT_EQ(Vertices(barrel, 0)[3].position[0], vertices[3].position[0] - 10.0f);
    EXPECT_EQ(T().RestoreMesh(mod, barrel), 0) << "no snapshot left";
}

TEST_F(ModelEdits, TheModsUnloadPutsBackItsIndicesAndProperties) {
    // The other mod does the loading and so holds the reference: the model outlives the editing
    // mod's drop and can still be read through the same pointer afterwards.
    const uint32_t gem = T().LoadModel(other, "models/gem.mdl");
    ASSERT_NE(gem, 0u);
    Standin::GameModelRecord* model = Game(gem);
    const std::string rendered = Standin::Models::RenderedBytes(model);
    const float centre[3] = {model->centre[0], model->centre[1], model->centre[2]};
    std::vector<uint16_t> indices(36);
    ASSERT_EQ(T().GetIndices(mod, gem, 0, indices.data(), 36), 36);
    // Reversing keeps the count at 36 and the indices in range, so the refusal below can come just
    // from the 8 written into the first slot.
    std::reverse(indices.begin(), indices.end());
    indices[0] = 8;  // not a vertex of the frame
    EXPECT_EQ(T().SetIndices(mod, gem, 0, indices.data(), 36), 0);
    // With 8 refused and 7 accepted, the limit is tested from both sides.
    indices[0] = 7;
    ASSERT_EQ(T().SetIndices(mod, gem, 0, indices.data(), 36), 1);
    EXPECT_NE(Standin::Models::RenderedBytes(model), rendered);
    PropertyValue value{OXEL_VALUE_FLOATS, 3, 0, {1, 2, 3, 0}, nullptr};
    ASSERT_EQ(T().SetProperty(mod, gem, "centre", &value), 1);
    PropertyValue read{};
    ASSERT_EQ(T().GetProperty(mod, gem, "centre", &read), 1);
    EXPECT_EQ(read.floats[2], 3.0f);
    // The value goes in the integer slot here; refs can be read as a property but setting it
    // returns 0.
    PropertyValue refs{OXEL_VALUE_INT, 0, 5, {}, nullptr};
    EXPECT_EQ(T().SetProperty(mod, gem, "refs", &refs), 0);
    // TearDown drops both mods again, so a second drop of the same mod has to be harmless.
    MmdCapability::DropMod(*mod);
    EXPECT_EQ(Standin::Models::RenderedBytes(model), rendered);
    EXPECT_EQ(model->centre[0], centre[0]);
    EXPECT_EQ(model->centre[2], centre[2]);
    MmdCapability::DropMod(*other);
    ExpectNoLeakOrForeignFree();
}

// Properties alone change no geometry: the mod's unload puts back the game's models as they
// were, record, mesh and render data byte for byte, and nothing is left allocated.
TEST_F(ModelEdits, TheModsUnloadPutsBackModelsChangedThroughPropertiesAlone) {
    // The pool's three keep only a name and a kind; the gem, as the game loads it, has its
    // mesh and render data.
    Standin::GameModelRecord* gem = GameLoad("models/gem.mdl");
    ASSERT_NE(gem, nullptr);
    // Without render data the later comparison of rendered bytes would have nothing to prove.
    ASSERT_NE(gem->render, 0u);
    const std::string rendered = Standin::Models::RenderedBytes(gem);
    const char* names[] = {"barrel", "crate", "lamp", "models/gem.mdl"};
    const Standin::GameModelRecord* models[] = {Pool(0), Pool(1), Pool(2), gem};
    std::vector<std::vector<uint8_t>> before;
    for (const Standin::GameModelRecord* model : models) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(model);
        before.emplace_back(bytes, bytes + sizeof(Standin::GameModelRecord));
    }
    // Counted after the gem is loaded, so its blocks belong to the baseline and the same number
    // must be live before GameFree.
    const size_t live = Standin::Allocator::LiveBlocks().size();
    for (const char* name : names) {
        const uint32_t id = T().FindModel(mod, name);
        ASSERT_NE(id, 0u) << name;
        // Two properties are changed per model: a snapshot retaken at the second change would hold
        // the centre {1, 2, 3}, and the byte comparison would fail.
        PropertyValue centre{OXEL_VALUE_FLOATS, 3, 0, {1, 2, 3, 0}, nullptr};
        PropertyValue extents{OXEL_VALUE_FLOATS, 3, 0, {4, 5, 6, 0}, nullptr};
        ASSERT_EQ(T().SetProperty(mod, id, "centre", &centre), 1) << name;
        ASSERT_EQ(T().SetProperty(mod, id, "extents", &extents), 1) << name;
    }
    MmdCapability::DropMod(*mod);
    for (size_t i = 0; i < 4; ++i) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(models[i]);
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof(Standin::GameModelRecord)),
                  before[i])
            << names[i];
    }
    EXPECT_EQ(Standin::Models::RenderedBytes(gem), rendered);
    EXPECT_EQ(Standin::Allocator::LiveBlocks().size(), live);
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), foreignBefore);
    // No mod holds this load, so the test gives it back itself, last, because the checks above
    // still read the record.
    GameFree(gem);
}

TEST_F(ModelEdits, ThePropertyTableHasItsSevenKeys) {
    const char* keys[] = {"name", "kind", "verts", "prims", "refs", "centre", "extents"};
    EXPECT_EQ(T().CountProperties(mod), 7);
    // The order is checked as well as the names, since a mod walks the table by index.
    for (int i = 0; i < 7; ++i) {
        EXPECT_STREQ(T().PropertyName(mod, i), keys[i]);
        EXPECT_EQ(T().HasProperty(mod, keys[i]), 1);
    }
    // One past the last index, and a null mod even with a valid index, give an empty string rather
    // than null.
    EXPECT_STREQ(T().PropertyName(mod, 7), "");
    EXPECT_STREQ(T().PropertyName(nullptr, 0), "");
    // Property keys are matched by exact case, unlike the model names BuildModel compares.
    EXPECT_EQ(T().HasProperty(mod, "Centre"), 0);
    PropertyValue name{};
    ASSERT_EQ(T().GetProperty(mod, T().FindModel(mod, "lamp"), "name", &name), 1);
    EXPECT_STREQ(name.text, "lamp");
}

}  // namespace
