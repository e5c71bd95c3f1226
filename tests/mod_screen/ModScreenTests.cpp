// The mod screen with the loader inside this program, over real mods in real archives (one
// with an icon, a files-only one, one whose library fails, a launcher mod, one whose icon is
// missing): F10 and the window in front, the game byte and the cursor, the keys, the wheel and
// the mouse, switching from the screen and from the console, the icons, the device's states
// around the draw, and shutdown.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "ModScreenTest.h"
#include "core/mods/Availability.h"
#include "mod_screen/ModScreenCapability.h"
#include "mod_screen/ModScreenLayout.h"
#include "modhost/ModHost.h"
#include "modhost/ModManifest.h"
#include "modhost/ModSwitches.h"
#include "screens/console/ConsoleCommands.h"

namespace {

using Standin::Direct3D::Draw;
using namespace VirtualKey;

using namespace ModScreenLayout::Colour;

TEST_F(ModScreenTest, InstallsAfterTheOthersWithItsCommand) {
    StartWith({"alpha"});
    EXPECT_TRUE(Logged("[INFO ] The loader's own mod screen is on F10"));
    EXPECT_TRUE(Availability::IsAvailable("mod_screen"));
    const std::vector<std::string> commands = Standin::Console::Commands(Image());
    EXPECT_NE(std::find(commands.begin(), commands.end(), "mods"), commands.end());
    // Closed, it draws nothing and leaves the game byte alone.
    HeldByte() = 0x5A;
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(HeldByte(), 0x5A);
}

TEST_F(ModScreenTest, WithoutTheConsoleThereIsNoCommandButF10StillOpensIt) {
    Install({"alpha"});
    ASSERT_TRUE(Folder().WriteModsFile("skip.txt", "console\n"));
    Start();
    EXPECT_EQ(ConsoleCommands::Commands().count("mods"), 0u);
    const std::vector<std::string> commands = Standin::Console::Commands(Image());
    EXPECT_EQ(std::find(commands.begin(), commands.end(), "mods"), commands.end());
    Open();
}

TEST_F(ModScreenTest, SkippedItNeitherOpensNorHoldsTheByte) {
    Install({"alpha"});
    ASSERT_TRUE(Folder().WriteModsFile("skip.txt", "mod_screen\n"));
    Start();
    EXPECT_FALSE(Availability::IsAvailable("mod_screen"));
    HeldByte() = 0x5A;
    EXPECT_TRUE(Press(kF10).empty());
    EXPECT_FALSE(ModScreenCapability::IsOpen());
    EXPECT_EQ(HeldByte(), 0x5A);
}

TEST_F(ModScreenTest, F10OpensHoldingTheGameByteAndTheCursorAndF10ClosesPuttingThemBack) {
    StartWith({"alpha", "files_only"});
    HeldByte() = 0x5A;
    const int cursor = PosixWindows::CursorCount();
    const std::vector<Draw> draws = Open();
    EXPECT_EQ(HeldByte(), 1);
    EXPECT_EQ(PosixWindows::CursorCount(), cursor + 1);
    ASSERT_FALSE(draws.empty());
    const std::vector<Rect> rects = Rects(draws);
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects[0], (Rect{kBackground, 0, 0, 640, 480}));

    // The game writing its byte meanwhile does not change what closing puts back.
    HeldByte() = 7;
    Frame();
    EXPECT_EQ(HeldByte(), 1);
    Press(kF10);
    EXPECT_FALSE(ModScreenCapability::IsOpen());
    EXPECT_EQ(HeldByte(), 0x5A);
    EXPECT_EQ(PosixWindows::CursorCount(), cursor);
    EXPECT_TRUE(Frame().empty());

    // Esc closes as well; the selection stays.
    Open();
    Press(kRight);
    Press(kEscape);
    EXPECT_FALSE(ModScreenCapability::IsOpen());
    EXPECT_EQ(HeldByte(), 0x5A);
    Open();
    EXPECT_EQ(ModScreenCapability::Selected(), 1);
}

TEST_F(ModScreenTest, WithoutTheSystemFontItOpensWithAWarningEachTimeAndDrawsOnlyShapes) {
    withFont = false;
    StartWith({"alpha"});
    const std::string warning =
        "[WARN ] The mod screen is open, but the game's system font is not loaded yet, so it has "
        "no text to draw";
    const std::vector<Draw> draws = Open();
    EXPECT_FALSE(Rects(draws).empty());
    Press(kF10);
    Open();
    const std::vector<std::string> lines = Log();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), warning), 2);
    EXPECT_TRUE(FrameTexts().empty());
}

// Without the font every line measures nothing, so a long text would grow one line a character
// at a time, each measured again: a frame would take minutes.
TEST_F(ModScreenTest, WithoutTheSystemFontHundredsOfKilobytesOfTextStillDrawAFrame) {
    withFont = false;
    StartWith({"long_text"});
    ASSERT_GT(ModDiscovery::Manifests()[0].description.size(), 400000u);
    EXPECT_FALSE(Rects(Open()).empty());
    EXPECT_FALSE(Rects(Frame()).empty());
    EXPECT_EQ(ModScreenCapability::WrapText("two words", 0.6f, 182, 8), std::vector<std::string>{});
}

TEST_F(ModScreenTest, AWindowNotInFrontIgnoresF10) {
    StartWith({"alpha"});
    PosixWindows::SetForeground(nullptr);
    EXPECT_TRUE(Press(kF10).empty());
    EXPECT_FALSE(ModScreenCapability::IsOpen());
    // A key held while the game was away is no press once it is back.
    PosixWindows::SetKeyDown(kF10, true);
    Frame();
    PosixWindows::SetForeground(Standin::GameWindow::Handle(Image()));
    Frame();
    EXPECT_FALSE(ModScreenCapability::IsOpen());
    PosixWindows::SetKeyDown(kF10, false);
    Frame();
    Open();
    // Open, and the window goes away: Esc and the arrows do nothing.
    PosixWindows::SetForeground(nullptr);
    Press(kDown);
    Press(kEscape);
    EXPECT_TRUE(ModScreenCapability::IsOpen());
    EXPECT_EQ(ModScreenCapability::Selected(), 0);
}

// Closed, the screen reads F10 alone; the other keys are taken as they stand when it opens, so
// one held down from before is no press.
TEST_F(ModScreenTest, AKeyHeldWhileTheScreenWasClosedIsNoPressWhenItOpens) {
    StartWith({"alpha", "broken", "files_only"});
    PosixWindows::SetKeyDown(kRight, true);
    Frame();
    Open();
    EXPECT_EQ(ModScreenCapability::Selected(), 0);
    PosixWindows::SetKeyDown(kRight, false);
    Frame();
    Press(kRight);
    EXPECT_EQ(ModScreenCapability::Selected(), 1);
}

struct Moves {
    const char* name;
    int count;  // of the five page mods installed first, then more
    std::vector<int> keys;
    int wheel;
    int expected;
};

void PrintTo(const Moves& moves, std::ostream* out) { *out << moves.name; }

class ModScreenMoves : public ModScreenTest, public ::testing::WithParamInterface<Moves> {};

TEST_P(ModScreenMoves, KeysAndTheWheelMoveTheSelectionWithinTheMods) {
    const Moves& moves = GetParam();
    if (moves.count == 3) {
        StartWith({"alpha", "files_only", "missing_icon"});
    } else {
        StartWith({"alpha", "broken", "files_only", "missing_icon", "starter", "page_1",
                   "page_2"});
    }
    Open();
    for (int key : moves.keys) Press(key);
    if (moves.wheel != 0) {
        Standin::GameWindow::Wheel(Image(), moves.wheel * 120);
        Frame();
    }
    EXPECT_EQ(ModScreenCapability::Selected(), moves.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModScreenMoves,
    ::testing::Values(Moves{"PageDownFromTheFirstOfThreeIsTheLast", 3, {kPageDown}, 0, 2},
                      Moves{"UpOnTheFirstRowKeepsTheFirst", 3, {kUp}, 0, 0},
                      Moves{"LeftOnTheFirstKeepsIt", 3, {kLeft}, 0, 0},
                      Moves{"RightRightLeft", 3, {kRight, kRight, kLeft}, 0, 1},
                      Moves{"DownIsARow", 7, {kDown}, 0, 3},
                      Moves{"DownDownIsTheSecondPage", 7, {kDown, kDown}, 0, 6},
                      Moves{"PageDownThenUp", 7, {kPageDown, kUp}, 0, 3},
                      Moves{"PageUpFromThePageDown", 7, {kPageDown, kPageUp}, 0, 0},
                      Moves{"TheWheelDownIsARowDown", 7, {}, -1, 3},
                      Moves{"TheWheelUpIsARowUp", 7, {kPageDown}, 1, 3}),
    [](const ::testing::TestParamInfo<Moves>& info) { return std::string(info.param.name); });

TEST_F(ModScreenTest, SevenModsMakeTwoPagesAndTheSecondShowsOneTile) {
    StartWith({"alpha", "broken", "files_only", "missing_icon", "starter", "page_1", "page_2"});
    std::vector<Rect> rects = Rects(Open());
    // Six tiles: one selected fill and border, five plain borders.
    EXPECT_EQ(CountColour(rects, kTileSelected), 1u);
    EXPECT_EQ(CountColour(rects, kBorder), 5u * 4u);
    Press(kPageDown);
    rects = Rects(Frame());
    EXPECT_EQ(ModScreenCapability::Selected(), 6);
    EXPECT_EQ(CountColour(rects, kTileSelected), 1u);
    EXPECT_EQ(CountColour(rects, kBorder), 0u);
    EXPECT_EQ(CountColour(rects, kBorderSelected), 4u + 4u);  // the tile's and the button's
    // The second page's one tile is the first place on the page.
    EXPECT_NE(std::find(rects.begin(), rects.end(), Rect{kTileSelected, 40, 88, 136, 200}),
              rects.end());
}

TEST_F(ModScreenTest, TheMouseHoversAndSelectsATileAndTheButtonSwitchesTheSelectedMod) {
    StartWith({"alpha", "files_only", "missing_icon"});
    Open();
    // Over the third tile (x 280 .. 376, y 88 .. 200): hovered, not selected.
    PointAt(300, 120);
    std::vector<Rect> rects = Rects(Frame());
    EXPECT_EQ(ModScreenCapability::Hovered(), 2);
    EXPECT_NE(std::find(rects.begin(), rects.end(), Rect{kTileHovered, 280, 88, 376, 200}),
              rects.end());
    EXPECT_EQ(CountColour(rects, kBorderHovered), 4u);

    // A click outside every tile and the button changes nothing.
    Click(10, 10);
    Click(300, 210);
    EXPECT_EQ(ModScreenCapability::Selected(), 0);
    EXPECT_EQ(ModScreenCapability::Hovered(), -1);
    EXPECT_TRUE(ModSwitches::IsOn("alpha"));

    // A click on the tile selects it; one on the button switches it.
    Click(300, 120);
    EXPECT_EQ(ModScreenCapability::Selected(), 2);
    Click(0, 120);
    EXPECT_EQ(ModScreenCapability::Selected(), 2);
    Click(255, 199);
    EXPECT_EQ(ModScreenCapability::Selected(), 1);
    Click(20, 120);
    Click(40, 120);
    EXPECT_EQ(ModScreenCapability::Selected(), 0);
    ASSERT_TRUE(ModHost::IsLoaded("alpha"));
    PointAt(392, 398);
    PosixWindows::SetKeyDown(kLeftButton, true);
    Frame();
    EXPECT_FALSE(ModSwitches::IsOn("alpha"));
    EXPECT_TRUE(ModHost::IsLoaded("alpha"));  // the switch applies on the next frame
    PosixWindows::SetKeyDown(kLeftButton, false);
    Frame();
    EXPECT_FALSE(ModHost::IsLoaded("alpha"));
    EXPECT_TRUE(Logged("[INFO ] 'alpha' was taken down while the game was running"));
    EXPECT_EQ(ModManifest::State(ModDiscovery::Manifests()[0]), ModState::Off);
    // Just outside the button: nothing.
    Click(590, 414);
    Click(500, 430);
    Frame();
    EXPECT_FALSE(ModSwitches::IsOn("alpha"));
}

TEST_F(ModScreenTest, ReturnOrSpaceSwitchesTheSelectedModAndEachStateShowsWhatItIs) {
    StartWith({"alpha", "broken", "files_only", "missing_icon", "starter"});
    const auto state = [](const char* id) {
        return ModManifest::State(ModDiscovery::Manifests()[static_cast<size_t>(IndexOf(id))]);
    };
    EXPECT_EQ(state("alpha"), ModState::Loaded);
    EXPECT_EQ(state("broken"), ModState::Failed);
    EXPECT_EQ(state("files_only"), ModState::Files);
    EXPECT_EQ(state("starter"), ModState::Loaded);

    Open();
    Press(kReturn);  // alpha off
    EXPECT_EQ(state("alpha"), ModState::Off);
    Press(kRight);
    Press(kSpace);  // broken off
    EXPECT_EQ(state("broken"), ModState::Off);
    Press(kSpace);  // and on again: it fails again
    EXPECT_EQ(state("broken"), ModState::Failed);
    // Return and Space together are one press.
    Press(kRight);
    PosixWindows::SetKeyDown(kReturn, true);
    PosixWindows::SetKeyDown(kSpace, true);
    Frame();
    PosixWindows::SetKeyDown(kReturn, false);
    PosixWindows::SetKeyDown(kSpace, false);
    Frame();
    EXPECT_EQ(state("files_only"), ModState::Off);
    // A launcher mod waits for the next start.
    Press(kDown);
    EXPECT_EQ(ModScreenCapability::Selected(), 4);
    Press(kReturn);
    EXPECT_FALSE(ModSwitches::IsOn("starter"));
    EXPECT_TRUE(ModHost::IsLoaded("starter"));
    EXPECT_EQ(state("starter"), ModState::Restart);
}

TEST_F(ModScreenTest, AnIconIsLoadedOnceThroughTheGameAndDrawnInItsTileAndReleasedAtShutdown) {
    StartWith({"alpha", "missing_icon"});
    Open();
    const std::vector<Draw> draws = Frame();
    std::vector<const Draw*> textured;
    for (const Draw& draw : draws) {
        // The text's glyphs are textured too, but as triangle lists.
        if (draw.stride == sizeof(TexturedVertex) && draw.primitiveType == 6) {
            textured.push_back(&draw);
        }
    }
    // Only alpha has one; missing_icon's tile is text only.
    ASSERT_EQ(textured.size(), 1u);
    const Draw& icon = *textured[0];
    EXPECT_EQ(icon.vertexShader, 0x144u);
    TexturedVertex v[4];
    ASSERT_EQ(icon.vertices.size(), sizeof v);
    std::memcpy(v, icon.vertices.data(), sizeof v);
    EXPECT_EQ(v[0].x, 60);
    EXPECT_EQ(v[0].y, 94);
    EXPECT_EQ(v[2].x, 116);
    EXPECT_EQ(v[2].y, 150);
    EXPECT_EQ(v[2].u, 1);
    EXPECT_EQ(v[2].v, 1);
    EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
    const Standin::Direct3D::TextureRecord* texture = Standin::Direct3D::Texture(icon.texture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 8u);
    // The archive's green, as B, G, R, A.
    EXPECT_EQ(texture->texels[0], 0x40);
    EXPECT_EQ(texture->texels[1], 0xC0);
    EXPECT_EQ(texture->texels[2], 0x20);

    const auto listed = [&] {
        size_t icons = 0;
        for (const auto* record : Standin::Textures::List(Image())) {
            icons += std::string(record->fileName) == "torve/icons/alpha.bmp";
        }
        return icons;
    };
    Frame();
    Frame();
    EXPECT_EQ(listed(), 1u);
    const size_t uploads = Standin::Textures::Uploads();
    Frame();
    EXPECT_EQ(Standin::Textures::Uploads(), uploads);
    Shutdown::Run();
    EXPECT_EQ(listed(), 0u);
    EXPECT_EQ(HeldByte(), 0);
}

TEST_F(ModScreenTest, EachTileShowsItsNameAndItsStatesWordInTheStatesColour) {
    StartWith({"alpha", "broken", "files_only", "missing_icon", "starter"});
    Open();
    std::vector<Text> texts = FrameTexts();
    // The title, centred at 320: "MODS" is 4 glyphs of 24 pixels, drawn at 1.1 x 0.5 of that,
    // its top 32 units down, 16 x 1.1 high.
    const Text* title = Find(texts, "MODS");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->colour, kGold);
    EXPECT_FLOAT_EQ(title->x, 320 - 4 * 24 * 1.1f * 0.5f / 2);
    EXPECT_FLOAT_EQ(title->y, 480 - 32 - 16 * 1.1f);
    const auto words = [&](const std::vector<Text>& drawn) {
        std::vector<std::pair<std::string, uint32_t>> found;
        for (const Text& t : drawn) {
            for (const char* word : {"OFF", "LOADED", "FILES", "FAILED", "RESTART"}) {
                // The tiles' words sit 94 units down their tile, 0.5 high.
                if (t.text == word && (t.y == 480 - 182 - 8 || t.y == 480 - 320 - 8)) {
                    found.emplace_back(t.text, t.colour);
                }
            }
        }
        return found;
    };
    using Words = std::vector<std::pair<std::string, uint32_t>>;
    EXPECT_EQ(words(texts), (Words{{"LOADED", 0xFF80E080},
                                   {"FAILED", 0xFFE06060},
                                   {"FILES", 0xFF80C0E0},
                                   {"FILES", 0xFF80C0E0},
                                   {"LOADED", 0xFF80E080}}));
    // Names: white for the selected tile, the plain colour for the others.
    // (The details panel shows the selected name too, in gold and larger.)
    const auto coloured = [&](const char* text, uint32_t colour) {
        return std::count_if(texts.begin(), texts.end(), [&](const Text& t) {
            return t.text == text && t.colour == colour;
        });
    };
    EXPECT_EQ(coloured("Alpha With", kWhite), 1);
    EXPECT_EQ(coloured("An Icon", kWhite), 1);
    EXPECT_EQ(coloured("Alpha With An", kGold), 1);
    EXPECT_EQ(coloured("Broken", kPlain), 1);
    EXPECT_EQ(coloured("Library", kPlain), 1);
    EXPECT_NE(Find(texts, "1 of 5      page 1 of 1"), nullptr);
    EXPECT_NE(Find(texts, "DISABLE"), nullptr);

    // alpha off, starter off (it waits for a restart).
    Press(kReturn);
    Press(kDown);
    Press(kRight);
    Press(kReturn);
    texts = FrameTexts();
    EXPECT_EQ(words(texts), (Words{{"OFF", 0xFF909098},
                                   {"FAILED", 0xFFE06060},
                                   {"FILES", 0xFF80C0E0},
                                   {"FILES", 0xFF80C0E0},
                                   {"RESTART", 0xFFE0C060}}));
    EXPECT_NE(Find(texts, "ENABLE"), nullptr);
    EXPECT_NE(Find(texts, "5 of 5      page 1 of 1"), nullptr);
}

TEST_F(ModScreenTest, ThePictureShowsEachTileWithItsIconAndItsStatesWordInItsColour) {
    StartWith({"alpha", "broken", "files_only", "missing_icon", "starter"});
    Open();
    Press(kDown);
    Press(kRight);
    Press(kReturn);  // starter off: it waits for a restart
    Press(kPageUp);  // back to alpha
    Frame();
    const Standin::FramePicture picture = Picture();
    // Tile by tile, in the picture's pixels (640 x 480): the word's band at the tile's foot
    // holds its state's colour and none of the others'.
    const uint32_t looks[] = {0xFF80E080, 0xFFE06060, 0xFF80C0E0, 0xFF80C0E0, 0xFFE0C060};
    const uint32_t all[] = {0xFF909098, 0xFF80E080, 0xFF80C0E0, 0xFFE06060, 0xFFE0C060};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const ModScreenLayout::Rect tile = ModScreenLayout::Tile(i);
        const auto x = static_cast<int32_t>(tile.x), y = static_cast<int32_t>(tile.y);
        for (uint32_t colour : all) {
            const size_t found = PixelsOf(picture, colour, x + 2, y + 92, 92, 12);
            if (colour == looks[i]) {
                EXPECT_GT(found, 10u);
            } else {
                EXPECT_EQ(found, 0u) << std::hex << colour;
            }
        }
    }
    // The selected tile's fill around its text, a plain one's, and alpha's icon in its green.
    EXPECT_EQ(picture.MeanOf(44, 180, 6, 6).Colour(), kTileSelected);
    EXPECT_EQ(picture.MeanOf(164, 180, 6, 6).Colour(), kPanel);
    EXPECT_EQ(picture.MeanOf(62, 96, 52, 52).Colour(), 0xFF20C040u);
    EXPECT_EQ(PixelsOf(picture, 0xFF20C040u, 160, 88, 96, 112), 0u);
    // The background and the button.
    EXPECT_EQ(picture.MeanOf(0, 0, 20, 20).Colour(), kBackground);
    EXPECT_EQ(picture.MeanOf(394, 418, 4, 4).Colour(), kButton);
}

TEST_F(ModScreenTest, TheDetailsShowTheSelectedModsFieldsAndWhyItFailed) {
    StartWith({"alpha", "broken"});
    Open();
    std::vector<Text> texts = FrameTexts();
    for (const char* line : {"id      alpha", "version 1.2.0", "author  Vestrel", "api     1",
                             "file    alpha.oxel", "files, frame",
                             "Shows its icon on the", "mod screen."}) {
        ASSERT_NE(Find(texts, line), nullptr) << line;
        EXPECT_EQ(Find(texts, line)->x, 400) << line;
    }
    EXPECT_EQ(Find(texts, "files, frame")->colour, kCapabilities);
    // One line under another, from the top down.
    EXPECT_GT(Find(texts, "id      alpha")->y, Find(texts, "version 1.2.0")->y);
    EXPECT_GT(Find(texts, "file    alpha.oxel")->y, Find(texts, "files, frame")->y);

    Press(kRight);
    texts = FrameTexts();
    EXPECT_EQ(Find(texts, "author  "), nullptr);
    EXPECT_NE(Find(texts, "id      broken"), nullptr);
    // Its failure, in red, below the rest.
    const std::string failure = ModHost::FailureText("broken");
    ASSERT_FALSE(failure.empty());
    size_t red = 0;
    for (const Text& t : texts) red += t.colour == kFailure && t.x == 400;
    EXPECT_GE(red, 1u);
}

// What each change the player or the game makes does to the page: texts are measured on the
// frames where what the page shows changes, and only the texts not measured before in this
// opening with this font; no other frame measures anything.
TEST_F(ModScreenTest, ThePageMeasuresOnlyNewTextsAndOnlyWhenWhatItShowsChanges) {
    StartWith({"alpha", "broken", "files_only", "starter"});
    const auto measured = [](const std::function<void()>& change) {
        Standin::FontDraws::Reset();
        change();
        return Standin::FontDraws::Measures();
    };
    const auto typed = [&](const char* line) {
        return [this, line] {
            Standin::Console::Type(Image(), line);
            Frame();  // the switch applies, and the page shows it
        };
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool measures;
    };
    const Step steps[] = {
        {"opening", [&] { Open(); }, true},
        {"a frame", [&] { Frame(); }, false},
        {"the mouse over a tile", [&] { PointAt(300, 120); Frame(); }, false},
        {"the selection moving to a mod not shown yet", [&] { Press(kRight); }, true},
        {"the selection moving back", [&] { Press(kLeft); }, false},
        {"the selection moving on again", [&] { Press(kRight); }, false},
        {"the selected mod switched off", [&] { Press(kReturn); }, true},
        {"another mod switched off from the console", typed("mods off files_only"), false},
        {"a mod off switched off again", typed("mods off files_only"), false},
        {"the launcher mod switched, waiting for a restart", typed("mods off starter"), true},
        {"the selected mod failing again", [&] { Press(kReturn); }, false},
        {"the game's font gone", [&] { Standin::GameFonts::Unload(Image()); Frame(); }, false},
        {"the game's font back", [&] {
             ASSERT_TRUE(Standin::GameFonts::Load(Image(), game->Device()));
             Frame();
         }, true},
        {"closing and opening", [&] { Press(kF10); Open(); }, false},
    };
    for (const Step& step : steps) {
        const uint32_t measures = measured(step.change);
        EXPECT_EQ(measures > 0, step.measures) << step.what << ": " << measures << " measured";
        EXPECT_EQ(measured([&] { Frame(); }), 0u) << "the frame after " << step.what;
    }
}

TEST_F(ModScreenTest, TheDrawPutsTheGamesRenderAndStageStatesBack) {
    StartWith({"alpha", "files_only"});
    Standin::Direct3D::DeviceRecord& device = Device();
    using Standin::Direct3D::Invoke;
    namespace Device8 = D3d8Interface::Device8;
    // The game's own values, none of them the screen's.
    const std::vector<std::pair<uint32_t, uint32_t>> states = {
        {7, 1}, {14, 1}, {15, 1}, {19, 2}, {20, 1}, {22, 3}, {27, 0}, {28, 1}, {137, 1}};
    for (const auto& [state, value] : states) {
        Invoke<int32_t>(game->Device(), Device8::SetRenderState, state, value);
    }
    for (uint32_t type = 1; type <= 6; ++type) {
        Invoke<int32_t>(game->Device(), Device8::SetTextureStageState, 0u, type, 3u);
    }
    Open();
    const std::vector<Draw> draws = Frame();
    ASSERT_FALSE(draws.empty());
    // While it draws: no depth, no culling, blending of alpha, untextured rectangles.
    const Draw& first = draws.front();
    EXPECT_EQ(first.renderStates.at(7), 0u);
    EXPECT_EQ(first.renderStates.at(14), 0u);
    EXPECT_EQ(first.renderStates.at(22), 1u);
    EXPECT_EQ(first.renderStates.at(27), 1u);
    EXPECT_EQ(first.renderStates.at(19), 5u);
    EXPECT_EQ(first.renderStates.at(20), 6u);
    EXPECT_EQ(first.renderStates.at(137), 0u);
    EXPECT_EQ(first.stageStates.at({0, 1}), 2u);
    EXPECT_EQ(first.stageStates.at({0, 2}), 0u);
    EXPECT_EQ(first.vertexShader, 0x44u);
    EXPECT_EQ(first.texture, nullptr);
    for (const auto& [state, value] : states) {
        EXPECT_EQ(device.renderStates[state], value) << state;
    }
    for (uint32_t type = 1; type <= 6; ++type) {
        EXPECT_EQ((device.stageStates[{0u, type}]), 3u) << type;
    }
}

TEST_F(ModScreenTest, ALostDeviceDrawsNothingAndTheScreenComesBackWithIt) {
    StartWith({"alpha"});
    HeldByte() = 0x5A;
    Open();
    Standin::Renderer::Current(Image())->lost = 1;
    EXPECT_TRUE(Frame().empty());
    Standin::Renderer::Current(Image())->lost = 0;
    EXPECT_FALSE(Frame().empty());
    EXPECT_EQ(HeldByte(), 1);
    ModScreenCapability::SetOpen(false);
    EXPECT_EQ(HeldByte(), 0x5A);
}

TEST_F(ModScreenTest, NoModsInstalledStillOpensAnEmptyScreen) {
    Start();
    const std::vector<Rect> rects = Rects(Open());
    EXPECT_NE(Find(FrameTexts(), "no mods are installed"), nullptr);
    EXPECT_FALSE(rects.empty());
    EXPECT_EQ(CountColour(rects, kDetailsPanel), 0u);
    EXPECT_EQ(CountColour(rects, kTileSelected), 0u);
    Press(kReturn);
    Press(kDown);
    EXPECT_EQ(ModScreenCapability::Selected(), 0);
}

// What the console shows of one typed line.
class ModsCommandTest : public ModScreenTest {
protected:
    std::vector<std::string> Type(const std::string& line) {
        Standin::Console::ClearOutput();
        Standin::Console::Type(Image(), line);
        std::vector<std::string> shown;
        for (const auto& out : Standin::Console::Output()) shown.push_back(out.text);
        // The console's echo of the line comes first.
        if (!shown.empty()) shown.erase(shown.begin());
        return shown;
    }
};

TEST_F(ModsCommandTest, ListsEveryModWithItsSwitchAndState) {
    StartWith({"alpha", "broken", "files_only", "starter"});
    const std::vector<std::string> expected = {
        " 1  alpha                  on  LOADED   Alpha With An Icon\n",
        " 2  broken                 on  FAILED   Broken Library\n",
        " 3  files_only             on  FILES    Files Only\n",
        " 4  starter                on  LOADED   Starter\n",
        "mods on <id> / mods off <id> switch one, mods screen opens the screen (F10)\n"};
    EXPECT_EQ(Type("mods"), expected);
    EXPECT_EQ(Type("mods list"), expected);
    EXPECT_EQ(Type("mods on"), expected);
}

TEST_F(ModsCommandTest, SwitchesByIdAndSaysWhyNot) {
    StartWith({"alpha", "files_only", "starter"});
    EXPECT_EQ(Type("mods off alpha"), std::vector<std::string>{"'alpha' is off\n"});
    EXPECT_TRUE(ModHost::IsLoaded("alpha"));
    Frame();
    EXPECT_FALSE(ModHost::IsLoaded("alpha"));
    EXPECT_EQ(Type("mods off alpha"),
              std::vector<std::string>{"'alpha' was not switched off: it is off already\n"});
    EXPECT_EQ(Type("mods on nobody"),
              std::vector<std::string>{"there is no mod called 'nobody'\n"});
    EXPECT_EQ(Type("mods on ALPHA"), std::vector<std::string>{"there is no mod called 'ALPHA'\n"});
    EXPECT_EQ(Type("mods on alpha"), std::vector<std::string>{"'alpha' is on\n"});
    Frame();
    EXPECT_TRUE(ModHost::IsLoaded("alpha"));
    EXPECT_EQ(Type("mods off starter"), std::vector<std::string>{"'starter' is off\n"});
    EXPECT_EQ(Type("mods")[2], " 3  starter                off RESTART  Starter\n");

    EXPECT_EQ(Type("mods screen"), std::vector<std::string>{});
    EXPECT_TRUE(ModScreenCapability::IsOpen());
    EXPECT_EQ(HeldByte(), 1);
    Type("mods screen");
    EXPECT_FALSE(ModScreenCapability::IsOpen());
}

TEST_F(ModsCommandTest, NoModsAreInstalled) {
    Start();
    EXPECT_EQ(Type("mods"), std::vector<std::string>{"no mods are installed\n"});
}

}  // namespace
