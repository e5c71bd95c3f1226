// Borrowing one of the game's own blocks: the game builds it from block text and keeps its
// think and touch; the mod hears both after the game's.
#include <cstdio>
#include <string>
#include <vector>

#include "CtrlKindsFixture.h"
#include "standin/memory/Allocator.h"
#include "standin/world/level/RoomRoutines.h"

namespace {

constexpr char kDoor[] = "$door_blue {\n  $model models/door.mdl\n  char D\n}\n";

}  // namespace

TEST_F(CtrlKindsTest, BorrowRefusesWhatItCannotBorrow) {
    KindLog log;
    LoadCtrlLevel();
    struct Case {
        const char* what;
        int room;
        const char* text;
        CtrlKindFunction fn;
        int code;
        std::string error;
    };
    const Case cases[] = {
        {"no text", -1, nullptr, &HearKind, OXEL_ERROR_BAD_ARGUMENT,
         "Borrow wants a block and a handler to hear it"},
        {"no handler", -1, kDoor, nullptr, OXEL_ERROR_BAD_ARGUMENT,
         "Borrow wants a block and a handler to hear it"},
        {"no such room", 99, kDoor, &HearKind, OXEL_ERROR_NOT_AVAILABLE_NOW,
         "there is no room 99 to borrow into"},
        {"a block the game builds nothing from", -1, "$lift {\n pos 3 3\n}", &HearKind,
         OXEL_ERROR_BAD_ARGUMENT, "the block made nothing to borrow"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(C().Borrow(mod, c.room, c.text, c.fn, &log), 0u) << c.what;
        EXPECT_EQ(LastCode(), c.code) << c.what;
        EXPECT_EQ(LastError(), c.error) << c.what;
    }
}

TEST_F(CtrlKindsTest, ABorrowedDoorKeepsTheGamesThinkAndTouchBeforeTheMods) {
    KindLog log;
    log.answer = 0;
    LoadCtrlLevel();
    // Kind ids come from one counter: the borrowed kind is the next one.
    const int borrowed = static_cast<int>(C().RegisterKind(other, "probe", &HearKind, &log)) + 1;
    const size_t before = Records(Current()).size();
    const uint32_t id = C().Borrow(mod, -1, kDoor, &HearKind, &log);
    ASSERT_NE(id, 0u);
    ASSERT_EQ(Records(Current()).size(), before + 1);
    void* record = Records(Current()).back();
    EXPECT_EQ(*static_cast<uint32_t*>(record), 2u);
    Standin::GameEntity* door = StandingOn(record);
    ASSERT_NE(door, nullptr);
    const int index = C().IndexOfId(mod, id);
    EXPECT_EQ(C().GetDriver(mod, index), OXEL_CTRL_DRIVE_BOTH);
    char made[160];
    std::snprintf(made, sizeof made,
                  "[INFO ] Ctrls: borrowed kind %d, 1 record(s) made, first at %p (kind 2)", borrowed,
                  record);
    EXPECT_TRUE(Logged(made)) << made;
    EXPECT_TRUE(Logged(Formatted("[INFO ] Ctrls: kind %d took the thing on record %p", borrowed,
                                 record)));

    const uint32_t thinks = Standin::Ctrls::Seen().thinks;
    const uint32_t touches = Standin::Ctrls::Seen().touches;
    Think(door);
    Touch(door);
    EXPECT_EQ(Standin::Ctrls::Seen().thinks, thinks + 1);
    EXPECT_EQ(Standin::Ctrls::Seen().touches, touches + 1);
    // The player's touch opened it: the game's touch ran, the mod only heard it.
    EXPECT_EQ(static_cast<int32_t*>(record)[1], 1);
    ASSERT_EQ(log.Count(OXEL_CTRL_KIND_THINK), 1u);
    ASSERT_EQ(log.Count(OXEL_CTRL_KIND_TOUCH), 1u);
    EXPECT_EQ(log.heard.back().id, id);
    EXPECT_EQ(log.heard.back().record, record);
    EXPECT_EQ(log.heard.back().ctrlIndex, index);

    // The library with the handler goes: every touch ends before the game's routine.
    const auto handler = reinterpret_cast<uintptr_t>(&HearKind);
    CtrlsCapability::DropCode(CodeRange{handler, handler + 1});
    EXPECT_EQ(Touch(door), 1);
    EXPECT_EQ(Standin::Ctrls::Seen().touches, touches + 1);
    EXPECT_EQ(log.Count(OXEL_CTRL_KIND_TOUCH), 1u);
}

TEST_F(CtrlKindsTest, ABorrowedKindIsNamedAfterItsRecordInEightHexDigits) {
    KindLog log;
    LoadCtrlLevel();
    ASSERT_NE(C().Borrow(mod, -1, kDoor, &HearKind, &log), 0u);
    const void* record = Records(Current()).back();
    char name[32];
    std::snprintf(name, sizeof name, "borrowed.%08X",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(record)));
    EXPECT_EQ(C().RegisterKind(other, name, &HearKind, &log), 0u);
    EXPECT_EQ(std::string(other->lastErrorText),
              std::string("'") + name + "' is a kind something already registered");
}

// A kind that takes a ctrl another mod holds takes its release entry too: each mod's unload
// and hand-back then reach its own holds only. The stage: this mod holds the lift, borrows a
// door and hands it back; the other mod holds the ladder and then the door; the game builds
// the room's objects again, and the borrowed kind takes the door back.
namespace {

enum class Step { FormerHolderUnloads, KindsOwnerUnloads, KindsOwnerHandsBack };

struct Claim {
    Step step;
    bool doorHeld, liftHeld, ladderHeld;
};

class ClaimedDoor : public CtrlKindsTest, public ::testing::WithParamInterface<Claim> {
protected:
    static Standin::GameEntity* Ctrl(int index) {
        std::vector<Standin::GameEntity*> ctrls;
        for (Standin::GameEntity* entity : Standin::Level::Entities(Image())) {
            if (entity->type == 4) ctrls.push_back(entity);
        }
        return ctrls.at(static_cast<size_t>(index));
    }
    static bool Held(const Standin::GameEntity* entity) {
        return entity->think != Image().Address(Standin::kCtrlThinkAddress);
    }
};

TEST_P(ClaimedDoor, EachModsUnloadOrHandBackReachesItsOwnHoldsOnly) {
    const Claim c = GetParam();
    KindLog log;
    log.answer = 0;
    LoadCtrlLevel();
    const int lift = C().FindByName(mod, "lift", 0);
    const int ladder = C().FindByName(other, "ladder", 0);
    const int door = C().IndexOfId(mod, C().Borrow(mod, -1, kDoor, &HearKind, &log));
    ASSERT_EQ(C().HandBack(mod, door), 1);
    // The lift's entry gets the id the other mod's entry for the door will have.
    ASSERT_EQ(C().Drive(mod, lift, OXEL_CTRL_DRIVE_NONE, nullptr, nullptr), 1);
    ASSERT_EQ(C().Drive(other, ladder, OXEL_CTRL_DRIVE_NONE, nullptr, nullptr), 1);
    ASSERT_EQ(C().Drive(other, door, OXEL_CTRL_DRIVE_NONE, nullptr, nullptr), 1);
    Standin::RoomObjects::Build(Image(), Current());
    ASSERT_EQ(C().GetDriver(mod, door), OXEL_CTRL_DRIVE_BOTH);
    ASSERT_TRUE(Held(Ctrl(door)) && Held(Ctrl(lift)) && Held(Ctrl(ladder)));

    switch (c.step) {
        case Step::FormerHolderUnloads: ModHandle::Unload(other); break;
        case Step::KindsOwnerUnloads: ModHandle::Unload(mod); break;
        case Step::KindsOwnerHandsBack: EXPECT_EQ(C().HandBack(mod, door), 1); break;
    }
    EXPECT_EQ(Held(Ctrl(door)), c.doorHeld);
    EXPECT_EQ(Held(Ctrl(lift)), c.liftHeld);
    EXPECT_EQ(Held(Ctrl(ladder)), c.ladderHeld);
    const size_t thinks = log.Count(OXEL_CTRL_KIND_THINK);
    Think(Ctrl(door));
    EXPECT_EQ(log.Count(OXEL_CTRL_KIND_THINK), thinks + (c.doorHeld ? 1 : 0));
    // A door its holder let go of is free for the other mod, not kept for a gone owner.
    if (!c.doorHeld) {
        EXPECT_EQ(C().Drive(other, door, OXEL_CTRL_DRIVE_NONE, nullptr, nullptr), 1)
            << other->lastErrorText;
    }
}

const char* NameOf(Step step) {
    switch (step) {
        case Step::FormerHolderUnloads: return "FormerHolderUnloads";
        case Step::KindsOwnerUnloads: return "KindsOwnerUnloads";
        case Step::KindsOwnerHandsBack: return "KindsOwnerHandsBack";
    }
    return "";
}

void PrintTo(const Claim& claim, std::ostream* out) { *out << NameOf(claim.step); }

std::string StepName(const ::testing::TestParamInfo<Claim>& info) { return NameOf(info.param.step); }

INSTANTIATE_TEST_SUITE_P(Steps, ClaimedDoor,
                         ::testing::Values(Claim{Step::FormerHolderUnloads, true, true, false},
                                           Claim{Step::KindsOwnerUnloads, false, false, true},
                                           Claim{Step::KindsOwnerHandsBack, false, true, true}),
                         &StepName);

}  // namespace

// What the loader takes from the game's entity allocator it gives back: however many blocks a
// mod borrows, once it is gone and the level with it, no entity of the game's is left.
TEST_F(CtrlKindsTest, ManyBorrowsLeaveNoEntityOfTheGamesBehind) {
    const auto entities = [] {
        size_t count = 0;
        for (const Standin::LiveBlock& block : Standin::Allocator::LiveBlocks()) {
            if (block.size == sizeof(Standin::GameEntity)) ++count;
        }
        return count;
    };
    LoadCtrlLevel();
    Standin::Level::Free(Image());
    const size_t baseline = entities();

    KindLog log;
    LoadCtrlLevel();
    // Past the entities the game frees, a borrow is refused.
    int borrowed = 0;
    for (int i = 0; i < 600; ++i) {
        if (C().Borrow(mod, -1, kDoor, &HearKind, &log) == 0) break;
        ++borrowed;
    }
    EXPECT_GT(borrowed, 300);
    EXPECT_EQ(LastCode(), OXEL_ERROR_REFUSED);
    EXPECT_EQ(LastError(), "room -1 holds as many things as the game keeps track of (400)");
    EXPECT_LT(Standin::Level::Entities(Image()).size(), 400u);
    ASSERT_EQ(Standin::Level::ActivateRoom(Image(), 1, 0), 1);
    ASSERT_EQ(Standin::Level::ActivateRoom(Image(), -1, 0), 1);
    CtrlsCapability::DropMod(*mod);
    RunFrame();
    Standin::Level::Free(Image());
    EXPECT_EQ(entities(), baseline);
}
