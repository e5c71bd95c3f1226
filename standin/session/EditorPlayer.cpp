// The editor's window of the session. The game's palette is noted as the game made it, so
// the checks after the mod's switch-off and after the shutdown compare with the game's own.
#include "EditorPlayer.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LevelPlayer.h"
#include "standin/console/GameConsole.h"
#include "standin/editor/Editor.h"
#include "standin/editor/EditorFiles.h"
#include "standin/editor/MazeEditor.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/session/SessionVerdict.h"

namespace Standin::EditorPlayer {

namespace {

// Goes into the console command that switches the mod off and into the messages about it. The
// saved level is searched for the same name written out with a dollar sign, so both must change
// together.
constexpr char kMod[] = "sample_editor";
// The steps depend on their order inside the window from kOpenFrame (720) to kCloseFrame (880):
// the cell is painted before the files are written, because the read-back looks for it, and the
// mod is switched off only after that, because its block and lamp must be in the files.
constexpr int kPaintFrame = 730;
constexpr int kFilesFrame = 740;
constexpr int kOffFrame = 800;
constexpr int kOffCheckFrame = 810;
constexpr int32_t kCellX = 5;
constexpr int32_t kCellY = 5;

// One palette group as it was when the editor opened. Later checks compare the two addresses and
// the count; the brushes themselves are not looked at.
struct GroupAsMade {
    EditorBrushGroup* object = nullptr;
    EditorBrush** brushes = nullptr;
    int32_t count = 0;
};

// open is set at kOpenFrame and stays set past kCloseFrame until AfterShutdown clears it, so a
// session that never opened the editor skips every check here.
struct State {
    bool open = false;
    GroupAsMade groups[2];
};

State& TheState() {
    static State state;
    return state;
}

// Needs Editor::SetUp to have run, since the palette and both its groups are read without a null
// test. It must also come before the editor's first frame, or a change made there would be noted
// as the game's own.
void Note(const GameImage& image) {
    const BrushPalette* palette = Editor::Palette(image);
    for (int layer = 0; layer < 2; ++layer) {
        EditorBrushGroup* group = palette->groups[layer];
        TheState().groups[layer] = {group, group->brushes, group->count};
    }
}

// What differs from the palette as the game made it; empty when nothing does.
std::string PaletteChanges(const GameImage& image) {
    const BrushPalette* palette = Editor::Palette(image);
    if (palette == nullptr) return "the palette is gone";
    std::string changes;
    for (int layer = 0; layer < 2; ++layer) {
        const GroupAsMade& made = TheState().groups[layer];
        const EditorBrushGroup* group = palette->groups[layer];
        // The brush array and count are compared only while the slot still holds the noted object;
        // a replaced group is reported by its name alone. Each entry starts with a space because
        // the callers put it right after "differs:".
        if (group != made.object) {
            changes += " the layer " + std::to_string(layer) + " slot holds '" + group->name + "'";
        } else if (group->brushes != made.brushes || group->count != made.count) {
            changes += " group '" + std::string(group->name) + "' has another brush array";
        }
    }
    return changes;
}

void Say(bool held, const char* when, const std::string& what) {
    // The text goes in as an argument, not as the format, so a percent sign in a group's name is
    // printed as it stands.
    SessionVerdict::Check(held, "standin-game: %s %s\n", when, what.c_str());
}

// Only tells what was painted and gives no verdict; SaveAndReadBack checks the cell once it has
// been through the files.
void Paint(const GameImage& image, int frame) {
    // The player's G key twice: past the game's second group to the mod's.
    Editor::Key(image, Editor::kKeyNextGroup, 1);
    Editor::Key(image, Editor::kKeyNextGroup, 1);
    const BrushPalette* palette = Editor::Palette(image);
    const EditorBrushGroup* shown = palette->groups[palette->current];
    Editor::SetCursor(kCellX, kCellY);
    Editor::Key(image, Editor::kKeyPaint, 1);
    const EditorRoom* room = Editor::EditedRoom(image);
    // A layer is stored row by row, so the cell at column 5 of row 5 is five full rows plus 5.
    // With no edited room the cell is told as 0.
    const char cell = room != nullptr ? room->layers[1][kCellY * kEditorGridColumns + kCellX] : 0;
    std::fprintf(stderr,
                 "standin-game: frame %d, the editor's palette shows group '%s'; the player "
                 "painted '%c' at %d,%d\n",
                 frame, shown->name, cell, kCellX, kCellY);
}

// The game grows its maze by a taller level's three rows at once and makes a room there, saves
// the level with F2 and the edited room on its own, then reads the level back with its own
// reader: the painted star, both layers and the mod's parts must come through. The files go to
// a folder of their own, removed afterwards unless STANDIN_EDITOR_FILES names one where they
// are kept for a reader apart from the game's.
void SaveAndReadBack(const GameImage& image, int frame) {
    const char* kept = std::getenv("STANDIN_EDITOR_FILES");
    char made[] = "/tmp/standin-editor-XXXXXX";
    // mkdtemp writes the folder's name over the X's, so made has to be a writable array. It runs
    // only when the environment names no folder.
    if (kept == nullptr && mkdtemp(made) == nullptr) {
        SessionVerdict::Check(false, "standin-game: frame %d, no folder for the editor's files\n",
                              frame);
        return;
    }
    const std::string folder = kept != nullptr ? kept : made;
    // Copied before the maze grows, as both the new room's row and the message need the old
    // height.
    const int32_t height = Editor::Object(image)->maze->height;
    MazeEditor::GrowRows(image, 3);
    // The last of the three new rows: a maze 4 rows high gains rows 4, 5 and 6, and 4 + 2 is 6.
    MazeEditor::MakeRoom(image, 0, height + 2);
    const EditorMaze& maze = *Editor::Object(image)->maze;
    std::fprintf(stderr, "standin-game: frame %d, the game grew its maze from %d to %d rows in %zu call(s)\n",
                 frame, height, maze.height, MazeEditor::Seen().growRows.size());
    // Fetched after the growth, so no room pointer from before it is used for saving.
    EditorRoom* edited = Editor::EditedRoom(image);
    const std::string level = folder + "/session.lvl";
    const uint8_t saved = EditorFiles::SaveLevel(image, level, 1, 0);
    const std::string roomFile = folder + "/edited.txt";
    EditorFiles::SaveRoom(image, edited, roomFile);
    const EditorFiles::ReadLevel read = EditorFiles::Read(image, level);
    size_t whole = 0;
    bool star = false;
    for (const EditorFiles::ReadRoom& room : read.rooms) {
        if (room.loaded && room.layers[0].size() == kEditorGridCells) ++whole;
        // The size is tested first, so a room read back without a full layer 1 is never indexed.
        if (room.layers[1].size() == kEditorGridCells &&
            room.layers[1][kCellY * kEditorGridColumns + kCellX] == '*') {
            star = true;
        }
    }
    // The raw text is searched as well as the rooms read back. A file that could not be opened
    // leaves its text empty, so its marks are not found and the check fails.
    std::ifstream levelText(level), roomText(roomFile);
    std::stringstream levelBytes, roomBytes;
    levelBytes << levelText.rdbuf();
    roomBytes << roomText.rdbuf();
    const bool block = levelBytes.str().find("$sample_editor") != std::string::npos;
    const bool layer = roomBytes.str().find("$layer_1") != std::string::npos;
    const bool lamp = roomBytes.str().find("$sample_lamp") != std::string::npos;
    // With no rooms read back, whole equals the room count as 0 == 0, but star is then still false
    // and the check fails.
    SessionVerdict::Check(
        saved != 0 && whole == read.rooms.size() && star && block && layer && lamp,
        "standin-game: frame %d, F2 %s the level; the game read back %zu of %zu room(s) "
        "whole, %s, %s, and the saved room %s and %s\n",
        frame, saved != 0 ? "wrote" : "did not write", whole, read.rooms.size(),
        star ? "the star in layer 1" : "no star",
        block ? "the mod's block at the end of the level" : "no block of the mod",
        layer ? "keeps layer 1" : "lost layer 1", lamp ? "holds the mod's lamp" : "holds no lamp");
    if (kept != nullptr) return;
    std::error_code error;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // end the session.
    std::filesystem::remove_all(folder, error);
}

}  // namespace

void BeforeFrame(const GameImage& image, int frame) {
    if (frame == kOpenFrame) {
        Editor::SetUp(image);
        // The editor's first frame runs in AfterFrame of this same frame, so the palette is noted
        // before it.
        Note(image);
        TheState().open = true;
        std::fprintf(stderr, "standin-game: frame %d, the game opened its level editor\n", frame);
    }
    if (frame == kPaintFrame) Paint(image, frame);
    if (frame == kFilesFrame) {
        SaveAndReadBack(image, frame);
        LevelPlayer::LevelChangedElsewhere(image);
    }
    // The check follows at kOffCheckFrame, ten frames later, with the editor's frames running in
    // between.
    if (frame == kOffFrame) {
        Console::TypeInSession(image, std::string("mods off ") + kMod);
    }
}

void AfterFrame(const GameImage& image, int frame) {
    // The last editor frame is 879; from kCloseFrame on the editor stays set up but is no longer
    // run.
    if (!TheState().open || frame >= kCloseFrame) return;
    Editor::Frame(image);
    if (frame == kOffCheckFrame) {
        const std::string changes = PaletteChanges(image);
        const EditorObject* editor = Editor::Object(image);
        // An empty first icon slot counts as the game's own state, so both the palette and this
        // slot must hold for the check to pass.
        Say(changes.empty() && editor->icons[0] == nullptr,
            ("frame " + std::to_string(frame) + ", with " + kMod + " switched off,").c_str(),
            (changes.empty() ? std::string("the palette is the game's own")
                             : "the palette differs:" + changes) +
                (editor->icons[0] == nullptr ? " and its icons are the game's"
                                             : " and icon 0 is not the game's"));
    }
    // The last frame that gets past the test at the top, so the counts cover the whole window.
    if (frame == kCloseFrame - 1) {
        const Editor::Counts& seen = Editor::Seen();
        std::fprintf(stderr,
                     "standin-game: the editor ran %u frame(s): %u entity update(s), %u world "
                     "draw(s), %u editor draw(s), %u cell(s) drawn by a brush\n",
                     seen.editorDraws, seen.entityUpdates, seen.worldDraws, seen.editorDraws,
                     seen.brushDraws);
    }
}

void AfterShutdown(const GameImage& image) {
    if (!TheState().open) return;
    const std::string changes = PaletteChanges(image);
    // The slot holds a 32-bit address, so the routine's address in the loaded image is narrowed to
    // the same width before the two are compared.
    const bool slot = *image.At<uint32_t>(kEditorKeySlotAddress) ==
                      static_cast<uint32_t>(image.Address(kEditorKeyRoutineAddress));
    Say(changes.empty() && slot, "after the loader's shutdown",
        (changes.empty() ? std::string("the palette is the game's own")
                         : "the palette differs:" + changes) +
            (slot ? " and the editor's key slot holds the game's routine"
                  : " and the editor's key slot does not hold the game's routine"));
    // The palette and the key slot are read above, before anything is freed. This gives back the
    // rows grown at kFilesFrame, ahead of the editor itself.
    MazeEditor::FreeGrown(image);
    Editor::TearDown(image);
    // Drops the noted pointers, which must not be compared once the editor is torn down, and makes
    // a second call return at once.
    TheState() = State{};
}

}  // namespace Standin::EditorPlayer
