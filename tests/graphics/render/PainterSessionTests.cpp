// The sample painter through the real loader library: booted in the stand-in game with the
// painter's archive in its mods folder, loaded on the loading screen, and its drawing found
// in the stand-in device's record at the right places of the back buffer for two window
// sizes; a device lost and reset in the session reaches its device callback.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "standin/direct3d/Direct3D.h"
#include "standin/stage/FrameTime.h"
#include "standin/game/GameRenderer.h"
#include "graphics/shared/ScreenSession.h"

namespace {

namespace Direct3D = Standin::Direct3D;
using Frame = Standin::GameRenderer::Frame;

struct Vertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

// The painter's colours, as it draws them.
constexpr uint32_t kTextColour = 0xFFFFE040u;
constexpr uint32_t kRectColour = 0xC0204080u;
constexpr uint32_t kQuadColour = 0xFFFFFFFFu;

class PainterSession : public ScreenSession {
protected:
    PainterSession() : ScreenSession("sample_painter") {}

    // The draws of one frame, the scene's triangle left out.
    std::vector<Direct3D::Draw> Frame() {
        Direct3D::DeviceRecord& record = *Direct3D::Device(game->Device());
        const size_t before = record.draws.size();
        EXPECT_EQ(game->PlayFrame(image), Frame::Drawn);
        return std::vector<Direct3D::Draw>(record.draws.begin() + before + 1, record.draws.end());
    }

    static std::vector<Vertex> VerticesOf(const Direct3D::Draw& draw) {
        std::vector<Vertex> vertices(draw.vertices.size() / sizeof(Vertex));
        std::memcpy(vertices.data(), draw.vertices.data(), vertices.size() * sizeof(Vertex));
        return vertices;
    }

};

struct WindowSize {
    int32_t width, height;
    float sx, sy;
};

class PainterOnWindow : public PainterSession,
                        public ::testing::WithParamInterface<WindowSize> {};

// The painter's text: "Vestrel" at (20, 440) on the virtual screen, 16 virtual pixels a
// glyph, y counted up from the bottom; the stand-in's text routine draws one cell a glyph.
TEST_P(PainterOnWindow, ItsDrawingLandsWhereTheVirtualScreenPutsIt) {
    const WindowSize size = GetParam();
    StartGame(size.width, size.height);
    Frame();
    const std::vector<Direct3D::Draw> draws = Frame();
    std::vector<Direct3D::Draw> glyphs;
    std::copy_if(draws.begin(), draws.end(), std::back_inserter(glyphs),
                 [](const Direct3D::Draw& draw) {
                     return !draw.vertices.empty() &&
                            reinterpret_cast<const Vertex*>(draw.vertices.data())->colour ==
                                kTextColour;
                 });
    ASSERT_EQ(glyphs.size(), 7u);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<Vertex> v = VerticesOf(glyphs[i]);
        ASSERT_EQ(v.size(), 6u);
        EXPECT_FLOAT_EQ(v[0].x, (20 + 16 * static_cast<float>(i)) * size.sx);
        EXPECT_FLOAT_EQ(v[0].y, (480 - 440 - 16) * size.sy);
        EXPECT_FLOAT_EQ(v[2].x, (36 + 16 * static_cast<float>(i)) * size.sx);
        EXPECT_FLOAT_EQ(v[2].y, (480 - 440) * size.sy);
    }
    // The rectangle (20, 20) 120 x 40 and the quad (480, 40) 96 x 96, placed by their
    // bottom-left corners, each textured: white, and the painter's checkerboard.
    struct Expected {
        uint32_t colour;
        float left, top, right, bottom;
    };
    for (const Expected& e : {Expected{kRectColour, 20, 420, 140, 460},
                              Expected{kQuadColour, 480, 344, 576, 440}}) {
        SCOPED_TRACE(e.colour);
        const auto found = std::find_if(draws.begin(), draws.end(), [&](const auto& draw) {
            return !draw.vertices.empty() && VerticesOf(draw)[0].colour == e.colour;
        });
        ASSERT_NE(found, draws.end());
        EXPECT_NE(found->texture, nullptr);
        const std::vector<Vertex> v = VerticesOf(*found);
        EXPECT_FLOAT_EQ(v[0].x, e.left * size.sx);
        EXPECT_FLOAT_EQ(v[0].y, e.top * size.sy);
        EXPECT_FLOAT_EQ(v[2].x, e.right * size.sx);
        EXPECT_FLOAT_EQ(v[2].y, e.bottom * size.sy);
        EXPECT_EQ(v[0].u, 0.0f);
        EXPECT_EQ(v[2].v, 1.0f);
    }
    EXPECT_TRUE(Logged("[INFO ] [sample_painter] painting on a " + std::to_string(size.width) +
                       "x" + std::to_string(size.height) + " back buffer from frame 0"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, PainterOnWindow,
                         ::testing::Values(WindowSize{640, 480, 1.0f, 1.0f},
                                           WindowSize{1280, 960, 2.0f, 2.0f},
                                           WindowSize{1024, 600, 1.6f, 1.25f}));

TEST_F(PainterSession, ALostAndResetDeviceReachesItsDeviceCallback) {
    StartGame(640, 480);
    Frame();
    Direct3D::Lose(game->Device());
    EXPECT_EQ(game->PlayFrame(image), Frame::Lost);
    Direct3D::Regain(game->Device());
    EXPECT_EQ(game->PlayFrame(image), Frame::Reset);
    Frame();
    const std::vector<std::string> lines = Lines();
    const auto lost = std::find(lines.begin(), lines.end(), "[INFO ] d3d8: device lost");
    ASSERT_NE(lost, lines.end());
    EXPECT_EQ(*(lost + 1), "[INFO ] [sample_painter] the game's device was lost (incarnation 1)");
    EXPECT_EQ(*(lost + 2), "[INFO ] d3d8: device reset");
    EXPECT_EQ(*(lost + 3),
              "[INFO ] [sample_painter] the game's device was reset (incarnation 1)");
    starter.Shutdown();
    EXPECT_TRUE(Logged("[INFO ] [sample_painter] painted 2 frames; the play button was drawn 0 "
                       "times"));
}

}  // namespace
