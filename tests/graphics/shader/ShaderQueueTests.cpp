// The draw queue over the stand-in's models and device: its order, the blend states it sets,
// the colour, constants and matrices it uploads, and the textures it binds. Which item a draw
// came from is read from the colour register each item fills.
#include "ShaderFixture.h"

#include <array>

#include "MappedPages.h"
#include "graphics/shader/ShaderDrawQueue.h"
#include "graphics/shared/GameTexture.h"
#include "graphics/textures/TexturesCapability.h"
#include "standin/models/SceneDrawRoutines.h"

namespace {

namespace Device8 = D3d8Interface::Device8;
namespace Direct3D = Standin::Direct3D;

constexpr int kColourRegister = 20;
constexpr uint32_t kAlphaBlendEnable = 27, kZWriteEnable = 14, kSrcBlend = 19, kDestBlend = 20;

class ShaderQueue : public ShaderOnDevice {
protected:
    void SetUp() override {
        ShaderOnDevice::SetUp();
        Standin::SceneDraw::SetUp(Image());
        box = static_cast<int32_t>(T().LoadModel(mod, "models/box.mdl"));
        gem = static_cast<int32_t>(T().LoadModel(mod, "models/gem.mdl"));
        ASSERT_NE(box, 0);
        ASSERT_NE(gem, 0);
        ASSERT_EQ(S().SetColourRegister(mod, kColourRegister), 1);
        ASSERT_EQ(S().SetShaders(mod, S().GetBuiltinVertexShader(mod, 0), 0), 1);
    }
    void TearDown() override {
        S().SetColourRegister(mod, -1);
        S().SetMatrixRegisters(mod, 0, 4);
        ShaderOnDevice::TearDown();
    }

    DrawItem Item(int32_t model, uint32_t colour, int32_t blend = 0) const {
        DrawItem item{};
        item.size = sizeof item;
        item.model = model;
        item.colour = colour;
        item.blend = blend;
        for (int i = 0; i < 4; ++i) item.world[i * 5] = 1.0f;
        return item;
    }

    // The red byte of the colour each device draw from first on was made with.
    std::vector<int> RedsDrawn(size_t first) const {
        std::vector<int> reds;
        for (size_t i = first; i < Device().draws.size(); ++i) {
            const auto& constants = Device().draws[i].vertexConstants;
            reds.push_back(constants ? static_cast<int>((*constants)[kColourRegister * 4] * 255.0f + 0.5f)
                                     : -1);
        }
        return reds;
    }
    static uint32_t State(const Direct3D::Draw& draw, uint32_t state) {
        const auto found = draw.renderStates.find(state);
        return found == draw.renderStates.end() ? 0xFFFFFFFFu : found->second;
    }

    int32_t box = 0;
    int32_t gem = 0;
};

// Colours whose red byte names the item.
constexpr uint32_t Red(int r) { return 0xFF000000u | (static_cast<uint32_t>(r) << 16); }

TEST_F(ShaderQueue, ItemsAreDrawnByBlendThenConstantsModelTextureAndColour) {
    static const float block[8] = {};
    struct Case {
        const char* what;
        std::vector<DrawItem> items;
        std::vector<int> reds;  // in the order drawn
    };
    const float* low = &block[0];
    const float* high = &block[4];
    auto withConstants = [](DrawItem item, const float* constants) {
        item.constants = constants;
        item.firstConstant = 30;
        item.constantCount = 1;
        return item;
    };
    const Case cases[] = {
        {"blends 2, 0, 1, 0",
         {Item(box, Red(1), 2), Item(box, Red(2), 0), Item(box, Red(3), 1), Item(box, Red(4), 0)},
         {2, 4, 3, 1}},
        {"blend -1 before every opaque item, and 7 as alpha after them",
         {Item(box, Red(1), 0), Item(box, Red(2), 7), Item(box, Red(3), -1)},
         {3, 1, 2}},
        {"by constants pointer, then model, then colour",
         {withConstants(Item(box, Red(5)), high), withConstants(Item(box, Red(6)), low),
          Item(box, Red(9)), Item(box, Red(8))},
         {8, 9, 6, 5}},
        {"equal items keep their order; a short item is skipped",
         {Item(box, Red(7)), [&] { DrawItem d = Item(box, Red(1)); d.size = 95; return d; }(),
          Item(box, Red(7))},
         {7, 7}},
    };
    for (const Case& c : cases) {
        const size_t first = Device().draws.size();
        EXPECT_EQ(S().DrawList(mod, c.items.data(), static_cast<int>(c.items.size())),
                  static_cast<int>(c.reds.size()))
            << c.what;
        EXPECT_EQ(RedsDrawn(first), c.reds) << c.what;
    }
}

TEST_F(ShaderQueue, EachBlendSetsItsStatesAndTheQueueEndsOpaque) {
    const DrawItem items[] = {Item(box, Red(1), 0), Item(box, Red(2), -1), Item(box, Red(3), 2),
                              Item(box, Red(4), 3)};
    const size_t first = Device().draws.size();
    ASSERT_EQ(S().DrawList(mod, items, 4), 4);
    ASSERT_EQ(RedsDrawn(first), (std::vector<int>{2, 1, 3, 4}));
    struct Expected {
        uint32_t blend, zwrite, src, dest;
    };
    // Blend -1 draws as alpha blending; source and destination stay as they were for opaque.
    const Expected expected[] = {{1, 1, 5, 6}, {0, 1, 5, 6}, {1, 0, 5, 2}, {1, 1, 9, 1}};
    for (size_t i = 0; i < 4; ++i) {
        const Direct3D::Draw& draw = Device().draws[first + i];
        EXPECT_EQ(State(draw, kAlphaBlendEnable), expected[i].blend) << i;
        EXPECT_EQ(State(draw, kZWriteEnable), expected[i].zwrite) << i;
        EXPECT_EQ(State(draw, kSrcBlend), expected[i].src) << i;
        EXPECT_EQ(State(draw, kDestBlend), expected[i].dest) << i;
        EXPECT_EQ(State(draw, 137), 0u) << "lighting";
        EXPECT_EQ(State(draw, 22), 1u) << "no culling";
    }
    EXPECT_EQ(Device().renderStates.at(kAlphaBlendEnable), 0u);
    EXPECT_EQ(Device().renderStates.at(kZWriteEnable), 1u);
}

TEST_F(ShaderQueue, AModelIsLookedUpOnceForItsRunOfItemsAndAnUnknownOneIsSkipped) {
    const DrawItem items[] = {Item(box, Red(1)), Item(999999, Red(2)), Item(box, Red(3)),
                              Item(gem, Red(4)), Item(999999, Red(5))};
    const uint32_t streams = Calls(Device8::SetStreamSource);
    const size_t first = Device().draws.size();
    EXPECT_EQ(S().DrawList(mod, items, 5), 3);
    EXPECT_EQ(RedsDrawn(first), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(Calls(Device8::SetStreamSource) - streams, 2u) << "box once, gem once";
    EXPECT_EQ(S().DrawModel(mod, 999999, nullptr, nullptr), 0);
    EXPECT_EQ(S().DrawModel(mod, gem, nullptr, nullptr), 1);
}

TEST_F(ShaderQueue, TheSameConstantBlockIsSentOnceAndAnUnreadableOneIsNotDrawn) {
    float block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    DrawItem items[3] = {Item(box, Red(1)), Item(box, Red(2)), Item(gem, Red(3))};
    for (DrawItem& item : items) {
        item.constants = block;
        item.firstConstant = 40;
        item.constantCount = 2;
    }
    const size_t first = Device().draws.size();
    ASSERT_EQ(S().DrawList(mod, items, 3), 3);
    for (size_t i = first; i < first + 3; ++i) {
        EXPECT_EQ((*Device().draws[i].vertexConstants)[41 * 4 + 3], 8.0f);
    }
    // The block again with new contents: the same pointer is not sent again.
    block[7] = 80.0f;
    ASSERT_EQ(S().DrawList(mod, items, 1), 1);
    EXPECT_EQ((*Device().draws.back().vertexConstants)[41 * 4 + 3], 80.0f) << "a new call sends it";

    MappedPages pages;
    ASSERT_TRUE(pages.Map({PageKind::ReadWrite, PageKind::Reserved}));
    items[0].constants = reinterpret_cast<const float*>(pages.Page(1)) - 4;  // one register
    items[1].firstConstant = 95;  // two registers from c95
    const size_t before = Device().draws.size();
    EXPECT_EQ(S().DrawList(mod, items, 3), 1);
    EXPECT_EQ(RedsDrawn(before), (std::vector<int>{3}));
}

TEST_F(ShaderQueue, TheMatricesGoTransposedWhereTheSettingsSay) {
    float view[16] = {}, projection[16] = {};
    for (int i = 0; i < 4; ++i) view[i * 5] = projection[i * 5] = 1.0f;
    view[12] = 5.0f;       // a translation by x = 5
    projection[0] = 2.0f;  // x doubled
    Direct3D::Invoke<int32_t>(game->Device(), Device8::SetTransform, Direct3D::kViewTransform,
                              static_cast<const float*>(view));
    Direct3D::Invoke<int32_t>(game->Device(), Device8::SetTransform,
                              Direct3D::kProjectionTransform, static_cast<const float*>(projection));
    DrawItem item = Item(box, Red(1));
    item.world[13] = 3.0f;  // a translation by y = 3

    ASSERT_EQ(S().DrawList(mod, &item, 1), 1);
    const auto& c = *Device().draws.back().vertexConstants;
    // world x view x projection, transposed: row 0 is (2, 0, 0, 10), row 1 (0, 1, 0, 3).
    EXPECT_EQ(c[0], 2.0f);
    EXPECT_EQ(c[3], 10.0f);
    EXPECT_EQ(c[1 * 4 + 3], 3.0f);
    // The world alone at c4: its y translation ends row 1.
    EXPECT_EQ(c[4 * 4 + 0], 1.0f);
    EXPECT_EQ(c[5 * 4 + 3], 3.0f);
    EXPECT_EQ(c[4 * 4 + 3], 0.0f);

    EXPECT_EQ(S().SetMatrixRegisters(mod, 93, 8), 0);
    EXPECT_EQ(S().SetMatrixRegisters(mod, 8, 93), 0);
    EXPECT_EQ(S().SetColourRegister(mod, 96), 0);
    EXPECT_EQ(ShaderDrawQueue::Settings().worldViewProjection, 0) << "unchanged";
    EXPECT_EQ(ShaderDrawQueue::Settings().world, 4) << "unchanged";
    // Off: c0 to c3 keep what the mod put there; the world moves to c8.
    ASSERT_EQ(S().SetMatrixRegisters(mod, -5, 8), 1);
    const float mine[16] = {9, 9, 9, 9};
    ASSERT_EQ(S().SetVertexConstants(mod, 0, mine, 4), 1);
    ASSERT_EQ(S().DrawList(mod, &item, 1), 1);
    const auto& after = *Device().draws.back().vertexConstants;
    EXPECT_EQ(after[0], 9.0f);
    EXPECT_EQ(after[3], 9.0f);
    EXPECT_EQ(after[9 * 4 + 3], 3.0f);
}

// A smaller mesh set under a material leaves its range past the index buffer: the item is
// neither drawn nor counted until the materials fit again.
TEST_F(ShaderQueue, AModelWhoseMaterialRunsPastItsIndicesIsNotDrawn) {
    ASSERT_EQ(T().AddMaterial(mod, static_cast<uint32_t>(gem), 0, 12, nullptr), 0);
    const Mesh one(1);
    ASSERT_EQ(T().SetMesh(mod, static_cast<uint32_t>(gem), &one.desc), 1);
    const size_t draws = Device().draws.size();
    EXPECT_EQ(S().DrawModel(mod, gem, nullptr, nullptr), 0);
    EXPECT_EQ(Device().draws.size(), draws);
    const DrawItem items[] = {Item(gem, Red(1)), Item(box, Red(2))};
    EXPECT_EQ(S().DrawList(mod, items, 2), 1) << "the box alone";
    EXPECT_EQ(RedsDrawn(draws), (std::vector<int>{2}));

    ASSERT_EQ(T().ClearMaterials(mod, static_cast<uint32_t>(gem)), 1);
    EXPECT_EQ(S().DrawModel(mod, gem, nullptr, nullptr), 1);
    EXPECT_EQ(Device().draws.back().primitiveCount, 1u);
}

TEST_F(ShaderQueue, TexturesComeFromTheItemTheRangeOrTheWhiteTexture) {
    void* kept = Direct3D::MakeTexture(game->Device(), 1, 1, [](uint32_t, uint32_t, uint8_t* t) {
        t[0] = t[1] = t[2] = t[3] = 7;
    });
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(Direct3D::Invoke<int32_t>(game->Device(), Device8::SetTexture, 0u, kept), 0);

    // A stale handle: each range its own texture, and the box's has none, so the white one.
    DrawItem item = Item(box, Red(1));
    int stale = 0;
    item.texture = &stale;
    ASSERT_EQ(S().DrawList(mod, &item, 1), 1);
    void* white = Device().draws.back().texture;
    ASSERT_NE(white, nullptr);
    ASSERT_NE(white, kept);
    const Direct3D::TextureRecord* texture = Direct3D::Texture(white);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 1u);
    EXPECT_EQ(std::vector<uint8_t>(texture->texels.begin(), texture->texels.begin() + 4),
              (std::vector<uint8_t>{255, 255, 255, 255}));
    // Stage 0 has the game's texture back, and the white texture is made once.
    EXPECT_EQ(Device().textures[0], kept);
    ASSERT_EQ(S().DrawList(mod, &item, 1), 1);
    EXPECT_EQ(Device().draws.back().texture, white);

    // A game texture given with the item stands for every range's.
    const std::vector<uint8_t> red = {255, 0, 0, 255};
    GameTexture* given = TexturesCapability::Table().Create(mod, 1, 1, red.data(), 0, 0);
    ASSERT_NE(given, nullptr);
    item.texture = given;
    ASSERT_EQ(S().DrawList(mod, &item, 1), 1);
    EXPECT_EQ(Device().draws.back().texture, given->deviceTexture);

    // Given back at shutdown: the device it holds is no longer held by it.
    const uint32_t deviceReferences = Device().references;
    ShaderCapability::Shutdown();
    EXPECT_EQ(Device().references, deviceReferences - 1);
}

}  // namespace
