// Brushes and groups as the game meets them: through its palette routines, its keys, its room
// drawing and its layer writer, at their addresses.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "progress/level_editor/WrittenLayer.h"
#include "standin/memory/Allocator.h"

namespace {

namespace Editor = Standin::Editor;

// What a mod's handlers share with the test. The brush gets its address as the user pointer, so it
// has to outlive the calls that reach the handlers.
struct ModBrushSide {
    int paintAnswer = 1;
    std::vector<std::string> heard;
    const char* writes = nullptr;
    // The layer 1 grid as WrittenLayer gave it during the writer's call. It has to be caught
    // there, because it is null again once the layer is written.
    char* gridSeen = nullptr;
};

void OXEL_CALL DrawCell(float x, float y, float size, void* user) {
    // The floats are cut to whole numbers so that a call can be compared as exact text.
    static_cast<ModBrushSide*>(user)->heard.push_back(
        "draw " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)) +
        " " + std::to_string(static_cast<int>(size)));
}
int OXEL_CALL PaintCell(int x, int y, void* user) {
    auto* side = static_cast<ModBrushSide*>(user);
    side->heard.push_back("paint " + std::to_string(x) + "," + std::to_string(y));
    // Zero refuses the cell and leaves it as it was; the default of 1 lets the brush's character
    // be written.
    return side->paintAnswer;
}
const char* OXEL_CALL WriteBlocks(uint32_t a, uint32_t b, void* user) {
    auto* side = static_cast<ModBrushSide*>(user);
    side->heard.push_back("write " + std::to_string(a) + " " + std::to_string(b));
    side->gridSeen = WrittenLayer::Grid(1);
    return side->writes;
}

// The info starts zeroed, so mask, blockId and write stay 0 until a test sets them, and size
// covers the whole struct, so that those later fields count.
BrushInfo Info(const char* label, char paint, int group, ModBrushSide* side) {
    BrushInfo info{};
    info.size = sizeof info;
    info.label = label;
    info.paintCharacter = static_cast<uint8_t>(paint);
    info.group = group;
    info.draw = DrawCell;
    info.paint = PaintCell;
    info.user = side;
    return info;
}

// The game's layer writer at its address, writing block 1 of layer 1 with the two values it
// hands on.
void GameWritesLayer1(const Standin::GameImage& image, Standin::BrushPalette& palette, char* grid,
                      std::FILE* file, uint32_t a, uint32_t b) {
    using WriteLayer = void(__attribute__((fastcall))*)(Standin::BrushPalette*, uint32_t, char*,
                                                        uint32_t, uint32_t, void*, uint32_t,
                                                        uint32_t);
    // The cast has to match the routine's calling convention: fastcall passes the palette and the
    // 0 after it in registers and the rest on the stack. Changing the order or number of arguments
    // here would hand the routine the wrong values.
    reinterpret_cast<WriteLayer>(image.Address(Standin::kRoomEditWriteLayerAddress))(
        &palette, 0, grid, 1, 1, file, a, b);
}

std::vector<std::string> Names(const Standin::EditorBrushGroup* group) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < group->count; ++i) names.push_back(group->brushes[i]->name);
    return names;
}

using FreeTracked = void(__attribute__((cdecl))*)(void*);

// Plays the game's side of the bargain: it frees the group's array through its own routine and
// puts another in its place, after which removing the brush and uninstalling must still work on
// whatever array the group then holds.
TEST_F(EditorTest, ABuiltInGroupKeepsTheGamesBrushesFirstInAnArrayTheGameMayFree) {
    Standin::EditorBrushGroup* floor = Palette().groups[0];
    Standin::EditorBrush** gameArray = floor->brushes;
    ModBrushSide side;
    BrushInfo info = Info("Lava", 'L', 0, &side);
    const int32_t lava = table.AddBrush(first, &info);
    ASSERT_NE(lava, 0) << Error(first);
    EXPECT_EQ(Names(floor), (std::vector<std::string>{"Wall", "Floor", "Water", "Lava"}));
    EXPECT_EQ(table.BrushCount(first, 0), 4);

    // The game frees the group's array itself and makes it anew, as it does when it grows it.
    const uint32_t foreign = Standin::Allocator::ForeignFrees();
    ASSERT_TRUE(Standin::Allocator::Find(floor->brushes).has_value())
        << "the array comes from the game's tracked allocator";
    const auto free = reinterpret_cast<FreeTracked>(Image().Address(Standin::kMemFreeTrackedAddress));
    // The pointers are copied out before the free, since they live in the array being released.
    // The brushes they point at are not freed.
    const std::vector<Standin::EditorBrush*> kept(floor->brushes, floor->brushes + floor->count);
    free(floor->brushes);
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), foreign);
    // Four entries: the group's three built-in brushes and Lava.
    floor->brushes = static_cast<Standin::EditorBrush**>(
        Standin::Allocator::Allocate(4 * sizeof(void*), "editor/brushes.cpp", 9));
    std::memcpy(floor->brushes, kept.data(), 4 * sizeof(void*));

    ASSERT_EQ(table.RemoveBrush(first, lava), 1);
    EXPECT_EQ(Names(floor), (std::vector<std::string>{"Wall", "Floor", "Water"}));
    EXPECT_TRUE(Standin::Allocator::Find(floor->brushes).has_value());
    // The id went with the first removal, so a second one is refused and changes nothing.
    EXPECT_EQ(table.RemoveBrush(first, lava), 0);
    EXPECT_EQ(Error(first), "1 this mod added no brush " + std::to_string(lava));

    Shutdown::Run();
    LevelEditorCapability::Uninstall();
    // Compared by address, not content: although the array was replaced in between, the group ends
    // up on the very one it started with.
    EXPECT_EQ(floor->brushes, gameArray) << "the game's own array comes back";
    EXPECT_EQ(floor->count, 3);
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), foreign);
}

// A refusal answers 0 and leaves its reason with the mod's handle, as a code followed by text: 2
// for a bad argument here, 3 when the palette does not exist yet.
TEST_F(EditorTest, AddBrushRefusesWhatItCannotUse) {
    struct Case {
        BrushInfo info;
        const char* error;
    };
    ModBrushSide side;
    BrushInfo noLabel = Info(nullptr, 'x', 0, &side);
    BrushInfo emptyLabel = Info("", 'x', 0, &side);
    BrushInfo tooSmall = Info("x", 'x', 0, &side);
    tooSmall.size = 32;
    // The built-in groups are 0 and 1, so 2 is the first number past the end.
    BrushInfo noGroup = Info("x", 'x', 2, &side);
    BrushInfo negative = Info("x", 'x', -1, &side);
    for (const Case& c : {Case{noLabel, "2 AddBrush wants a label"},
                          Case{emptyLabel, "2 AddBrush wants a label"},
                          Case{tooSmall, "2 AddBrush wants a label"},
                          Case{noGroup, "2 there is no brush group 2"},
                          Case{negative, "2 there is no brush group -1"}}) {
        EXPECT_EQ(table.AddBrush(first, &c.info), 0);
        EXPECT_EQ(Error(first), c.error);
    }
    EXPECT_EQ(table.AddBrush(first, nullptr), 0);
    auto** pointer = Image().At<Standin::BrushPalette*>(Standin::kBrushPalettePointerAddress);
    // Kept so that the palette can be put back below. The checks in between are EXPECTs, which do
    // not leave the test on failure, so the restoring line is still reached.
    Standin::BrushPalette* palette = *pointer;
    *pointer = nullptr;
    BrushInfo fine = Info("x", 'x', 0, &side);
    EXPECT_EQ(table.AddBrush(first, &fine), 0);
    EXPECT_EQ(Error(first), "3 the brush palette is not up yet");
    *pointer = palette;
}

TEST_F(EditorTest, AShortBrushInfoGivesMaskMinusOneBlockZeroAndNoWriter) {
    ModBrushSide side;
    BrushInfo info = Info("Short", 's', 0, &side);
    // A size of 36 stops short of mask, blockId and write, so the values set in them next must be
    // ignored, whatever they hold.
    info.size = 36;
    info.mask = 4;
    info.blockId = 9;
    info.write = WriteBlocks;
    ASSERT_NE(table.AddBrush(first, &info), 0);
    const Standin::EditorBrush* brush = Palette().groups[0]->brushes[3];
    EXPECT_EQ(brush->mask, -1);
    EXPECT_EQ(brush->blockId, 0);
    EXPECT_EQ(brush->paletteCharacter, 's') << "0 means the paint character";
    // 48 takes in mask and blockId: the 9 left from above now comes through, while a mask of 0
    // still becomes -1. The brush lands at index 4, behind the one added before.
    info.size = 48;
    info.mask = 0;
    ASSERT_NE(table.AddBrush(first, &info), 0);
    EXPECT_EQ(Palette().groups[0]->brushes[4]->mask, -1) << "a mask of 0 is -1 too";
    EXPECT_EQ(Palette().groups[0]->brushes[4]->blockId, 9);
}

// The palette has one slot for each layer, while the table numbers the mods' groups on from 2.
// Choosing a mod's group puts it in the slot of its layer, so the table's number and the palette's
// current can differ.
TEST_F(EditorTest, TheGamesNextGroupKeyCyclesThroughTheModsGroups) {
    Editor::Key(Image(), Editor::kKeyNextGroup, 1);
    EXPECT_EQ(Editor::Seen().groupNexts, 1u) << "with no mods' group the game's routine runs";
    EXPECT_EQ(Palette().current, 1);
    Editor::Key(Image(), Editor::kKeyNextGroup, 1);
    EXPECT_EQ(Palette().current, 0);

    Standin::EditorBrushGroup* floor = Palette().groups[0];
    const int id = table.AddGroup(first, "Props", 0);
    ASSERT_EQ(id, 2);
    EXPECT_EQ(table.GroupCount(second), 3);
    EXPECT_STREQ(table.GroupName(second, 2), "Props");
    EXPECT_EQ(table.GroupLayer(second, 2), 0);
    EXPECT_EQ(table.GroupLayer(second, 1), 1);
    EXPECT_EQ(table.GroupLayer(second, 3), -1);
    std::vector<std::string> shown;
    // Four presses go once round the three groups and one further. Each entry holds the table's
    // group number, the name in slot 0 and the palette's current slot: Props is group 2 but paints
    // layer 0, so it shows as current 0.
    for (int i = 0; i < 4; ++i) {
        Editor::Key(Image(), Editor::kKeyNextGroup, 1);
        int group = -1, index = -1;
        ASSERT_EQ(table.SelectedBrush(first, &group, &index), 1);
        shown.push_back(std::to_string(group) + ":" + Palette().groups[0]->name + "," +
                        std::to_string(Palette().current));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1:Floor,1", "2:Props,0", "0:Floor,0", "1:Floor,1"}));
    EXPECT_EQ(Editor::Seen().groupNexts, 2u) << "the game's routine no longer runs";
    // The loop ended on group 1, so this press brings Props into slot 0. Its mod is then unloaded
    // while the group is in use, and Floor has to come back into the slot.
    Editor::Key(Image(), Editor::kKeyNextGroup, 1);
    ModHandle::Unload(first);
    EXPECT_EQ(Palette().groups[0], floor) << "the mod's group left the palette with it";
    EXPECT_EQ(table.GroupCount(second), 2);

    EXPECT_EQ(table.AddGroup(second, "", 0), 0);
    EXPECT_EQ(Error(second), "2 AddGroup wants a name");
    EXPECT_EQ(table.AddGroup(second, "x", 2), 0);
    EXPECT_EQ(Error(second), "2 a group paints one of the two grids, and 2 is neither");
}

// A mod's answer words that it may read but not write: the call answers, each word it can
// take gets its answer, and a read-only one is left as it was.
TEST_F(EditorTest, SelectedBrushWritesOnlyWhereItMay) {
    // Protection works on whole pages, so the read-only word gets a mapping of its own, and its -7
    // is written before the page is locked.
    const long size = sysconf(_SC_PAGESIZE);
    void* page = mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    auto* readOnly = static_cast<int*>(page);
    *readOnly = -7;
    ASSERT_EQ(mprotect(page, static_cast<size_t>(size), PROT_READ), 0);
    int group = -1, index = -1;
    EXPECT_EQ(table.SelectedBrush(first, readOnly, &index), 1);
    EXPECT_EQ(table.SelectedBrush(first, &group, readOnly), 1);
    EXPECT_EQ(*readOnly, -7);
    EXPECT_EQ(group, Palette().current);
    EXPECT_EQ(index, Palette().groups[Palette().current]->selected);
    munmap(page, static_cast<size_t>(size));
}

// A, B and C start as groups 2, 3 and 4. Taking A out makes B 2 and C 3, and a brush's record must
// give its group's new number.
TEST_F(EditorTest, RemovingAGroupRenumbersTheLaterOnesAndTheirBrushesFollow) {
    ModBrushSide side;
    ASSERT_EQ(table.AddGroup(first, "A", 0), 2);
    ASSERT_EQ(table.AddGroup(second, "B", 1), 3);
    ASSERT_EQ(table.AddGroup(first, "C", 0), 4);
    BrushInfo inB = Info("in B", 'b', 3, &side);
    BrushInfo inA = Info("in A", 'a', 2, &side);
    const int32_t bId = table.AddBrush(second, &inB);
    // A mod may put a brush into another mod's group, though only the mod that added the group may
    // remove it.
    ASSERT_NE(table.AddBrush(second, &inA), 0);
    EXPECT_EQ(table.RemoveGroup(second, 2), 0);
    EXPECT_EQ(Error(second), "1 this mod added no group 2");
    ASSERT_EQ(table.SelectBrush(first, 4, 0), 0) << "C has no brushes";
    ASSERT_EQ(table.RemoveGroup(first, 2), 1);
    EXPECT_EQ(table.GroupCount(first), 4);
    EXPECT_STREQ(table.GroupName(first, 2), "B");
    EXPECT_STREQ(table.GroupName(first, 3), "C");
    BrushRecord record{};
    record.size = sizeof record;
    ASSERT_EQ(table.GetBrush(second, 2, 0, &record), 1);
    EXPECT_STREQ(record.name, "in B");
    EXPECT_EQ(record.group, 2);
    EXPECT_EQ(record.mine, 1);
    // The id handed out before the renumbering still finds the brush, so ids do not depend on
    // group numbers.
    ASSERT_EQ(table.RemoveBrush(second, bId), 1);
    EXPECT_EQ(table.BrushCount(first, 2), 0);
}

TEST_F(EditorTest, TheGamesPaintKeyPaintsWithAModsBrushUnlessItsHandlerSaysNo) {
    ModBrushSide side;
    ASSERT_EQ(table.AddGroup(first, "Marks", 1), 2);
    BrushInfo info = Info("Star", '*', 2, &side);
    ASSERT_NE(table.AddBrush(first, &info), 0);
    ASSERT_EQ(table.SelectBrush(first, 2, 0), 1);
    EXPECT_EQ(Palette().groups[1]->name, std::string("Marks"));
    EXPECT_EQ(Palette().current, 1);
    Standin::EditorRoom* room = Editor::EditedRoom(Image());
    ASSERT_NE(room, nullptr);

    struct Case {
        int x, y, answer;
        char expected;
    };
    // The grid is 40 by 29, so 39,28 is its last cell, at index 28 * 40 + 39 = 1159. The refused
    // cell is tried again with a yes, which leaves two stars for the drawing check below.
    for (const Case& c : {Case{3, 4, 0, ' '}, Case{3, 4, 1, '*'}, Case{39, 28, 1, '*'}}) {
        room->layers[1][c.y * 40 + c.x] = ' ';
        side.paintAnswer = c.answer;
        Editor::SetCursor(c.x, c.y);
        Editor::Key(Image(), Editor::kKeyPaint, 1);
        EXPECT_EQ(room->layers[1][c.y * 40 + c.x], c.expected) << c.x << "," << c.y;
    }
    // Outside the grid, negative included, nothing is written anywhere.
    const std::vector<char> before(&room->layers[0][0], &room->layers[0][0] + 2 * 1160);
    // Both layers are compared because a stray index can land in the other one: -1,0 of layer 1
    // would be the last byte of layer 0. 40,0 would pass as index 40, the cell 0,1, so each
    // coordinate needs its own check.
    for (const auto& [x, y] : {std::pair{40, 0}, std::pair{-1, 0}, std::pair{0, 29}, std::pair{0, -1}}) {
        Editor::SetCursor(x, y);
        Editor::Key(Image(), Editor::kKeyPaint, 1);
    }
    EXPECT_EQ(std::vector<char>(&room->layers[0][0], &room->layers[0][0] + 2 * 1160), before);

    // The painted cells draw through the mod's handler, found by the game's cell lookup.
    side.heard.clear();
    Editor::Frame(Image());
    // Cells are 12 wide and start at 20,10, so cell 3,4 is drawn at 20 + 3 * 12 = 56 and 10 + 4 *
    // 12 = 58, and 39,28 at 488,346.
    EXPECT_EQ(side.heard, (std::vector<std::string>{"draw 56,58 12", "draw 488,346 12"}));
}

TEST_F(EditorTest, BrushColoursAndNamesChangeAndComeBack) {
    Standin::EditorBrush* wall = Palette().groups[0]->brushes[0];
    // The number packs alpha, red, green and blue from the top byte down, while the brush keeps
    // red, green, blue and alpha as fractions: 0x80 becomes 128 / 255 in the last place.
    ASSERT_EQ(table.SetBrushColour(first, 0, 0, 0x80FF0000u), 1);
    EXPECT_FLOAT_EQ(wall->colour[0], 1.0f);
    EXPECT_FLOAT_EQ(wall->colour[1], 0.0f);
    EXPECT_FLOAT_EQ(wall->colour[2], 0.0f);
    EXPECT_FLOAT_EQ(wall->colour[3], 128.0f / 255.0f);
    BrushRecord record{};
    record.size = sizeof record;
    ASSERT_EQ(table.GetBrush(second, 0, 0, &record), 1);
    EXPECT_EQ(record.colour, 0x80FF0000u);
    EXPECT_EQ(record.paintCharacter, '#');
    EXPECT_EQ(record.paletteCharacter, 'w');
    EXPECT_EQ(record.mine, 0);

    ASSERT_EQ(table.SetBrushName(second, 0, 1, nullptr), 1) << "nothing to give back";
    EXPECT_STREQ(Palette().groups[0]->brushes[1]->name, "Floor");
    // An address that cannot be read has to be refused before the name is touched, so the old name
    // stays.
    EXPECT_EQ(table.SetBrushName(second, 0, 1, reinterpret_cast<const char*>(0x3010)), 0);
    EXPECT_EQ(Error(second), "2 the name cannot be read");
    EXPECT_STREQ(Palette().groups[0]->brushes[1]->name, "Floor");
    ASSERT_EQ(table.SetBrushName(second, 0, 0, "Stone wall"), 1);
    EXPECT_STREQ(wall->name, "Stone wall");
    ASSERT_EQ(table.GetBrush(first, 0, 0, &record), 1);
    EXPECT_STREQ(record.name, "Stone wall");

    ModHandle::Unload(first);
    // Changes come back by brush, not by field: first set the colour, but second renamed the same
    // brush later, so the colour holds until second unloads too.
    EXPECT_FLOAT_EQ(wall->colour[1], 0.0f) << "second changed the brush last";
    ModHandle::Unload(second);
    EXPECT_STREQ(wall->name, "Wall");
    EXPECT_FLOAT_EQ(wall->colour[1], 1.0f);
    EXPECT_FLOAT_EQ(wall->colour[3], 1.0f);

    ModHandle* third = ModHandle::New();
    EXPECT_EQ(table.SetBrushColour(third, 0, 9, 1), 0);
    EXPECT_EQ(Error(third), "1 group 0 has no brush 9");
    EXPECT_EQ(table.GetBrush(third, 0, 0, nullptr), 0);
    EXPECT_EQ(Error(third), "2 GetBrush wants somewhere to answer");
    ModBrushSide side;
    BrushInfo info = Info("Own", 'o', 1, &side);
    ASSERT_NE(table.AddBrush(third, &info), 0);
    // Index 2 of group 1 is the brush just added, behind the two built-in ones. A null name asks
    // for the original back, which only a game's brush has.
    EXPECT_EQ(table.SetBrushName(third, 1, 2, nullptr), 0);
    EXPECT_EQ(Error(third), "2 a mod's own brush has no name to go back to");
    EXPECT_EQ(table.BrushByCell(third, 1, 'o'), 2);
    EXPECT_EQ(table.BrushByCell(third, 1, 'q'), -1);
    ModHandle::Delete(third);
}

// The game's layer writer: the game's own group writes its blocks, then a mods' group of the
// layer writes the blocks of the id asked for, with the written grid as the edited layer.
TEST_F(EditorTest, TheLayerWriterWritesTheGamesBlocksThenTheModsOnes) {
    ModBrushSide side;
    side.writes = "\t$marks 1\n";
    ASSERT_EQ(table.AddGroup(first, "Marks", 1), 2);
    BrushInfo info = Info("Star", '*', 2, &side);
    // Block 1 is the one GameWritesLayer1 asks for; the writer is called for the brush whose
    // blockId matches.
    info.blockId = 1;
    info.write = WriteBlocks;
    ASSERT_NE(table.AddBrush(first, &info), 0);
    ASSERT_EQ(table.SelectBrush(first, 2, 0), 1);  // swapped into the palette's layer 1 slot

    Standin::EditorRoom* room = Editor::EditedRoom(Image());
    room->layers[1][0] = 'L';
    // mkstemp fills in the X's in place, so the path has to be a writable array. Its descriptor is
    // closed at once, as the file is opened again by name.
    char path[] = "/tmp/vestrel-layer-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::FILE* file = std::fopen(path, "w");
    GameWritesLayer1(Image(), Palette(), room->layers[1], file, 7, 8);
    std::fclose(file);
    EXPECT_EQ(side.heard, std::vector<std::string>{"write 7 8"});
    EXPECT_EQ(side.gridSeen, room->layers[1]);
    EXPECT_EQ(WrittenLayer::Grid(1), nullptr);
    char text[256] = {};
    std::FILE* read = std::fopen(path, "r");
    const size_t length = std::fread(text, 1, sizeof text - 1, read);
    std::fclose(read);
    std::remove(path);
    // The game's cells come first although Marks held the layer's slot when the writer was called,
    // so the built-in group has to be back in the slot while the game writes.
    EXPECT_EQ(std::string(text, length), "\t$cells \"L\" 1\n\t$marks 1\n");
    EXPECT_EQ(Palette().groups[1]->name, std::string("Marks")) << "swapped back in afterwards";
}

// A writer's user data for the test below. A group of 0 means the writer only reports its name;
// any other number is the group it removes.
struct Remover {
    const LevelEditorInterface* table;
    ModHandle* handle;
    int32_t group;
    std::vector<std::string>* heard;
    const char* name;
};

const char* OXEL_CALL RemoveOwnGroup(uint32_t, uint32_t, void* user) {
    auto* remover = static_cast<Remover*>(user);
    remover->heard->push_back(remover->name);
    if (remover->group != 0) {
        remover->heard->push_back("removed " +
                                  std::to_string(remover->table->RemoveGroup(remover->handle,
                                                                             remover->group)));
        // Cleared so that a further call would not remove whichever group has moved up to this
        // number.
        remover->group = 0;
    }
    return nullptr;
}

// A brush's writer that removes its own group, with the brushes in it: the layer walk goes on
// with the groups and brushes still there and calls nothing that was removed.
TEST_F(EditorTest, AWriterRemovingItsOwnGroupLeavesTheWalkOnTheRest) {
    std::vector<std::string> heard;
    Remover removing{&table, first, 2, &heard, "removing"};
    Remover gone{&table, first, 0, &heard, "gone with its group"};
    Remover after{&table, second, 0, &heard, "next group"};
    Remover last{&table, second, 0, &heard, "last group"};
    ASSERT_EQ(table.AddGroup(first, "Doomed", 1), 2);
    ASSERT_EQ(table.AddGroup(second, "Stays", 1), 3);
    ASSERT_EQ(table.AddGroup(second, "Last", 1), 4);
    const std::pair<Remover*, int> brushes[] = {
        {&removing, 2}, {&gone, 2}, {&after, 3}, {&last, 4}};
    for (const auto& [side, group] : brushes) {
        // Info's own handlers read the user pointer as a ModBrushSide. Here it is a Remover, so
        // draw and paint are taken out and only the writer that expects one stays.
        BrushInfo info = Info(side->name, '*', group, nullptr);
        info.draw = nullptr;
        info.paint = nullptr;
        info.blockId = 1;
        info.write = RemoveOwnGroup;
        info.user = side;
        ASSERT_NE(table.AddBrush(side->handle, &info), 0) << side->name;
    }
    Standin::EditorRoom* room = Editor::EditedRoom(Image());
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    GameWritesLayer1(Image(), Palette(), room->layers[1], file, 0, 0);
    std::fclose(file);
    // Removing group 2 moves Stays from 3 to 2 and Last from 4 to 3. A walk that simply stepped on
    // to 3 would miss Stays, and one still holding the old brush list would call "gone with its
    // group".
    EXPECT_EQ(heard, (std::vector<std::string>{"removing", "removed 1", "next group",
                                               "last group"}));
    EXPECT_EQ(table.GroupCount(first), 4);
    EXPECT_EQ(table.GroupName(first, 2), std::string("Stays"));
    EXPECT_EQ(table.GroupName(first, 3), std::string("Last"));
}

}  // namespace
