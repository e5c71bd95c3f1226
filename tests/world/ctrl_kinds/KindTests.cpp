// A mod's own ctrl kinds: registering one, records of it made in a room and the ctrls the
// loader builds on them, their thinks and touches, and what leaves the room with the mod.
#include <cstring>

#include "CtrlKindsFixture.h"
#include "MappedPages.h"

namespace {

// The kind has to be the first field, because a record's first four bytes say which kind it is.
// The position is just a sample value.
KindRecord At(uint32_t kind) { return KindRecord{kind, {0.1f, 0.2f, 0.0f}}; }

}  // namespace

// A kind needs a non-empty name and a handler, and its name must be unique across mods, not just
// within one.
TEST_F(CtrlKindsTest, RegisterKindRefusesWhatCannotBeAKind) {
    KindLog log;
    struct Case {
        const char* name;
        CtrlKindFunction fn;
    };
    // A null name, an empty name and a null handler share one error, so the loop needs no expected
    // text per case.
    for (const Case& c : {Case{nullptr, &HearKind}, Case{"", &HearKind}, Case{"lamp", nullptr}}) {
        EXPECT_EQ(C().RegisterKind(mod, c.name, c.fn, &log), 0u);
        EXPECT_EQ(LastCode(), OXEL_ERROR_BAD_ARGUMENT);
        EXPECT_EQ(LastError(), "a kind wants a name and a way to answer for it");
    }
    // The name "lamp" was already used in the refused call without a handler. Success here shows
    // that a refused registration does not reserve its name.
    const uint32_t kind = C().RegisterKind(mod, "lamp", &HearKind, &log);
    EXPECT_GE(kind, 100u);
    // A successful call clears the code left by the refusals before it.
    EXPECT_EQ(LastCode(), OXEL_ERROR_NONE);
    EXPECT_TRUE(Logged("[INFO ] Ctrls: 'lamp' is kind " + std::to_string(kind)));
    EXPECT_EQ(C().RegisterKind(other, "lamp", &HearKind, &log), 0u);
    // Errors are kept per mod, so this one is read from the other mod's handle and not through
    // LastCode, which reads the first mod's.
    EXPECT_EQ(other->lastErrorCode, OXEL_ERROR_REFUSED);
    EXPECT_EQ(std::string(other->lastErrorText), "'lamp' is a kind something already registered");
}

TEST_F(CtrlKindsTest, MakeRecordRefusesWhatItCannotMake) {
    KindLog log;
    LoadCtrlLevel();
    const uint32_t kind = C().RegisterKind(mod, "lamp", &HearKind, &log);
    // A real, registered kind, but owned by the other mod: the refusal must come from ownership
    // and not from an unknown id.
    const uint32_t others = C().RegisterKind(other, "torch", &HearKind, &log);
    MappedPages pages;
    ASSERT_TRUE(pages.Map({PageKind::ReadWrite, PageKind::Reserved}));
    // A record whose last bytes run into memory that is not there.
    uint8_t* runsOff = pages.Page(1) - 8;
    // The kind fits in the last 8 readable bytes, so the start of the record is fine. A length of
    // 16 then reaches 8 bytes into the reserved page, and a check of the first bytes alone would
    // miss it.
    std::memcpy(runsOff, &kind, sizeof kind);
    const KindRecord record = At(kind);
    // Larger than the 4097 bytes asked for, so that case is refused for its width and not for
    // unreadable memory.
    static uint8_t wide[8192];
    struct Case {
        const char* what;
        int room;
        uint32_t kind;
        const void* bytes;
        int length;
        int code;
        std::string error;
    };
    // 16 is the size of a KindRecord. A length of 3 is one byte short of the kind field, and 4097
    // is one past the widest record allowed.
    const Case cases[] = {
        {"another mod's kind", -1, others, &record, 16, OXEL_ERROR_NOT_FOUND,
         std::to_string(others) + " is not a kind this mod registered"},
        {"no kind", -1, 0, &record, 16, OXEL_ERROR_NOT_FOUND, "0 is not a kind this mod registered"},
        {"three bytes", -1, kind, &record, 3, OXEL_ERROR_BAD_ARGUMENT,
         "a record has to be at least its own kind wide"},
        {"no bytes", -1, kind, nullptr, 16, OXEL_ERROR_BAD_ARGUMENT,
         "a record has to be at least its own kind wide"},
        {"no such room", 99, kind, &record, 16, OXEL_ERROR_NOT_AVAILABLE_NOW,
         "there is no room 99 to put one in"},
        {"wider than any record", -1, kind, wide, 4097, OXEL_ERROR_BAD_ARGUMENT,
         "a record can be at most 4096 bytes wide"},
        {"bytes that run off the mod's memory", -1, kind, runsOff, 16, OXEL_ERROR_BAD_ARGUMENT,
         "MakeRecord was given bytes it cannot read"},
    };
    const size_t before = Records(Current()).size();
    for (const Case& c : cases) {
        EXPECT_EQ(C().MakeRecord(mod, c.room, c.kind, c.bytes, c.length), 0u) << c.what;
        EXPECT_EQ(LastCode(), c.code) << c.what;
        EXPECT_EQ(LastError(), c.error) << c.what;
    }
    EXPECT_EQ(Records(Current()).size(), before);
    // A refused record must not reach the handler either: no create event is heard for it.
    EXPECT_TRUE(log.heard.empty());
}

// MakeRecord copies the bytes into the room and asks the kind's handler to create. HearKind fills
// in the create data and answers 1, and the ctrl is built from that data. The values expected
// below are the ones HearKind sets.
TEST_F(CtrlKindsTest, ARecordInTheCurrentRoomBecomesTheKindsCtrl) {
    KindLog log;
    LoadCtrlLevel();
    const uint32_t kind = C().RegisterKind(mod, "lamp", &HearKind, &log);
    const KindRecord record = At(kind);
    const uint32_t id = C().MakeRecord(mod, -1, kind, &record, sizeof record);
    ASSERT_NE(id, 0u);
    void* made = Records(Current()).back();
    // The room keeps a copy, so the mod's record may go out of scope after the call.
    EXPECT_NE(made, &record);
    EXPECT_EQ(std::memcmp(made, &record, sizeof record), 0);
    // The handler is asked during MakeRecord itself, with no frame run in between.
    ASSERT_EQ(log.Count(OXEL_CTRL_KIND_CREATE), 1u);
    EXPECT_EQ(log.heard.back().record, made);

    Standin::GameEntity* ctrl = StandingOn(made);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_STREQ(ctrl->name, "lamp");
    EXPECT_STREQ(ctrl->tag, "a mod's lamp");
    EXPECT_EQ(ctrl->position[0], 0.25f);
    // The created position also becomes the old position, so the new ctrl starts with both in
    // agreement.
    EXPECT_EQ(ctrl->oldPosition[1], -0.5f);
    EXPECT_EQ(ctrl->mainBox.word0, 1);
    EXPECT_EQ(ctrl->mainBox.values[3], 0.05f);
    // Compared as a whole and not as a mask: hidden = 1 must set this flag and leave the others
    // clear.
    EXPECT_EQ(ctrl->flags, Standin::kEntityHidden);
    EXPECT_EQ(ctrl->touchable, 1);
    const int index = C().FindByName(mod, "lamp", 0);
    ASSERT_GE(index, 0);
    // The id returned by MakeRecord names the ctrl too, so a mod can get from the index back to
    // the id.
    EXPECT_EQ(C().IdOf(mod, index), id);
    // A ctrl of a mod's own kind is driven by the mod alone; a borrowed one reports
    // OXEL_CTRL_DRIVE_BOTH.
    EXPECT_EQ(C().GetDriver(mod, index), OXEL_CTRL_DRIVE_MOD);

    // The game calls the routines the ctrl holds: the kind hears both, and its touch answer
    // ends the touch.
    Think(ctrl);
    Touch(ctrl);
    ASSERT_EQ(log.Count(OXEL_CTRL_KIND_THINK), 1u);
    ASSERT_EQ(log.Count(OXEL_CTRL_KIND_TOUCH), 1u);
    for (const KindLog::Heard& heard : log.heard) {
        // The create event is in the log as well, but HearKind takes the index from think and
        // touch requests, so that entry holds -1 and would fail the index check.
        if (heard.event != OXEL_CTRL_KIND_THINK && heard.event != OXEL_CTRL_KIND_TOUCH) continue;
        EXPECT_EQ(heard.id, id);
        EXPECT_EQ(heard.record, made);
        EXPECT_EQ(heard.ctrlIndex, index);
    }
}

TEST_F(CtrlKindsTest, AKindThatSaysNoAtCreateLeavesItsRecordWithoutACtrl) {
    KindLog log;
    // HearKind still fills in the create data; the answer of 0 alone decides that no ctrl is
    // built.
    log.answer = 0;
    LoadCtrlLevel();
    const uint32_t kind = C().RegisterKind(mod, "lamp", &HearKind, &log);
    const KindRecord record = At(kind);
    // The call still succeeds: the record is made and stays in the room even though the handler
    // turned its ctrl down.
    ASSERT_NE(C().MakeRecord(mod, -1, kind, &record, sizeof record), 0u);
    EXPECT_EQ(log.Count(OXEL_CTRL_KIND_CREATE), 1u);
    EXPECT_EQ(StandingOn(Records(Current()).back()), nullptr);
}


namespace {

// A create handler that makes another record in the room its ctrl is made in, once.
struct MakeAtCreate {
    ModHandle* mod = nullptr;
    uint32_t kind = 0;
    // Set before the nested MakeRecord, which calls this same handler for the new record. Without
    // it each create would make another record without end.
    bool tried = false;
    // Starts at 1, and code at -1, so a refusal (answer 0, code 3) cannot be mistaken for values
    // that were never written.
    uint32_t answer = 1;
    int code = -1;
    std::string text;
};
// Shared by the test and the handler, as the kind is registered with a null user pointer. The test
// resets it before use.
MakeAtCreate makeAtCreate;

int OXEL_CALL MakeWhileCreated(const CtrlKindRequest* request, void*) {
    if (request->event != OXEL_CTRL_KIND_CREATE) return 0;
    if (!makeAtCreate.tried) {
        makeAtCreate.tried = true;
        const KindRecord record{makeAtCreate.kind, {0.5f, 0.5f, 0.0f}};
        makeAtCreate.answer = CtrlsCapability::Table().MakeRecord(
            makeAtCreate.mod, -1, makeAtCreate.kind, &record, sizeof record);
        // Copied at once, because a later call for the same mod may replace its error.
        makeAtCreate.code = makeAtCreate.mod->lastErrorCode;
        makeAtCreate.text = makeAtCreate.mod->lastErrorText;
    }
    // Yes to the outer and the nested record alike, so both get a ctrl whatever the nested call
    // returned.
    return 1;
}

}  // namespace

// The game builds the room's ctrls by walking its placement array: a create handler it calls
// there cannot add a record to that array under the walk (code 3); outside it, it can.
TEST_F(CtrlKindsTest, ACreateHandlerCannotMakeARecordInTheRoomTheGameIsBuilding) {
    LoadCtrlLevel();
    makeAtCreate = MakeAtCreate{};
    makeAtCreate.mod = mod;
    makeAtCreate.kind = C().RegisterKind(mod, "maker", &MakeWhileCreated, nullptr);
    ASSERT_NE(makeAtCreate.kind, 0u);
    const KindRecord record{makeAtCreate.kind, {0.25f, 0.25f, 0.0f}};
    // Outside the game's walk this makes two records: the one passed here, and the one its create
    // handler makes on the first call.
    ASSERT_NE(C().MakeRecord(mod, -1, makeAtCreate.kind, &record, sizeof record), 0u);
    ASSERT_TRUE(makeAtCreate.tried);
    EXPECT_NE(makeAtCreate.answer, 0u) << "outside the game's walk a handler may make one";
    const size_t records = Records(Current()).size();

    // Lets the handler try once more, this time from inside the game's walk.
    makeAtCreate.tried = false;
    // Leaving for room 1 and coming back makes the game build room -1 again from its placements,
    // which calls the create handler for the records already there.
    ASSERT_EQ(Standin::Level::ActivateRoom(Image(), 1, 0), 1);
    ASSERT_EQ(Standin::Level::ActivateRoom(Image(), -1, 0), 1);
    ASSERT_TRUE(makeAtCreate.tried);
    EXPECT_EQ(makeAtCreate.answer, 0u);
    EXPECT_EQ(makeAtCreate.code, OXEL_ERROR_NOT_AVAILABLE_NOW);
    EXPECT_EQ(makeAtCreate.text,
              "the game is building room -1 from its placements; change them once the room is "
              "up");
    // The refused attempt must leave the array as long as it was before the walk.
    EXPECT_EQ(Records(Current()).size(), records);
    for (void* made : Records(Current())) {
        // The kind is read from the first four bytes of the record, which picks out the two made
        // above from the game's own.
        if (*static_cast<uint32_t*>(made) == makeAtCreate.kind) {
            EXPECT_NE(StandingOn(made), nullptr) << "every record of the kind got its ctrl";
        }
    }
}
