// The take-overs through the game's own calls: the game's frame calls the player's think and
// kill through his entity, his think runs his state routine and Player_AdjustMove at their
// addresses, so what a mod holds is what the game then runs; and what the unload and the
// shutdown leave in the game's entities and code.
#include <cstring>
#include <vector>

#include "PlayerFixture.h"
#include "core/mods/ReleaseList.h"
#include "world/player/PlayerHolds.h"

namespace {

using Standin::GameEntity;

struct Heard {
    int drives = 0;
    PlayerSnapshot snapshot{};
    int deaths = 0;
    PlayerDeathEvent death{};
    int deathAnswer = 1;
    int states = 0;
    int stateAnswer = 1;
    int moves = 0;
    PlayerMoveEvent move{};
};
Heard g_heard;

void OXEL_CALL Drive(const PlayerSnapshot* snapshot, void*) {
    ++g_heard.drives;
    g_heard.snapshot = *snapshot;
}
int OXEL_CALL Death(const PlayerDeathEvent* death, void*) {
    ++g_heard.deaths;
    g_heard.death = *death;
    return g_heard.deathAnswer;
}
int OXEL_CALL State(const PlayerSnapshot* snapshot, void*) {
    ++g_heard.states;
    g_heard.snapshot = *snapshot;
    return g_heard.stateAnswer;
}
void OXEL_CALL Move(PlayerMoveEvent* move, void*) {
    ++g_heard.moves;
    g_heard.move = *move;
    move->a = -move->a;  // he walks the other way
}

uintptr_t ThinkDetour() { return reinterpret_cast<uintptr_t>(&PlayerHolds::ThinkDetour); }
uintptr_t KillDetour() { return reinterpret_cast<uintptr_t>(&PlayerHolds::KillDetour); }

class PlayerTakes : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        g_heard = Heard{};
        LoadLevel();
        gameThink = Player().think;
        gameKill = Player().kill;
    }

    uintptr_t gameThink = 0;
    uintptr_t gameKill = 0;
};

TEST_F(PlayerTakes, DriversDecideWhatHisThinkDoes) {
    const float x = Player().position[0];
    // Driver 3: he stands still until handed back; GetDriver says 3.
    ASSERT_EQ(P().Drive(mod, OXEL_DRIVE_FREEZE, nullptr, nullptr), 1);
    EXPECT_EQ(Player().think, ThinkDetour());
    EXPECT_EQ(P().GetDriver(mod), 3);
    const uint32_t thinks = Game().thinks;
    Frames(3);
    EXPECT_EQ(Player().position[0], x);
    EXPECT_EQ(Game().thinks, thinks);

    // The holder takes again: driver 1, the handler instead of the game's think, one entry.
    const size_t entries = mod->releases.size();
    ASSERT_EQ(P().Drive(mod, OXEL_DRIVE_INSTEAD, &Drive, nullptr), 1);
    EXPECT_EQ(mod->releases.size(), entries);
    Frames(2);
    EXPECT_EQ(g_heard.drives, 2);
    EXPECT_EQ(g_heard.snapshot.size, 52u);
    EXPECT_EQ(g_heard.snapshot.position[0], x);
    EXPECT_EQ(Game().thinks, thinks);

    // Driver 2: the game's think, then the handler.
    ASSERT_EQ(P().Drive(mod, OXEL_DRIVE_AFTER, &Drive, nullptr), 1);
    Frames(1);
    EXPECT_EQ(Game().thinks, thinks + 1);
    EXPECT_EQ(g_heard.drives, 3);
    EXPECT_GT(g_heard.snapshot.position[0], x) << "the handler saw him after his step";

    // Driver 0: only the game's think, but the hold keeps others out.
    ASSERT_EQ(P().Drive(mod, OXEL_DRIVE_GAME, nullptr, nullptr), 1);
    EXPECT_EQ(P().GetDriver(mod), 0);
    EXPECT_EQ(P().Drive(other, OXEL_DRIVE_FREEZE, nullptr, nullptr), 0);
    EXPECT_EQ(Code(other), 5);
    EXPECT_EQ(Error(other), "another mod is already driving the player");
    EXPECT_EQ(P().HandBack(other), 0);
    EXPECT_EQ(Error(other), "the player is another mod's to hand back");

    ASSERT_EQ(P().HandBack(mod), 1);
    EXPECT_EQ(Player().think, gameThink);
    EXPECT_EQ(mod->releases.size(), entries - 1) << "its entry went with it";
    EXPECT_EQ(P().Drive(other, OXEL_DRIVE_FREEZE, nullptr, nullptr), 1);
    ASSERT_EQ(P().HandBack(other), 1);
}

TEST_F(PlayerTakes, TheReleaseIdEndsTheHoldAndALaterTakeKeepsItsOwn) {
    ASSERT_EQ(P().Drive(mod, OXEL_DRIVE_FREEZE, nullptr, nullptr), 1);
    ASSERT_EQ(mod->releases.size(), 1u);
    const uint32_t first = mod->releases[0].id;
    P().Release(mod, first);
    EXPECT_EQ(Player().think, gameThink);
    EXPECT_EQ(P().GetDriver(mod), 0);
    EXPECT_EQ(PlayerHolds::DriverHold().Holder(), nullptr);
    // An entry of an earlier take that a mod kept calling ends nothing of a later one.
    ASSERT_EQ(P().Drive(mod, OXEL_DRIVE_FREEZE, nullptr, nullptr), 1);
    PlayerHolds::ReleaseDriverEntry(1);
    EXPECT_EQ(P().GetDriver(mod), 3);
}

TEST_F(PlayerTakes, TheGamesNewThinkIsTakenOverAgainNextFrame) {
    ASSERT_EQ(P().Drive(mod, OXEL_DRIVE_AFTER, &Drive, nullptr), 1);
    // The game puts another think in; the next frame the detour is back and runs it.
    const uintptr_t ladder = Image().Address(Standin::kPlayerLadderAddress);
    Player().think = ladder;
    Frames(1);
    EXPECT_EQ(Player().think, ThinkDetour());
    const uint32_t ladders = Game().states[1];
    Frames(1);
    EXPECT_EQ(Game().states[1], ladders + 1) << "the game's new think ran under the detour";
    ASSERT_EQ(P().HandBack(mod), 1);
    EXPECT_EQ(Player().think, ladder);

    // A new level's player is driven too.
    ASSERT_EQ(P().Drive(mod, OXEL_DRIVE_FREEZE, nullptr, nullptr), 1);
    Standin::Level::Free(Image());
    LoadLevel();
    EXPECT_EQ(Player().think, gameThink);
    Frames(1);
    EXPECT_EQ(Player().think, ThinkDetour());
}

TEST_F(PlayerTakes, ADeathHandlerIsAskedOnlyWhenHisKillRoutineRuns) {
    ASSERT_EQ(P().StandInFrontOfDeath(mod, &Death, nullptr), 1);
    EXPECT_EQ(Player().kill, KillDetour());
    EXPECT_EQ(P().StandInFrontOfDeath(other, &Death, nullptr), 0);
    EXPECT_EQ(Error(other), "another mod is already standing in front of it");

    // Kill sets bits only: nobody is asked.
    ASSERT_EQ(P().Kill(mod, 1), 1);
    EXPECT_EQ(g_heard.deaths, 0);
    ASSERT_EQ(P().Revive(mod), 1);

    // Burn goes through his kill routine: the handler's non-zero answer keeps the game's out.
    const int32_t lives = Lives();
    const uint32_t kills = Game().kills;
    ASSERT_EQ(P().Burn(mod), 1);
    EXPECT_EQ(g_heard.deaths, 1);
    EXPECT_EQ(g_heard.death.size, 24u);
    EXPECT_EQ(g_heard.death.argument, 0);
    EXPECT_EQ(g_heard.death.lives, lives);
    EXPECT_EQ(g_heard.death.position[0], Player().position[0]);
    EXPECT_EQ(Game().kills, kills);
    EXPECT_EQ(Lives(), lives);

    // The game's own call (a monster's touch, argument 1); a zero answer lets the death be.
    ASSERT_EQ(P().Revive(mod), 1);
    g_heard.deathAnswer = 0;
    reinterpret_cast<Standin::EntityKill>(Player().kill)(&Player(), 1);
    EXPECT_EQ(g_heard.deaths, 2);
    EXPECT_EQ(g_heard.death.argument, 1);
    EXPECT_EQ(Game().kills, kills + 1);
    EXPECT_EQ(Lives(), lives - 1);

    EXPECT_EQ(P().GiveBackDeath(other), 0);
    EXPECT_EQ(Error(other), "that death is another mod's to give back");
    ASSERT_EQ(P().GiveBackDeath(mod), 1);
    EXPECT_EQ(Player().kill, gameKill);
}

TEST_F(PlayerTakes, AStateHandlerStandsInForTheGamesStateRoutine) {
    ASSERT_EQ(P().StandInForState(mod, OXEL_STATE_ON_FOOT, &State, nullptr), 1);
    EXPECT_EQ(P().StandInForState(other, OXEL_STATE_ON_FOOT, &State, nullptr), 0);
    EXPECT_EQ(Code(other), 5);
    EXPECT_EQ(Error(other), "another mod already stands in for that state");
    EXPECT_EQ(P().StandInForState(other, OXEL_STATE_LADDER, &State, nullptr), 1);

    const float x = Player().position[0];
    const uint32_t onFoot = Game().states[0];
    Frames(2);
    EXPECT_EQ(g_heard.states, 2);
    EXPECT_EQ(Game().states[0], onFoot) << "the game's routine did not run";
    EXPECT_EQ(Player().position[0], x);
    EXPECT_EQ(g_heard.snapshot.moveState, 0);

    // A zero answer lets the game's routine run through its trampoline.
    g_heard.stateAnswer = 0;
    Frames(1);
    EXPECT_EQ(Game().states[0], onFoot + 1);
    EXPECT_GT(Player().position[0], x);

    // The ladder's routine takes one argument: the other mod's handler hears it.
    Player().moveState = 1;
    Frames(1);
    EXPECT_EQ(g_heard.states, 4);
    EXPECT_EQ(g_heard.snapshot.moveState, 1);

    EXPECT_EQ(P().GiveBackState(other, OXEL_STATE_ON_FOOT), 0);
    EXPECT_EQ(Error(other), "that state is another mod's to give back");
    ASSERT_EQ(P().GiveBackState(mod, OXEL_STATE_ON_FOOT), 1);
    ASSERT_EQ(P().StandInForState(other, OXEL_STATE_ON_FOOT, &State, nullptr), 1);
}

TEST_F(PlayerTakes, OneChangedStatePrologueLeavesNoneOfTheFourHooked) {
    const uint32_t chain = Standin::kPlayerChainAddress;
    const std::vector<uint8_t> before = OpeningNow(chain);
    const size_t lines = LinesFrom().size();
    const uint8_t nop = 0x90;
    Patch(chain, &nop, 1);
    EXPECT_EQ(P().StandInForState(mod, OXEL_STATE_LADDER, &State, nullptr), 0);
    EXPECT_EQ(Code(mod), 3);
    EXPECT_EQ(Error(mod), "the state handlers could not be stood in front of");
    const std::vector<std::string> logged = LinesFrom(lines);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("[ERROR] Player_Updatechain does not open as expected (", 0), 0u)
        << logged[0];
    for (uint32_t address : {Standin::kPlayerOnFootAddress, Standin::kPlayerLadderAddress,
                             Standin::kPlayerPipeAddress}) {
        EXPECT_EQ(OpeningNow(address), GameOpening(address));
    }

    // The routine is mended, but the first outcome stands: no retry, no second line.
    Patch(chain, before.data(), before.size());
    EXPECT_EQ(P().StandInForState(mod, OXEL_STATE_PIPE, &State, nullptr), 0);
    EXPECT_EQ(Code(mod), 3);
    EXPECT_EQ(LinesFrom(lines).size(), 1u);
    EXPECT_EQ(OpeningNow(Standin::kPlayerOnFootAddress),
              GameOpening(Standin::kPlayerOnFootAddress));
}

TEST_F(PlayerTakes, TheMoveHandlerChangesWhatTheGameIsToldToDo) {
    ASSERT_EQ(P().SetMoveHandler(mod, &Move, nullptr), 1);
    EXPECT_EQ(P().SetMoveHandler(other, &Move, nullptr), 0);
    EXPECT_EQ(Code(other), 5);
    EXPECT_EQ(Error(other), "another mod already has what he is told to do");
    EXPECT_EQ(P().ClearMoveHandler(other), 1) << "not its to clear, and no failure";

    const float x = Player().position[0];
    Frames(2);
    EXPECT_EQ(g_heard.moves, 2);
    EXPECT_EQ(g_heard.move.size, 12u);
    EXPECT_EQ(g_heard.move.a, 1) << "the walk heads right";
    EXPECT_EQ(Game().adjusted[0], -1) << "the game's routine got the handler's values";
    EXPECT_LT(Player().position[0], x);

    ASSERT_EQ(P().ClearMoveHandler(mod), 1);
    Frames(1);
    EXPECT_EQ(g_heard.moves, 2);
    EXPECT_EQ(P().SetMoveHandler(other, &Move, nullptr), 1);
}

TEST_F(PlayerTakes, AnUnloadPutsBackWhatTheModHeld) {
    ASSERT_EQ(P().Drive(mod, OXEL_DRIVE_FREEZE, nullptr, nullptr), 1);
    ASSERT_EQ(P().StandInFrontOfDeath(mod, &Death, nullptr), 1);
    ASSERT_EQ(P().StandInForState(mod, OXEL_STATE_ON_FOOT, &State, nullptr), 1);
    ASSERT_EQ(P().SetMoveHandler(mod, &Move, nullptr), 1);
    PlayerCapability::DropMod(*mod);
    EXPECT_EQ(Player().think, gameThink);
    EXPECT_EQ(Player().kill, gameKill);
    EXPECT_EQ(P().GetDriver(other), 0);
    const uint32_t onFoot = Game().states[0];
    Frames(1);
    EXPECT_EQ(g_heard.states, 0);
    EXPECT_EQ(g_heard.moves, 0);
    EXPECT_EQ(Game().states[0], onFoot + 1);
    // Its entries then find nothing to do; a second drop neither.
    ReleaseList::ReleaseAll(mod->releases);
    PlayerCapability::DropMod(*mod);
    EXPECT_EQ(Player().think, gameThink);
    for (int state = 0; state < 4; ++state) {
        EXPECT_EQ(P().StandInForState(other, state, &State, nullptr), 1) << state;
    }
}

// The shutdown leaves no routine of the loader's in any entity of the level, even where the
// game copied one about after a level was loaded again, and the game's code opens with its
// own bytes.
TEST_F(PlayerTakes, TheShutdownLeavesNoDetourInAnyEntity) {
    ASSERT_EQ(P().Drive(mod, OXEL_DRIVE_AFTER, &Drive, nullptr), 1);
    ASSERT_EQ(P().StandInFrontOfDeath(mod, &Death, nullptr), 1);
    ASSERT_EQ(P().StandInForState(mod, OXEL_STATE_CHAIN, &State, nullptr), 1);
    ASSERT_EQ(P().SetMoveHandler(mod, &Move, nullptr), 1);
    Standin::Level::Free(Image());
    LoadLevel();
    Frames(2);
    ASSERT_EQ(Player().think, ThinkDetour());
    ASSERT_EQ(Player().kill, KillDetour());
    // The game makes a double of its player, routines and all.
    const std::vector<GameEntity*> entities = Standin::Level::Entities(Image());
    ASSERT_GE(entities.size(), 2u);
    GameEntity* twin = entities.back();
    twin->think = Player().think;
    twin->kill = Player().kill;

    Shutdown::Run();
    for (GameEntity* entity : Standin::Level::Entities(Image())) {
        EXPECT_EQ(entity->think == ThinkDetour() || entity->kill == KillDetour(), false)
            << entity->name;
    }
    EXPECT_EQ(Player().think, gameThink);
    EXPECT_EQ(twin->think, gameThink);
    EXPECT_EQ(twin->kill, gameKill);
    for (uint32_t address : {Standin::kPlayerOnFootAddress, Standin::kPlayerChainAddress,
                             Standin::kPlayerAdjustMoveAddress}) {
        EXPECT_EQ(OpeningNow(address), GameOpening(address));
    }
    // The game goes on without the loader.
    Frames(1);
    ASSERT_TRUE(Boot::Run());  // for the fixture's own shutdown
}

}  // namespace
