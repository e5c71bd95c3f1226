// Changing a ctrl in place: its box (no more of a mod's box record read than its size word
// says), its tag in its block and on the entity, and the flags, heading and place.
#include <sys/mman.h>

#include "CtrlsFixture.h"
#include "standin/world/ctrls/CtrlBodies.h"

namespace {

using Standin::DoorRecord;

TEST_F(CtrlsTest, ABoxIsReadAndWrittenWithinTheModsRecord) {
    LoadLevel();
    const int lift = Find("lift");
    GameEntity* entity = Entity(lift);
    CtrlBox box{};
    // The caller fills in the size word before the call, for reads as well as writes. A whole box
    // is 28 bytes: 4 for the size and 6 floats of 4.
    box.size = sizeof box;
    ASSERT_EQ(C().GetBox(mod, lift, &box), 1);
    EXPECT_EQ(std::memcmp(box.values, entity->mainBox.values, sizeof box.values), 0);

    const CtrlBox wide{sizeof(CtrlBox), {-1, -1, -1, 1, 1, 1}};
    ASSERT_EQ(C().SetBox(mod, lift, &wide), 1);
    EXPECT_EQ(std::memcmp(entity->mainBox.values, wide.values, sizeof wide.values), 0);

    // A record that says it is 12 bytes, at the end of the mod's readable memory: nothing past
    // its size word is read, and the box stays as it was.
    const long page = sysconf(_SC_PAGESIZE);
    // Two pages side by side, the second made unreadable below, so that a read running over the
    // end of the first page faults at once instead of picking up stray bytes.
    auto* pages = static_cast<uint8_t*>(
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(pages + page, page, PROT_NONE), 0);
    // With pages of 4096 bytes the record starts at 4084: the size word is there, values[0] at
    // 4088 and values[1] at 4092. values[2] would be at 4096, the first byte of the closed page,
    // so copying a whole box from here would crash the test.
    auto* shortBox = reinterpret_cast<CtrlBox*>(pages + page - 12);
    shortBox->size = 12;
    // Both readable floats differ from the -1 that the wide box put into the entity, so copying
    // even these two would show in the comparison below.
    shortBox->values[0] = 5;
    shortBox->values[1] = 5;
    EXPECT_EQ(C().SetBox(mod, lift, shortBox), 0);
    EXPECT_EQ(Error(mod), "2 SetBox wants a whole box of 28 bytes");
    EXPECT_EQ(std::memcmp(entity->mainBox.values, wide.values, sizeof wide.values), 0);
    munmap(pages, 2 * page);

    EXPECT_EQ(C().SetBox(mod, lift, nullptr), 0);
    EXPECT_EQ(Error(mod), "2 SetBox was given no box");
    // The box passed here is a whole one, so the index alone is the reason for the refusal.
    EXPECT_EQ(C().SetBox(mod, 99, &wide), 0);
    EXPECT_EQ(Error(mod), "1 there is no ctrl 99 to give a box to");
}

TEST_F(CtrlsTest, ATagIsKeptOnlyWhereTheBlockHasRoomForIt) {
    LoadLevel();
    const int door = C().FindByTag(mod, "red_door");
    // The tag is written to two places, the record and the entity standing on it, and the search
    // by tag finds the new name straight away.
    ASSERT_EQ(C().SetTag(mod, door, "front_door"), 1);
    EXPECT_STREQ(RecordOf<DoorRecord>(door)->tag, "front_door");
    EXPECT_STREQ(Entity(door)->tag, "front_door");
    EXPECT_EQ(C().FindByTag(mod, "front_door"), door);

    // The limit from both sides: 63 letters and the terminator fill 64 bytes, so 63 is taken and
    // 64 is refused. Both strings live to the end of the test because the cases below keep
    // pointers into them.
    const std::string longest(63, 't'), tooLong(64, 't');
    EXPECT_EQ(C().SetTag(mod, door, longest.c_str()), 1);
    EXPECT_EQ(Entity(door)->tag, longest);
    struct Case {
        const char* what;
        int index;
        const char* tag;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"64 letters", door, tooLong.c_str(), "2 a tag has room for 63 letters"},
        {"no tag", door, nullptr, "2 SetTag was given no name"},
        {"no ctrl", 99, "x", "1 there is no ctrl 99 to name"},
        {"a lift", Find("lift"), "x",
         "5 a lift has nowhere in its block to keep a tag, so one written now would be gone the "
         "moment the room is left"},
        {"a ladder", Find("ladder"), "x",
         "5 a ladder has nowhere in its block to keep a tag, so one written now would be gone "
         "the moment the room is left"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(C().SetTag(mod, c.index, c.tag), 0) << c.what;
        EXPECT_EQ(Error(mod), c.error) << c.what;
    }
    // The refused calls changed nothing: the door still has the 63 letters from the last call that
    // went through, not a shortened form of the 64.
    EXPECT_EQ(Entity(door)->tag, longest);
}

TEST_F(CtrlsTest, FlagsHeadingAndPlaceAreWrittenIntoTheEntity) {
    LoadLevel();
    const int plat = Find("disapp_plat");
    GameEntity* entity = Entity(plat);
    // The entity is read as plain bytes at fixed offsets, so the checks pin the place in memory
    // where the value must land. The float is copied out with memcpy, which is the allowed way to
    // read one from raw bytes.
    const auto* raw = reinterpret_cast<const uint8_t*>(entity);
    const auto byte = [raw](uint32_t offset) { return raw[offset]; };
    const auto number = [raw](uint32_t offset) {
        float value = 0;
        std::memcpy(&value, raw + offset, sizeof value);
        return value;
    };
    // Any value but 0 is stored as 1: the 5 given here is read back as 1, both from the byte and
    // through Get.
    ASSERT_EQ(C().SetMarked(mod, plat, 5), 1);
    EXPECT_EQ(byte(0x84), 1);
    CtrlInfo info{};
    info.size = sizeof info;
    ASSERT_EQ(C().Get(mod, plat, &info), 1);
    EXPECT_EQ(info.marked, 1);
    ASSERT_EQ(C().SetMarked(mod, plat, 0), 1);
    EXPECT_EQ(byte(0x84), 0);
    ASSERT_EQ(C().TakeOutOfWay(mod, plat, 1), 1);
    EXPECT_EQ(byte(0x5B4), 1);
    ASSERT_EQ(C().Turn(mod, plat, 0.25f, -1.5f), 1);
    EXPECT_FLOAT_EQ(number(0x250), 0.25f);
    EXPECT_FLOAT_EQ(number(0x254), -1.5f);
    const float where[3] = {0.5f, 0.25f, 0.0f};
    // The old position is written along with the new one, so after the move the two are equal.
    ASSERT_EQ(C().SetPosition(mod, plat, where), 1);
    EXPECT_EQ(std::memcmp(entity->position, where, sizeof where), 0);
    EXPECT_EQ(std::memcmp(entity->oldPosition, where, sizeof where), 0);

    // The game shows and hides the platform itself as its timer runs: a hidden ctrl, as the
    // mod set it, until the game's next think.
    const int lift = Find("lift");
    // Hiding sets the bit 0x100 in the entity's flags and showing clears it. The test looks at
    // that bit alone, as the other flags are not its concern.
    ASSERT_EQ(C().Hide(mod, lift, 1), 1);
    EXPECT_NE(Entity(lift)->flags & 0x100, 0u);
    ASSERT_EQ(C().Hide(mod, lift, 0), 1);
    EXPECT_EQ(Entity(lift)->flags & 0x100, 0u);

    struct Case {
        const char* what;
        std::function<int()> call;
        std::string error;
    };
    // Most calls fail on index 99. The last two use the platform, which exists, so their refusals
    // come from the other arguments. The lambdas hold references to the test's locals and must run
    // before it returns.
    const std::vector<Case> cases = {
        {"Hide", [&] { return C().Hide(mod, 99, 1); }, "1 there is no ctrl 99 to hide"},
        {"SetMarked", [&] { return C().SetMarked(mod, 99, 1); }, "1 there is no ctrl 99 to tag"},
        {"TakeOutOfWay", [&] { return C().TakeOutOfWay(mod, 99, 1); },
         "1 there is no ctrl 99 to take out of the way"},
        {"Turn", [&] { return C().Turn(mod, 99, 0, 0); }, "1 there is no ctrl 99 to turn"},
        {"SetPosition", [&] { return C().SetPosition(mod, 99, where); },
         "1 there is no ctrl 99 to move"},
        {"SetPosition to nowhere", [&] { return C().SetPosition(mod, plat, nullptr); },
         "2 SetPosition was given nowhere to move it to"},
        {"Redress with nothing", [&] { return C().Redress(mod, plat, 12345, nullptr); },
         "1 neither that model nor that texture is loaded"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(Error(mod), c.error) << c.what;
    }
}

}  // namespace
