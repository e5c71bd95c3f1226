// The picture of a frame the stand-in device presented: rectangles, triangles and textured
// quads drawn through the device's function table as the game and the loader draw them,
// blended as the recorded states say, and the PNG a person looks at decoded back.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "standin/direct3d/Direct3D.h"
#include "standin/render/FontRoutines.h"
#include "standin/direct3d/FramePicture.h"
#include "standin/fonts/GameFonts.h"
#include "standin/game/GameRenderer.h"
#include "MappedGame.h"
#include "standin/direct3d/PngWriter.h"
#include "standin/render/Renderer2D.h"

namespace {

namespace Direct3D = Standin::Direct3D;
namespace Device8 = D3d8Interface::Device8;
using Standin::FramePicture;

// D3DFVF_XYZRHW | D3DFVF_DIFFUSE, and with one texture coordinate pair.
constexpr uint32_t kColoured = 0x044;
// 0x004 for transformed positions, 0x040 for the diffuse colour and 0x100 for one pair of texture
// coordinates.
constexpr uint32_t kTextured = 0x144;
// Render and stage-0 states the 2-D overlays set.
constexpr uint32_t kAlphaBlendEnable = 27, kSourceBlend = 19, kDestinationBlend = 20;
// Together these give source * alpha + destination * (1 - alpha).
constexpr uint32_t kSourceAlpha = 5, kInverseSourceAlpha = 6;
// State types of a texture stage, not values: the operation, then its two arguments, for colour
// here and for alpha on the next line.
constexpr uint32_t kColourOp = 1, kColourArg1 = 2, kColourArg2 = 3;
constexpr uint32_t kAlphaOp = 4, kAlphaArg1 = 5, kAlphaArg2 = 6;
// Values for the operation states above; the next line holds values for the argument states.
constexpr uint32_t kSelectArg1 = 2, kModulate = 4;
constexpr uint32_t kDiffuse = 0, kTexture = 2;

// Its size is passed as the stride of a draw, so the 20 bytes must stay in the order format 0x044
// lays down: position, then colour.
struct ColouredVertex {
    float x, y, z, rhw;
    uint32_t colour;
};
// The 28-byte layout of format 0x144, with the texture coordinates after the colour.
struct TexturedVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

// Gives each test a new device with a 640 x 480 back buffer. The helpers call through the device's
// function table, so tests read as a list of device calls: set states, draw, Present, then take
// the Picture. A draw is not visible in a picture until Present has been called.
class StandinFramePicture : public ::testing::Test {
protected:
    void SetUp() override {
        Direct3D::Reset();
        game_.emplace(Direct3D::Create());
        ASSERT_EQ(game_->CreateDevice(), D3d8Interface::kOk);
        device_ = game_->Device();
    }
    void TearDown() override { Direct3D::Reset(); }

    int32_t Call(uint32_t slot, uint32_t a, uint32_t b) {
        return Direct3D::Invoke<int32_t>(device_, slot, a, b);
    }
    void Clear(uint32_t colour) {
        // No rectangles means the whole target. Flag 1 clears the colour only, so the depth and
        // stencil values passed along have no effect.
        Direct3D::Invoke<int32_t>(device_, Device8::Clear, 0u, static_cast<const void*>(nullptr),
                                  1u, colour, 1.0f, 0u);
    }
    void RenderState(uint32_t state, uint32_t value) {
        Call(Device8::SetRenderState, state, value);
    }
    void StageState(uint32_t type, uint32_t value) {
        Direct3D::Invoke<int32_t>(device_, Device8::SetTextureStageState, 0u, type, value);
    }
    // Alpha shows in the result only after this; with blending off a half-transparent colour
    // simply replaces what is there.
    void Blend() {
        RenderState(kAlphaBlendEnable, 1);
        RenderState(kSourceBlend, kSourceAlpha);
        RenderState(kDestinationBlend, kInverseSourceAlpha);
    }
    // Stage 0 as the mod screen draws its rectangles: diffuse colour and alpha.
    void SelectDiffuse() {
        // Selecting the first argument leaves the second unused and takes any bound texture out of
        // the result, for colour and alpha alike.
        StageState(kColourOp, kSelectArg1);
        StageState(kColourArg1, kDiffuse);
        StageState(kAlphaOp, kSelectArg1);
        StageState(kAlphaArg1, kDiffuse);
    }
    template <typename Vertex>
    int32_t DrawUp(uint32_t format, uint32_t type, uint32_t count, const std::vector<Vertex>& v) {
        // In Direct3D 8 a vertex format code is set in place of a vertex shader. It must describe
        // the Vertex type used, because the stride comes from that type's size while the device
        // reads the fields by the format.
        Call(Device8::SetVertexShader, format, 0);
        return Direct3D::Invoke<int32_t>(device_, Device8::DrawPrimitiveUP, type, count,
                                         static_cast<const void*>(v.data()),
                                         static_cast<uint32_t>(sizeof(Vertex)));
    }
    // A rectangle as a two-triangle fan, corners clockwise from the top left.
    void Rect(float x, float y, float w, float h, uint32_t colour) {
        // The count is of triangles, not corners: the fan's two are corners 0, 1, 2 and 0, 2, 3,
        // which share the diagonal from the top left.
        DrawUp<ColouredVertex>(kColoured, Direct3D::kTriangleFan, 2,
                               {{x, y, 0, 1, colour},
                                {x + w, y, 0, 1, colour},
                                {x + w, y + h, 0, 1, colour},
                                {x, y + h, 0, 1, colour}});
    }
    // Stretches the whole bound texture over the rectangle, its coordinates running from 0 to 1
    // each way. The colour only has an effect if the stage states use it, and those are left to
    // the caller.
    void TexturedQuad(float x, float y, float w, float h, uint32_t colour) {
        DrawUp<TexturedVertex>(kTextured, Direct3D::kTriangleFan, 2,
                               {{x, y, 0, 1, colour, 0, 0},
                                {x + w, y, 0, 1, colour, 1, 0},
                                {x + w, y + h, 0, 1, colour, 1, 1},
                                {x, y + h, 0, 1, colour, 0, 1}});
    }
    // A texture of width x height texels given as D3DCOLORs, rows top down.
    void* Texture(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb) {
        void* texture = nullptr;
        // One level, no special usage, format 21 for 32-bit ARGB texels, and the managed pool.
        Direct3D::Invoke<int32_t>(device_, Device8::CreateTexture, width, height, 1u, 0u, 21u, 1u,
                                  &texture);
        Direct3D::TextureRecord& record = *Direct3D::Texture(texture);
        for (uint32_t i = 0; i < argb.size(); ++i) {
            // The texels are written straight into the device's record, without locking. The pitch
            // is in bytes, so in a texture two texels wide number 3 lies at one pitch plus 4. The
            // caller must not give more than width * height colours.
            std::memcpy(&record.texels[(i / width) * record.pitch + (i % width) * 4], &argb[i], 4);
        }
        return texture;
    }
    void Bind(void* texture) {
        Direct3D::Invoke<int32_t>(device_, Device8::SetTexture, 0u, texture);
    }
    void Present() {
        // Four nulls present the whole back buffer to the device's own window.
        Direct3D::Invoke<int32_t>(device_, Device8::Present, static_cast<const void*>(nullptr),
                                  static_cast<const void*>(nullptr), static_cast<void*>(nullptr),
                                  static_cast<const void*>(nullptr));
    }
    FramePicture Picture() {
        std::optional<FramePicture> picture = FramePicture::LastPresented(device_);
        EXPECT_TRUE(picture.has_value());
        // The expectation above does not stop the test, so a missing picture is replaced by one of
        // an empty frame instead of being dereferenced.
        return picture.value_or(FramePicture::Of({}));
    }

    void ResetTo(uint32_t width, uint32_t height) {
        // The thirteen words of Direct3D 8's presentation parameters: size, 32-bit format 22, one
        // back buffer, no multisampling, discard on swap, no window named, windowed, and an
        // automatic 16-bit depth buffer (80). Tests also call this with an unchanged size, just to
        // put the device's states back to their defaults.
        uint32_t parameters[13] = {width, height, 22, 1, 0, 1, 0, 1, 1, 80, 0, 0, 0};
        ASSERT_EQ(
            Direct3D::Invoke<int32_t>(device_, Device8::Reset, static_cast<void*>(parameters)),
            D3d8Interface::kOk);
    }

    std::optional<Standin::GameRenderer> game_;
    // Borrowed from game_, which owns the device; never released through this pointer.
    void* device_ = nullptr;
};

TEST_F(StandinFramePicture, RectanglesCoverTheirPixelsOverTheClearColour) {
    Clear(0xFF102030);
    SelectDiffuse();
    // Covers columns 10 to 39 and rows 20 to 59. The right and bottom edges are excluded, so
    // column 40 belongs to the next rectangle alone.
    Rect(10, 20, 30, 40, 0xFFFF0000);
    Rect(40, 20, 30, 40, 0xFF00FF00);  // shares the first one's right edge
    Present();
    const FramePicture picture = Picture();
    EXPECT_EQ(picture.Width(), 640u);
    EXPECT_EQ(picture.Height(), 480u);
    EXPECT_EQ(picture.LeftOut(), 0u);
    struct Case {
        int32_t x, y;
        uint32_t colour;
    };
    // The first and last pixel of each rectangle, their neighbours just outside, and two positions
    // off the picture, which read as 0 and not as the clear colour.
    for (const Case& c :
         {Case{10, 20, 0xFFFF0000}, Case{39, 59, 0xFFFF0000}, Case{40, 20, 0xFF00FF00},
          Case{69, 59, 0xFF00FF00}, Case{9, 20, 0xFF102030}, Case{10, 19, 0xFF102030},
          Case{10, 60, 0xFF102030}, Case{70, 30, 0xFF102030}, Case{639, 479, 0xFF102030},
          Case{640, 0, 0}, Case{-1, 5, 0}}) {
        EXPECT_EQ(picture.Pixel(c.x, c.y), c.colour) << c.x << ", " << c.y;
    }
    EXPECT_EQ(picture.MeanOf(10, 20, 30, 40).Colour(), 0xFFFF0000u);
    // Thirty columns of red and thirty of green: each channel is 255 in half the pixels, and the
    // mean is kept as a fraction, 127.5.
    const FramePicture::Mean both = picture.MeanOf(10, 20, 60, 40);
    EXPECT_EQ(both.pixels, 60u * 40u);
    EXPECT_DOUBLE_EQ(both.red, 127.5);
    EXPECT_DOUBLE_EQ(both.green, 127.5);
    EXPECT_EQ(picture.MeanOf(600, 470, 100, 100).pixels, 40u * 10u) << "clipped to the picture";
    // An area wholly outside has no pixels to average and gives 0.
    EXPECT_EQ(picture.MeanOf(700, 0, 10, 10).Colour(), 0u);
}

// Each pixel of a square is covered once whatever the primitives cut it into, so a
// half-transparent square blends evenly, its shared diagonals included.
TEST_F(StandinFramePicture, TrianglesSharingAnEdgeCoverEachPixelOnce) {
    // Over black, one covering gives 255 * 128 / 255 = 0x80 in each channel. A second would lift
    // it to about 0xC0 and a missed pixel would stay 0, so both kinds of mistake show.
    constexpr uint32_t kHalfWhite = 0x80FFFFFF;
    const ColouredVertex tl{100, 100, 0, 1, kHalfWhite}, tr{150, 100, 0, 1, kHalfWhite},
        br{150, 150, 0, 1, kHalfWhite}, bl{100, 150, 0, 1, kHalfWhite};
    struct Case {
        const char* name;
        uint32_t type, count;
        std::vector<ColouredVertex> vertices;
    };
    // The cases cut the same square along either diagonal or into four. In the second the first
    // triangle runs counter-clockwise and must be covered all the same. The last fan repeats its
    // first corner to close the ring: six vertices for four triangles.
    const std::vector<Case> cases = {
        {"list, clockwise", Direct3D::kTriangleList, 2, {tl, tr, br, tl, br, bl}},
        {"list, mixed windings", Direct3D::kTriangleList, 2, {tl, br, tr, tl, br, bl}},
        {"strip", Direct3D::kTriangleStrip, 2, {tl, tr, bl, br}},
        {"fan", Direct3D::kTriangleFan, 2, {tl, tr, br, bl}},
        {"fan of four about the centre",
         Direct3D::kTriangleFan,
         4,
         {{125, 125, 0, 1, kHalfWhite}, tl, tr, br, bl, tl}},
    };
    for (const Case& c : cases) {
        Clear(0xFF000000);
        SelectDiffuse();
        Blend();
        DrawUp(kColoured, c.type, c.count, c.vertices);
        Present();
        const FramePicture picture = Picture();
        uint32_t wrong = 0;
        // Scans five pixels beyond the square on every side, so that spilling over an edge is
        // caught as well as a gap.
        for (int32_t y = 95; y < 155; ++y) {
            for (int32_t x = 95; x < 155; ++x) {
                const bool inside = x >= 100 && x < 150 && y >= 100 && y < 150;
                // Counted rather than expected one by one, so a fault gives one message for each
                // case and not thousands.
                if (picture.Pixel(x, y) != (inside ? 0xFF808080u : 0xFF000000u)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0u) << c.name;
    }
}

TEST_F(StandinFramePicture, ATexturedQuadShowsItsTexelsModulatedByItsColour) {
    // Two by two texels: red, green / blue, half-transparent white.
    void* texture = Texture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF});
    Clear(0xFF000000);
    Blend();
    Bind(texture);
    // From here colour and alpha are each the texel times the vertex colour; the three quads that
    // follow differ only in that colour.
    StageState(kColourOp, kModulate);
    StageState(kColourArg1, kTexture);
    StageState(kColourArg2, kDiffuse);
    StageState(kAlphaOp, kModulate);
    StageState(kAlphaArg1, kTexture);
    StageState(kAlphaArg2, kDiffuse);
    // Forty pixels over two texels: each texel fills a block of 20 x 20.
    TexturedQuad(200, 100, 40, 40, 0xFFFFFFFF);
    TexturedQuad(300, 100, 40, 40, 0xFF808080);  // half as bright
    TexturedQuad(400, 100, 40, 40, 0x80FFFFFF);  // half as opaque
    // The mod screen's rectangles ignore the bound texture.
    SelectDiffuse();
    TexturedQuad(500, 100, 40, 40, 0xFF00FFFF);
    Present();
    const FramePicture picture = Picture();
    struct Case {
        int32_t x, y;
        uint32_t colour;
    };
    // The fourth texel shows the arithmetic. Plain, white at alpha 0x80 over black is 0x80. In the
    // grey quad the colour is 0x80 and the alpha 0x80, so 128 * 128 / 255 = 64 = 0x40. In the
    // half-opaque quad the two alphas multiply to 0x40, and white at that alpha gives 0x40 again.
    for (const Case& c :
         {Case{200, 100, 0xFFFF0000}, Case{219, 119, 0xFFFF0000}, Case{220, 100, 0xFF00FF00},
          Case{239, 119, 0xFF00FF00}, Case{200, 120, 0xFF0000FF}, Case{239, 139, 0xFF808080},
          Case{210, 110, 0xFFFF0000}, Case{310, 110, 0xFF800000}, Case{330, 130, 0xFF404040},
          Case{410, 110, 0xFF800000}, Case{430, 130, 0xFF404040}, Case{520, 120, 0xFF00FFFF}}) {
        EXPECT_EQ(picture.Pixel(c.x, c.y), c.colour) << c.x << ", " << c.y;
    }
    EXPECT_EQ(picture.MeanOf(200, 100, 20, 20).Colour(), 0xFFFF0000u) << "a texel a 20 x 20 block";
}

// Indexed draws pick their corners by 16- or 32-bit indices; an index past the vertices
// leaves the draw out.
TEST_F(StandinFramePicture, IndexedDrawsTakeTheirCornersFromTheIndices) {
    // Vertex 0 is a white decoy at the corner of the screen which no index names; the other four
    // are the rectangle from (30, 20) to (40, 30).
    const std::vector<ColouredVertex> vertices = {{0, 0, 0, 1, 0xFFFFFFFF},
                                                  {30, 20, 0, 1, 0xFF00FF00},
                                                  {40, 20, 0, 1, 0xFF00FF00},
                                                  {40, 30, 0, 1, 0xFF00FF00},
                                                  {30, 30, 0, 1, 0xFF00FF00}};
    const uint16_t short16[6] = {1, 2, 3, 1, 3, 4};
    const uint32_t long32[6] = {1, 2, 3, 1, 3, 4};
    // Five vertices end at index 4, so the 5 is the first one out of range. Only the second
    // triangle uses it, yet the first must not be drawn either.
    const uint16_t outside[6] = {1, 2, 3, 1, 3, 5};
    struct Case {
        const char* name;
        const void* indices;
        uint32_t format;
        uint32_t leftOut, inside;
    };
    // Formats 101 and 102 are the 16-bit and 32-bit index formats. Nothing is cleared in the loop:
    // a new frame starts black, so each pass shows its own draw alone.
    for (const Case& c :
         {Case{"16-bit", short16, 101, 0, 0xFF00FF00}, Case{"32-bit", long32, 102, 0, 0xFF00FF00},
          Case{"an index past the vertices", outside, 101, 1, 0xFF000000}}) {
        SelectDiffuse();
        Call(Device8::SetVertexShader, kColoured, 0);
        // After the primitive type come the lowest index, the number of vertices and the number of
        // triangles. The vertex count of 5 is what the indices are held against.
        Direct3D::Invoke<int32_t>(device_, Device8::DrawIndexedPrimitiveUP, Direct3D::kTriangleList,
                                  0u, 5u, 2u, c.indices, c.format,
                                  static_cast<const void*>(vertices.data()),
                                  static_cast<uint32_t>(sizeof(ColouredVertex)));
        Present();
        const FramePicture picture = Picture();
        EXPECT_EQ(picture.LeftOut(), c.leftOut) << c.name;
        EXPECT_EQ(picture.Pixel(35, 25), c.inside) << c.name;
        EXPECT_EQ(picture.Pixel(1, 1), 0xFF000000u) << c.name << ": vertex 0 is no corner";
        EXPECT_EQ(picture.MeanOf(30, 20, 10, 10).Colour(), c.inside) << c.name;
    }
}

// Stage 0's colour operations and arguments on one texel and one vertex colour, blending off.
TEST_F(StandinFramePicture, StageZeroCombinesTextureDiffuseAndFactorAsItsStatesSay) {
    constexpr uint32_t kDisable = 1, kSelectArg2 = 3, kModulate2x = 5, kAdd = 7;
    // The last two are modifiers, or-ed onto an argument: one inverts it, the other spreads its
    // alpha over the colour channels.
    constexpr uint32_t kFactor = 3, kComplement = 0x10, kAlphaReplicate = 0x20;
    constexpr uint32_t kTexel = 0x40604020, kVertex = 0xFF302010;
    struct Case {
        const char* name;
        uint32_t op, arg1, arg2;
        uint32_t expected;
    };
    // Worked on the red channel, texel 0x60 and vertex 0x30: the product is 96 * 48 / 255 = 18 =
    // 0x12, twice that 0x24, the sum 0x90, and the complement 255 - 0x60 = 0x9F. An operation of 0
    // marks the case that leaves the stage as the device made it.
    const Case cases[] = {
        {"the default stage: texture times diffuse", 0, 0, 0, 0xFF120802},
        {"disabled: diffuse", kDisable, kTexture, kTexture, 0xFF302010},
        {"second argument", kSelectArg2, kTexture, kDiffuse, 0xFF302010},
        {"twice the product", kModulate2x, kTexture, kDiffuse, 0xFF241004},
        {"sum", kAdd, kTexture, kDiffuse, 0xFF906030},
        {"texture factor", kSelectArg1, kFactor, kDiffuse, 0xFF123456},
        {"complemented texture", kSelectArg1, kTexture | kComplement, kDiffuse, 0xFF9FBFDF},
        {"texture alpha replicated", kSelectArg1, kTexture | kAlphaReplicate, kDiffuse, 0xFF404040},
    };
    void* texture = Texture(1, 1, {kTexel});
    for (const Case& c : cases) {
        Clear(0xFF000000);
        Bind(texture);
        // Set for every case though only one reads it. Its alpha is 0, yet the expected pixel is
        // opaque, because the colour operation takes nothing from it and blending is off.
        RenderState(60, 0x00123456);  // D3DRS_TEXTUREFACTOR
        if (c.op != 0) {
            StageState(kColourOp, c.op);
            StageState(kColourArg1, c.arg1);
            StageState(kColourArg2, c.arg2);
        }
        TexturedQuad(10, 10, 4, 4, kVertex);
        Present();
        EXPECT_EQ(Picture().Pixel(11, 11), c.expected) << c.name;
        // Clears the stage states this case set, so that the next one starts from the defaults;
        // the texture and the factor are set again at the top of the loop.
        ResetTo(640, 480);
    }
}

// Without a texture and with the device's default stage, the game's own triangle shows its
// vertices' colours, mixed across it.
TEST_F(StandinFramePicture, TheGamesTriangleMixesItsCornerColours) {
    // DrawFrame draws and presents by itself, so the picture can be taken without a Present here.
    ASSERT_EQ(game_->DrawFrame(), Standin::GameRenderer::Frame::Drawn);
    const FramePicture picture = Picture();
    // Red, green and blue of a pixel, each within 3 of what is expected.
    const auto near = [&](int32_t x, int32_t y, int red, int green, int blue) {
        const uint32_t pixel = picture.Pixel(x, y);
        return std::abs(static_cast<int>((pixel >> 16) & 0xFF) - red) <= 3 &&
               std::abs(static_cast<int>((pixel >> 8) & 0xFF) - green) <= 3 &&
               std::abs(static_cast<int>(pixel & 0xFF) - blue) <= 3;
    };
    EXPECT_TRUE(near(320, 81, 255, 0, 0)) << "the red corner";
    EXPECT_TRUE(near(518, 399, 0, 255, 0)) << "the green corner";
    EXPECT_TRUE(near(122, 399, 0, 0, 255)) << "the blue corner";
    // A triangle's centre lies a third of its height above the base: from row 400 up 320 / 3 is
    // about row 293, where each colour weighs 255 / 3 = 85.
    EXPECT_TRUE(near(320, 293, 85, 85, 85)) << "the centre, a third of each";
    EXPECT_TRUE(near(320, 399, 0, 128, 128)) << "half way along the bottom edge";
    EXPECT_EQ(picture.Pixel(320, 79), 0xFF000000u);
    EXPECT_EQ(picture.Pixel(320, 400), 0xFF000000u) << "the bottom edge is no top or left one";
}

TEST_F(StandinFramePicture, DrawsItCannotRenderAreLeftOutAndCounted) {
    struct Case {
        const char* name;
        uint32_t format, type;
        // Run after the clear and before the draw, to put the device into the state under test;
        // the cases whose format or primitive type is the obstacle use the empty one.
        std::function<void()> state;
    };
    const auto none = [] {};
    // One position weight takes the place of rhw, so the first case's format is also 20 bytes and
    // the same vertices serve every case.
    const std::vector<Case> cases = {
        {"blended positions", 0x046 /* XYZB1 | DIFFUSE */, Direct3D::kTriangleList, none},
        {"lines", kColoured, Direct3D::kLineList, none},
        {"points", kColoured, Direct3D::kPointList, none},
        {"a colour operation it does not know", kColoured, Direct3D::kTriangleList,
         [this] {
             StageState(kColourOp, 13); /* BLENDDIFFUSEALPHA */
         }},
        {"a blend factor it does not know", kColoured, Direct3D::kTriangleList,
         [this] {
             Blend();
             RenderState(kSourceBlend, 11);  // SRCALPHASAT
         }},
    };
    for (const Case& c : cases) {
        Clear(0xFF000000);
        c.state();
        // As a filled triangle these corners cover the upper left half of the screen, so (5, 5)
        // would turn white if a triangle case were drawn after all.
        DrawUp<ColouredVertex>(
            c.format, c.type, 1,
            {{0, 0, 0, 1, 0xFFFFFFFF}, {640, 0, 0, 1, 0xFFFFFFFF}, {0, 480, 0, 1, 0xFFFFFFFF}});
        Present();
        const FramePicture picture = Picture();
        EXPECT_EQ(picture.LeftOut(), 1u) << c.name;
        EXPECT_EQ(picture.Pixel(5, 5), 0xFF000000u) << c.name;
        ResetTo(640, 480);  // back to the default states
    }
}

// Untransformed vertices go through world, view and projection to the screen and are lit as
// the fixed-function pipeline lights them: the material's diffuse (or the vertex's) times
// N·L of each directional or point light, plus the ambient state; triangles the culling state
// turns away are not drawn, and lights the picture cannot apply are counted.
TEST_F(StandinFramePicture, ModelsArePlacedByTheirTransformsAndLitByTheLights) {
    // Three floats of position, three of normal and a colour, 28 bytes, in the order of format
    // 0x052.
    struct LitVertex {
        float x, y, z, nx, ny, nz;
        uint32_t colour;
    };
    constexpr uint32_t kLit = 0x052;  // XYZ | NORMAL | DIFFUSE
    const auto triangle = [&](bool clockwise, uint32_t colour) {
        // Half a screen wide at the centre; clockwise on the screen as listed.
        std::vector<LitVertex> v = {{-0.5f, -0.5f, 0.5f, 0, 0, -1, colour},
                                    {-0.5f, 0.5f, 0.5f, 0, 0, -1, colour},
                                    {0.5f, -0.5f, 0.5f, 0, 0, -1, colour}};
        // Exchanging two corners turns the winding round and leaves the shape in place. With
        // identity matrices the corners fall at (160, 360), (160, 120) and (480, 360).
        if (!clockwise) std::swap(v[1], v[2]);
        DrawUp<LitVertex>(kLit, Direct3D::kTriangleList, 1, v);
    };
    // Direct3D multiplies row vectors, so the translation stands in the fourth row. An x of 0.5 is
    // a quarter of the 640 pixels, 160.
    const float shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
    const auto transform = [&](uint32_t which, const float* m) {
        Direct3D::Invoke<int32_t>(device_, Device8::SetTransform, which, m);
    };
    Direct3D::Light8 sun{};
    // Type 3 is a directional light; the 2 given to the copy below makes it a spot light, the kind
    // the picture cannot apply.
    sun.type = 3;
    sun.diffuse[0] = sun.diffuse[1] = sun.diffuse[2] = 1.0f;
    sun.direction[2] = 1.0f;  // shining along +z, onto faces whose normal is -z
    Direct3D::Light8 spot = sun;
    spot.type = 2;
    Direct3D::Material8 material{};
    // The material's red, green and blue diffuse stay 0, so any lit colour must have come from the
    // vertex. Its ambient is 1 so that the ambient state passes through unchanged.
    material.diffuse[3] = 1.0f;
    for (float& channel : material.ambient) channel = 1.0f;
    // Setting a light does not switch it on; both calls are needed.
    const auto light = [&](uint32_t index, const Direct3D::Light8& l) {
        Direct3D::Invoke<int32_t>(device_, Device8::SetLight, index, &l);
        Direct3D::Invoke<int32_t>(device_, Device8::LightEnable, index, 1);
    };

    Clear(0xFF000000);
    transform(Direct3D::kWorldTransform, shift);
    light(0, sun);
    light(1, spot);
    RenderState(139 /* AMBIENT */, 0xFF202020);
    Direct3D::Invoke<int32_t>(device_, Device8::SetMaterial, &material);
    triangle(true, 0xFFFF0000);
    // Lies on the same pixels as the red one and is drawn later, so it would cover the red if it
    // were not culled.
    triangle(false, 0xFF00FF00);  // turned away: culled
    Present();
    FramePicture picture = Picture();
    EXPECT_EQ(picture.LeftOut(), 0u);
    // Two draws with one spot light enabled: the culled triangle's draw counts too.
    EXPECT_EQ(picture.LightsLeftOut(), 2u) << "the spot light, once a draw";
    // The world matrix moved it a quarter of the screen to the right: x from 320 to 640.
    EXPECT_EQ(picture.Pixel(300, 350), 0xFF000000u);
    // Red is 255 plus 0x20, held at 255; green and blue get nothing from the light and show the
    // ambient 0x20.
    EXPECT_EQ(picture.Pixel(340, 350), 0xFFFF2020u) << "red from the vertex fully lit, and ambient";
    // No light falls on it from behind, and lighting off shows the vertex colour alone.
    Clear(0xFF000000);
    // The device keeps its own copy of a light, so the change takes effect only when it is set
    // again. The light now meets the face from behind, and the negative N·L counts as none.
    sun.direction[2] = -1.0f;
    light(0, sun);
    Direct3D::Invoke<int32_t>(device_, Device8::LightEnable, 1u, 0);
    triangle(true, 0xFFFF0000);
    Present();
    EXPECT_EQ(Picture().Pixel(340, 350), 0xFF202020u) << "the ambient alone";
    Clear(0xFF000000);
    RenderState(137 /* LIGHTING */, 0);
    // Back to the unshifted place. The temporary array lives until the end of this statement,
    // which is long enough for the call to read it.
    transform(Direct3D::kWorldTransform, std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0,
                                                               0, 0, 0, 1}.data());
    triangle(true, 0xFF0000FF);
    Present();
    picture = Picture();
    EXPECT_EQ(picture.Pixel(180, 350), 0xFF0000FFu);
    // At row 150 the triangle reaches only from column 160 to 200, as its long side runs from
    // (160, 120) to (480, 360).
    EXPECT_EQ(picture.Pixel(400, 150), 0xFF000000u) << "beyond its long side";
    EXPECT_EQ(picture.LightsLeftOut(), 0u);
}

// A picture is of the last frame presented alone, its back buffer the size the device was
// made or last reset with; the frame being drawn and one the device could not present are
// not pictures.
TEST_F(StandinFramePicture, APictureIsOfTheLastFramePresented) {
    EXPECT_FALSE(FramePicture::LastPresented(device_).has_value()) << "nothing presented yet";
    EXPECT_FALSE(FramePicture::LastPresented(nullptr).has_value());
    SelectDiffuse();
    Clear(0xFF0000FF);
    Rect(0, 0, 10, 10, 0xFFFF0000);
    Present();
    // Opens the second frame, which has no full clear; whatever of the first frame showed in it
    // would have been carried over wrongly.
    Rect(20, 0, 10, 10, 0xFFFF0000);
    // A clear of two rectangles after the draw covers part of it.
    const int32_t rects[2][4] = {{20, 0, 25, 5}, {600, 470, 700, 500}};
    Direct3D::Invoke<int32_t>(device_, Device8::Clear, 2u, static_cast<const void*>(rects), 1u,
                              0xFFFFFFFFu, 1.0f, 0u);
    Present();
    Rect(40, 0, 10, 10, 0xFFFF0000);  // not presented yet
    FramePicture picture = Picture();
    // Frames are counted from 1, and the rectangle waiting in the third does not raise the number.
    EXPECT_EQ(picture.Number(), 2u);
    EXPECT_EQ(picture.Pixel(5, 5), 0xFF000000u) << "the first frame's clear and draw are not in it";
    EXPECT_EQ(picture.Pixel(27, 7), 0xFFFF0000u);
    EXPECT_EQ(picture.Pixel(22, 2), 0xFFFFFFFFu);
    EXPECT_EQ(picture.Pixel(639, 479), 0xFFFFFFFFu);
    EXPECT_EQ(picture.Pixel(45, 5), 0xFF000000u);

    // Presenting on the lost device must neither replace the last picture nor advance its number.
    Direct3D::Lose(device_);
    Present();
    Direct3D::Regain(device_);
    EXPECT_EQ(Picture().Number(), 2u) << "a lost device presented nothing";
    // The reset changes the size of later pictures and discards the rectangle at column 40 that
    // was still waiting to be presented.
    ResetTo(800, 600);
    Present();
    picture = Picture();
    EXPECT_EQ(picture.Width(), 800u);
    EXPECT_EQ(picture.Height(), 600u);
    EXPECT_EQ(picture.Pixel(45, 5), 0xFF000000u)
        << "no clear: black; the lost frame's draw dropped";
}

// The PNG read back as any decoder reads it: signature, chunks and their CRCs, the header,
// the rows inflated and unfiltered, the pixels as the picture has them.
TEST_F(StandinFramePicture, ThePngHoldsThePicturesPixels) {
    Clear(0xFF203040);
    SelectDiffuse();
    // Off-centre, not square and with three different channel values, so swapped axes, flipped
    // rows or exchanged colour channels in the file would all show.
    Rect(1, 2, 3, 4, 0xFFFF8000);
    Present();
    const FramePicture picture = Picture();
    const std::string path = ::testing::TempDir() + "frame-picture.png";
    ASSERT_TRUE(picture.WritePng(path));
    std::FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    std::vector<uint8_t> file;
    // The character is kept as an int, since a byte of 0xFF would otherwise look like the end of
    // the file.
    for (int c = std::fgetc(in); c != EOF; c = std::fgetc(in))
        file.push_back(static_cast<uint8_t>(c));
    std::fclose(in);
    // Deleted before the contents are checked, so a failing assertion below leaves no file behind.
    std::remove(path.c_str());

    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GT(file.size(), 8u);
    ASSERT_EQ(std::memcmp(file.data(), signature, 8), 0);
    // PNG stores its numbers with the highest byte first, whatever the machine's own order.
    const auto word = [&](size_t at) {
        return uint32_t{file[at]} << 24 | uint32_t{file[at + 1]} << 16 |
               uint32_t{file[at + 2]} << 8 | file[at + 3];
    };
    std::vector<std::string> types;
    std::vector<uint8_t> header, data;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 bytes plus the
    // length. The length counts the data alone, and the assertion inside keeps a wrong one from
    // reading past the end.
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = word(at);
        ASSERT_LE(at + 12 + length, file.size());
        const std::string type(file.begin() + at + 4, file.begin() + at + 8);
        types.push_back(type);
        // The CRC covers the type and the data but not the length, hence a start at 4 and 4 +
        // length bytes.
        EXPECT_EQ(crc32(0, file.data() + at + 4, 4 + length), word(at + 8 + length)) << type;
        std::vector<uint8_t>& into = type == "IHDR" ? header : data;
        if (type == "IHDR" || type == "IDAT") {
            into.insert(into.end(), file.begin() + at + 8, file.begin() + at + 8 + length);
        }
        at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    ASSERT_EQ(header.size(), 13u);
    // Width 2 * 256 + 128 = 640 and height 256 + 224 = 480, then 8 bits a channel, colour type 6
    // for RGBA, and zeros for compression, filter method and no interlacing.
    EXPECT_EQ(std::vector<uint8_t>(header.begin(), header.begin() + 13),
              (std::vector<uint8_t>{0, 0, 2, 128, 0, 0, 1, 224, 8, 6, 0, 0, 0}));
    // Each row has one filter byte ahead of its 640 pixels: 2561 bytes.
    const size_t row = 640 * 4 + 1;
    // The spare byte exposes data that is too long: one byte over gives a wrong size below, more
    // makes uncompress fail.
    std::vector<uint8_t> rows(row * 480 + 1);
    uLongf rowsBytes = rows.size();
    ASSERT_EQ(uncompress(rows.data(), &rowsBytes, data.data(), data.size()), Z_OK);
    ASSERT_EQ(rowsBytes, row * 480);
    uint32_t wrong = 0;
    for (uint32_t y = 0; y < 480; ++y) {
        // With filter 0 a row's bytes are the pixels themselves, so they can be compared without
        // undoing anything.
        ASSERT_EQ(rows[y * row], 0) << "filter none";
        for (uint32_t x = 0; x < 640; ++x) {
            const uint8_t* rgba = &rows[y * row + 1 + x * 4];
            // The file holds red, green, blue, alpha; they are put together as ARGB, the form
            // Pixel answers in.
            const uint32_t argb = uint32_t{rgba[3]} << 24 | uint32_t{rgba[0]} << 16 |
                                  uint32_t{rgba[1]} << 8 | rgba[2];
            if (argb != picture.Pixel(static_cast<int32_t>(x), static_cast<int32_t>(y))) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0u);
    // The loop only shows that file and picture agree; this ties the picture to what was drawn.
    EXPECT_EQ(picture.Pixel(1, 2), 0xFFFF8000u);
}

// The game's own Font_Draw, called at its address: the glyph's lit texels show in the text's
// colour, the others let the background through.
class StandinFramePictureOfText : public MappedGame {
protected:
    void SetUp() override {
        Direct3D::Reset();
        MappedGame::SetUp();
        if (HasFatalFailure()) return;
        game_.emplace(Direct3D::Create());
        ASSERT_EQ(game_->CreateDevice(), D3d8Interface::kOk);
        Standin::Renderer::Attach(image, game_->Device(), 640, 480);
        // Needs the device made above; without the glyph texture the system font has nothing to
        // draw with.
        ASSERT_TRUE(Standin::GameFonts::Load(image, game_->Device()));
    }
    void TearDown() override {
        Standin::GameFonts::Unload(image);
        Standin::Renderer::Detach(image);
        Direct3D::Reset();
    }

    std::optional<Standin::GameRenderer> game_;
};

TEST_F(StandinFramePictureOfText, AGlyphShowsItsLitTexelsInTheTextsColour) {
    void* device = game_->Device();
    Direct3D::Invoke<int32_t>(device, Device8::Clear, 0u, static_cast<const void*>(nullptr), 1u,
                              0xFF0000FFu, 1.0f, 0u);
    // 'A' from (100, 348) down to the text's bottom at 480 - 100: a texel 4 x 4 pixels.
    const float position[2] = {100, 100};
    // Height 2 makes the 8 rows of the cell 32 pixels tall, so they run from 348 to 380. Column
    // 105 is then texel (105 - 100) / 4 = 1, and row 373 is texel row (373 - 348) / 4 = 6, counted
    // from 0.
    const float size[2] = {1, 2};
    const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    reinterpret_cast<Standin::FontDrawRoutine>(image.Address(Standin::kFontDrawAddress))(
        Standin::GameFonts::System(image), 0, "A", position, size, colour, 0, 0);
    Direct3D::Invoke<int32_t>(device, Device8::Present, static_cast<const void*>(nullptr),
                              static_cast<const void*>(nullptr), static_cast<void*>(nullptr),
                              static_cast<const void*>(nullptr));
    const std::optional<FramePicture> picture = FramePicture::LastPresented(device);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->LeftOut(), 0u);
    EXPECT_EQ(picture->Pixel(105, 349), 0xFFFF8000u) << "the top row's second texel is lit";
    EXPECT_EQ(picture->Pixel(113, 349), 0xFFFF8000u) << "and its fourth";
    EXPECT_EQ(picture->Pixel(101, 349), 0xFF0000FFu) << "its first is not";
    EXPECT_EQ(picture->Pixel(117, 349), 0xFF0000FFu) << "nor its fifth";
    EXPECT_EQ(picture->Pixel(101, 373), 0xFFFF8000u) << "the left leg on the seventh row";
}

// An image needs width * height * 4 bytes, so 2 x 1 takes 8 and is refused with 4. A zero width is
// refused as well, and Write reports a file it cannot create by returning false.
TEST(StandinPng, RefusesPixelsThatDoNotMatchTheSize) {
    EXPECT_TRUE(Standin::Png::Encode(0, 1, {}).empty());
    EXPECT_TRUE(Standin::Png::Encode(2, 1, std::vector<uint8_t>(4)).empty());
    EXPECT_FALSE(Standin::Png::Encode(2, 1, std::vector<uint8_t>(8)).empty());
    EXPECT_FALSE(Standin::Png::Write("/nonexistent-folder/x.png", 2, 1, std::vector<uint8_t>(8)));
}
}  // namespace
