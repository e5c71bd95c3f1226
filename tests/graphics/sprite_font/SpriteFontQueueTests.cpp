// The text queue, its flush through the game's Font_Draw, the 2-D phase detour, draw-overs of
// game fonts, and what a font's or a mod's going takes along: the texts queued on the font by
// any mod, the draw-overs that show it, and glyph textures the game has released.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FailingAllocator.h"
#include "SpriteFontFixture.h"
#include "core/game/HostModule.h"
#include "graphics/sprite_font/SpriteFontPhaseHook.h"
#include "graphics/sprite_font/SpriteFontQueue.h"
#include "platform/Platform.h"

namespace SpriteFontTest {
namespace {

class SpriteFontQueue : public SpriteFontFixture {
protected:
    Standin::FontData* GameFontData(uint32_t index) const {
        return Standin::GameFonts::At(image, index)->data;
    }
    Standin::FontData* Made(uint32_t index) const { return Standin::GameFonts::Made(image, index); }
};

TEST_F(SpriteFontQueue, TextsArePlacedOnTheBackBufferWithYUpAndTheirColourInFloats) {
    struct Case {
        int32_t width, height;
        float sx, sy;
    };
    for (const Case& c : {Case{640, 480, 1, 1}, Case{1024, 768, 1.6f, 1.6f},
                          Case{800, 480, 1.25f, 1}}) {
        SCOPED_TRACE(c.width);
        Install(c.width, c.height);
        Standin::FontDraws::Reset();
        ModHandle* mod = Mod("writer");
        const int id = LetterFont(mod);
        Fonts().DrawText(mod, id, 100, 50, "ABC", 2, 0x80FF4020u, OXEL_ALIGN_LEFT);
        EXPECT_EQ(::SpriteFontQueue::Size(), 1u) << "queued, not drawn";
        EXPECT_TRUE(Texts().empty());
        SpriteFontCapability::FlushText();
        EXPECT_EQ(::SpriteFontQueue::Size(), 0u);
        ASSERT_EQ(Texts().size(), 1u);
        const Standin::FontDraws::Text& text = Texts()[0];
        EXPECT_EQ(text.font, DataOf(id));
        EXPECT_EQ(text.text, "ABC");
        EXPECT_FLOAT_EQ(text.x, 100 * c.sx);
        EXPECT_FLOAT_EQ(text.y, 50 * c.sy) << "y counts upward from the bottom";
        EXPECT_FLOAT_EQ(text.width, 2 * c.sx);
        EXPECT_FLOAT_EQ(text.height, 2 * c.sy);
        EXPECT_FLOAT_EQ(text.colour[0], 1.0f);
        EXPECT_FLOAT_EQ(text.colour[1], 64.0f / 255);
        EXPECT_FLOAT_EQ(text.colour[2], 32.0f / 255);
        EXPECT_FLOAT_EQ(text.colour[3], 128.0f / 255);
        EXPECT_EQ(text.quads, 3u);
        // One list of the three glyphs, which share the font's texture; its first glyph on the
        // device: 16 pixels times the size, its bottom 50 up.
        const Direct3D::DeviceRecord& device = Device();
        ASSERT_GE(device.draws.size(), 1u);
        const auto vertices = RenderTest::Vertices(device.draws.back());
        ASSERT_EQ(vertices.size(), 3u * 6);
        EXPECT_FLOAT_EQ(vertices[2].x, (100 + 32) * c.sx);
        EXPECT_FLOAT_EQ(vertices[2].y, c.height - 50 * c.sy);
        EXPECT_FLOAT_EQ(vertices[0].y, c.height - 50 * c.sy - 32 * c.sy);
        SpriteFontCapability::Uninstall();
        RenderCapability::Uninstall();
    }
}

TEST_F(SpriteFontQueue, AlignedTextsEndAtOrCentreOnX) {
    Install();
    ModHandle* mod = Mod("writer");
    const int id = LetterFont(mod);
    EXPECT_FLOAT_EQ(Fonts().MeasureText(mod, id, "ABCD", 1.5f), 4 * 16 * 1.5f);
    EXPECT_FLOAT_EQ(Fonts().MeasureText(mod, id, "A?B", 1), 32) << "no glyph, no width";
    EXPECT_EQ(Fonts().MeasureText(mod, 9999, "A", 1), 0.0f);
    EXPECT_EQ(Fonts().MeasureText(mod, id, nullptr, 1), 0.0f);
    Fonts().DrawText(mod, id, 640, 10, "ABCD", 1.5f, 0xFFFFFFFFu, OXEL_ALIGN_RIGHT);
    Fonts().DrawText(mod, id, 320, 10, "ABCD", 1, 0xFFFFFFFFu, OXEL_ALIGN_CENTRE);
    const int menu = Fonts().UseGameFont(mod, "menu");
    Fonts().DrawText(mod, menu, 640, 10, "menu", 1, 0xFFFFFFFFu, OXEL_ALIGN_RIGHT);
    SpriteFontCapability::FlushText();
    ASSERT_EQ(Texts().size(), 3u);
    EXPECT_FLOAT_EQ(Texts()[0].x + 4 * 16 * 1.5f, 640) << "ends at the right edge";
    EXPECT_FLOAT_EQ(Texts()[1].x, 320 - 32);
    EXPECT_FLOAT_EQ(Texts()[2].x + 4 * 12, 640) << "the game's menu font, 12 pixels a glyph";
}

TEST_F(SpriteFontQueue, TheTwoHundredAndFiftySeventhTextOfAFrameDrawsNothing) {
    Install();
    ModHandle* mod = Mod("writer");
    const int id = LetterFont(mod);
    for (int i = 0; i < 257; ++i) {
        Fonts().DrawText(mod, id, 0, 0, i < 256 ? "A" : "B", 1, 0xFFFFFFFFu, 0);
    }
    Fonts().DrawText(mod, 9999, 0, 0, "A", 1, 0xFFFFFFFFu, 0);
    SpriteFontCapability::FlushText();
    ASSERT_EQ(Texts().size(), 256u);
    EXPECT_EQ(Texts().back().text, "A");
    Fonts().DrawText(mod, id, 0, 0, "B", 1, 0xFFFFFFFFu, 0);
    SpriteFontCapability::FlushText();
    EXPECT_EQ(Texts().back().text, "B") << "the next frame has room again";
}

// A mod that writes the same texts every frame: once the queue has grown to them, queueing
// them again after a flush allocates nothing, so a frame costs the game no trip to its heap.
TEST_F(SpriteFontQueue, AFrameOfTheSameTextsQueuesThemWithoutAllocating) {
    Install();
    ModHandle* mod = Mod("writer");
    const int id = LetterFont(mod);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        // Made before the count starts: what a mod's call costs is its own, the queue's is not.
        std::vector<::SpriteFontQueue::TextItem> items(
            8, {mod, static_cast<uint32_t>(id), "AB", 0, 0, 1, 0xFFFFFFFFu});
        if (frame > 0) FailingAllocator::FailAt(1, 1000);
        for (auto& item : items) EXPECT_TRUE(::SpriteFontQueue::Append(std::move(item)));
        FailingAllocator::Disarm();
        EXPECT_EQ(FailingAllocator::Failures(), 0u);
        SpriteFontCapability::FlushText();
        EXPECT_EQ(Texts().size(), 8u * (frame + 1)) << "every text drawn";
    }
}

TEST_F(SpriteFontQueue, TextsQueuedOnAFontGoWithItWhicheverModQueuedThem) {
    Install();
    ModHandle* owner = Mod("owner");
    ModHandle* writer = Mod("writer");
    const int borrowed = LetterFont(owner);
    const int own = LetterFont(writer);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "DestroyFont" : "the owner's unload");
        Standin::FontDraws::Reset();
        const int font = round == 0 ? borrowed : LetterFont(owner);
        Fonts().DrawText(writer, font, 0, 0, "ABC", 1, 0xFFFFFFFFu, 0);
        Fonts().DrawText(writer, own, 0, 0, "XYZ", 1, 0xFFFFFFFFu, 0);
        if (round == 0) {
            ASSERT_EQ(Fonts().DestroyFont(owner, font), 1);
        } else {
            SpriteFontCapability::DropMod(*owner);
        }
        EXPECT_EQ(::SpriteFontQueue::Size(), 1u) << "the text on the font is out of the queue";
        SpriteFontCapability::FlushText();
        ASSERT_EQ(Texts().size(), 1u) << "nothing drawn with a font that is gone";
        EXPECT_EQ(Texts()[0].text, "XYZ");
    }
    SpriteFontCapability::DropMod(*writer);
    EXPECT_EQ(SpriteFontList::FontCount(), 0u);
}

TEST_F(SpriteFontQueue, AGlyphWhoseTextureTheGameReleasedIsNeverHandedToTheGame) {
    Install();
    ModHandle* mod = Mod("writer");
    ::GameTexture* letters = nullptr;
    const int id = LetterFont(mod, &letters);
    ::GameTexture* other = Texture(64, 64);
    ASSERT_EQ(Fonts().SetGlyph(mod, id, '!', other, 0, 0, 16, 16, 0, 0), 1);
    EXPECT_FLOAT_EQ(Fonts().MeasureText(mod, id, "A!", 1), 32);
    Fonts().DrawText(mod, id, 0, 0, "A!B", 1, 0xFFFFFFFFu, 0);
    Release(other);
    SpriteFontCapability::FlushText();
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].quads, 2u) << "'!' is skipped";
    EXPECT_EQ(Standin::FontDraws::StaleTextures(), 0u);
    const Standin::FontData* data = DataOf(id);
    EXPECT_EQ(data->glyphs['!'].texture, nullptr);
    EXPECT_EQ(data->textureCount, 1u);
    EXPECT_EQ(data->textures[0], reinterpret_cast<Standin::GameTexture*>(letters));
    EXPECT_FLOAT_EQ(Fonts().MeasureText(mod, id, "A!", 1), 16);
}

// The glyphs are checked each frame but walked again only when a texture went or came, or a
// glyph was set: frame after frame the same text keeps its glyphs, a texture's going shows at
// once, and a glyph set after it is drawn from the next frame.
TEST_F(SpriteFontQueue, TheGlyphsFollowTheirTexturesFrameAfterFrame) {
    Install();
    ModHandle* mod = Mod("writer");
    const int id = LetterFont(mod);
    ::GameTexture* other = Texture(64, 64);
    ASSERT_EQ(Fonts().SetGlyph(mod, id, '!', other, 0, 0, 16, 16, 0, 0), 1);
    auto drawnQuads = [&] {
        Standin::FontDraws::Reset();
        Fonts().DrawText(mod, id, 0, 0, "A!B", 1, 0xFFFFFFFFu, 0);
        SpriteFontCapability::FlushText();
        EXPECT_EQ(Standin::FontDraws::StaleTextures(), 0u);
        return Texts().size() == 1 ? Texts()[0].quads : 0u;
    };
    EXPECT_EQ(drawnQuads(), 3u);
    EXPECT_EQ(drawnQuads(), 3u) << "an unchanged font keeps its glyphs";
    Release(other);
    EXPECT_EQ(drawnQuads(), 2u) << "'!' is skipped once its texture is gone";
    EXPECT_EQ(drawnQuads(), 2u);
    ::GameTexture* again = Texture(64, 64);
    ASSERT_EQ(Fonts().SetGlyph(mod, id, '!', again, 0, 0, 16, 16, 0, 0), 1);
    EXPECT_EQ(drawnQuads(), 3u) << "the glyph set anew is drawn";
    EXPECT_EQ(DataOf(id)->glyphs['!'].texture, reinterpret_cast<Standin::GameTexture*>(again));
}

TEST_F(SpriteFontQueue, ADrawOverPointsTheGameFontAtTheModsFontUntilItStops) {
    Install();
    ModHandle* mod = Mod("painter");
    ModHandle* other = Mod("other");
    const int id = LetterFont(mod);
    EXPECT_EQ(Fonts().DrawOver(mod, "title", id), 1);
    EXPECT_EQ(GameFontData(2), DataOf(id));
    // The game's title, written in its 2-D phase, now comes in the mod's font.
    Standin::TwoDPhase::Show("title", "ABC", 0, 0);
    Standin::TwoDPhase::Run(image, Renderer());
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].font, DataOf(id));
    // A wrapper of the drawn-over font wraps the game's own data.
    EXPECT_EQ(DataOf(Fonts().UseGameFont(other, "title")), Made(2));

    EXPECT_EQ(Fonts().DrawOver(mod, "nothing", id), 0);
    EXPECT_EQ(mod->lastErrorText, "the game has no font called 'nothing'");
    EXPECT_EQ(Fonts().DrawOver(mod, "menu", 9999), 0);
    EXPECT_EQ(mod->lastErrorText, "there is no font 9999");
    EXPECT_EQ(Fonts().StopDrawingOver(other, "title"), 0);
    EXPECT_EQ(other->lastErrorText, "this mod is not drawing over 'title'");
    EXPECT_EQ(GameFontData(2), DataOf(id));

    // A second mod drawing over the same font changes the pointer only; the first one's stop
    // gives the game its own data back.
    const int second = LetterFont(other);
    EXPECT_EQ(Fonts().DrawOver(other, "title", second), 1);
    EXPECT_EQ(GameFontData(2), DataOf(second));
    EXPECT_EQ(Fonts().StopDrawingOver(mod, "title"), 1);
    EXPECT_EQ(GameFontData(2), Made(2));
    EXPECT_EQ(SpriteFontList::DrawOverCount(), 0u);
}

TEST_F(SpriteFontQueue, DestroyingAFontAnotherModDrawsOverWithGivesTheGameFontItsDataBack) {
    Install();
    ModHandle* lender = Mod("lender");
    ModHandle* painter = Mod("painter");
    const int lent = LetterFont(lender);
    ASSERT_EQ(Fonts().DrawOver(painter, "menu", lent), 1);
    ASSERT_EQ(Fonts().DrawOver(painter, "title", Fonts().UseGameFont(painter, "")), 1);
    EXPECT_EQ(Fonts().DestroyFont(lender, lent), 1);
    EXPECT_EQ(GameFontData(1), Made(1));
    EXPECT_EQ(GameFontData(2), Made(0)) << "a draw-over of another font stays";
    // The same through an unload: the lender's fonts go, the draw-over with them.
    const int again = LetterFont(lender);
    ASSERT_EQ(Fonts().DrawOver(painter, "menu", again), 1);
    SpriteFontCapability::DropMod(*lender);
    EXPECT_EQ(GameFontData(1), Made(1));
    // The painter's unload undoes its own.
    SpriteFontCapability::DropMod(*painter);
    EXPECT_EQ(GameFontData(2), Made(2));
    EXPECT_EQ(SpriteFontList::DrawOverCount(), 0u);
}

TEST_F(SpriteFontQueue, AGameFontWithoutDataIsNotWrappedAsTheFontDrawnOverIt) {
    Install();
    ModHandle* painter = Mod("painter");
    ModHandle* reader = Mod("reader");
    // A list entry the game has not given data yet, drawn over by a mod.
    Standin::GameFont* menu = Standin::GameFonts::At(image, 1);
    Standin::FontData* made = menu->data;
    menu->data = nullptr;
    const int own = LetterFont(painter);
    ASSERT_EQ(Fonts().DrawOver(painter, "menu", own), 1);
    // Wrapping the painter's data would leave the reader a font freed with the painter.
    EXPECT_EQ(Fonts().UseGameFont(reader, "menu"), 0);
    EXPECT_EQ(reader->lastErrorText, "the game has no font called 'menu'");
    SpriteFontCapability::DropMod(*painter);
    EXPECT_EQ(menu->data, nullptr);
    menu->data = made;
}

TEST_F(SpriteFontQueue, ShutdownPutsEveryGameFontBackAndTakesTheDetourOut) {
    Install();
    const auto* phase = image.At<uint8_t>(Standin::kTwoDPhaseAddress);
    const std::vector<uint8_t> opening = {0x83, 0xEC, 0x6C, 0x56, 0x8B, 0xF1};
    EXPECT_NE(std::vector<uint8_t>(phase, phase + 6), opening) << "detoured";
    ModHandle* mod = Mod("painter");
    const int id = LetterFont(mod);
    for (const char* name : {"default", "menu", "title"}) {
        ASSERT_EQ(Fonts().DrawOver(mod, name, id), 1);
    }
    Fonts().DrawText(mod, id, 0, 0, "A", 1, 0xFFFFFFFFu, 0);
    SpriteFontCapability::Uninstall();
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(GameFontData(i), Made(i)) << i;
    EXPECT_EQ(std::vector<uint8_t>(phase, phase + 6), opening);
    EXPECT_EQ(Fonts().size, 0u);
    EXPECT_EQ(::SpriteFontQueue::Size(), 0u);
    EXPECT_EQ(SpriteFontList::FontCount(), 0u);
}

TEST_F(SpriteFontQueue, WithoutRenderTheTextsFollowTheGamesTwoDPhaseAndWithItThePresent) {
    for (const bool withRender : {false, true}) {
        SCOPED_TRACE(withRender ? "with render" : "without render");
        Install(640, 480, withRender);
        Standin::FontDraws::Reset();
        Standin::TwoDPhase::Reset();
        Standin::TwoDPhase::Show("menu", "game", 0, 0);
        ModHandle* mod = Mod("writer");
        Fonts().DrawText(mod, Fonts().UseGameFont(mod, "menu"), 0, 0, "mod", 1, 0xFFFFFFFFu, 0);
        EXPECT_EQ(RenderCapability::Table().size != 0, withRender);
        ASSERT_EQ(PlayFrame(), Frame::Drawn);
        EXPECT_EQ(Standin::TwoDPhase::Runs(), 1u);
        ASSERT_EQ(Texts().size(), 2u);
        EXPECT_EQ(Texts()[0].text, "game") << "the game's phase first";
        EXPECT_EQ(Texts()[1].text, "mod");
        SpriteFontCapability::Uninstall();
        RenderCapability::Uninstall();
        BeforePresentList::Clear();
    }
}

TEST_F(SpriteFontQueue, ATwoDPhaseThatOpensOtherwiseIsNotHooked) {
    auto* phase = image.At<uint8_t>(Standin::kTwoDPhaseAddress);
    // Another build's routine: PUSH EBP / MOV EBP,ESP first.
    uint32_t previous = 0;
    ASSERT_TRUE(Platform::MakeWritable(phase, 3, previous));
    const uint8_t other[] = {0x55, 0x8B, 0xEC};
    std::memcpy(phase, other, sizeof other);
    Platform::RestoreProtection(phase, 3, previous);
    Start();
    EXPECT_FALSE(SpriteFontCapability::Install());
    EXPECT_EQ(Fonts().size, 0u);
    EXPECT_EQ(std::memcmp(phase, other, sizeof other), 0) << "left as it was";
    const auto lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[WARN ] The game's 2D phase does not open as expected, so text a mod "
                        "draws would land in the world"),
              lines.end());
}

}  // namespace
}  // namespace SpriteFontTest
