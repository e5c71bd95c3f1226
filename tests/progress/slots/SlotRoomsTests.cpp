// A slot's level section read and patched in place while its level is loaded. The stand-in's
// rooms each place a door (12 bytes saved), a bonus, a monster and a note (a byte each) and a
// conveyer (nothing), so room r's records start at 2168 + 15r and the memory lines at 2228.
#include <cctype>
#include <functional>

#include "SlotsFixture.h"

namespace {

constexpr uint64_t kRoomRecords = 15;
constexpr uint64_t kLines = Standin::Saves::kRecordsOffset + 4 * kRoomRecords;

Standin::RoomBody& Body(const Standin::GameImage& image, int32_t room) {
    return Standin::Level::RoomAt(image, room)->body;
}
Standin::DoorPlacement* Door(const Standin::GameImage& image, int32_t room) {
    return static_cast<Standin::DoorPlacement*>(
        reinterpret_cast<void**>(Body(image, room).placements)[0]);
}

class SlotRoomsTest : public SlotsTest {
protected:
    void SetUp() override {
        SlotsTest::SetUp();
        // Room 1 keeps its memory's extra word; room 2 has no memory record.
        Body(Image(), 1).memory->flag = 1;
        Body(Image(), 1).memory->value = 0x11223344;
        Body(Image(), 1).memory->byte44 = 0x55;
        memory2_ = Body(Image(), 2).memory;
        Body(Image(), 2).memory = nullptr;
    }
    void TearDown() override {
        if (Standin::Level::Loaded(Image())) Body(Image(), 2).memory = memory2_;
        SlotsTest::TearDown();
    }

private:
    Standin::RoomMemory* memory2_ = nullptr;
};

TEST_F(SlotRoomsTest, ADoorsSavedBytesAreReadAndPatchedWhereTheLevelLaysThemOut) {
    for (int i = 0; i < 12; ++i) Door(Image(), 3)->saved[i] = static_cast<uint8_t>(0xA0 + i);
    ASSERT_EQ(p.SaveSlot(mod, 7, "t"), 1);
    const std::string before = SlotFile(7);
    const uint64_t at = Standin::Saves::kRecordsOffset + 3 * kRoomRecords;
    EXPECT_EQ(before.substr(at, 12), std::string(reinterpret_cast<char*>(Door(Image(), 3)->saved), 12));

    RoomThingRecord thing{};
    thing.size = sizeof thing;
    ASSERT_EQ(p.GetSlotRoomThing(mod, 7, 3, 0, &thing), 1);
    EXPECT_EQ(thing.placementClass, 2);
    EXPECT_EQ(thing.savedSize, 12);
    EXPECT_EQ(std::memcmp(thing.data, Door(Image(), 3)->saved, 12), 0);

    RoomThingRecord value{};
    value.placementClass = 0;  // writes into whatever the placement is
    std::memset(value.data, 0x5A, sizeof value.data);
    ASSERT_EQ(p.SetSlotRoomThing(mod, 7, 3, 0, &value), 1);
    std::string expected = before;
    expected.replace(at, 12, std::string(12, '\x5A'));
    EXPECT_EQ(SlotFile(7), expected);

    // A bonus's one byte, at the door's end.
    value.data[0] = 0x1FF;
    ASSERT_EQ(p.SetSlotRoomThing(mod, 7, 3, 1, &value), 1);
    EXPECT_EQ(static_cast<uint8_t>(SlotFile(7)[at + 12]), 0xFF);

    ASSERT_EQ(p.LoadSlot(mod, 7), 1);
    EXPECT_EQ(Door(Image(), 3)->saved[0], 0x5A) << "the game loads what was patched";
}

TEST_F(SlotRoomsTest, MemoryLinesAreReadAndPatchedInPlace) {
    ASSERT_EQ(p.SaveSlot(mod, 7, "t"), 1);
    const std::string before = SlotFile(7);
    RoomMemoryRecord line{};
    line.size = sizeof line;
    ASSERT_EQ(p.GetSlotRoomMemory(mod, 7, 1, &line), 1);
    EXPECT_EQ(line.present, 1);
    EXPECT_EQ(line.byte44, 0x55);
    EXPECT_EQ(line.flag, 1);
    EXPECT_EQ(line.value, 0x11223344);

    RoomMemoryRecord none{};
    none.size = sizeof none;
    ASSERT_EQ(p.GetSlotRoomMemory(mod, 7, 2, &none), 1);
    EXPECT_EQ(none.present, 0);
    EXPECT_EQ(none.size, sizeof none);

    // Room 1's line starts after room 0's one byte; without the extra flag only its byte moves.
    RoomMemoryRecord value{};
    value.byte44 = 0x66;
    value.value = 0x7777;
    ASSERT_EQ(p.SetSlotRoomMemory(mod, 7, 1, &value), 1);
    std::string expected = before;
    expected[kLines + 1 + 4] = 0x66;
    EXPECT_EQ(SlotFile(7), expected);
    value.flag = 1;
    ASSERT_EQ(p.SetSlotRoomMemory(mod, 7, 1, &value), 1);
    expected.replace(kLines + 1, 4, std::string("\x77\x77\x00\x00", 4));
    EXPECT_EQ(SlotFile(7), expected);

    value.byte44 = 0x22;
    value.flag = 0;
    ASSERT_EQ(p.SetSlotRoomMemory(mod, 7, 3, &value), 1);
    expected[kLines + 1 + 5] = 0x22;  // room 3's one byte, after room 1's five (room 2: none)
    EXPECT_EQ(SlotFile(7), expected);
}

// The section has no table of its own: a level whose placements or memory changed since the
// save would put every later byte elsewhere, so nothing is read or written then.
TEST_F(SlotRoomsTest, ASlotWhoseLayoutNoLongerMatchesIsNotTouched) {
    Listen(first);
    first.chunks = {"mod data"};
    ASSERT_EQ(p.SaveSlot(mod, 7, "t"), 1);
    RoomThingRecord value{};
    std::memset(value.data, 0x3C, sizeof value.data);
    ASSERT_EQ(p.SetSlotRoomThing(mod, 7, 3, 0, &value), 1) << "a mods' section is no mismatch";
    const std::string patched = SlotFile(7);
    ASSERT_EQ(p.LoadSlot(mod, 7), 1);
    ASSERT_EQ(first.heard.size(), 1u);
    EXPECT_EQ(first.heard[0].bytes, "mod data");

    Body(Image(), 0).memory->flag = 1;  // room 0's line grows by the extra word
    RoomMemoryRecord line{};
    line.size = sizeof line;
    RoomThingRecord thing{};
    thing.size = sizeof thing;
    const std::string another =
        "slot 7 was saved in another level, and this one's layout does not describe it";
    EXPECT_EQ(p.SetSlotRoomThing(mod, 7, 3, 0, &value), 0);
    EXPECT_EQ(ErrorText(mod), another);
    EXPECT_EQ(p.SetSlotRoomMemory(mod, 7, 3, &line), 0);
    EXPECT_EQ(ErrorText(mod), another);
    EXPECT_EQ(p.GetSlotRoomMemory(mod, 7, 3, &line), 0);
    EXPECT_EQ(ErrorCode(mod), 5);
    EXPECT_EQ(p.GetSlotRoomThing(mod, 7, 3, 0, &thing), 0);
    EXPECT_EQ(ErrorCode(mod), 5);
    EXPECT_EQ(SlotFile(7), patched);
    Body(Image(), 0).memory->flag = 0;
}

struct ErrorCase {
    const char* what;
    std::function<int()> call;
    int code;
    std::string message;
};

TEST_F(SlotRoomsTest, EachOperationsErrors) {
    ASSERT_EQ(p.SaveSlot(mod, 7, "t"), 1);
    ModHandle* h = mod;
    RoomThingRecord thing{};
    thing.size = sizeof thing;
    RoomThingRecord monster{};
    monster.placementClass = 9;  // record 2 is a monster
    RoomMemoryRecord line{};
    line.size = sizeof line;
    RoomMemoryRecord extra{};
    extra.flag = 1;
    const ErrorCase cases[] = {
        {"slot -1", [&] { return p.GetSlotRoomThing(h, -1, 0, 0, &thing); }, 2, "there is no slot -1"},
        {"no room", [&] { return p.GetSlotRoomThing(h, 7, 4, 0, &thing); }, 1, "this level has no room 4"},
        {"no save", [&] { return p.GetSlotRoomMemory(h, 8, 0, &line); }, 1,
         "there is no finished save in slot 8"},
        {"saves nothing", [&] { return p.GetSlotRoomThing(h, 7, 0, 4, &thing); }, 1,
         "room 0 writes no record 4"},
        {"no record", [&] { return p.SetSlotRoomThing(h, 7, 0, 9, &thing); }, 1,
         "room 0 writes no record 9"},
        {"another tag", [&] { return p.SetSlotRoomThing(h, 7, 0, 2, &monster); }, 5,
         "the tag is what decides the length, and a different one would move every byte after it"},
        {"null answer", [&] { return p.GetSlotRoomThing(h, 7, 0, 0, nullptr); }, 2,
         "GetSlotRoomThing wants somewhere to answer"},
        {"null value", [&] { return p.SetSlotRoomThing(h, 7, 0, 0, nullptr); }, 2,
         "SetSlotRoomThing wants a value"},
        {"null memory answer", [&] { return p.GetSlotRoomMemory(h, 7, 0, nullptr); }, 2,
         "GetSlotRoomMemory wants somewhere to answer"},
        {"null memory value", [&] { return p.SetSlotRoomMemory(h, 7, 0, nullptr); }, 2,
         "SetSlotRoomMemory wants a value"},
        {"no line", [&] { return p.SetSlotRoomMemory(h, 7, 2, &line); }, 3,
         "room 2 writes no line a save would hold"},
        {"extra added", [&] { return p.SetSlotRoomMemory(h, 7, 0, &extra); }, 5,
         "the four extra bytes are the room's own, and adding them would move every byte after"},
    };
    const std::string before = SlotFile(7);
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(ErrorCode(h), c.code) << c.what;
        EXPECT_EQ(ErrorText(h), c.message) << c.what;
    }
    EXPECT_EQ(SlotFile(7), before);

    // The level's name is its first room's, compared without letter case; another name is
    // another level, even with as many rooms.
    char* name = Body(Image(), 0).name;
    for (char* c = name; *c != '\0'; ++c) *c = static_cast<char>(std::toupper(*c));
    EXPECT_EQ(p.GetSlotRoomThing(h, 7, 0, 0, &thing), 1);
    name[0] = 'X';
    EXPECT_EQ(p.GetSlotRoomThing(h, 7, 0, 0, &thing), 0);
    EXPECT_EQ(ErrorCode(h), 5);
    EXPECT_EQ(ErrorText(h),
              "slot 7 was saved in another level, and this one's layout does not describe it");

    Standin::Level::Free(Image());
    EXPECT_EQ(p.GetSlotRoomThing(h, 7, 0, 0, &thing), 0);
    EXPECT_EQ(ErrorCode(h), 3);
    EXPECT_EQ(ErrorText(h),
              "a slot's level section is laid out by live state, so its level has to be loaded");
}

}  // namespace
