// 2-D drawing on the virtual screen, read back from the game's text routine and the stand-in
// device's record: where text and sprites land for two back-buffer sizes, the render states a
// sprite batch draws with and puts back, its chunks, and the arrays it refuses.
#include <sys/mman.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "RenderFixture.h"
#include "graphics/textures/TexturesCapability.h"
#include "standin/fonts/GameFonts.h"
#include "standin/textures/TextureRoutines.h"

namespace {

using namespace RenderTest;

constexpr float kPi = 3.14159265358979f;

// DrawsOf registers a callback, plays one frame, removes the callback and returns what was
// recorded in between. The fixture's game must already be started, and the frame must record the
// scene's triangle, since the first new draw is dropped.
class RenderDraw : public RenderFixture {
protected:
    // The draws of the next frame whose callbacks run fn.
    template <typename Fn>
    std::vector<Direct3D::Draw> DrawsOf(Fn fn) {
        ModHandle* mod = Mod("painter");
        // The callback is a plain function pointer and its user slot already carries the mod, so
        // the lambda reaches fn through this static. It points at a parameter, so it is good only
        // until DrawsOf returns, and the callback is removed before that.
        static Fn* current;
        current = &fn;
        const uint32_t id = Render().AddFrameCallback(
            mod, [](const FrameInfo*, void* user) { (*current)(static_cast<ModHandle*>(user)); },
            mod);
        // The device's record keeps growing from frame to frame, so the count taken here marks
        // where this frame's draws begin.
        const size_t before = Device().draws.size();
        EXPECT_EQ(PlayFrame(), Frame::Drawn);
        Render().RemoveCallback(mod, id);
        // The scene's own triangle comes first each frame.
        return std::vector<Direct3D::Draw>(Device().draws.begin() + before + 1,
                                           Device().draws.end());
    }
};

TEST_F(RenderDraw, TextCountsYUpFromTheBottomAndScalesWithTheBackBuffer) {
    struct Case {
        int32_t width, height;
        float x, y, size;
        float px, py, sx, sy;
    };
    // For 1024 x 768 both scales are 1.6: x is 100 * 1.6 = 160 and y is 768 - 50 * 1.6 = 688. For
    // 800 x 480 they differ, 1.25 and 1, so a size of 20 becomes 25 wide and 20 high.
    const Case cases[] = {
        {640, 480, 100, 50, 16, 100, 430, 16, 16},
        {640, 480, 0, 0, 10, 0, 480, 10, 10},  // y 0 is the bottom edge
        {1024, 768, 100, 50, 16, 160, 688, 25.6f, 25.6f},
        {800, 480, 320, 240, 20, 400, 240, 25, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Start(c.width, c.height);
        // Texts recorded by an earlier pass would otherwise be counted with this one.
        Standin::Renderer::Reset();
        const std::vector<Direct3D::Draw> draws = DrawsOf([&](ModHandle* mod) {
            Render().DrawText(mod, nullptr, c.x, c.y, "Hi", c.size, 0x80FF4000u);
        });
        const auto& texts = Standin::Renderer::Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "Hi");
        EXPECT_EQ(texts[0].font, image.At<void>(Standin::kDefaultFontAddress));
        EXPECT_FLOAT_EQ(texts[0].x, c.px);
        EXPECT_FLOAT_EQ(texts[0].y, c.py);
        EXPECT_FLOAT_EQ(texts[0].width, c.sx);
        EXPECT_FLOAT_EQ(texts[0].height, c.sy);
        // DrawText has no flags parameter, so this value comes from the call itself. DrawTextEx
        // passes on the caller's.
        EXPECT_EQ(texts[0].flags, 36u);
        // The packed colour is ARGB and the game gets red, green, blue, alpha as fractions:
        // 0x80FF4000 gives 255, 64, 0 and 128, each over 255.
        EXPECT_FLOAT_EQ(texts[0].colour[0], 1.0f);
        EXPECT_FLOAT_EQ(texts[0].colour[1], 64.0f / 255.0f);
        EXPECT_FLOAT_EQ(texts[0].colour[2], 0.0f);
        EXPECT_FLOAT_EQ(texts[0].colour[3], 128.0f / 255.0f);
        // Two glyph cells on the device, rising from the baseline.
        ASSERT_EQ(draws.size(), 2u);
        const std::vector<ScreenVertex> second = Vertices(draws[1]);
        // Vertex 0 is the cell's top-left corner and vertex 2 its bottom-right, so the second
        // glyph starts one cell width to the right and stands on the baseline.
        EXPECT_FLOAT_EQ(second[0].x, c.px + c.sx);
        EXPECT_FLOAT_EQ(second[0].y, c.py - c.sy);
        EXPECT_FLOAT_EQ(second[2].y, c.py);
        RenderCapability::Uninstall();
    }
}

TEST_F(RenderDraw, TextExPassesItsFlagsAndAFontFoundByName) {
    Start();
    ModHandle* mod = Mod("painter");
    void* menu = Render().FindFont(mod, "menu");
    ASSERT_NE(menu, nullptr);
    // An unknown name gives null, while a null name asks for the default font. Passing the result
    // of a failed search on to a text call therefore draws in the default font.
    EXPECT_EQ(Render().FindFont(mod, "nothing"), nullptr);
    EXPECT_EQ(Render().FindFont(mod, nullptr), image.At<void>(Standin::kDefaultFontAddress));
    DrawsOf([&](ModHandle* m) { Render().DrawTextEx(m, menu, 1, 2, "x", 4, 0, 7); });
    DrawsOf([&](ModHandle* m) { Render().DrawTextEx(m, menu, 1, 2, nullptr, 4, 0, 7); });
    // The record is not reset between the two frames, so a count of 1 covers both: the null text
    // added nothing.
    ASSERT_EQ(Standin::Renderer::Texts().size(), 1u) << "no text, nothing drawn";
    EXPECT_EQ(Standin::Renderer::Texts()[0].font, menu);
    EXPECT_EQ(Standin::Renderer::Texts()[0].flags, 7u);
}

// The game's text routine reads the font it is handed: only the game's default font and the
// fonts of its list reach it; any other pointer draws nothing, whichever text call it comes in.
TEST_F(RenderDraw, TextIsDrawnOnlyInAFontOfTheGames) {
    Start();
    ModHandle* mod = Mod("painter");
    void* menu = Render().FindFont(mod, "menu");
    ASSERT_NE(menu, nullptr);
    // In the game's layout, but the game's list does not hold it.
    Standin::FontData copy{};
    // The bytes equal those of a real font, so only the pointer's absence from the list can tell
    // the copy apart.
    std::memcpy(&copy, menu, sizeof copy);
    struct Case {
        const char* what;
        void* font;
        const void* drawnIn;  // null: nothing drawn
    };
    // The last address cannot be read, so a pointer has to be compared with the known fonts before
    // anything looks at what it points to.
    const Case cases[] = {
        {"none", nullptr, image.At<void>(Standin::kDefaultFontAddress)},
        {"the default font", image.At<void>(Standin::kDefaultFontAddress),
         image.At<void>(Standin::kDefaultFontAddress)},
        {"a font of the list", menu, menu},
        {"a copy of a font", &copy, nullptr},
        {"the renderer", Renderer(), nullptr},
        {"an unmapped address", reinterpret_cast<void*>(0x3010), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Standin::Renderer::Reset();
        DrawsOf([&](ModHandle* m) {
            Render().DrawText(m, c.font, 1, 2, "ab", 4, 0xFFFFFFFFu);
            Render().DrawTextEx(m, c.font, 1, 2, "ab", 4, 0xFFFFFFFFu, 7);
        });
        const auto& texts = Standin::Renderer::Texts();
        // Each frame makes one DrawText and one DrawTextEx call, so a font that is let through
        // gives two records.
        ASSERT_EQ(texts.size(), c.drawnIn != nullptr ? 2u : 0u);
        for (const Standin::Renderer::TextDraw& text : texts) EXPECT_EQ(text.font, c.drawnIn);
    }
    // A list entry that points elsewhere now takes its new font with it.
    Standin::GameFonts::At(image, 1)->data = &copy;
    Standin::Renderer::Reset();
    DrawsOf([&](ModHandle* m) {
        Render().DrawText(m, &copy, 1, 2, "ab", 4, 0xFFFFFFFFu);
        Render().DrawText(m, menu, 1, 2, "ab", 4, 0xFFFFFFFFu);
    });
    // The list is consulted as it stands at the call: the copy is now accepted, and the menu font,
    // found earlier but no longer listed, is not.
    ASSERT_EQ(Standin::Renderer::Texts().size(), 1u);
    EXPECT_EQ(Standin::Renderer::Texts()[0].font, &copy);
    // The copy lives on this test's stack, so the list entry gets its own font back before the
    // copy goes away.
    Standin::GameFonts::At(image, 1)->data = static_cast<Standin::FontData*>(menu);
    EXPECT_EQ(Standin::Renderer::StaleGlyphs(), 0u);
}

// The texture range is u 0.25 to 0.75 and v 0.5 to 1, different on each axis, so swapped corners
// or axes show in the checks.
SpriteItem Sprite(float x, float y, float w, float h, float angle = 0) {
    return SpriteItem{x, y, w, h, angle, 0.25f, 0.5f, 0.75f, 1.0f, 0xFF102030u};
}

TEST_F(RenderDraw, SpritesCountYDownFromTheTopAndDrawWithTheirStatesThenPutThemBack) {
    struct Case {
        int32_t width, height;
        float scale;
    };
    for (const Case c : {Case{640, 480, 1.0f}, Case{1024, 768, 1.6f}}) {
        SCOPED_TRACE(c.width);
        Start(c.width, c.height);
        auto& states = Device().renderStates;
        // These three are set to the opposite of what a sprite batch needs, so both the change and
        // the return to the old value can be seen.
        states[7] = 1;    // ZENABLE as the game left it
        states[27] = 0;   // no blending
        states[137] = 1;  // lighting
        // What the device answered before the draw, the defaults of states never set included.
        std::map<uint32_t, uint32_t> statesBefore;
        for (uint32_t state : {7u, 14u, 15u, 19u, 20u, 22u, 27u, 28u, 137u}) {
            // Asked of the device rather than read from the map, which may have no entry for a
            // state that was not set.
            Direct3D::Invoke<int32_t>(game->Device(), D3d8Interface::Device8::GetRenderState,
                                      state, &statesBefore[state]);
        }
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> stagesBefore;
        for (uint32_t type = 1; type <= 6; ++type) {
            Direct3D::Invoke<int32_t>(game->Device(),
                                      D3d8Interface::Device8::GetTextureStageState, 0u, type,
                                      &stagesBefore[{0, type}]);
        }
        const SpriteItem items[] = {Sprite(10, 20, 40, 30), Sprite(0, 0, 8, 8)};
        int drawn = 0;
        const std::vector<Direct3D::Draw> draws =
            DrawsOf([&](ModHandle* mod) { drawn = Render().DrawSprites(mod, nullptr, items, 2); });
        EXPECT_EQ(drawn, 2);
        // Both sprites go out in one draw call: 2 sprites of 2 triangles are 4 primitives and 12
        // vertices.
        ASSERT_EQ(draws.size(), 1u);
        const Direct3D::Draw& draw = draws[0];
        EXPECT_EQ(draw.primitiveType, Direct3D::kTriangleList);
        EXPECT_EQ(draw.primitiveCount, 4u);
        // Four position floats, a 4-byte colour and two texture floats: 16 + 4 + 8 = 28.
        EXPECT_EQ(draw.stride, 28u);
        // In Direct3D 8 a vertex format code can stand in place of a shader: 0x004 transformed
        // position, 0x040 diffuse colour and 0x100 one texture coordinate pair. It must agree with
        // the stride.
        EXPECT_EQ(draw.vertexShader, 0x144u);
        EXPECT_EQ(draw.texture, nullptr);
        const std::vector<ScreenVertex> v = Vertices(draw);
        ASSERT_EQ(v.size(), 12u);
        const float s = c.scale;
        // The corners run top-left, top-right, bottom-right, then top-left, bottom-right,
        // bottom-left. The first sprite spans x 10 to 50 and y 20 to 50, which at scale 1.6 is 16
        // to 80 and 32 to 80.
        const float xs[6] = {10 * s, 50 * s, 50 * s, 10 * s, 50 * s, 10 * s};
        const float ys[6] = {20 * s, 20 * s, 50 * s, 20 * s, 50 * s, 50 * s};
        const float us[6] = {0.25f, 0.75f, 0.75f, 0.25f, 0.75f, 0.25f};
        const float vs[6] = {0.5f, 0.5f, 1.0f, 0.5f, 1.0f, 1.0f};
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(v[k].x, xs[k], 1e-3);
            EXPECT_NEAR(v[k].y, ys[k], 1e-3);
            EXPECT_EQ(v[k].z, 0.0f);
            EXPECT_EQ(v[k].rhw, 1.0f);
            EXPECT_EQ(v[k].colour, 0xFF102030u);
            EXPECT_EQ(v[k].u, us[k]);
            EXPECT_EQ(v[k].v, vs[k]);
        }
        EXPECT_NEAR(v[6].x, 0.0f, 1e-3) << "y 0 is the top edge";
        EXPECT_NEAR(v[6].y, 0.0f, 1e-3);

        // In Direct3D's numbering: depth test, depth writes, alpha test, fog and lighting off, no
        // culling, and blending on with source alpha against inverse source alpha.
        const std::map<uint32_t, uint32_t> expected = {{7, 0},  {14, 0}, {15, 0},
                                                       {22, 1}, {28, 0}, {137, 0},
                                                       {27, 1}, {19, 5}, {20, 6}};
        for (const auto& [state, value] : expected) {
            EXPECT_EQ(draw.renderStates.at(state), value) << "render state " << state;
        }
        // With no texture bound, the colour and alpha operations both select their first argument,
        // the vertex's diffuse colour.
        const std::map<uint32_t, uint32_t> stages = {{1, 2}, {4, 2}, {2, 0}, {5, 0}, {3, 0},
                                                     {6, 0}};
        for (const auto& [type, value] : stages) {
            EXPECT_EQ(draw.stageStates.at({0, type}), value) << "stage state " << type;
        }
        for (const auto& [state, value] : expected) {
            // The draw's own snapshot above holds the batch's states. This looks at the live
            // device after the frame, where the earlier answers must be back.
            EXPECT_EQ(states.at(state), statesBefore.at(state))
                << "render state " << state << " put back";
        }
        for (uint32_t type = 1; type <= 6; ++type) {
            EXPECT_EQ(Device().stageStates.at({0, type}), stagesBefore.at({0, type}))
                << "stage state " << type << " put back";
        }
        RenderCapability::Uninstall();
    }
}

TEST_F(RenderDraw, ATurnedSpriteSwapsItsExtentsAndKeepsItsTextureCorners) {
    Start();
    const SpriteItem item = Sprite(100, 100, 40, 20, kPi / 2);
    const std::vector<Direct3D::Draw> draws =
        DrawsOf([&](ModHandle* mod) { Render().DrawSprites(mod, nullptr, &item, 1); });
    ASSERT_EQ(draws.size(), 1u);
    const std::vector<ScreenVertex> v = Vertices(draws[0]);
    // Centre (120, 110); the top-left corner (-20, -10) turned a quarter: (10, -20).
    EXPECT_NEAR(v[0].x, 130, 1e-3);
    EXPECT_NEAR(v[0].y, 90, 1e-3);
    // The opposite corner (20, 10) turns to (-10, 20), which puts it at (110, 130). The 40 x 20
    // sprite now covers 20 x 40 around the same centre.
    EXPECT_NEAR(v[2].x, 110, 1e-3);
    EXPECT_NEAR(v[2].y, 130, 1e-3);
    // Texture coordinates stay with their corner and do not follow its new place on the screen,
    // which is what turns the picture.
    EXPECT_EQ(v[0].u, 0.25f);
    EXPECT_EQ(v[2].v, 1.0f);
}

TEST_F(RenderDraw, ABigBatchIsDrawnInChunksOfAtMost8190Vertices) {
    Start();
    const std::vector<SpriteItem> items(3000, Sprite(1, 2, 3, 4));
    const std::vector<Direct3D::Draw> draws =
        DrawsOf([&](ModHandle* mod) { Render().DrawSprites(mod, nullptr, items.data(), 3000); });
    std::vector<size_t> counts;
    for (const Direct3D::Draw& draw : draws) counts.push_back(Vertices(draw).size());
    // 8190 vertices are 1365 whole sprites of 6, so no sprite is split between draws: 3000 is 1365
    // + 1365 + 270, and 270 * 6 is 1620.
    EXPECT_EQ(counts, (std::vector<size_t>{8190, 8190, 1620}));
}

TEST_F(RenderDraw, SpriteArraysThatAreNotThereOrTooLongAreRefusedUntouched) {
    Start();
    const SpriteItem items[4] = {Sprite(1, 2, 3, 4), Sprite(1, 2, 3, 4), Sprite(1, 2, 3, 4),
                                 Sprite(1, 2, 3, 4)};
    struct Case {
        const char* what;
        const SpriteItem* items;
        int count;
    };
    // The last count is chosen for its wrap: at 40 bytes an item, 0x6666667 items take 2^32 + 24
    // bytes, which in 32 bits looks like 24 and would seem to fit the four-item array. The check
    // has to notice the overflow before it looks at the memory.
    const Case cases[] = {
        {"no items", nullptr, 4},
        {"no count", items, 0},
        {"a negative count", items, -1},
        {"a count past the array's memory", items, 20000000},
        {"a count whose vertices overflow the address space", items, INT_MAX},
        {"a count whose items overflow the address space", items, 0x6666667},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at -1, so the 0 below has to be the call's answer and not a leftover.
        int drawn = -1;
        const std::vector<Direct3D::Draw> draws = DrawsOf(
            [&](ModHandle* mod) { drawn = Render().DrawSprites(mod, nullptr, c.items, c.count); });
        EXPECT_EQ(drawn, 0);
        EXPECT_TRUE(draws.empty());
    }
    Direct3D::Lose(game->Device());
    // This frame lets the loader meet the loss. The array and the count in the call after it are
    // good ones, so neither explains the 0.
    PlayFrame();
    ModHandle* mod = Mod("late");
    EXPECT_EQ(Render().DrawSprites(mod, nullptr, items, 4), 0) << "while the device is lost";
}

// Rectangles and quads count y up from the bottom like text: (x, y) is the bottom-left corner.
TEST_F(RenderDraw, TexturedRectanglesAndQuadsLandOnTheVirtualScreenWithTheirTexture) {
    struct Case {
        int32_t width, height;
        float left, top, right, bottom;
    };
    // A 100 x 50 rectangle at (200, 100).
    const Case cases[] = {{640, 480, 200, 330, 300, 380}, {1024, 768, 320, 528, 480, 608}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Start(c.width, c.height);
        Standin::Textures::UseDevice(game->Device());
        Standin::GameTexture* wall = Standin::Textures::LoadOrFind(image, "textures/wall.tex");
        ASSERT_NE(wall, nullptr);
        ASSERT_NE(wall->deviceTexture, nullptr);
        const std::vector<Direct3D::Draw> draws = DrawsOf([&](ModHandle* mod) {
            Render().DrawTexturedRect(mod, TextureHandle(wall), 200, 100, 100, 50, 0xFF00FF00u);
            // A quarter of the texture, u 0.5 to 1 and v 0 to 0.5, shows that the quad's own
            // coordinates reach the vertices.
            Render().DrawQuad(mod, TextureHandle(wall), 200, 100, 100, 50, 0.5f, 0, 1, 0.5f, 0x80FFFFFFu);
            // Neither draws with what is not a texture of the game's.
            Render().DrawTexturedRect(mod, TextureHandle(&c), 200, 100, 100, 50, 0xFF00FF00u);
            Render().DrawQuad(mod, nullptr, 200, 100, 100, 50, 0, 0, 1, 1, 0xFFFFFFFFu);
        });
        // Four calls, two draws: a foreign pointer and a null one are both refused by the
        // rectangle and quad calls.
        ASSERT_EQ(draws.size(), 2u);
        for (const Direct3D::Draw& draw : draws) {
            EXPECT_EQ(draw.texture, wall->deviceTexture);
            const std::vector<ScreenVertex> v = Vertices(draw);
            ASSERT_EQ(v.size(), 6u);
            EXPECT_FLOAT_EQ(v[0].x, c.left);
            EXPECT_FLOAT_EQ(v[0].y, c.top);
            EXPECT_FLOAT_EQ(v[2].x, c.right);
            EXPECT_FLOAT_EQ(v[2].y, c.bottom);
        }
        EXPECT_EQ(Vertices(draws[0])[0].colour, 0xFF00FF00u);
        EXPECT_EQ(Vertices(draws[1])[0].colour, 0x80FFFFFFu);
        EXPECT_EQ(Vertices(draws[1])[0].u, 0.5f);
        EXPECT_EQ(Vertices(draws[1])[2].v, 0.5f);
        EXPECT_EQ(draws[1].renderStates.at(27), 1u) << "the game's 2-D states applied";
        RenderCapability::Uninstall();
    }
}

TEST_F(RenderDraw, ATextureTheGameReleasedDrawsNothing) {
    Start();
    Standin::Textures::UseDevice(game->Device());
    Standin::GameTexture* sky = Standin::Textures::LoadOrFind(image, "textures/sky.tex");
    Standin::GameTexture* wall = Standin::Textures::LoadOrFind(image, "textures/wall.tex");
    Standin::GameTexture* floor = Standin::Textures::LoadOrFind(image, "textures/floor.tex");
    ASSERT_TRUE(sky && wall && floor);
    const SpriteItem item = Sprite(0, 0, 8, 8);
    // The same handle draws with its texture while the game still lists it, so the change below is
    // due to the release alone.
    EXPECT_EQ(DrawsOf([&](ModHandle* mod) { Render().DrawSprites(mod, TextureHandle(wall), &item, 1); })
                  .front()
                  .texture,
              wall->deviceTexture);
    // Released from the middle of the list: the head stays, the record is gone.
    Standin::Textures::Release(image, wall);
    const std::vector<Direct3D::Draw> draws = DrawsOf([&](ModHandle* mod) {
        // The handle still holds the old address. A rectangle without its texture is dropped,
        // while a sprite batch falls back to its plain colour, as it does for a null handle.
        Render().DrawTexturedRect(mod, TextureHandle(wall), 0, 0, 8, 8, 0xFFFFFFFFu);
        Render().DrawSprites(mod, TextureHandle(wall), &item, 1);
    });
    ASSERT_EQ(draws.size(), 1u) << "only the sprite, untextured";
    EXPECT_EQ(draws[0].texture, nullptr);
    EXPECT_EQ(draws[0].stageStates.at({0, 1}), 2u) << "diffuse only";
}

// FillRect paints with a white texture the loader makes for itself: no mod's unload takes it,
// one the game released is made again, and the uninstall gives it back to the game.
TEST_F(RenderDraw, FillRectPaintsWithTheLoadersOwnWhiteTexture) {
    Start(1024, 768);
    const auto fill = [&](ModHandle* mod) {
        Render().FillRect(mod, 200, 100, 100, 50, 0x80102030u);
    };
    EXPECT_TRUE(DrawsOf(fill).empty()) << "nothing without the textures capability";

    Standin::Textures::UseDevice(game->Device());
    // FillRect gets its texture through this capability, which is why the same call drew nothing a
    // moment ago.
    ASSERT_TRUE(TexturesCapability::Install());
    std::vector<Direct3D::Draw> draws = DrawsOf(fill);
    ASSERT_EQ(draws.size(), 1u);
    const std::vector<Standin::GameTexture*> listed = Standin::Textures::List(image);
    ASSERT_EQ(listed.size(), 1u);
    Standin::GameTexture* white = listed.front();
    EXPECT_EQ(draws[0].texture, white->deviceTexture);
    // A single pixel with all four bytes at 255.
    EXPECT_EQ(Standin::Textures::UploadedPixels(white), (std::vector<uint8_t>{255, 255, 255, 255}));
    const std::vector<ScreenVertex> v = Vertices(draws[0]);
    // The rectangle is the one from the textured test, so its corners scale to the same numbers:
    // 200 * 1.6 = 320 and 330 * 1.6 = 528.
    EXPECT_FLOAT_EQ(v[0].x, 320);
    EXPECT_FLOAT_EQ(v[0].y, 528);
    EXPECT_FLOAT_EQ(v[2].x, 480);
    EXPECT_FLOAT_EQ(v[2].y, 608);
    EXPECT_EQ(v[0].colour, 0x80102030u);

    // Every FillRect of every mod uses the one texture; the mods' unloads leave it.
    handles.front()->id = "painter";
    // The mod that made the first FillRect is dropped and unloaded, so a texture booked to that
    // mod would leave the list here.
    TexturesCapability::DropMod(handles.front());
    ModHandle::Unload(handles.front());
    draws = DrawsOf(fill);
    EXPECT_EQ(draws.at(0).texture, white->deviceTexture);
    EXPECT_EQ(Standin::Textures::List(image).size(), 1u);

    // The game lets it go: the next FillRect makes another rather than drawing a freed one.
    Standin::Textures::Release(image, white);
    ASSERT_TRUE(Standin::Textures::List(image).empty());
    draws = DrawsOf(fill);
    ASSERT_EQ(Standin::Textures::List(image).size(), 1u);
    // Compared with the list's present entry and not with the old pointer, whose record was
    // released.
    EXPECT_EQ(draws.at(0).texture, Standin::Textures::List(image).front()->deviceTexture);

    // The render capability goes first, while the textures capability is still installed, and the
    // list is checked between the two so that the second uninstall cannot hide a texture left
    // behind.
    RenderCapability::Uninstall();
    EXPECT_TRUE(Standin::Textures::List(image).empty()) << "given back at the uninstall";
    TexturesCapability::Uninstall();
}

TEST_F(RenderDraw, TheScreenSizeWindowAndIncarnationAreTheGames) {
    Start(1024, 768);
    ModHandle* mod = Mod("painter");
    int width = 0;
    int height = 0;
    // Each output may be null on its own, and the other is still filled in.
    Render().GetScreenSize(mod, &width, nullptr);
    EXPECT_EQ(width, 1024);
    Render().GetScreenSize(mod, nullptr, &height);
    EXPECT_EQ(height, 768);
    EXPECT_EQ(Render().GetWindow(mod),
              reinterpret_cast<void*>(uintptr_t{*image.At<uint32_t>(Standin::kGameWindowAddress)}));
    EXPECT_NE(Render().GetWindow(mod), nullptr);
    EXPECT_EQ(Render().GetDeviceIncarnation(mod), D3d8::Incarnation());
    EXPECT_EQ(Render().GetDevice(mod), game->Device());

    Standin::Renderer::Detach(image);
    // Values no screen has, so outputs left untouched can be told from a size of zero.
    width = height = -1;
    Render().GetScreenSize(mod, &width, &height);
    EXPECT_EQ(width, -1) << "nothing without a renderer";
    EXPECT_EQ(Render().GetDevice(mod), nullptr);
}

// The renderer's memory is checked once a frame: one taken away between frames, its pointer
// kept, is noticed at the next call after the present, not read.
TEST_F(RenderDraw, ARendererTakenAwayBetweenFramesIsNoticedAfterThePresent) {
    Start(1024, 768);
    ModHandle* mod = Mod("painter");
    // Gives -1 when GetScreenSize leaves its output alone, which stands for "no renderer" in the
    // checks below.
    const auto width = [&] {
        int value = -1;
        Render().GetScreenSize(mod, &value, nullptr);
        return value;
    };
    // The renderer moved to a page of its own, which the test can take away.
    const size_t page = 4096;
    // mprotect works on whole pages, so the copy needs a mapping that nothing else shares.
    void* own = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(own, MAP_FAILED);
    std::memcpy(own, Renderer(), sizeof(Standin::Renderer::Record));
    uint32_t& pointer = *image.At<uint32_t>(Standin::kRendererPointerAddress);
    // Kept so that the game's own renderer can be put back at the end.
    const uint32_t game = pointer;
    pointer = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(own));

    // Two frames: the first present is the first frame boundary the loader sees.
    std::vector<int> inFrames;
    // Two calls in each of two frames give the four widths of 1024 expected below, both for the
    // first call of a frame and for a repeated one.
    for (int frame = 0; frame < 2; ++frame) {
        DrawsOf([&](ModHandle*) { inFrames.insert(inFrames.end(), {width(), width()}); });
    }
    EXPECT_EQ(inFrames, (std::vector<int>(4, 1024)));
    const size_t lines = Lines().size();
    // The address stays in the game's pointer but a read of it would now fault, so the next call
    // has to test the memory first.
    ASSERT_EQ(mprotect(own, page, PROT_NONE), 0);
    EXPECT_EQ(width(), -1) << "nothing without a renderer";
    EXPECT_EQ(Lines().size(), lines) << "the renderer was checked, not read";

    ASSERT_EQ(mprotect(own, page, PROT_READ | PROT_WRITE), 0);
    // A failed check is not remembered for the rest of the frame: the call works again as soon as
    // the page can be read, with no present in between.
    EXPECT_EQ(width(), 1024) << "back in the same frame";
    // The pointer goes back before the page is unmapped, so the game is not left pointing at
    // memory that is gone.
    pointer = game;
    munmap(own, page);
}

}  // namespace
