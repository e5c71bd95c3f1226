// The editor's screen: its parts and status lines as the loader draws them in place of the
// game's room view, the scale, the current screen, ed_enable and the two icons.
#include <algorithm>
#include <vector>

#include "EditorFixture.h"
#include "graphics/textures/TexturesCapability.h"
#include "standin/console/CvarRoutines.h"
#include "standin/render/FontRoutines.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/game/GameRenderer.h"
#include "standin/textures/TextureRoutines.h"

namespace {

namespace Editor = Standin::Editor;

// Gives each text as "text @x,y" in the order drawn, with the coordinates cut to whole numbers.
// Font sizes are left out, so a test that cares about them looks at the draws themselves.
std::vector<std::string> TextsDrawn() {
    std::vector<std::string> texts;
    for (const Standin::FontDraws::Text& text : Standin::FontDraws::Texts()) {
        texts.push_back(text.text + " @" + std::to_string(static_cast<int>(text.x)) + "," +
                        std::to_string(static_cast<int>(text.y)));
    }
    return texts;
}

TEST_F(EditorTest, TheRoomViewStatusLinesAndPaletteAreDrawnWhereThePartsSay) {
    // The draws pile up until they are reset, so this limits the list to the coming frame.
    Standin::FontDraws::Reset();
    Editor::Frame(Image());
    EXPECT_EQ(Editor::Seen().roomDraws, 0u) << "the game's own room view never runs";
    const Editor::GridCall grid = Editor::LastGridCall();
    EXPECT_EQ(grid.x, 20.0f);
    // A part's y counts up from the bottom of a screen 480 high: 480 - 122 - 348 puts the grid's
    // top at 10.
    EXPECT_EQ(grid.y, 480.0f - 122.0f - 12.0f * 29.0f);
    EXPECT_EQ(grid.size, 12.0f);
    EXPECT_EQ(grid.flag, 1u);
    // The status lines step up by 15 from 460. Each palette row is two texts at one height, the
    // name at the part's own x of 530 and its key 30 to the left.
    EXPECT_EQ(TextsDrawn(), (std::vector<std::string>{
                                "Brush: Wall @5,460", "Group: Floor @5,445",
                                "F2 writes the level @5,430", "G next group, B next brush @5,415",
                                "w @500,460", "Wall @530,460", "f @500,445", "Floor @530,445",
                                "a @500,430", "Water @530,430"}));

    const EditorPartRecord view{24, 1, 40, 100, 8, 0};
    // Hiding part 1 does not stop the grid; it turns the flag handed to the grid call from 1 to 0.
    const EditorPartRecord noFlag{24, 0, 0, 0, 0, 0};
    const EditorPartRecord lines{24, 1, 10, 30, 20, 2};
    const EditorPartRecord hidden{24, 0, 0, 0, 0, 0};
    // No mod has entered the editor in this test: parts and status lines can be changed without
    // holding it.
    ASSERT_EQ(table.SetPart(first, 0, &view), 1);
    ASSERT_EQ(table.SetPart(first, 1, &noFlag), 1);
    ASSERT_EQ(table.SetPart(first, 2, &lines), 1);
    ASSERT_EQ(table.SetPart(first, 3, &hidden), 1);
    ASSERT_EQ(table.SetStatusLine(first, 2, ""), 1);
    // An override is drawn as it stands, so its %s comes out as text and is not filled in as the
    // game's templates are.
    ASSERT_EQ(table.SetStatusLine(first, 3, "painting with %s"), 1);
    Standin::FontDraws::Reset();
    Editor::Frame(Image());
    const Editor::GridCall moved = Editor::LastGridCall();
    EXPECT_EQ(moved.x, 40.0f);
    EXPECT_EQ(moved.y, 480.0f - 100.0f - 8.0f * 29.0f);
    EXPECT_EQ(moved.size, 8.0f);
    EXPECT_EQ(moved.flag, 0u);
    EXPECT_EQ(TextsDrawn(), (std::vector<std::string>{"Brush: Wall @10,450", "Group: Floor @10,430",
                                                      "painting with %s @10,390"}));
    // The last field of the lines record, 2, arrives as the font's height, with a width of 1.
    const Standin::FontDraws::Text& line = Standin::FontDraws::Texts().front();
    EXPECT_EQ(line.width, 1.0f);
    EXPECT_EQ(line.height, 2.0f);
}

TEST_F(EditorTest, PartsAreReadAndSetAndTheScalePartIsTheGamesScale) {
    // The caller fills in the size before asking, since GetPart goes by it to tell whether the
    // record can take an answer.
    EditorPartRecord got{24, 0, 0, 0, 0, 0};
    ASSERT_EQ(table.GetPart(first, 3, &got), 1);
    EXPECT_EQ(got.shown, 1);
    EXPECT_EQ(got.x, 530.0f);
    EXPECT_EQ(got.partSize, 15.0f);

    struct Case {
        float size;
        float scale;
    };
    // The scale is held between 0.1 and 2: 5 comes down to 2, 0.05 and 0 go up to 0.1, and 1.5
    // passes unchanged. GetPart then answers the value in force, not the one asked for.
    for (const Case& c : {Case{5.0f, 2.0f}, Case{0.05f, 0.1f}, Case{0.0f, 0.1f}, Case{1.5f, 1.5f}}) {
        const EditorPartRecord part{24, 1, 0, 0, c.size, 0};
        ASSERT_EQ(table.SetPart(first, 4, &part), 1);
        EXPECT_FLOAT_EQ(Editor::Object(Image())->scale, c.scale) << c.size;
        ASSERT_EQ(table.GetPart(second, 4, &got), 1);
        EXPECT_FLOAT_EQ(got.partSize, c.scale);
    }

    // One field short of 24 bytes. SetPart refuses such a record outright, where a short
    // EditorMode is taken for the fields it covers.
    const EditorPartRecord shortRecord{20, 1, 0, 0, 0, 0};
    EXPECT_EQ(table.SetPart(first, 0, &shortRecord), 0);
    EXPECT_EQ(Error(first), "2 the part was not filled in");
    EXPECT_EQ(table.SetPart(first, 5, &got), 0);
    EXPECT_EQ(Error(first), "2 5 is not a part of the editor");
    // Part 1 exists; a missing record gets the same message as a bad index.
    EXPECT_EQ(table.GetPart(first, 1, nullptr), 0);
    EXPECT_EQ(Error(first), "2 1 is not a part of the editor");
    // A size of 3 cannot even cover the size field itself.
    EditorPartRecord tiny{3, 0, 0, 0, 0, 0};
    EXPECT_EQ(table.GetPart(first, 1, &tiny), 0);
}

TEST_F(EditorTest, StatusLinesShowTheOverrideOrTheGamesTemplate) {
    // The template is answered with its %s in place; the name is put in only when the line is
    // drawn.
    EXPECT_STREQ(table.GetStatusLine(first, 1), "Group: %s");
    ASSERT_EQ(table.SetStatusLine(first, 1, "mine"), 1);
    // Overrides belong to the screen and not to a mod, so second reads what first set.
    EXPECT_STREQ(table.GetStatusLine(second, 1), "mine");
    // Null takes the override away and brings the game's template back.
    ASSERT_EQ(table.SetStatusLine(first, 1, nullptr), 1);
    EXPECT_STREQ(table.GetStatusLine(first, 1), "Group: %s");
    EXPECT_STREQ(table.GetStatusLine(first, 4), "");
    EXPECT_EQ(Error(first), "2 the status has no line 4");
    EXPECT_EQ(table.SetStatusLine(first, -1, "x"), 0);
    EXPECT_EQ(Error(first), "2 the status has no line -1");
}

TEST_F(EditorTest, PartsAndLinesGoBackWhenTheModThatChangedThemLastUnloads) {
    const EditorPartRecord moved{24, 0, 1, 2, 3, 4};
    ASSERT_EQ(table.SetPart(first, 2, &moved), 1);
    ASSERT_EQ(table.SetStatusLine(second, 0, "second's"), 1);
    // One record of the last mod to change the screen covers parts and lines together. Second's
    // status line came later, so first's unload leaves even first's own part where it was.
    ModHandle::Unload(first);
    EditorPartRecord got{24, 0, 0, 0, 0, 0};
    ASSERT_EQ(table.GetPart(second, 2, &got), 1);
    EXPECT_EQ(got.x, 1.0f) << "the first mod was not the last to change the screen";
    // The unload of the last changer resets the whole screen, including the part that first had
    // moved.
    ModHandle::Unload(second);
    ModHandle* third = ModHandle::New();
    ASSERT_EQ(table.GetPart(third, 2, &got), 1);
    EXPECT_EQ(got.shown, 1);
    EXPECT_EQ(got.x, 5.0f);
    EXPECT_STREQ(table.GetStatusLine(third, 0), "Brush: %s");
    ModHandle::Delete(third);
}

TEST_F(EditorTest, ScreenAndEnabledAreTheGamesOwn) {
    EXPECT_EQ(table.GetScreen(first), 0);
    ASSERT_EQ(table.SetScreen(first, 1), 1);
    EXPECT_EQ(Editor::Object(Image())->screen, 1);
    EXPECT_EQ(table.SetScreen(first, 2), 0);
    EXPECT_EQ(Error(first), "2 there is no editor screen 2");
    // -1 cannot be mistaken for a screen, since 0 is a real one.
    EXPECT_EQ(table.GetScreen(nullptr), -1);

    // On screen 1 with the scale part hidden, the loader draws the game's screen-1 part itself.
    Editor::Frame(Image());
    EXPECT_EQ(Editor::Seen().editorDraws, 1u);
    const EditorPartRecord hidden{24, 0, 0, 0, 0, 0};
    // With part 4 hidden the game's draw routine is passed over, so editorDraws stays at 1, while
    // the screen-1 part is still drawn and partDraws reaches 2.
    ASSERT_EQ(table.SetPart(first, 4, &hidden), 1);
    Editor::Frame(Image());
    EXPECT_EQ(Editor::Seen().editorDraws, 1u);
    EXPECT_EQ(Editor::Seen().partDraws, 2u);
}

// Each icon has one owner; an icon goes back to the game's when its owner unloads, and also
// when its texture was the unloading mod's, whoever put it there.
TEST_F(EditorTest, EveryIconOnATextureOfTheUnloadingModGoesBack) {
    Standin::GameRenderer renderer{Standin::Direct3D::Create()};
    ASSERT_EQ(renderer.CreateDevice(), 0);
    Standin::Textures::UseDevice(renderer.Device());
    const TexturesInterface& textures = TexturesCapability::Table();
    ASSERT_NE(textures.size, 0u);
    const uint8_t pixels[16] = {};
    GameTexture* firsts = textures.Create(first, 2, 2, pixels, 0, 0);
    GameTexture* seconds = textures.Create(second, 2, 2, pixels, 0, 0);
    ASSERT_NE(firsts, nullptr);
    ASSERT_NE(seconds, nullptr);
    Standin::EditorObject* editor = Editor::Object(Image());
    // A made-up address that serves as a marker: no frame is drawn in this test, and the checks
    // only compare it.
    auto* gameIcon0 = reinterpret_cast<Standin::GameTexture*>(0x1234);
    editor->icons[0] = gameIcon0;

    ASSERT_EQ(table.SetIcon(first, 0, firsts), 1);
    ASSERT_EQ(table.SetIcon(second, 1, firsts), 1);  // the last to set an icon, on first's
    ASSERT_EQ(table.SetIcon(second, 1, seconds), 1);
    // Icon 0 already shows first's texture when second takes it over. The icon to go back to must
    // still be the game's from before the first change, not the one found here.
    ASSERT_EQ(table.SetIcon(second, 0, firsts), 1);  // now second owns both icons
    ModHandle::Unload(first);
    EXPECT_EQ(editor->icons[0], gameIcon0) << "its texture went with the first mod";
    EXPECT_EQ(static_cast<void*>(editor->icons[1]), static_cast<void*>(seconds));
    ModHandle::Unload(second);
    // Icon 1 goes back to the null it held before any mod, not to first's texture, which it showed
    // in between.
    EXPECT_EQ(editor->icons[1], nullptr);

    ModHandle* third = ModHandle::New();
    EXPECT_EQ(table.SetIcon(third, 2, nullptr), 0);
    EXPECT_EQ(Error(third), "2 the editor has no icon 2");
    // An address that did not come from the texture table is refused with code 1, where a bad icon
    // index gives 2.
    EXPECT_EQ(table.SetIcon(third, 0, reinterpret_cast<GameTexture*>(const_cast<uint8_t*>(pixels))), 0);
    EXPECT_EQ(third->lastErrorCode, 1);
    ModHandle::Delete(third);
    editor->icons[0] = nullptr;
    Standin::Textures::Reset(Image());
    Standin::Direct3D::Reset();
}

TEST_F(EditorTest, EnabledFollowsTheGamesVariable) {
    auto** pointer = Image().At<Standin::GameCvar*>(Standin::kEditorEnablePointerAddress);
    // Kept so that the game's variable can be put back at the end; the one used below is a local
    // and is gone once the test returns.
    Standin::GameCvar* const game = *pointer;
    *pointer = nullptr;
    // With no variable registered, reading answers 0 while setting fails with an error.
    EXPECT_EQ(table.GetEnabled(first), 0);
    EXPECT_EQ(table.SetEnabled(first, 1), 0);
    EXPECT_EQ(Error(first), "3 ed_enable is not registered yet");
    Standin::GameCvar cvar{};
    cvar.value = 1.0f;
    *pointer = &cvar;
    EXPECT_EQ(table.GetEnabled(first), 1);
    ASSERT_EQ(table.SetEnabled(first, 0), 1);
    EXPECT_EQ(table.GetEnabled(first), 0);
    // Any nonzero value counts as on and is stored as 1, so 7 reads back as 1 and the variable
    // holds 1.0.
    ASSERT_EQ(table.SetEnabled(first, 7), 1);
    EXPECT_EQ(table.GetEnabled(first), 1);
    EXPECT_EQ(cvar.value, 1.0f);
    *pointer = game;
}

}  // namespace
