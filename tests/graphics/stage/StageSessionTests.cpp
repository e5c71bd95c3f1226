// The stage through the real loader library and real archives: a mod loaded before the
// launcher takes the game's data read and the draw half, the game reads its data before it
// registers its menus, and a mod loaded on the loading screen finds both taken. After
// shutdown the game state's function table holds the game's routines again.
#include <utility>

#include "standin/stage/GameStateRoutines.h"
#include "modhost/ModHostSession.h"
#include "standin/stage/SceneRoutines.h"

namespace {

class StageSession : public ModHostSession {};

TEST_F(StageSession, OnlyAModLoadedBeforeTheLauncherTakesTheDataReadAndItsDrawIsExclusive) {
    Install({"stage_reader", "stage_rival"});
    ASSERT_TRUE(starter.Boot());
    EXPECT_TRUE(Logged("[INFO ] [stage_reader] took the data read: 1, the draw: 1"));

    // The game reads its data once, before its first frame: the mod's read answers for it,
    // after the game's preparation and the scene's reset, and runs the game's own inside.
    EXPECT_EQ(Standin::GameState::ReadData(), 5);
    EXPECT_EQ(Standin::GameState::Seen().dataReads, 1u);
    EXPECT_EQ(Standin::Scene::Seen().prepares, 1u);
    EXPECT_EQ(Standin::Scene::Seen().resets, 1u);
    EXPECT_EQ(Standin::Scene::Seen().resetScene, image.At<void>(Standin::kSceneAddress));
    EXPECT_TRUE(Logged("[INFO ] [stage_reader] read the data in the game's place; the game's "
                       "own read answered 1"));

    Standin::LoadingScreen::Show(image);
    RegisterMenus();
    Standin::LoadingScreen::Hide(image);
    EXPECT_TRUE(Logged("[INFO ] [stage_rival] data read: 0 (the game read its data before this "
                       "mod was loaded - only a mod loaded before the launcher can take that "
                       "step)"));
    EXPECT_TRUE(Logged("[INFO ] [stage_rival] draw: 0 ('stage_reader' already holds that half "
                       "of the frame); the game's draw from outside: 0"));

    // The holder's draw runs the game's own from inside; the game's update is the game's.
    const uint32_t draws = Standin::GameState::Seen().draws;
    for (int frame = 0; frame < 3; ++frame) {
        Tick();
        Standin::GameState::Draw();
    }
    EXPECT_EQ(Standin::GameState::Seen().draws, draws + 3);
    EXPECT_EQ(Standin::GameState::Seen().lastUpdateResult, Standin::GameState::kUpdateResult);

    ShutDown();
    EXPECT_TRUE(Logged("[INFO ] [stage_reader] goodbye"));
    void** table = Standin::GameState::Table(image);
    for (const auto& [slot, routine] :
         {std::pair{Standin::kGameStateDataReadSlot, Standin::kGameStateDataReadAddress},
          std::pair{Standin::kGameStateDrawSlot, Standin::kGameStateDrawAddress},
          std::pair{Standin::kGameStateUpdateSlot, Standin::kGameStateUpdateAddress},
          std::pair{Standin::kGameStateThirdSlot, Standin::kGameStateThirdAddress}}) {
        EXPECT_EQ(table[slot / 4], reinterpret_cast<void*>(image.Address(routine))) << slot;
    }
    // The game's own routines answer again.
    EXPECT_EQ(Standin::GameState::ReadData(), Standin::GameState::kDataReadResult);
}

TEST_F(StageSession, AModLoadedOnTheLoadingScreenFindsTheDataReadFreeOnlyBeforeTheRead) {
    Install({"stage_rival"});
    ASSERT_TRUE(starter.Boot());
    EXPECT_EQ(Standin::GameState::ReadData(), Standin::GameState::kDataReadResult);
    Standin::LoadingScreen::Show(image);
    RegisterMenus();
    EXPECT_TRUE(Logged("[INFO ] [stage_rival] draw: 1 (); the game's draw from outside: 0"));
    EXPECT_TRUE(Logged("[INFO ] [stage_rival] data read: 0 (the game read its data before this "
                       "mod was loaded - only a mod loaded before the launcher can take that "
                       "step)"));
}

}  // namespace
