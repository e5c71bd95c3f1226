// Model drawing over the stand-in's scene draw and device: the scene queue and its layers,
// draw-now with its sort, tint and lights, a matrix of the mod's own, the room-model swap and
// its restore, and the game's matrices. A draw the game is handed is read back from the
// stand-in's ledger and the device's draw record, so a bad hand-over shows as what the game
// did with it.
#include "DeviceFixture.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "LogLines.h"
#include "graphics/mmd/DrawMath.h"
#include "graphics/mmd/ModelDrawing.h"
#include "graphics/shared/DrawNesting.h"
#include "standin/models/SceneDrawRoutines.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/game/GameRenderer.h"
#include "standin/render/Renderer2D.h"
#include "standin/stage/SceneRoutines.h"
#include "standin/textures/TextureRoutines.h"
#include "standin/world/level/Level.h"

namespace {

namespace Direct3D = Standin::Direct3D;
namespace SceneDraw = Standin::SceneDraw;

// SetUp writes this word as the scene's state, and the layer tests compare the ledger with it. It
// has to differ from the entries of SceneDraw::kLayerWords, or layer 0 could not be told from the
// others.
constexpr uint32_t kGameLayerWord = Standin::Scene::kSceneStateWord;

// Base of the drawing tests: two models loaded by the mod, and helpers that go through the game's
// addresses so the installed hooks take part. The box is the still model with 12 triangles, the
// gem the animated one with two frames, and the expected numbers below rest on that.
class Drawing : public ModelsOnDevice {
protected:
    void SetUp() override {
        ModelsOnDevice::SetUp();
        *Image().At<uint32_t>(Standin::kSceneStateAddress) = kGameLayerWord;
        box = T().LoadModel(mod, "models/box.mdl");
        gem = T().LoadModel(mod, "models/gem.mdl");
        ASSERT_NE(box, 0u);
        ASSERT_NE(gem, 0u);
    }
    void TearDown() override {
        // The tint and the eight light slots are settings that last beyond a single draw, so they
        // are put back here, before the base gives the device away.
        T().SetTint(mod, 0xFFFFFFFF);
        for (int i = 0; i < 8; ++i) T().SetLight(mod, i, nullptr);
        ModelsOnDevice::TearDown();
    }

    // A record that passes the size check and asks for nothing but a place: the value
    // initialisation leaves layer, colour, texture, rotation, flags and frame at 0. Tests then
    // change the one field they are about.
    static ModelDraw At(uint32_t id, float x, float y, float z) {
        ModelDraw draw{};
        draw.size = sizeof draw;
        draw.model = id;
        draw.position[0] = x;
        draw.position[1] = y;
        draw.position[2] = z;
        return draw;
    }

    // The game's scene draw: Scene_DrawModels at its address on the scene.
    static void DrawScene() {
        using DrawModels = void(__attribute__((fastcall))*)(void* scene, uint32_t edx);
        // Under fastcall the first argument travels in ecx and the second in edx, which matches a
        // member function taking the scene as its object; the 0 merely fills edx.
        reinterpret_cast<DrawModels>(Image().Address(Standin::kSceneDrawModelsAddress))(
            Image().At<uint8_t>(Standin::kSceneAddress), 0);
    }
    // A reference into the image, so a test can pretend that the game has already listed items of
    // its own. A test that sets it puts it back to 0 before the scene is drawn.
    static int32_t& GameCount() {
        return *reinterpret_cast<int32_t*>(Image().At<uint8_t>(Standin::kSceneAddress) +
                                           Standin::kSceneItemCountOffset);
    }
    static const void* RenderOf(uint32_t id) {
        return reinterpret_cast<const void*>(static_cast<uintptr_t>(Game(id)->render));
    }

    static const SceneDraw::Ledger& Seen() { return SceneDraw::Seen(); }

    uint32_t box = 0;
    uint32_t gem = 0;
};

// ---- The matrices ---------------------------------------------------------------------------

// A point (row vector) through a matrix.
std::array<float, 3> Through(const DrawMath::Matrix& m, float x, float y, float z) {
    // The point's fourth coordinate counts as 1, which brings in entries 12 to 14 as the move. The
    // fourth column is left out, so this suits matrices that turn, scale and move, not a
    // projection.
    std::array<float, 3> out{};
    for (int c = 0; c < 3; ++c) out[c] = x * m[c] + y * m[4 + c] + z * m[8 + c] + m[12 + c];
    return out;
}

TEST(DrawMatrices, AVertexIsTurnedAboutXThenYThenZAndThenPlaced) {
    const float quarter = static_cast<float>(M_PI / 2);
    ModelDraw draw{};
    draw.position[0] = 10.0f;
    draw.rotation[0] = quarter;  // y -> z
    draw.rotation[2] = quarter;  // then x -> y, z stays
    // The order shows in the result. Turning about z first would take (0,1,0) to (-1,0,0), which
    // the turn about x keeps, and the point would end at (9,0,0) in place of (10,0,1).
    const auto turned = Through(DrawMath::ModelMatrix(draw), 0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(turned[0], 10.0f, 1e-5);
    EXPECT_NEAR(turned[1], 0.0f, 1e-5);
    EXPECT_NEAR(turned[2], 1.0f, 1e-5) << "x first: (0,1,0) goes to (0,0,1), which z keeps";
    // The rotation angles are still set, so this also shows that the axis replaces them: a quarter
    // turn about z takes (1,0,0) to (0,1,0), moved to (10,1,0). With both turns applied the point
    // would end elsewhere.
    draw.flags = OXEL_DRAW_AXIS_ANGLE;
    draw.axis[2] = 1.0f;
    draw.angle = quarter;
    const auto axis = Through(DrawMath::ModelMatrix(draw), 1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(axis[0], 10.0f, 1e-5);
    EXPECT_NEAR(axis[1], 1.0f, 1e-5);
}

TEST(DrawMatrices, TheInverseUndoesTheMatrixAndASingularOneHasNone) {
    // A zero on the diagonal needs a row swap.
    const float m[16] = {0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 4, 0, 3, 5, 7, 1};
    float inverse[16] = {};
    ASSERT_TRUE(DrawMath::MatrixInverse(m, inverse));
    DrawMath::Matrix a, b;
    std::copy(m, m + 16, a.begin());
    std::copy(inverse, inverse + 16, b.begin());
    // Compared within a tolerance, since the inverse is worked out in floating point and need not
    // multiply back to exact ones and zeros.
    const DrawMath::Matrix product = DrawMath::Multiply(a, b);
    const DrawMath::Matrix identity = DrawMath::Identity();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], identity[i], 1e-6) << i;
    // The second row is twice the first, so the determinant is 0. In the other matrix the first
    // entry is NaN, for which every ordered comparison is false, so a test of the pivot's size can
    // let it through unless it is written with that in mind.
    const float singular[16] = {1, 2, 0, 0, 2, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float nan = std::nanf("");
    const float withNan[16] = {nan, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_FALSE(DrawMath::MatrixInverse(singular, inverse));
    EXPECT_FALSE(DrawMath::MatrixInverse(withNan, inverse));
}

TEST(DrawFrames, APositionIsWrappedIntoTheModelsFrames) {
    struct Case {
        float position;
        int32_t frames;
        int32_t a, b;
        float blend;
    };
    // The position is taken modulo the frame count, its whole part giving a, the next frame b and
    // the fraction the blend. So 3.5 of 4 blends frame 3 into frame 0, and -0.5 is the same place.
    // 1e9 is exact as a float and divides by 4, hence frame 0. A single frame blends with itself,
    // and NaN gives the start.
    const Case cases[] = {
        {2.25f, 4, 2, 3, 0.25f}, {3.5f, 4, 3, 0, 0.5f},  {-0.5f, 4, 3, 0, 0.5f},
        {1e9f, 4, 0, 1, 0.0f},   {-1e9f, 2, 0, 1, 0.0f}, {0.75f, 1, 0, 0, 0.75f},
        {std::nanf(""), 3, 0, 1, 0.0f},
    };
    for (const Case& c : cases) {
        const ModelDrawing::FramePair pair = ModelDrawing::FramesAt(c.position, c.frames);
        EXPECT_EQ(pair.a, c.a) << c.position;
        EXPECT_EQ(pair.b, c.b) << c.position;
        EXPECT_FLOAT_EQ(pair.blend, c.blend) << c.position;
    }
}

// ---- Draw-now -------------------------------------------------------------------------------

TEST_F(Drawing, DrawModelsNeedsADrawUnderWayAndDrawsEachKnownRecord) {
    ModelDraw draws[3] = {At(box, 1, 2, 3), At(gem, 0, 0, 0), At(999999, 0, 0, 0)};
    EXPECT_EQ(T().DrawModels(mod, draws, 3), 0) << "outside a draw";
    EXPECT_TRUE(Seen().drawn.empty());
    draws[1].size = 131;
    // Stands for the game being in the middle of a draw; it lasts to the end of the test, so the
    // calls with no records and with null are refused on their own account.
    const DrawNesting::Scope inside;
    EXPECT_EQ(T().DrawModels(mod, draws, 3), 1) << "a short record and an unknown id pass over";
    EXPECT_EQ(T().DrawModels(mod, draws, 0), 0);
    EXPECT_EQ(T().DrawModels(mod, nullptr, 1), 0);
    ASSERT_EQ(Seen().drawn.size(), 1u);
    EXPECT_EQ(Seen().drawn[0].model, RenderOf(box));
    ASSERT_FALSE(Device().draws.empty());
    const Direct3D::Draw& drawn = Device().draws.back();
    EXPECT_EQ(drawn.primitiveCount, 12u);
    // The draw record keeps the transforms as they stood at that draw, while Device().fixed holds
    // the present ones. Reading both shows that the world was set for the box and put back
    // afterwards.
    const Direct3D::Matrix world = drawn.fixed->Transform(Direct3D::kWorldTransform);
    EXPECT_EQ(world[12], 1.0f);
    EXPECT_EQ(world[13], 2.0f);
    EXPECT_EQ(world[14], 3.0f);
    EXPECT_EQ(Device().fixed->Transform(Direct3D::kWorldTransform),
              Direct3D::FixedFunction{}.Transform(Direct3D::kWorldTransform))
        << "the world matrix is the identity again after the draws";
}

TEST_F(Drawing, DrawModelsSortsByLayerTextureAndColourKeepingArrayOrderOtherwise) {
    // The x positions 1 to 4 mark the records. Sorted they come out as 3 (layer -1), 2 (layer 0,
    // no colour), 4 (layer 0, coloured) and 1 (layer 1).
    ModelDraw draws[4] = {At(box, 1, 0, 0), At(gem, 2, 0, 0), At(box, 3, 0, 0), At(gem, 4, 0, 0)};
    draws[0].layer = 1;
    draws[2].layer = -1;  // sorts first, drawn as layer 0
    draws[3].colour = 0xFF102030;
    const DrawNesting::Scope inside;
    ASSERT_EQ(T().DrawModels(mod, draws, 4), 4);
    ASSERT_EQ(Seen().drawn.size(), 4u);
    const void* order[4] = {RenderOf(box), RenderOf(gem), RenderOf(gem), RenderOf(box)};
    // The sort uses the layer as given, but the state word comes from the layer after it is
    // brought into range: -1 sorts ahead of 0 and still gets the game's own word. Layer 1 has the
    // first entry of kLayerWords.
    const uint32_t words[4] = {kGameLayerWord, kGameLayerWord, kGameLayerWord,
                               SceneDraw::kLayerWords[0]};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Seen().drawn[i].model, order[i]) << i;
        EXPECT_EQ(Seen().drawn[i].layerWord, words[i]) << i;
    }
    // Index 2 in drawn order is the fourth record of the array, which its x of 4 confirms.
    const Direct3D::Draw& coloured = Device().draws[2];
    EXPECT_EQ(coloured.renderStates.at(60), 0xFF102030u) << "the record's colour as the factor";
    EXPECT_EQ(coloured.fixed->Transform(Direct3D::kWorldTransform)[12], 4.0f);
}

TEST_F(Drawing, ATintScalesEachByteOfARecordsColour) {
    EXPECT_EQ(T().GetTint(mod), 0xFFFFFFFFu);
    // The call returns the tint now in force. Only the top byte is lowered here, so a change in
    // the other three bytes of a result would show at once.
    EXPECT_EQ(T().SetTint(mod, 0x80FFFFFF), 0x80FFFFFFu);
    ModelDraw draws[2] = {At(box, 0, 0, 0), At(gem, 0, 0, 0)};
    draws[0].colour = 0xFF8040C0;
    const DrawNesting::Scope inside;
    ASSERT_EQ(T().DrawModels(mod, draws, 2), 2);
    ASSERT_EQ(Device().draws.size(), 2u);
    // The uncoloured record sorts first.
    EXPECT_EQ(Device().draws[0].renderStates.at(60), 0x80FFFFFFu) << "no colour: the tint";
    // Byte by byte, value times tint over 255: 0xFF with 0x80 gives 0x80, while 0x80, 0x40 and
    // 0xC0 meet 0xFF and stay as they are.
    EXPECT_EQ(Device().draws[1].renderStates.at(60), 0x808040C0u);
    EXPECT_EQ(Device().stageStates.at({1, 1}), 1u) << "stage 1 disabled after the tinted draws";
}

// Frames asked past the mesh's end or below 0 are wrapped into its frames before the game
// reads them, as the animated draw's own hook does.
// What the tint sets on the device is the game's again after the draws: the texture factor
// and the stages, as they stood before, whatever colour the last record had.
TEST_F(Drawing, ATintedDrawPutsBackTheDeviceStatesItChanged) {
    // The factor and the 7 below are marker values. Had the draws put back a fixed default and not
    // what they found, the comparison would fail.
    const uint32_t factor = 0x11223344;
    const std::pair<uint32_t, uint32_t> stages[] = {{0, 2}, {1, 2}, {1, 3}, {1, 1}, {1, 5}, {1, 4}};
    Device().renderStates.Set(60, factor);
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> before;
    for (const auto& stage : stages) {
        Device().stageStates.Set(stage, 7);
        before[stage] = 7;
    }
    ModelDraw draws[2] = {At(box, 0, 0, 0), At(gem, 0, 0, 0)};
    draws[0].colour = 0xFF8040C0;
    draws[0].texture = nullptr;
    const DrawNesting::Scope inside;
    // With the white tint only the box has a colour to set, and it sorts after the gem, so the
    // batch ends on a coloured record. With the second tint both records are coloured. The states
    // must come back either way.
    for (const uint32_t tint : {0xFFFFFFFFu, 0x80FFFFFFu}) {
        SCOPED_TRACE(tint);
        T().SetTint(mod, tint);
        ASSERT_EQ(T().DrawModels(mod, draws, 2), 2);
        EXPECT_EQ(Device().renderStates.at(60), factor);
        for (const auto& stage : stages) {
            EXPECT_EQ(Device().stageStates.at(stage), before[stage])
                << "stage " << stage.first << " state " << stage.second;
        }
    }
}

TEST_F(Drawing, DrawModelsNeverAsksTheGameForAFrameItsMeshLacks) {
    struct Case {
        float frame;
        int32_t a, b;
        float blend;
    };
    // The gem has two frames, so 2.25 becomes 0.25, and -0.5 becomes 1.5: frame 1 blended half way
    // into frame 0. 1e9 is even and lands on frame 0.
    const Case cases[] = {{0.25f, 0, 1, 0.25f}, {2.25f, 0, 1, 0.25f}, {-0.5f, 1, 0, 0.5f},
                          {1e9f, 0, 1, 0.0f}};
    const DrawNesting::Scope inside;
    for (const Case& c : cases) {
        ModelDraw draw = At(gem, 0, 0, 0);
        draw.frame = c.frame;
        ASSERT_EQ(T().DrawModels(mod, &draw, 1), 1) << c.frame;
        EXPECT_EQ(Seen().badFrames, 0u) << c.frame;
        EXPECT_EQ(Seen().lastA, c.a) << c.frame;
        EXPECT_EQ(Seen().lastB, c.b) << c.frame;
        EXPECT_FLOAT_EQ(Seen().lastBlend, c.blend) << c.frame;
    }
}

TEST_F(Drawing, DrawModelAndDrawAnimatedDrawAtOnceWithinTheModelsFrames) {
    // No nesting scope is open in this test: unlike DrawModels, these two draw without a draw
    // under way.
    EXPECT_EQ(T().DrawModel(mod, box), 1);
    EXPECT_EQ(T().DrawModel(mod, 999999), 0);
    EXPECT_EQ(T().DrawAnimated(mod, gem, 1, 0, 0.5f), 1);
    EXPECT_EQ(Seen().lastA, 1);
    // DrawAnimated takes whole frames and refuses one out of range where DrawModels would wrap it.
    // Frames 0 and 1 exist, so 2 and -1 fail in either place, and nothing is added to the two
    // draws made above.
    for (const auto& [a, b] : {std::pair{2, 0}, std::pair{0, -1}, std::pair{0, 2}}) {
        EXPECT_EQ(T().DrawAnimated(mod, gem, a, b, 0.5f), 0) << a << " " << b;
    }
    EXPECT_EQ(Seen().badFrames, 0u);
    EXPECT_EQ(Seen().drawn.size(), 2u);
}

// A texture a mod names that is not one of the game's is handed on as none.
TEST_F(Drawing, ATextureThatIsNotTheGamesReachesTheGameAsNone) {
    GameTexture* real = reinterpret_cast<GameTexture*>(
        Standin::Textures::LoadOrFind(Image(), "textures/wall.tex"));
    ASSERT_NE(real, nullptr);
    // Memory that can be read but holds no texture of the game's, so a check that the pointer is
    // readable would not be enough to turn it away.
    std::vector<uint8_t> forged(512, 0x41);
    auto* fake = reinterpret_cast<GameTexture*>(forged.data());
    ModelDraw draws[2] = {At(box, 0, 0, 0), At(gem, 0, 0, 0)};
    draws[0].texture = fake;
    draws[1].texture = real;
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
    {
        // DrawModels and DrawWithMatrix need a draw under way. The scope closes before AddToScene,
        // so the scene draw below starts from outside, as the game's does.
        const DrawNesting::Scope inside;
        ASSERT_EQ(T().DrawModels(mod, &draws[0], 1), 1);
        ASSERT_EQ(T().DrawModels(mod, &draws[1], 1), 1);
        ASSERT_EQ(T().DrawWithMatrix(mod, box, fake, m), 1);
    }
    ASSERT_EQ(T().AddToScene(mod, &draws[0]), 1);
    DrawScene();
    EXPECT_EQ(Seen().badTextures, 0u);
    // In order: the forged texture and the real one through DrawModels, the forged one through
    // DrawWithMatrix, and the forged one through the scene queue. The model is drawn each time;
    // the texture alone is dropped.
    ASSERT_EQ(Seen().drawn.size(), 4u);
    EXPECT_EQ(Seen().drawn[0].texture, nullptr);
    EXPECT_EQ(Seen().drawn[1].texture, real);
    EXPECT_EQ(Seen().drawn[2].texture, nullptr);
    EXPECT_EQ(Seen().drawn[3].texture, nullptr);
    // Gives back the reference that LoadOrFind took.
    Standin::Textures::Release(Image(), reinterpret_cast<Standin::GameTexture*>(real));
}

TEST_F(Drawing, DrawWithMatrixMultipliesTheWorldAndUndoesItAfter) {
    // All zeros, so it has no inverse. It is refused before anything reaches the device, as the
    // empty draw record shows.
    const float singular[16] = {};
    // Twice the size and moved by (1, 2, 3). The world is the identity beforehand, so the product
    // is this matrix itself: entry 0 is the scale and entry 13 the move along y.
    const float m[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    EXPECT_EQ(T().DrawWithMatrix(mod, box, nullptr, m), 0) << "outside a draw";
    const DrawNesting::Scope inside;
    EXPECT_EQ(T().DrawWithMatrix(mod, box, nullptr, singular), 0);
    EXPECT_EQ(T().DrawWithMatrix(mod, box, nullptr, nullptr), 0);
    EXPECT_TRUE(Device().draws.empty());
    ASSERT_EQ(T().DrawWithMatrix(mod, box, nullptr, m), 1);
    ASSERT_EQ(Device().draws.size(), 1u);
    const Direct3D::Matrix drawnWith =
        Device().draws[0].fixed->Transform(Direct3D::kWorldTransform);
    EXPECT_EQ(drawnWith[0], 2.0f);
    EXPECT_EQ(drawnWith[13], 2.0f);
    const Direct3D::Matrix after = Device().fixed->Transform(Direct3D::kWorldTransform);
    const DrawMath::Matrix identity = DrawMath::Identity();
    // Near, not equal: what is left after the multiplication is undone may carry rounding.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(after[i], identity[i], 1e-6) << i;
}

// ---- Lights ---------------------------------------------------------------------------------

TEST_F(Drawing, ALightOfTheModsLightsItsDrawsAndGoesOffAfter) {
    EXPECT_EQ(T().CountLights(mod), 8);
    ModelLight light{};
    light.size = sizeof light;
    light.colour = 0xFF0080FF;
    light.intensity = 2.0f;
    light.range = 4.0f;
    // Eight lights are numbered 0 to 7, so 8 and -1 lie just outside on either side.
    EXPECT_EQ(T().SetLight(mod, 8, &light), 0);
    EXPECT_EQ(T().SetLight(mod, -1, &light), 0);
    ASSERT_EQ(T().SetLight(mod, 3, &light), 1);
    EXPECT_EQ(T().SetAmbient(mod, 0xFF202020), 0xFF202020u);
    ModelDraw draw = At(box, 0, 0, 0);
    {
        const DrawNesting::Scope inside;
        ASSERT_EQ(T().DrawModels(mod, &draw, 1), 1);
    }
    // Refers into the device's draw record, so it is read before the next draw adds to that
    // record.
    const Direct3D::Draw& lit = Device().draws.back();
    EXPECT_EQ(lit.renderStates.at(137), 1u);
    EXPECT_EQ(lit.renderStates.at(139), 0xFF202020u);
    const std::vector<Direct3D::Light8> on = lit.fixed->Enabled();
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0].type, 1u);
    // The colour's bytes become fractions times the intensity. Blue is 0xFF, so 1 times 2; green
    // is 0x80, so 128 / 255 times 2, about 1.004.
    EXPECT_NEAR(on[0].diffuse[2], 2.0f, 1e-6);
    EXPECT_NEAR(on[0].diffuse[1], 2.0f * 128 / 255, 1e-6);
    EXPECT_NEAR(on[0].attenuation1, 0.5f, 1e-6);
    EXPECT_EQ(Device().renderStates.at(137), 0u) << "lighting off after the draws";
    // A record too short switches the light off.
    light.size = 40;
    EXPECT_EQ(T().SetLight(mod, 3, &light), 1);
    {
        const DrawNesting::Scope inside;
        ASSERT_EQ(T().DrawModels(mod, &draw, 1), 1);
    }
    EXPECT_EQ(Device().draws.back().renderStates.at(137), 0u);
}

// A light record the mod cannot read is refused, the lights left as they were.
TEST_F(Drawing, SetLightRefusesARecordItCannotRead) {
    // Nothing but the size is filled in. A light with colour and intensity 0 still counts as on,
    // so the lighting state is enough to tell whether the slot was kept.
    ModelLight light{};
    light.size = sizeof light;
    ASSERT_EQ(T().SetLight(mod, 0, &light), 1);
    auto* unmapped = reinterpret_cast<const ModelLight*>(0x3010);
    // A return of 0 sets this apart from the short record, which is accepted and clears the slot.
    EXPECT_EQ(T().SetLight(mod, 0, unmapped), 0);
    ModelDraw draw = At(box, 0, 0, 0);
    const DrawNesting::Scope inside;
    ASSERT_EQ(T().DrawModels(mod, &draw, 1), 1);
    EXPECT_EQ(Device().draws.back().renderStates.at(137), 1u) << "light 0 still on";
}

// ---- The scene queue ------------------------------------------------------------------------

TEST_F(Drawing, SceneRoomCountsTheQueueAndTheGamesList) {
    struct Case {
        int32_t gameCount;
        int queued;
        int room;
    };
    // The list holds 32. 30 of the game's and 1 queued leave 1; none of the game's and 2 queued
    // leave 30. A count above 32 or below 0 gives no room, not a negative number or more than 32.
    for (const Case& c : {Case{30, 1, 1}, Case{40, 0, 0}, Case{-1, 0, 0}, Case{0, 2, 30}}) {
        // The count is 0 while the models are queued, because AddToScene refuses when the list is
        // full. The case's own count is set only after that.
        GameCount() = 0;
        for (int i = 0; i < c.queued; ++i) {
            ModelDraw draw = At(box, 0, 0, 0);
            ASSERT_EQ(T().AddToScene(mod, &draw), 1);
        }
        GameCount() = c.gameCount;
        EXPECT_EQ(T().SceneRoom(mod), c.room) << c.gameCount << " " << c.queued;
        // Back to 0 before the scene is drawn, and the draw then empties the queue, so the next
        // case starts with nothing queued.
        GameCount() = 0;
        DrawScene();
    }
}

TEST_F(Drawing, QueuedModelsAreDrawnInTheirLayersOnceEach) {
    ModelDraw first = At(box, 1, 0, 0);
    ModelDraw topmost = At(gem, 2, 0, 0);
    ModelDraw odd = At(gem, 3, 0, 0);
    topmost.layer = 2;
    odd.layer = 7;
    // Queued with the top layer first, so the order seen below comes from the layers and not from
    // the calls. Within layer 0 the box stays ahead of the odd gem, as queued.
    ASSERT_EQ(T().AddToScene(mod, &topmost), 1);
    ASSERT_EQ(T().AddToScene(mod, &first), 1);
    ASSERT_EQ(T().AddToScene(mod, &odd), 1);
    DrawScene();
    // Layer 1 has nothing queued and costs no scene draw.
    EXPECT_EQ(Seen().sceneDraws, 2u) << "layer 0, then layer 2";
    ASSERT_EQ(Seen().drawn.size(), 3u);
    EXPECT_EQ(Seen().drawn[0].model, RenderOf(box));
    EXPECT_EQ(Seen().drawn[1].model, RenderOf(gem)) << "layer 7 counts as 0";
    EXPECT_EQ(Seen().drawn[0].layerWord, kGameLayerWord);
    EXPECT_EQ(Seen().drawn[2].layerWord, SceneDraw::kLayerWords[1]);
    EXPECT_EQ(*Image().At<uint32_t>(Standin::kSceneStateAddress), kGameLayerWord)
        << "the scene's own word back after the layer";
    DrawScene();
    EXPECT_EQ(Seen().drawn.size(), 3u) << "the queue is for one frame";
}

// The game frees a model after a mod queued it: the scene draw leaves it out.
TEST_F(Drawing, AQueuedModelTheGameFreedIsNotHandedToTheGame) {
    // The barrel is one of the game's own models, taken from its pool and not loaded by a mod, so
    // the game can free it without the mod being told.
    const uint32_t barrel = ModelRegistry::IdOf(reinterpret_cast<GameModel*>(Pool(0)), nullptr);
    ModelDraw draws[2] = {At(barrel, 0, 0, 0), At(box, 0, 0, 0)};
    ASSERT_EQ(T().AddToScene(mod, &draws[0]), 1);
    ASSERT_EQ(T().AddToScene(mod, &draws[1]), 1);
    // Freed between queueing and drawing: a check made in AddToScene alone would pass this model
    // on, so it has to be looked up again at the scene draw.
    Standin::GameModels::Release(Image(), 0);
    DrawScene();
    EXPECT_EQ(Seen().staleModels, 0u);
    EXPECT_EQ(Seen().itemsDrawn, 1u);
}

TEST_F(Drawing, AModsUnloadTakesItsQueuedModelsAway) {
    ModelDraw draw = At(box, 0, 0, 0);
    // Both mods queue the same model, so the one item left shows that entries go by the mod that
    // queued them, not by the model.
    ASSERT_EQ(T().AddToScene(mod, &draw), 1);
    ASSERT_EQ(T().AddToScene(other, &draw), 1);
    MmdCapability::DropMod(*mod);
    DrawScene();
    EXPECT_EQ(Seen().itemsDrawn, 1u);
}

TEST_F(Drawing, AddToSceneRefusesWhatItCannotQueueAndSaysSoOnce) {
    // The unknown model has to be the first refusal. The log speaks once, about this one, and the
    // line expected below describes this state: model unknown, 32 of 32 places free, nothing in
    // the list.
    ModelDraw draw = At(999999, 0, 0, 0);
    EXPECT_EQ(T().AddToScene(mod, &draw), 0);
    draw = At(box, 0, 0, 0);
    draw.size = 131;
    EXPECT_EQ(T().AddToScene(mod, &draw), 0);
    EXPECT_EQ(T().AddToScene(mod, nullptr), 0);
    // A full list, with the record made valid again, so the lack of room is the sole ground for
    // this refusal.
    GameCount() = 32;
    draw.size = sizeof draw;
    EXPECT_EQ(T().AddToScene(mod, &draw), 0);
    GameCount() = 0;
    // Each test runs in a process of its own, so this one's refusals are the first.
    const std::vector<std::string> lines =
        LogLines::Holding(LogLines::FromDebugger(), "A draw was refused");
    ASSERT_EQ(lines.size(), 1u) << "once a process";
    EXPECT_EQ(lines[0],
              "[WARN ] A draw was refused: model unknown, hook installed, room 32 of 32, list "
              "holds 0");
}

// ---- The game's matrices and draw info --------------------------------------------------------

TEST_F(Drawing, TheViewAndProjectionMatricesAreCopiedOut) {
    float* view = Image().At<float>(Standin::kSceneViewAddress);
    float* projection = Image().At<float>(Standin::kSceneProjectionAddress);
    for (int i = 0; i < 16; ++i) {
        // The two matrices get separate ranges, 0 to 15 and 100 to 115, so a call that read the
        // wrong one, or shifted the entries, would show in a single value.
        view[i] = static_cast<float>(i);
        projection[i] = static_cast<float>(100 + i);
    }
    float out[16] = {};
    ASSERT_EQ(T().GetViewMatrix(mod, out), 1);
    EXPECT_EQ(out[15], 15.0f);
    ASSERT_EQ(T().GetProjectionMatrix(mod, out), 1);
    EXPECT_EQ(out[3], 103.0f);
    EXPECT_EQ(T().GetViewMatrix(mod, nullptr), 0);
}

TEST_F(Drawing, DrawInfoGivesTheRenderDataAndOneRangeWithoutMaterials) {
    // One record serves the four calls; its fields are read only after the call that succeeded.
    ModelDrawing::DrawInfo info;
    ASSERT_TRUE(ModelDrawing::GetDrawInfo(box, info));
    EXPECT_EQ(info.vertexCount, 8);
    EXPECT_EQ(info.stride, 36u);
    // With no materials set, a single range covers the mesh, with the box's 12 triangles.
    ASSERT_EQ(info.ranges.size(), 1u);
    EXPECT_EQ(info.ranges[0].triangles, 12);
    EXPECT_NE(info.vertexBuffer, nullptr);
    const uint32_t barrel = ModelRegistry::IdOf(reinterpret_cast<GameModel*>(Pool(0)), nullptr);
    EXPECT_FALSE(ModelDrawing::GetDrawInfo(barrel, info)) << "no render data";
    EXPECT_FALSE(ModelDrawing::GetDrawInfo(999999, info));
}

// ---- Room models ----------------------------------------------------------------------------

class RoomModelSwap : public Drawing {
protected:
    void SetUp() override {
        Drawing::SetUp();
        // Loaded after the base has set up the image and the device, and before any swap, so slot
        // 0 of the current room starts with the game's own model.
        ASSERT_TRUE(Standin::Level::Load(Image(), "levels/one.lvl"));
    }
    void TearDown() override {
        // Some tests free the level themselves, so it is freed here only if one is loaded, and
        // before the base takes the device away.
        if (Standin::Level::Loaded(Image())) Standin::Level::Free(Image());
        Drawing::TearDown();
    }
    static void*& Slot(int which) {
        // The way to the slot leads through the level's current room, so the reference is good
        // only while that level stays loaded; after another load it has to be fetched anew.
        return Standin::Level::Object(Image())->currentRoom->body.models[which];
    }
};

TEST_F(RoomModelSwap, AModsSwapIsUndoneAtItsUnload) {
    auto* own = static_cast<Standin::GameModelRecord*>(Slot(0));
    ASSERT_NE(own, nullptr);
    // Room -1 means the room the level is in, the same one that Slot reads.
    EXPECT_EQ(T().GetRoomModel(mod, -1, 0), ModelRegistry::IdOf(reinterpret_cast<GameModel*>(own), nullptr));
    EXPECT_EQ(T().GetRoomModel(mod, -1, 1), 0u) << "an empty slot";
    EXPECT_EQ(T().GetRoomModel(mod, -1, 3), 0u);
    EXPECT_EQ(T().SetRoomModel(mod, -1, 3, box), 0);
    EXPECT_EQ(T().SetRoomModel(mod, -1, 0, 999999), 0);
    // The counts are taken before the first swap. A swap adds a reference for the slot, and the
    // sums below show that it is given back when the slot changes hands.
    const int32_t boxRefs = Game(box)->references;
    const int32_t gemRefs = Game(gem)->references;
    ASSERT_EQ(T().SetRoomModel(mod, -1, 0, box), 1);
    EXPECT_EQ(Slot(0), Game(box));
    EXPECT_EQ(Game(box)->references, boxRefs + 1);
    ASSERT_EQ(T().SetRoomModel(mod, -1, 0, gem), 1) << "again: the box is given back";
    EXPECT_EQ(Game(box)->references, boxRefs);
    EXPECT_EQ(Game(gem)->references, gemRefs + 1);
    MmdCapability::DropMod(*mod);
    // The second swap must not have recorded the box as the model to restore. The slot returns to
    // what stood there before the mod touched it.
    EXPECT_EQ(Slot(0), own) << "the slot holds what it held before the first swap";
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), foreignBefore);
}

// The game frees a level by letting go of each room's models; under a swap it lets go of the
// mod's model in place of its own. The room's reference to the game's model is given back for
// it, at the next scene draw or the mod's unload, so that model goes as it goes without a swap.
TEST_F(RoomModelSwap, ALevelFreedUnderASwapLetsTheGamesOwnModelGo) {
    const auto roomModel = [] {
        return Standin::GameModels::Find(Image(), Standin::Level::kRoomModel);
    };
    // A run without a swap comes first: it proves that the level's rooms are what keeps this model
    // alive, without which the null expected at the end would mean little.
    Standin::Level::Free(Image());
    ASSERT_EQ(roomModel(), nullptr) << "without a swap the level's free lets the rooms' model go";
    const struct {
        const char* when;
        uint32_t model;
        std::function<void()> settle;
    } cases[] = {
        {"the next scene draw", box, [] { DrawScene(); }},
        {"the mod's unload", gem, [this] { MmdCapability::DropMod(*mod); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        ASSERT_TRUE(Standin::Level::Load(Image(), "levels/one.lvl"));
        const int32_t references = Game(c.model)->references;
        ASSERT_EQ(T().SetRoomModel(mod, -1, 0, c.model), 1);
        Standin::Level::Free(Image());
        EXPECT_EQ(Game(c.model)->references, references) << "the game let go of the mod's model";
        // Still alive here: the level's free released the mod's model found in the slot, so the
        // room's reference to its own model is outstanding until the settling step.
        ASSERT_NE(roomModel(), nullptr);
        c.settle();
        EXPECT_EQ(roomModel(), nullptr) << "the rooms' model outlives the level";
    }
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), foreignBefore);
}

// Two mods swap one room's model: whichever unloads first, the room ends with the game's own
// model and every reference the swaps took is given back.
TEST_F(RoomModelSwap, TwoModsSwapsEndWithTheGamesOwnModelInEitherUnloadOrder) {
    void* own = Slot(0);
    ASSERT_NE(own, nullptr);
    const auto* ownModel = static_cast<Standin::GameModelRecord*>(own);
    const int32_t ownRefs = ownModel->references;
    const int32_t boxRefs = Game(box)->references;
    const int32_t gemRefs = Game(gem)->references;
    // Two swapping mods that hold no loads of their own, so the models outlive their unloads.
    ModHandle* a = ModHandle::New();
    ModHandle* b = ModHandle::New();
    // The state both unload orders must reach. The counts catch a reference taken twice or given
    // back twice, which the slot's content alone would not show.
    const auto expectAsBefore = [&] {
        EXPECT_EQ(Slot(0), own);
        EXPECT_EQ(ownModel->references, ownRefs);
        EXPECT_EQ(Game(box)->references, boxRefs);
        EXPECT_EQ(Game(gem)->references, gemRefs);
    };
    const struct {
        const char* order;
        ModHandle* first;
        ModHandle* second;
    } cases[] = {{"the first swapper first", a, b}, {"the last swapper first", b, a}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        ASSERT_EQ(T().SetRoomModel(a, -1, 0, box), 1);
        ASSERT_EQ(T().SetRoomModel(b, -1, 0, gem), 1);
        ASSERT_EQ(Slot(0), Game(gem));
        MmdCapability::DropMod(*c.first);
        // If a leaves first, b's gem on top stays visible and only what lies beneath it changes.
        // If b leaves first, the slot falls back to a's box.
        EXPECT_EQ(Slot(0), c.first == a ? Game(gem) : Game(box)) << "the other's swap stands";
        MmdCapability::DropMod(*c.second);
        expectAsBefore();
    }
    // A mod swapping again under another's swap: its new swap goes on top of the chain.
    ASSERT_EQ(T().SetRoomModel(a, -1, 0, box), 1);
    ASSERT_EQ(T().SetRoomModel(b, -1, 0, gem), 1);
    ASSERT_EQ(T().SetRoomModel(a, -1, 0, box), 1);
    // Both of a's swaps go at once, the one below the gem and the one above it, so the gem shows
    // and then, with b gone, the room's own model.
    MmdCapability::DropMod(*a);
    EXPECT_EQ(Slot(0), Game(gem));
    MmdCapability::DropMod(*b);
    expectAsBefore();
    // Deleted only after their last drop, since the swaps are recorded against these handles.
    ModHandle::Delete(a);
    ModHandle::Delete(b);
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), foreignBefore);
}

// A level loaded while a mod serves the room model builds its rooms from the mod's model; at
// that mod's unload they get the game's own model, and the served model's references go back.
TEST_F(RoomModelSwap, RoomsBuiltFromAServedModelGetTheGamesOwnBackAtTheUnload) {
    const auto roomModel = [] {
        return Standin::GameModels::Find(Image(), Standin::Level::kRoomModel);
    };
    // SetUp's level was built from the game's own model. It has to go first, so that the next load
    // builds its rooms while the box is served.
    Standin::Level::Free(Image());
    ASSERT_EQ(roomModel(), nullptr);
    const int32_t references = Game(box)->references;
    // The box is loaded by the first mod and served by the other one, so the box itself outlives
    // the server's unload and its count can still be read.
    ASSERT_EQ(T().ServeModel(other, Standin::Level::kRoomModel, box), 1);
    ASSERT_TRUE(Standin::Level::Load(Image(), "levels/one.lvl"));
    for (int32_t i = 0; i < Standin::Level::kRoomCount; ++i) {
        ASSERT_EQ(Standin::Level::RoomAt(Image(), i)->body.models[0], Game(box)) << i;
    }
    // A swap over one of them stands, and the room's own model goes beneath it.
    ASSERT_EQ(T().SetRoomModel(mod, 1, 0, gem), 1);
    MmdCapability::DropMod(*other);
    EXPECT_EQ(Game(box)->references, references) << "the rooms' references went back";
    ASSERT_NE(roomModel(), nullptr);
    for (int32_t i = 0; i < Standin::Level::kRoomCount; ++i) {
        // Room 1 goes on showing the gem, since its swap belongs to the mod that is still loaded;
        // the rest already hold the game's model.
        const void* expected = i == 1 ? static_cast<const void*>(Game(gem)) : roomModel();
        EXPECT_EQ(Standin::Level::RoomAt(Image(), i)->body.models[0], expected) << i;
    }
    MmdCapability::DropMod(*mod);
    for (int32_t i = 0; i < Standin::Level::kRoomCount; ++i) {
        // Room 1 now shows the game's model too. Had its swap kept the served box as the model
        // beneath, the box would have come back here.
        EXPECT_EQ(Standin::Level::RoomAt(Image(), i)->body.models[0], roomModel()) << i;
    }
    Standin::Level::Free(Image());
    EXPECT_EQ(roomModel(), nullptr) << "the rooms' references on the game's model go with them";
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), foreignBefore);
}

// A swap made in one level is never applied in the next, even when the next level's room
// stands where the old one stood and the mod swaps it again.
TEST_F(RoomModelSwap, ASwapOfAnEarlierLevelIsDroppedNotApplied) {
    // Kept for its address alone; the room it points to is gone once the level is freed.
    const void* firstBody = &Standin::Level::Object(Image())->currentRoom->body;
    ASSERT_EQ(T().SetRoomModel(mod, -1, 0, box), 1);
    Standin::Level::Free(Image());
    ASSERT_TRUE(Standin::Level::Load(Image(), "levels/one.lvl"));
    // A swap record that is matched by the room's address alone would take this new room for the
    // old one, which is the mix-up this test sets up.
    ASSERT_EQ(&Standin::Level::Object(Image())->currentRoom->body, firstBody)
        << "the scenario needs the new room where the old one stood";
    // This level gives the room another model than the last one did.
    Standin::GameModelRecord* own = Pool(1);
    // Written straight into the slot, so this level's model differs from the last one's and the
    // final check can tell which of the two was put back.
    Slot(0) = own;
    ASSERT_EQ(T().SetRoomModel(mod, -1, 0, box), 1);
    MmdCapability::DropMod(*mod);
    EXPECT_EQ(Slot(0), own) << "what this level's room held, not the last level's";
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), foreignBefore);
}

}  // namespace
