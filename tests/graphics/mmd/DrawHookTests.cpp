// The render-data draw and the animated render as the loader takes them over: a model with
// materials drawn one texture a material, a coloured animated model blended with its colours,
// and the game's own routine whenever the loader cannot do it, read back from the stand-in's
// ledger and the device's draw record.
#include "DeviceFixture.h"
#include "MappedPages.h"
#include "graphics/shared/GameTexture.h"

namespace {

namespace Direct3D = Standin::Direct3D;
namespace SceneDraw = Standin::SceneDraw;

class DrawHooks : public ModelsOnDevice {
protected:
    void SetUp() override {
        ModelsOnDevice::SetUp();
        // Loaded by the other mod, so the mod's unload leaves it loaded.
        gem = T().LoadModel(other, "models/gem.mdl");
        ASSERT_NE(gem, 0u);
    }
    // The game's calls at the routines' addresses.
    static void GameRenderAnimated(Standin::GameModelRecord* model, int a, int b, float blend) {
        using Render = void(__attribute__((cdecl))*)(void*, int32_t, int32_t, float);
        reinterpret_cast<Render>(Image().Address(Standin::kModelRenderAnimatedAddress))(
            model, a, b, blend);
    }
    static void GameDraw(Standin::GameModelRecord* model) {
        using Draw = void(__attribute__((cdecl))*)(void*);
        reinterpret_cast<Draw>(Image().Address(Standin::kModelDrawAddress))(model);
    }

    static Standin::RenderDataRecord* RenderData(Standin::GameModelRecord* model) {
        return reinterpret_cast<Standin::RenderDataRecord*>(model->render);
    }
    // One 36-byte vertex of the render data: position x and the diffuse colour.
    static std::pair<float, uint32_t> Rendered(Standin::GameModelRecord* model, int vertex) {
        auto* data = RenderData(model);
        using VertexArray = uint8_t*(__attribute__((thiscall))*)(void*);
        const uint8_t* at =
            reinterpret_cast<VertexArray>(reinterpret_cast<void* const*>(data->table)[8])(data) +
            36 * vertex;
        std::pair<float, uint32_t> out;
        std::memcpy(&out.first, at, 4);
        std::memcpy(&out.second, at + 24, 4);
        return out;
    }

    uint32_t gem = 0;
};

TEST_F(DrawHooks, AColouredAnimatedModelIsBlendedWithItsColoursFromFramesWrappedIntoTheMesh) {
    Standin::GameModelRecord* model = Game(gem);
    const uint32_t colours[] = {0xFF112233, 0xFF445566};
    ASSERT_EQ(T().ColourModel(mod, gem, colours, 2), 1);
    const SceneDraw::Ledger before = SceneDraw::Seen();
    const size_t draws = Device().draws.size();
    // Frames 5 and 3 of a two-frame mesh are frames 1 and 1; -1 wraps to no frame at all.
    GameRenderAnimated(model, 5, 2, 0.5f);
    EXPECT_EQ(SceneDraw::Seen().badFrames, before.badFrames) << "the game's routine not asked";
    EXPECT_EQ(SceneDraw::Seen().uploads, before.uploads + 1);
    EXPECT_EQ(Device().draws.size(), draws + 1) << "and the model drawn";
    // Corner 1 of frame 1 sits at 0.75 + 0.25, of frame 0 at 0.75: half way is 0.875.
    EXPECT_FLOAT_EQ(Rendered(model, 1).first, 0.875f);
    EXPECT_EQ(Rendered(model, 1).second, colours[1]);
    EXPECT_EQ(Rendered(model, 7).second, 0xFFFFFFFFu) << "white past the colours";

    GameRenderAnimated(model, -1, 0, 0.5f);
    EXPECT_EQ(SceneDraw::Seen().badFrames, before.badFrames + 1)
        << "a frame below 0 is the game's to refuse";
    MmdCapability::DropMod(*mod);
    GameRenderAnimated(model, 1, 0, 0.0f);
    EXPECT_EQ(SceneDraw::Seen().lastA, 1) << "uncoloured: the game blends it itself";
}

uint8_t*& ReadOnlyPage() {
    static uint8_t* page = nullptr;
    return page;
}

__attribute__((thiscall)) uint8_t* ReadOnlyArray(void*) { return ReadOnlyPage(); }

// The render data's own vertex array decides how much the loader may write: one that holds
// fewer vertices than the mesh, or that cannot be written, leaves the model to the game.
TEST_F(DrawHooks, AnAnimatedRenderThatWouldOverrunOrWriteARefusingArrayIsTheGames) {
    Standin::GameModelRecord* model = Game(gem);
    const uint32_t colours[] = {0xFF112233};
    ASSERT_EQ(T().ColourModel(mod, gem, colours, 1), 1);
    Standin::RenderDataRecord* data = RenderData(model);
    MappedPages pages;
    ASSERT_TRUE(pages.Map({PageKind::ReadOnly, PageKind::ReadWrite}));
    ReadOnlyPage() = pages.Page(0);
    using VertexArray = uint8_t*(__attribute__((thiscall))*)(void*);
    struct Case {
        const char* what;
        int32_t vertexCount;
        VertexArray array;  // null: the render data's own
    };
    const Case cases[] = {
        {"an array of four vertices for a mesh of eight", 4, nullptr},
        {"a read-only array", 8, &ReadOnlyArray},
    };
    for (const Case& c : cases) {
        const uint32_t savedTable = data->table;
        void* table[16];
        std::memcpy(table, reinterpret_cast<void*>(static_cast<uintptr_t>(savedTable)),
                    sizeof table);
        if (c.array != nullptr) table[8] = reinterpret_cast<void*>(c.array);
        data->table = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(table));
        const int32_t savedCount = data->vertexCount;
        data->vertexCount = c.vertexCount;
        SceneDraw::ClearLedger();
        // Frames 3 and 2: the loader wraps them into the mesh, the game refuses them without
        // writing, so the ledger shows whose routine ran.
        GameRenderAnimated(model, 3, 2, 0.25f);
        EXPECT_EQ(SceneDraw::Seen().badFrames, 1u) << c.what << ": the game's routine ran";
        EXPECT_EQ(SceneDraw::Seen().uploads, 0u) << c.what;
        data->vertexCount = savedCount;
        data->table = savedTable;
    }
}

TEST_F(DrawHooks, AModelWithTwoMaterialsIsDrawnOneTextureAMaterial) {
    Standin::GameModelRecord* model = Game(gem);
    auto* wall = reinterpret_cast<GameTexture*>(
        Standin::Textures::LoadOrFind(Image(), "textures/wall.tex"));
    auto* floor = reinterpret_cast<GameTexture*>(
        Standin::Textures::LoadOrFind(Image(), "textures/floor.tex"));
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(floor, nullptr);
    ASSERT_EQ(T().AddMaterial(mod, gem, 0, 4, wall), 0);
    ASSERT_EQ(T().AddMaterial(mod, gem, 12, 8, floor), 1);
    void* before = Device().textures[0];
    const size_t draws = Device().draws.size();
    GameDraw(model);
    ASSERT_EQ(Device().draws.size(), draws + 2);
    const Direct3D::Draw& first = Device().draws[draws];
    const Direct3D::Draw& second = Device().draws[draws + 1];
    EXPECT_EQ(first.primitiveCount, 4u);
    EXPECT_EQ(first.texture, wall->deviceTexture);
    EXPECT_EQ(second.primitiveCount, 8u);
    EXPECT_EQ(second.texture, floor->deviceTexture);
    EXPECT_EQ(Device().textures[0], before) << "the device's texture as it was";

    // Render data that must be refreshed first, and refreshes: still the loader's draw.
    RenderData(model)->refresh[0] = 1;
    GameDraw(model);
    EXPECT_EQ(Device().draws.size(), draws + 4);
    // Unusable render data is left to the game, which draws the whole model at once.
    RenderData(model)->unusable = 1;
    GameDraw(model);
    ASSERT_EQ(Device().draws.size(), draws + 5);
    EXPECT_EQ(Device().draws.back().primitiveCount, 12u);
    RenderData(model)->unusable = 0;
    T().ClearMaterials(mod, gem);
    Standin::Textures::Release(Image(), reinterpret_cast<Standin::GameTexture*>(wall));
    Standin::Textures::Release(Image(), reinterpret_cast<Standin::GameTexture*>(floor));
}

// A smaller mesh set under the materials leaves one range past the new index list: the
// loader draws none of them (the device would read past the buffer) and the game's own draw
// shows the model whole, so it does not vanish from the frame.
TEST_F(DrawHooks, MaterialsPastASmallerMeshLeaveTheModelToTheGame) {
    auto* wall = reinterpret_cast<GameTexture*>(
        Standin::Textures::LoadOrFind(Image(), "textures/wall.tex"));
    ASSERT_NE(wall, nullptr);
    ASSERT_EQ(T().AddMaterial(mod, gem, 0, 1, wall), 0);
    ASSERT_EQ(T().AddMaterial(mod, gem, 12, 8, wall), 1);
    const Mesh one(1);
    ASSERT_EQ(T().SetMesh(mod, gem, &one.desc), 1);
    const size_t draws = Device().draws.size();
    GameDraw(Game(gem));
    ASSERT_EQ(Device().draws.size(), draws + 1);
    EXPECT_EQ(Device().draws.back().primitiveCount, 1u) << "the game's draw of the whole mesh";
    EXPECT_NE(Device().draws.back().texture, wall->deviceTexture);

    // Once the materials fit again, they are the loader's to draw.
    ASSERT_EQ(T().ClearMaterials(mod, gem), 1);
    ASSERT_EQ(T().AddMaterial(mod, gem, 0, 1, wall), 0);
    GameDraw(Game(gem));
    ASSERT_EQ(Device().draws.size(), draws + 2);
    EXPECT_EQ(Device().draws.back().texture, wall->deviceTexture);
    T().ClearMaterials(mod, gem);
    Standin::Textures::Release(Image(), reinterpret_cast<Standin::GameTexture*>(wall));
}

}  // namespace
