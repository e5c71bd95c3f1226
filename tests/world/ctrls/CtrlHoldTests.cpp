// Holds: a mod driving a ctrl's think and hearing its touches through the relays the loader
// puts into the ctrl, the game's routines kept and put back, one mod at a time.
#include "CtrlsFixture.h"
#include "standin/world/ctrls/CtrlBodies.h"

namespace {

using Standin::DoorRecord;
using Standin::LiftRecord;

using Think = int32_t(__attribute__((cdecl)) *)(GameEntity* entity);
using Touch = int32_t(__attribute__((cdecl)) *)(GameEntity* entity, GameEntity* toucher,
                                                int32_t word);

// What a handler saw: how often it ran and how far the lift had travelled when it did.
struct Heard {
    int thinks = 0;
    // A value no test expects from the lift, so that a handler that never read the record cannot
    // pass for one that did. It is read only when lift is set.
    float travelled = -100.0f;
    LiftRecord* lift = nullptr;
    int touches = 0;
    CtrlTouchEvent touch{};
    // What HearTouch gives back to the relay: 1 ends the touch there, while 2 lets the game's
    // routine run after it.
    int answer = 0;
};

// Answers 7 only when the event's size word is right, so a 7 coming out of the ctrl's think shows
// both that the handler ran and that it was given a whole event.
int OXEL_CALL HearThink(const CtrlThinkEvent* event, void* user) {
    auto* heard = static_cast<Heard*>(user);
    ++heard->thinks;
    if (heard->lift != nullptr) heard->travelled = heard->lift->travelled;
    return event->size == sizeof(CtrlThinkEvent) ? 7 : 0;
}

// The event is copied, so the test can look at its fields after the call has returned.
int OXEL_CALL HearTouch(const CtrlTouchEvent* event, void* user) {
    auto* heard = static_cast<Heard*>(user);
    ++heard->touches;
    heard->touch = *event;
    return heard->answer;
}

class CtrlHoldTest : public CtrlsTest {
protected:
    uintptr_t GameThink() const { return Image().Address(Standin::kCtrlThinkAddress); }
    uintptr_t GameTouch() const { return Image().Address(Standin::kCtrlTouchAddress); }
    // One think of the ctrl as the game's frame calls it.
    static int32_t ThinkOnce(GameEntity* entity) {
        // The think is given a frame time to move by, then called through the entity's own
        // pointer. What runs is therefore whatever is installed at that moment, the loader's relay
        // or the game's routine.
        entity->frameTime = 0.1f;
        return reinterpret_cast<Think>(entity->think)(entity);
    }
};

TEST_F(CtrlHoldTest, EachDriverRunsTheGamesThinkTheModsOrBothInThatOrder) {
    LoadLevel();
    const int lift = Find("lift");
    GameEntity* entity = Entity(lift);
    LiftRecord* record = RecordOf<LiftRecord>(lift);
    Heard heard;
    heard.lift = record;
    struct Case {
        int driver;
        bool gameMoves;
        bool modHears;
        int32_t answer;
    };
    // Driver 0 runs the game's think alone and gives its answer, 1. Driver 1 runs the handler
    // alone and gives 7. Driver 2 runs both, and the handler's 7 is the answer. Driver 3 runs
    // neither and gives 0.
    for (const Case& c : {Case{0, true, false, 1}, Case{1, false, true, 7}, Case{2, true, true, 7},
                          Case{3, false, false, 0}}) {
        ASSERT_EQ(C().Drive(mod, lift, c.driver, &HearThink, &heard), 1) << c.driver;
        EXPECT_EQ(C().GetDriver(mod, lift), c.driver);
        // The same Heard serves all four rounds, so the count starts again before each think. The
        // handler is passed with drivers 0 and 3 too, and must stay unheard there.
        heard.thinks = 0;
        const float before = record->travelled;
        EXPECT_EQ(ThinkOnce(entity), c.answer) << c.driver;
        EXPECT_EQ(record->travelled != before, c.gameMoves) << c.driver;
        EXPECT_EQ(heard.thinks, c.modHears ? 1 : 0) << c.driver;
        // The game's think ran before the mod's handler saw the lift.
        if (c.gameMoves && c.modHears) EXPECT_EQ(heard.travelled, record->travelled);
    }
    // The ctrl is still held, with driver 3, so the relay is in place of the game's think until
    // HandBack puts that back. A mod handing back its own ctrl adds nothing to its releases.
    EXPECT_NE(entity->think, GameThink());
    ASSERT_EQ(C().HandBack(mod, lift), 1);
    EXPECT_EQ(entity->think, GameThink());
    EXPECT_EQ(C().GetDriver(mod, lift), 0);
    EXPECT_TRUE(mod->releases.empty());
}

TEST_F(CtrlHoldTest, OneModAtATimeHoldsACtrl) {
    LoadLevel();
    const int door = C().FindByTag(mod, "red_door");
    const int ladder = Find("ladder");
    Heard heard;
    // Drivers 3 and 0 call no handler, so a null one is accepted for them. Going back to driver 0
    // does not let go of the door: the other mod is still refused below.
    ASSERT_EQ(C().Drive(mod, door, 3, nullptr, nullptr), 1);
    ASSERT_EQ(C().Drive(mod, door, 0, nullptr, nullptr), 1);
    const std::string d = std::to_string(door);
    struct Case {
        const char* what;
        std::function<int()> call;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"driver 4", [&] { return C().Drive(mod, door, 4, &HearThink, &heard); },
         "2 4 is not one of the four drivers"},
        {"no handler", [&] { return C().Drive(mod, door, 1, nullptr, nullptr); },
         "2 driving it needs a handler to drive with"},
        {"no ctrl", [&] { return C().Drive(mod, 99, 1, &HearThink, &heard); },
         "1 there is no ctrl 99 to drive"},
        {"another's Drive", [&] { return C().Drive(other, door, 2, &HearThink, &heard); },
         "5 another mod is already holding ctrl " + d},
        {"another's OnTouch", [&] { return C().OnTouch(other, door, &HearTouch, &heard); },
         "5 another mod is already holding ctrl " + d},
        {"another's HandBack", [&] { return C().HandBack(other, door); },
         "5 ctrl " + d + " is another mod's to hand back"},
        {"another's Remove", [&] { return C().Remove(other, door); },
         "5 another mod is holding ctrl " + d},
        {"a ladder's touch", [&] { return C().OnTouch(mod, ladder, &HearTouch, &heard); },
         "5 ctrl " + std::to_string(ladder) + " is not one anything can touch"},
        {"no ctrl to touch", [&] { return C().OnTouch(mod, 99, &HearTouch, &heard); },
         "1 there is no ctrl 99 to be told about"},
    };
    for (const Case& c : cases) {
        // The error is kept with the mod that made the call. The cases made by the other mod are
        // exactly those whose message contains "another", so the expected text tells whose error
        // to read. A new case has to keep to that.
        ModHandle* caller = c.error.find("another") != std::string::npos ? other : mod;
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(Error(caller), c.error) << c.what;
    }
    // Handing back what is not held, or no ctrl, is no error.
    EXPECT_EQ(C().HandBack(other, ladder), 1);
    EXPECT_EQ(C().HandBack(other, 99), 1);
    EXPECT_EQ(other->lastErrorCode, 0);
    // The holder's unload lets the other mod take it.
    Unload(mod);
    // The unload has put the game's own think back before the other mod's Drive, which now
    // succeeds.
    EXPECT_EQ(Entity(door)->think, GameThink());
    EXPECT_EQ(C().Drive(other, door, 2, &HearThink, &heard), 1);
}

TEST_F(CtrlHoldTest, ATouchHandlerAnswering1EndsTheTouchBeforeTheGamesRoutine) {
    LoadLevel();
    const int door = C().FindByTag(mod, "red_door");
    GameEntity* entity = Entity(door);
    // The player is the first entity of the level, which is why the toucher's index is expected to
    // be 0.
    GameEntity* player = Standin::Level::Entities(Image()).front();
    DoorRecord* record = RecordOf<DoorRecord>(door);
    Heard heard;
    heard.answer = 1;
    ASSERT_EQ(C().OnTouch(mod, door, &HearTouch, &heard), 1);
    // Called through the entity's pointer, as the relay sits there. The 9 is an arbitrary third
    // argument that must reach the handler unchanged.
    reinterpret_cast<Touch>(entity->touch)(entity, player, 9);
    EXPECT_EQ(heard.touches, 1);
    // State 0 means the door did not start to open, so the game's routine was not reached. The
    // same touch answered with 2 brings it to 1 further down.
    EXPECT_EQ(record->state, 0);
    EXPECT_EQ(heard.touch.index, door);
    EXPECT_STREQ(heard.touch.name, "door_red");
    EXPECT_EQ(heard.touch.byPlayer, 1);
    EXPECT_EQ(heard.touch.toucherType, 1);
    EXPECT_STREQ(heard.touch.toucherName, "player");
    EXPECT_EQ(heard.touch.toucherIndex, 0);
    EXPECT_EQ(heard.touch.third, 9);

    // Any other answer lets the game's touch run: the player opens the door.
    heard.answer = 2;
    reinterpret_cast<Touch>(entity->touch)(entity, player, 0);
    EXPECT_EQ(record->state, 1);

    // A toucher that is not an entity is told as nobody.
    uint8_t nothing[16] = {};
    // Sixteen zero bytes that are in no list of the level. The handler is still called, with index
    // -1, an empty name and byPlayer 0.
    reinterpret_cast<Touch>(entity->touch)(entity, reinterpret_cast<GameEntity*>(nothing), 0);
    EXPECT_EQ(heard.touch.toucherIndex, 0 - 1);
    EXPECT_STREQ(heard.touch.toucherName, "");
    EXPECT_EQ(heard.touch.byPlayer, 0);
}

TEST_F(CtrlHoldTest, TheRelaysGoBackInWhereTheGameWroteItsOwnAndOutAtShutdown) {
    LoadLevel();
    const int lift = Find("lift");
    GameEntity* entity = Entity(lift);
    Heard heard;
    ASSERT_EQ(C().Drive(mod, lift, 1, &HearThink, &heard), 1);
    // Kept to compare with later: after the game's address is written over it, the same relay has
    // to be back within two frames, and the handler has to have been called.
    const uintptr_t relay = entity->think;
    entity->think = GameThink();
    Frames(2);
    EXPECT_EQ(entity->think, relay);
    EXPECT_GT(heard.thinks, 0);
    Shutdown::Run();
    // Shutdown takes the relays out. The touch is 0 because the lift has no touch routine of its
    // own, so there is nothing to put back but an empty pointer.
    EXPECT_EQ(entity->think, GameThink());
    EXPECT_EQ(entity->touch, 0u);
    // Starts the loader again, so that what runs after this test does not find it shut down.
    ASSERT_TRUE(Boot::Run());
}

}  // namespace
