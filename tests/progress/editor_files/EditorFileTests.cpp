// Level and room files through the game's own savers, readers and C runtime: the level file
// the loader writes for F2 and SaveLevel, the room file rewritten over the game's with its
// layers kept, rooms read into cells, and the paths a mod may hand over.
#include <gtest/gtest.h>

#include <filesystem>

#include "GridFilesFixture.h"

namespace {

namespace Files = Standin::EditorFiles;

// A mod's answers for each part, and what it was asked.
struct Parts {
    // Indexed by the part asked for. A null answer leaves that part to the default.
    const char* answers[3] = {nullptr, nullptr, nullptr};
    std::vector<std::string> asked;
    // Read during the header: the level file as it stands while the mods are asked.
    std::string levelPath;
    std::string levelWhileAsked;
};

// Notes each question as part:room@column,row, so "1:2@2,0" is the entry of room 2 at column 2,
// row 0. The order of the questions is thus checked along with their contents.
const char* OXEL_CALL LevelPart(const LevelWriteInfo* info, void* user) {
    auto* parts = static_cast<Parts*>(user);
    parts->asked.push_back(std::to_string(info->part) + ":" + std::to_string(info->roomId) + "@" +
                           std::to_string(info->column) + "," + std::to_string(info->row));
    // Part 0 is the first question of a write, so this is the level file as it stood before any of
    // the new text could have replaced it.
    if (info->part == 0 && !parts->levelPath.empty()) {
        parts->levelWhileAsked = FileText(parts->levelPath);
    }
    return parts->answers[info->part];
}

// For a room, part 0 is the head, 1 the statics and 2 the y-deform. The note also holds the path,
// as in "0@1,2 room.txt".
const char* OXEL_CALL RoomPart(const RoomWriteInfo* info, void* user) {
    auto* parts = static_cast<Parts*>(user);
    parts->asked.push_back(std::to_string(info->part) + "@" + std::to_string(info->column) + "," +
                           std::to_string(info->row) + " " + info->path);
    return parts->answers[info->part];
}

struct Loaded {
    LevelEditorInterface* t;
    ModHandle* handle;
    std::vector<std::string> heard;
    int paintAnswer = -1;
};

void OXEL_CALL HearLoaded(const RoomLoadInfo* info, void* user) {
    auto* loaded = static_cast<Loaded*>(user);
    loaded->heard.push_back(std::to_string(info->column) + "," + std::to_string(info->row) + " " +
                            info->path + " " + info->monstersPath + " " + info->bonusesPath);
    // SetCell is given a layer and a place but no room, so the paint goes to the selected one. The
    // handler must therefore run when the room just read is already in the maze and selected.
    loaded->paintAnswer = loaded->t->SetCell(loaded->handle, 1, 0, 0, '@');
}

void OXEL_CALL HearCreated(int, int, void* user) { ++*static_cast<int*>(user); }

// Rooms at (0,0), (2,0) and (1,1) of a maze 3 wide and 2 high, each marked in both layers.
void ThreeRooms(const Standin::GameImage& image, LevelEditorInterface& t, ModHandle* mod) {
    Standin::MazeEditor::Make(image, 3, 2);
    const int cells[3][2] = {{0, 0}, {2, 0}, {1, 1}};
    for (const auto& cell : cells) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(t.MakeRoom(mod, cell[0], cell[1]), 1);
        EditorRoom* room = Standin::MazeEditor::At(image, cell[0], cell[1]);
        // The mark follows from the cell: (0,0) gives 'a', (2,0) gives 'c' and (1,1) gives 'a' + 1
        // + 3 = 'e', with the same letters as capitals in layer 1. A room written or read into the
        // wrong cell is then seen at once.
        room->layers[0][0] = static_cast<char>('a' + cell[0] + 3 * cell[1]);
        room->layers[1][1] = static_cast<char>('A' + cell[0] + 3 * cell[1]);
    }
}

TEST_F(GridFilesTest, F2KeepsTheGamesWriterUntilAModWritesLevels) {
    ThreeRooms(Image(), t, mod);
    // No mod listens yet, so the game's own saver runs. Its text is kept as the measure for the
    // loader's.
    ASSERT_EQ(Files::SaveLevel(Image(), "game.lvl", 0, 0), 1);
    EXPECT_EQ(Files::Seen().levelSaves, 1u);
    const std::string gameText = FileText("game.lvl");

    Parts parts;
    ASSERT_NE(t.OnLevelWrite(mod, &LevelPart, &parts), 0);
    ASSERT_EQ(Files::SaveLevel(Image(), "game.lvl", 1, 0), 1);
    EXPECT_EQ(Files::Seen().levelSaves, 1u);  // the loader wrote it
    // The header is asked first, then each room's entry row by row, then the part after the maze.
    // The first and last belong to no room and carry room 0 and cell 0,0.
    EXPECT_EQ(parts.asked, (std::vector<std::string>{"0:0@0,0", "1:1@0,0", "1:2@2,0", "1:3@1,1",
                                                     "2:0@0,0"}));
    // Every part left alone: the game's own file, byte for byte.
    EXPECT_EQ(FileText("game.lvl"), gameText);
    EXPECT_NE(gameText.find("\t$row \"01,##,02\"\n\t$row \"##,03,##\"\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("game.lvl.tmp"));
}

// The game's own reader is the judge here: it must find the mod's header line, all three entries
// and the room files those entries name.
TEST_F(GridFilesTest, TheLevelWrittenIsReadBackByTheGame) {
    ThreeRooms(Image(), t, mod);
    Parts parts;
    parts.answers[0] = "\t$next_level \"levels/next.lvl\"\n";
    parts.answers[2] = "$mod_trailer\n{\n}\n";
    ASSERT_NE(t.OnLevelWrite(mod, &LevelPart, &parts), 0);
    ASSERT_EQ(t.SaveLevel(mod, "saved/castle.lvl", 0, 0), 1) << Text(mod);
    const std::string level = GameFolderPath("saved/castle.lvl");
    const Files::ReadLevel read = Files::Read(Image(), level);
    ASSERT_TRUE(read.read);
    EXPECT_EQ(read.nextLevel, "levels/next.lvl");
    ASSERT_EQ(read.rooms.size(), 3u);
    // In the order of the room ids, which go row by row: room 1 is (0,0), room 2 is (2,0) and room
    // 3 is (1,1).
    const char marks[3][2] = {{'a', 'A'}, {'c', 'C'}, {'e', 'E'}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read.rooms[i].id, static_cast<int32_t>(i + 1));
        EXPECT_TRUE(read.rooms[i].loaded) << read.rooms[i].roomFile;
        EXPECT_EQ(read.rooms[i].layers[0][0], marks[i][0]);
        EXPECT_EQ(read.rooms[i].layers[1][1], marks[i][1]);
    }
    EXPECT_EQ(read.mazeRows, (std::vector<std::string>{"01,##,02", "##,03,##"}));
    // The mod's block must begin after a closed block and an empty line, not inside the block
    // before it.
    EXPECT_NE(FileText(level).find("}\n\n$mod_trailer\n{\n}\n"), std::string::npos);
    EXPECT_EQ(LogHolding("[editor] wrote the level '").size(), 1u);
}

// A level-write handler that changes the maze while the level is written, through the mod's
// own operations: it frees the room at (2,0) before any room is written, then, at the first
// room's entry, frees that room and makes one at (0,1), a cell still to come.
struct MazeChanger {
    // Holds what a handler needs to call back into the editor. The room-write handler further down
    // uses it too.
    LevelEditorInterface* t;
    ModHandle* handle;
};

const char* OXEL_CALL ChangeTheMaze(const LevelWriteInfo* info, void* user) {
    auto* changer = static_cast<MazeChanger*>(user);
    // The write starts with rooms at (0,0), (2,0) and (1,1). This one goes before the entries, so
    // it must get neither a number nor a file.
    if (info->part == 0) changer->t->DeleteRoom(changer->handle, 2, 0);
    // Room 1 is at (0,0). Once it is freed and (0,1) made, the writer goes on to find (0,1) as
    // room 2 and (1,1) as room 3, so it must look each cell up when it gets there and not from a
    // list made at the start.
    if (info->part == 1 && info->roomId == 1) {
        changer->t->DeleteRoom(changer->handle, 0, 0);
        changer->t->MakeRoom(changer->handle, 0, 1);
    }
    return nullptr;
}

TEST_F(GridFilesTest, ALevelHandlerChangingTheMazeLeavesNoFreedRoomToTheGame) {
    ThreeRooms(Image(), t, mod);
    MazeChanger changer{&t, mod};
    ASSERT_NE(t.OnLevelWrite(mod, &ChangeTheMaze, &changer), 0);
    // The counters already hold what happened earlier, so the checks below use the difference from
    // this copy.
    const Files::Calls before = Files::Seen();
    ASSERT_EQ(t.SaveLevel(mod, "changed.lvl", 1, 0), 1) << Text(mod);
    // The count of freed rooms handed to the game must not move: a pointer kept across a handler's
    // call would raise it.
    EXPECT_EQ(Files::Seen().freedRooms, before.freedRooms);
    EXPECT_EQ(Files::Seen().roomSaves - before.roomSaves, 3u);
    // The rooms as written: (0,0) before it was freed, then (0,1) and (1,1); after the maze
    // the game's own lines only for the rooms it still has (the new room may sit where the
    // freed one was, so the lines are counted, not only looked for).
    const std::string text = FileText(GameFolderPath("changed.lvl"));
    // The maze still shows room 1, whose entry and file were written before it was freed, but no
    // game lines follow for it. Only (0,1) and (1,1) have theirs.
    const std::string end =
        "\t$row \"01,##,##\"\n\t$row \"02,03,##\"\n}\n\n"
        "$editor_room\n{\n\t$cell 0 1\n}\n\n$editor_room\n{\n\t$cell 1 1\n}\n\n";
    // Without this check a shorter text would make the subtraction below wrap round, and substr
    // would throw.
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;
}

TEST_F(GridFilesTest, SaveLevelLeavesAnExistingFileWithoutForce) {
    ThreeRooms(Image(), t, mod);
    const std::string level = GameFolderPath("kept.lvl");
    PutFile(level, "the player's level\n");
    // The third argument is the force: with 0 a file that is there stays as it is and the call is
    // refused, with 1 it is replaced.
    EXPECT_EQ(t.SaveLevel(mod, "kept.lvl", 0, 0), 0);
    EXPECT_EQ(Code(mod), OXEL_ERROR_REFUSED);
    EXPECT_EQ(Text(mod), "'kept.lvl' would not be written");
    EXPECT_EQ(FileText(level), "the player's level\n");
    EXPECT_EQ(t.SaveLevel(mod, "kept.lvl", 1, 0), 1);
    EXPECT_NE(FileText(level).find("$maze\n{\n"), std::string::npos);
    // An empty path and a null one are refused alike, even with force.
    EXPECT_EQ(t.SaveLevel(mod, "", 1, 0), 0);
    EXPECT_EQ(Text(mod), "SaveLevel wants a path");
    EXPECT_EQ(t.SaveLevel(mod, nullptr, 1, 0), 0);
    EXPECT_EQ(Code(mod), OXEL_ERROR_BAD_ARGUMENT);
}

TEST_F(GridFilesTest, TheLevelFileStaysWholeWhileTheModsAreAsked) {
    ThreeRooms(Image(), t, mod);
    Parts parts;
    ASSERT_NE(t.OnLevelWrite(mod, &LevelPart, &parts), 0);
    PutFile("level.lvl", "the level before\n");
    // Giving the path is what makes LevelPart read the file during the header question.
    parts.levelPath = "level.lvl";
    ASSERT_EQ(Files::SaveLevel(Image(), "level.lvl", 1, 0), 1);
    // The old text is still there while the mods answer, so a handler that reads the level, or a
    // write that ends halfway, never meets half a file.
    EXPECT_EQ(parts.levelWhileAsked, "the level before\n");
    EXPECT_NE(FileText("level.lvl").find("$rooms"), std::string::npos);

    // A close that fails leaves the file that was there (no rooms: the level's is the only one).
    Standin::MazeEditor::Make(Image(), 1, 1);
    PutFile("level.lvl", "the level before\n");
    // The failure is set for the next close only. The text may be lost when a close fails, so the
    // new file must not take the old one's place, and its temporary file must go.
    Standin::CRuntime::SetNext(Standin::CRuntime::Next::FailClose);
    EXPECT_EQ(Files::SaveLevel(Image(), "level.lvl", 1, 0), 0);
    EXPECT_EQ(FileText("level.lvl"), "the level before\n");
    EXPECT_FALSE(std::filesystem::exists("level.lvl.tmp"));
}

// The player's own files of the temporary names are left as they were: the level and the
// room are written through names nothing had.
TEST_F(GridFilesTest, FilesOfTheTemporaryNamesAreNeverWrittenOver) {
    ThreeRooms(Image(), t, mod);
    // The folder has to exist before the two files are put in it.
    std::filesystem::create_directories(Standin::CRuntime::NativePath(GameFolderPath("levels")));
    const std::string level = GameFolderPath("levels/mine.lvl");
    // With .tmp and .1.tmp both taken, the writer has to go on to .2.tmp, which must be gone again
    // once the level is in place.
    PutFile(level + ".tmp", "the player's own .tmp\n");
    PutFile(level + ".1.tmp", "and another\n");
    ASSERT_EQ(t.SaveLevel(mod, "levels/mine.lvl", 1, 0), 1) << Text(mod);
    EXPECT_NE(FileText(level).find("$maze\n{\n"), std::string::npos);
    EXPECT_EQ(FileText(level + ".tmp"), "the player's own .tmp\n");
    EXPECT_EQ(FileText(level + ".1.tmp"), "and another\n");
    EXPECT_FALSE(std::filesystem::exists(Standin::CRuntime::NativePath(level + ".2.tmp")));

    Parts parts;
    // An answer for the statics makes the loader rewrite the room file, and that needs a temporary
    // name of its own.
    parts.answers[1] = "\t$lamp 1 1\n";
    ASSERT_NE(t.OnRoomWrite(mod, &RoomPart, &parts), 0);
    PutFile("room.txt.tmp", "kept\n");
    ASSERT_EQ(Files::SaveRoom(Image(), Room(0, 0), "room.txt"), 1u);
    EXPECT_NE(FileText("room.txt").find("\t$lamp 1 1\n"), std::string::npos);
    EXPECT_EQ(FileText("room.txt.tmp"), "kept\n");
    EXPECT_FALSE(std::filesystem::exists("room.txt.1.tmp"));
}

TEST_F(GridFilesTest, TheRoomRewriteKeepsTheGamesLayers) {
    ASSERT_EQ(t.MakeRoom(mod, 1, 2), 1);
    EditorRoom* room = Room(1, 2);
    std::memset(room->layers[0], '#', sizeof room->layers[0]);
    std::memset(room->layers[1], '.', sizeof room->layers[1]);
    // One odd cell among the dots, so a layer that was shifted or refilled would not pass for the
    // one the game wrote.
    room->layers[1][5] = 'L';
    // Saved before any room handler is set, so this is the game's own text to compare with.
    ASSERT_EQ(Files::SaveRoom(Image(), room, "plain.txt"), 1u);
    const std::string gameText = FileText("plain.txt");

    Parts parts;
    parts.answers[0] = "$back_wall 0\n\n";
    parts.answers[1] = "\t$lamp 3 4\n";
    ASSERT_NE(t.OnRoomWrite(mod, &RoomPart, &parts), 0);
    ASSERT_EQ(Files::SaveRoom(Image(), room, "room.txt"), 1u);
    EXPECT_EQ(parts.asked,
              (std::vector<std::string>{"0@1,2 room.txt", "1@1,2 room.txt", "2@1,2 room.txt"}));
    const std::string text = FileText("room.txt");
    // The head must be at position 0: the mod's head replaces the game's and is not put after it.
    EXPECT_EQ(text.find("$back_wall 0\n\n$geometry\n{\n\t$row \"" + std::string(40, '#')), 0u);
    EXPECT_NE(text.find("$statics\n{\n\t$lamp 3 4\n}\n\n$y_deform\n{\n}\n\n"), std::string::npos);
    // Layer 1 as the game wrote it.
    const size_t layer = gameText.find("$layer_1");
    ASSERT_NE(layer, std::string::npos);
    // Cuts out the whole block, from its name up to and including the first closing brace with its
    // line break; the 2 counts those two characters.
    const std::string gameLayer = gameText.substr(layer, gameText.find("}\n", layer) + 2 - layer);
    EXPECT_NE(text.find(gameLayer), std::string::npos) << text;

    // This room is made for reading alone and is not in the maze, so the test frees it itself
    // below.
    EditorRoom* read = Standin::MazeEditor::Construct(Image());
    ASSERT_EQ(Files::LoadRoom(Image(), read, "room.txt"), 1);
    // 1160 is 40 columns times 29 rows. The length is given because a layer is a plain run of
    // cells with no end mark.
    EXPECT_EQ(std::string(read->layers[0], 1160), std::string(room->layers[0], 1160));
    EXPECT_EQ(std::string(read->layers[1], 1160), std::string(room->layers[1], 1160));
    Standin::MazeEditor::Delete(read);
    EXPECT_FALSE(std::filesystem::exists("room.txt.tmp"));
}

// A room-write handler that frees the room being written and makes another in its cell.
const char* OXEL_CALL RemakeTheRoom(const RoomWriteInfo* info, void* user) {
    auto* changer = static_cast<MazeChanger*>(user);
    // The head is asked before the rest of the file is put together, so the room that was passed
    // in is already gone when the geometry is written.
    if (info->part == 0) {
        changer->t->DeleteRoom(changer->handle, 1, 1);
        changer->t->MakeRoom(changer->handle, 1, 1);
    }
    return nullptr;
}

TEST_F(GridFilesTest, TheRoomRewriteKeepsTheGeometryTheGameSavedWhenAHandlerFreesTheRoom) {
    ASSERT_EQ(t.MakeRoom(mod, 1, 1), 1);
    // The room the handler makes is a new one without this fill, so the walls in the file can only
    // come from what the game saved before the handler ran.
    std::memset(Room(1, 1)->layers[0], '#', sizeof Room(1, 1)->layers[0]);
    MazeChanger changer{&t, mod};
    ASSERT_NE(t.OnRoomWrite(mod, &RemakeTheRoom, &changer), 0);
    ASSERT_EQ(t.WriteRoom(mod, 1, 1, "rooms/remade.txt", 0), 1) << Text(mod);
    const std::string text = FileText(GameFolderPath("rooms/remade.txt"));
    EXPECT_NE(text.find("$geometry\n{\n\t$row \"" + std::string(40, '#') + "\"\n"), std::string::npos)
        << text;
    EXPECT_NE(Room(1, 1), nullptr);
}

// Each part is settled by itself. The first mod leaves the head, so the second is asked and
// supplies it; the first answers the statics, so the second is not asked; neither has a y-deform,
// and both are asked for it.
TEST_F(GridFilesTest, TheFirstModAnsweringSuppliesARoomPart) {
    ASSERT_EQ(t.MakeRoom(mod, 0, 0), 1);
    Parts first, second;
    first.answers[1] = "\t$first 1\n";
    second.answers[0] = "$second_head 1\n\n";
    second.answers[1] = "\t$second 1\n";
    ASSERT_NE(t.OnRoomWrite(mod, &RoomPart, &first), 0);
    ASSERT_NE(t.OnRoomWrite(other, &RoomPart, &second), 0);
    ASSERT_EQ(Files::SaveRoom(Image(), Room(0, 0), "two.txt"), 1u);
    EXPECT_EQ(second.asked.size(), 2u);  // the head and the y-deform, never the statics
    const std::string text = FileText("two.txt");
    EXPECT_EQ(text.find("$second_head 1\n\n$geometry"), 0u);
    EXPECT_NE(text.find("$statics\n{\n\t$first 1\n}\n"), std::string::npos);
    EXPECT_EQ(text.find("$second 1"), std::string::npos);
}

TEST_F(GridFilesTest, LoadRoomReadsIntoTheCellAndTellsWhoListens) {
    ASSERT_EQ(t.MakeRoom(mod, 0, 0), 1);
    Room(0, 0)->layers[0][3] = 'k';
    ASSERT_EQ(t.WriteRoom(mod, 0, 0, "rooms/one.txt", 0), 1) << Text(mod);
    EXPECT_EQ(LogHolding("[editor] wrote the room at 0,0 to '").size(), 1u);

    Loaded loaded{&t, mod, {}};
    int created = 0;
    ASSERT_NE(t.OnRoomLoaded(mod, &HearLoaded, &loaded), 0);
    ASSERT_NE(t.OnRoomCreated(mod, &HearCreated, &created), 0);
    const size_t growsBefore = Standin::MazeEditor::Seen().addRows.size();
    // The file is missing and the cell is in row 6. The call must fail before it adds rows to the
    // maze, which the count below shows.
    EXPECT_EQ(t.LoadRoom(mod, 0, 6, "rooms/none.txt"), 0);
    EXPECT_EQ(Code(mod), OXEL_ERROR_NOT_FOUND);
    EXPECT_EQ(Standin::MazeEditor::Seen().addRows.size(), growsBefore);  // the maze untouched

    ASSERT_EQ(t.LoadRoom(mod, 3, 5, "rooms/one.txt"), 1) << Text(mod);
    // A room made by reading a file is told to the loaded handlers and not to the created ones.
    EXPECT_EQ(created, 0);
    ASSERT_NE(Room(3, 5), nullptr);
    EXPECT_EQ(Room(3, 5)->layers[0][3], 'k');
    EXPECT_EQ(Room(3, 5)->layers[1][0], '@');  // painted by the handler into the room read
    EXPECT_EQ(Room(3, 5)->column, 3);
    EXPECT_EQ(Room(3, 5)->row, 5);
    const std::string read = GameFolderPath("rooms/one.txt");
    // The last four characters are ".txt". The monsters' and bonuses' paths are the room's path
    // without them, with their own endings added.
    const std::string stem = read.substr(0, read.size() - 4);
    ASSERT_EQ(loaded.heard.size(), 1u);
    EXPECT_EQ(loaded.heard[0], "3,5 " + read + " " + stem + "_monsters.txt " + stem +
                                   "_bonuses.txt");
    int x = -1, y = -1;
    // Loading also moves the selection to the cell that was read into.
    t.SelectedCell(mod, &x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 5);

    // This file can be opened but does not hold a room, so the refusal names the whole path and
    // differs from the one for a missing file.
    PutFile(GameFolderPath("rooms/junk.txt"), "not a room\n");
    EXPECT_EQ(t.LoadRoom(mod, 0, 0, "rooms/junk.txt"), 0);
    EXPECT_EQ(Text(mod), "'" + GameFolderPath("rooms/junk.txt") + "' is not a room file");
}

// The game's saver that cannot open the file writes nothing, and WriteRoom says so.
TEST_F(GridFilesTest, WriteRoomFailsWhenTheGamesSaverCouldNotWrite) {
    ASSERT_EQ(t.MakeRoom(mod, 0, 0), 1);
    // The failure is used up by one open, so the second WriteRoom below goes through with nothing
    // else changed.
    Standin::CRuntime::SetNext(Standin::CRuntime::Next::FailOpen);
    EXPECT_EQ(t.WriteRoom(mod, 0, 0, "rooms/refused.txt", 0), 0);
    EXPECT_EQ(Code(mod), OXEL_ERROR_REFUSED);
    EXPECT_EQ(Text(mod), "'rooms/refused.txt' would not be written");
    // The log line must stand for a file that was written, so a refused write leaves none.
    EXPECT_TRUE(LogHolding("wrote the room").empty());
    EXPECT_EQ(t.WriteRoom(mod, 0, 0, "rooms/written.txt", 0), 1) << Text(mod);
    EXPECT_EQ(LogHolding("[editor] wrote the room at 0,0 to '" +
                         GameFolderPath("rooms/written.txt") + "'")
                  .size(),
              1u);
}

TEST_F(GridFilesTest, PathsStayUnderTheGameFolder) {
    ASSERT_EQ(t.MakeRoom(mod, 0, 0), 1);
    // A step up out of the folder, the same hidden behind a real folder name, two Windows device
    // names, one of them with a folder and an ending, and a path relative to a drive. Each must be
    // refused by all three calls, whether they read or write.
    const char* refused[] = {"../escape.txt", "rooms/../../escape.txt", "NUL", "rooms/com1.txt",
                             "C:escape.txt"};
    for (const char* path : refused) {
        EXPECT_EQ(t.WriteRoom(mod, 0, 0, path, 0), 0) << path;
        EXPECT_EQ(Code(mod), OXEL_ERROR_BAD_ARGUMENT) << path;
        EXPECT_EQ(t.SaveLevel(mod, path, 1, 0), 0) << path;
        EXPECT_EQ(Code(mod), OXEL_ERROR_BAD_ARGUMENT) << path;
        EXPECT_EQ(t.LoadRoom(mod, 0, 0, path), 0) << path;
        EXPECT_EQ(Code(mod), OXEL_ERROR_BAD_ARGUMENT) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(Folder().Folder() + "/../escape.txt"));
    EXPECT_FALSE(std::filesystem::exists("escape.txt"));
    // The C runtime's list of written files is searched as well, since a file could have landed in
    // a folder the two checks above do not look at.
    for (const std::string& written : Standin::CRuntime::Written()) {
        EXPECT_EQ(written.find("escape"), std::string::npos) << written;
    }
    EXPECT_EQ(t.WriteRoom(mod, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(Text(mod), "a room needs a path to be written to");
    EXPECT_EQ(t.WriteRoom(mod, 1, 1, "rooms/x.txt", 0), 0);
    EXPECT_EQ(Text(mod), "there is no room at 1,1");
    // A negative column is refused as no cell at all, before the path matters: no rooms/x.txt was
    // ever written, yet the error speaks of the cell.
    EXPECT_EQ(t.LoadRoom(mod, -1, 0, "rooms/x.txt"), 0);
    EXPECT_EQ(Text(mod), "-1,0 is not a maze cell");
}

}  // namespace
