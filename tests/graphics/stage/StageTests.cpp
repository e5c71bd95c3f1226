// The stage table called the way a mod calls it, with the loader inside this program over the
// stand-in's game state: the game runs its update in each Game_FrameTick and its draw and third
// routine through the game state's function table, so the loader's slots are reached as the
// game reaches them. The game's data read is left to the session tests: it happens once a
// process.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/mods/ModHandle.h"
#include "graphics/shared/DrawNesting.h"
#include "graphics/stage/StageCapability.h"
#include "graphics/stage/StageClaims.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "screens/input/InputCapability.h"
#include "standin/stage/FrameTime.h"
#include "standin/input/Keyboard.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/game/GameRenderer.h"
#include "standin/render/Renderer2D.h"
#include "standin/stage/GameStateRoutines.h"
#include "standin/stage/SceneRoutines.h"

namespace {

using namespace Standin;
namespace Seen = Standin::GameState;

// What a mod's routines saw, handed to them as their user word.
struct ModSide {
    // Has to stay the first field: tests write ModSide side{mod} to set it. Those that leave it
    // null only take and give back halves and never run a frame.
    ModHandle* handle = nullptr;
    int32_t answer = 0;                  // what its update and step routines answer
    float gameValue = 0.0f;              // handed to RunGameUpdate from inside
    bool runGame = false;                // whether its routine runs the game's own
    // Counts the runs of whichever routines were given this object, so a test that passes one
    // object for two halves sees their sum.
    uint32_t calls = 0;
    float lastValue = 0.0f;
    // Starts at -1 because 0 is what the RunGame functions answer when they do nothing.
    int32_t gameResult = -1;             // what RunGame answered inside
    uint32_t nesting = 0;                // the draw nesting counter inside the draw
    // The game's draw count on entry to ModDraw, before it can run the game's draw itself.
    uint32_t gameDrawsBefore = 0;
    // The -1 tells an update that never ran from one that read the key.
    int keyDown = -1;                    // key 65 as its update saw it
};

// Records what it was given before it runs the game's update. That one gets gameValue and not the
// value passed in, so a test can tell which of the two reached the game. The returned answer is
// what the game's tick receives.
__attribute__((cdecl)) int ModUpdate(float value, void* user) {
    auto* side = static_cast<ModSide*>(user);
    ++side->calls;
    side->lastValue = value;
    side->keyDown = InputCapability::IsDown(side->handle, 65);
    if (side->runGame) side->gameResult = StageCapability::RunGameUpdate(side->handle, side->gameValue);
    return side->answer;
}

// Takes the nesting depth and the game's draw count before the optional RunGameDraw, since that
// call changes the count.
__attribute__((cdecl)) void ModDraw(void* user) {
    auto* side = static_cast<ModSide*>(user);
    ++side->calls;
    side->nesting = DrawNesting::Depth();
    side->gameDrawsBefore = Seen::Seen().draws;
    if (side->runGame) side->gameResult = StageCapability::RunGameDraw(side->handle);
}

// Serves both the third routine and the data read, which take the same kind of function. With
// runGame set it asks for the game's third routine, so that flag is of use for that half alone.
__attribute__((cdecl)) int ModStep(void* user) {
    auto* side = static_cast<ModSide*>(user);
    ++side->calls;
    if (side->runGame) side->gameResult = StageCapability::RunGameThird(side->handle);
    return side->answer;
}

// Boots the loader for each test and gives it two mods, so that one can hold what the other asks
// for. There is no renderer until a test calls AttachRenderer, and game stays null until then.
// RunFrame reaches the game's update, PlayFrame its draw and third routine.
class StageTest : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        Direct3D::Reset();
        mod = ModHandle::New();
        mod->id = "stage";
        other = ModHandle::New();
        other->id = "other";
        // A failure here keeps the test body from running, but TearDown still runs, which is why
        // it checks game for null.
        ASSERT_TRUE(Boot::Run());
    }
    void TearDown() override {
        // The renderer is detached before its device is released, so the game's image is not left
        // pointing at a released device. Tests that shut the loader down themselves boot it again
        // before they end, so the Shutdown below has a running loader to stop.
        if (game != nullptr) {
            Renderer::Detach(Image());
            game->ReleaseDevice();
            game->ReleaseDirect3D();
        }
        ModHandle::Delete(mod);
        ModHandle::Delete(other);
        Shutdown::Run();
        Direct3D::Reset();
    }

    // The game's renderer with a device and a back buffer of that size.
    void AttachRenderer(int32_t width = 640, int32_t height = 480) {
        // A failed ASSERT leaves this helper and not the test that called it. The renderer is then
        // not attached.
        game = std::make_unique<GameRenderer>(Direct3D::Create());
        ASSERT_EQ(game->CreateDevice(), D3d8Interface::kOk);
        Renderer::Attach(Image(), game->Device(), width, height);
    }
    // Needs AttachRenderer first, as it goes through game.
    Direct3D::DeviceRecord& Device() const { return *Direct3D::Device(game->Device()); }

    // The slot constants are byte offsets into this table of 4 byte pointers, so users divide them
    // by 4 to get an index.
    static void** Slots() { return GameState::Table(Image()); }
    static void* GameRoutine(uint32_t address) {
        return reinterpret_cast<void*>(Image().Address(address));
    }
    static std::string ErrorText(ModHandle* handle) { return handle->lastErrorText; }

    ModHandle* mod = nullptr;
    ModHandle* other = nullptr;
    std::unique_ptr<GameRenderer> game;
};

TEST_F(StageTest, InstallPutsTheLoadersRoutinesInTheFourSlotsOfTheReadOnlyTable) {
    // The size doubles as the sign that the interface is there: it is 76 once installed and 0
    // after shutdown or a refused install.
    EXPECT_EQ(StageCapability::Table().size, 76u);
    EXPECT_EQ(StageCapability::Table().DrawLoadingFrame, &StageCapability::DrawLoadingFrame);
    const struct {
        uint32_t slot;
        uint32_t game;
    } slots[] = {{kGameStateDataReadSlot, kGameStateDataReadAddress},
                 {kGameStateDrawSlot, kGameStateDrawAddress},
                 {kGameStateUpdateSlot, kGameStateUpdateAddress},
                 {kGameStateThirdSlot, kGameStateThirdAddress}};
    for (const auto& slot : slots) {
        EXPECT_NE(Slots()[slot.slot / 4], GameRoutine(slot.game)) << slot.slot;
    }
    // The table lies on a read-only page. Install has to lift the protection to write its slots
    // and must put it back afterwards.
    Platform::MemoryRegion region{};
    ASSERT_TRUE(Platform::QueryRegion(Slots(), region));
    EXPECT_EQ(region.protection, Platform::Protection::kReadOnly) << "its protection is back";
    const std::vector<std::string> lines = LinesFrom();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[INFO ] Stage interface installed"),
              lines.end());

    // Shutdown puts the game's routines back.
    Shutdown::Run();
    for (const auto& slot : slots) EXPECT_EQ(Slots()[slot.slot / 4], GameRoutine(slot.game));
    EXPECT_EQ(StageCapability::Table().size, 0u);
    // Leaves the loader running again for TearDown.
    ASSERT_TRUE(Boot::Run());
}

TEST_F(StageTest, WithNoHolderTheGamesOwnRoutinesRun) {
    AttachRenderer();
    // A copy, because the ledger behind Seen() goes on counting. The checks compare differences
    // and so do not depend on where the counts started.
    const GameState::Ledger before = Seen::Seen();
    SetFrameTime(Image(), 0.25f);
    RunFrame();
    EXPECT_EQ(Seen::Seen().updates, before.updates + 1);
    EXPECT_EQ(Seen::Seen().lastUpdateTime, 0.25f);
    EXPECT_EQ(Seen::Seen().lastUpdateResult, GameState::kUpdateResult);
    ASSERT_EQ(game->PlayFrame(Image()), GameRenderer::Frame::Drawn);
    EXPECT_EQ(Seen::Seen().draws, before.draws + 1);
    EXPECT_EQ(Seen::Seen().thirds, before.thirds + 1);
    EXPECT_EQ(DrawNesting::Depth(), 0u);
}

TEST_F(StageTest, EachHalfIsHeldByOneModAtATime) {
    ModSide side;
    // The lambdas give four functions with different routine types one shape, so a single loop can
    // test them. They capture nothing, which is what lets them turn into plain function pointers.
    // The flags are single bits that can be joined in one mask.
    const struct {
        const char* what;
        uint32_t flag;
        int (*take)(ModHandle*, void*);
        int (*takeNull)(ModHandle*);
    } halves[] = {
        {"update", 1,
         [](ModHandle* h, void* user) { return StageCapability::TakeUpdate(h, &ModUpdate, user); },
         [](ModHandle* h) { return StageCapability::TakeUpdate(h, nullptr, nullptr); }},
        {"draw", 2, [](ModHandle* h, void* user) { return StageCapability::TakeDraw(h, &ModDraw, user); },
         [](ModHandle* h) { return StageCapability::TakeDraw(h, nullptr, nullptr); }},
        {"third", 4, [](ModHandle* h, void* user) { return StageCapability::TakeThird(h, &ModStep, user); },
         [](ModHandle* h) { return StageCapability::TakeThird(h, nullptr, nullptr); }},
        {"data read", 8,
         [](ModHandle* h, void* user) { return StageCapability::TakeDataRead(h, &ModStep, user); },
         [](ModHandle* h) { return StageCapability::TakeDataRead(h, nullptr, nullptr); }},
    };
    for (const auto& half : halves) {
        // A null routine is refused before anything is claimed, so the half still reads as free to
        // the other mod.
        EXPECT_EQ(half.takeNull(mod), 0) << half.what;
        EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_BAD_ARGUMENT) << half.what;
        EXPECT_EQ(ErrorText(mod), "taking the stage wants something to run") << half.what;
        EXPECT_EQ(StageCapability::IsTaken(other, half.flag), 0) << half.what;

        EXPECT_EQ(half.take(mod, &side), 1) << half.what;
        EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_NONE) << half.what;
        EXPECT_EQ(StageCapability::IsTaken(other, half.flag), 1) << half.what;
        // The refusal names the holder by its mod id, here 'stage' from SetUp.
        EXPECT_EQ(half.take(other, &side), 0) << half.what;
        EXPECT_EQ(other->lastErrorCode, OXEL_ERROR_REFUSED) << half.what;
        EXPECT_EQ(ErrorText(other), "'stage' already holds that half of the frame") << half.what;
        // Its holder may take it again, and another may once it is given back.
        EXPECT_EQ(half.take(mod, &side), 1) << half.what;
        EXPECT_EQ(StageCapability::GiveBack(mod, half.flag), 1);
        EXPECT_EQ(half.take(other, &side), 1) << half.what;
    }
    // Each turn of the loop ended with the other mod as holder, and the question is asked by the
    // mod that holds nothing: IsTaken tells whether somebody has a half, not whether the caller
    // does.
    EXPECT_EQ(StageCapability::IsTaken(mod, 15), 1);
    EXPECT_EQ(StageCapability::TakeDraw(reinterpret_cast<ModHandle*>(&side), &ModDraw, nullptr), 0)
        << "no OXEL tag";
}

TEST_F(StageTest, GiveBackFreesOnlyTheCallersHalves) {
    ModSide side;
    ASSERT_EQ(StageCapability::TakeUpdate(mod, &ModUpdate, &side), 1);
    ASSERT_EQ(StageCapability::TakeThird(mod, &ModStep, &side), 1);
    ASSERT_EQ(StageCapability::TakeDraw(other, &ModDraw, &side), 1);
    // The mask 15 names all four halves, but this mod holds only the draw. That one is freed, and
    // the update and third routine of the first mod stay taken.
    EXPECT_EQ(StageCapability::GiveBack(other, 15), 1);
    EXPECT_EQ(StageCapability::IsTaken(mod, 2), 0);
    EXPECT_EQ(StageCapability::IsTaken(mod, 1), 1);
    EXPECT_EQ(StageCapability::IsTaken(mod, 4), 1);
    EXPECT_EQ(StageCapability::GiveBack(mod, 1), 1);
    EXPECT_EQ(StageCapability::IsTaken(mod, 1), 0);
    // With several bits in the mask one held half is enough for a yes: 4 is taken and 8 is not.
    EXPECT_EQ(StageCapability::IsTaken(mod, 4 | 8), 1);
}

TEST_F(StageTest, TheHoldersUpdateRunsInsteadAndItsAnswerIsTheGames) {
    ModSide side{mod};
    // An answer of 0 must reach the game's tick as it is and not be treated as a missing answer.
    side.answer = 0;
    ASSERT_EQ(StageCapability::TakeUpdate(mod, &ModUpdate, &side), 1);
    const uint32_t gameUpdates = Seen::Seen().updates;
    SetFrameTime(Image(), 0.5f);
    RunFrame();
    EXPECT_EQ(side.calls, 1u);
    EXPECT_EQ(side.lastValue, 0.5f);
    EXPECT_EQ(Seen::Seen().lastUpdateResult, 0) << "the game's tick got the mod's 0";
    EXPECT_EQ(Seen::Seen().updates, gameUpdates) << "the game's own update did not run";

    // From inside, the game's own update runs with the value the mod gives it.
    side.runGame = true;
    // The frame time is still 0.5, so a last update time of 2.5 can only have come from the mod.
    // The answer 7 likewise shows that the mod's own result goes to the tick even when the game's
    // update ran inside.
    side.gameValue = 2.5f;
    side.answer = 7;
    RunFrame();
    EXPECT_EQ(side.gameResult, GameState::kUpdateResult);
    EXPECT_EQ(Seen::Seen().updates, gameUpdates + 1);
    EXPECT_EQ(Seen::Seen().lastUpdateTime, 2.5f);
    EXPECT_EQ(Seen::Seen().lastUpdateResult, 7);

    // Outside the takeover it does nothing.
    EXPECT_EQ(StageCapability::RunGameUpdate(mod, 1.0f), 0);
    EXPECT_EQ(StageCapability::RunGameDraw(mod), 0);
    EXPECT_EQ(StageCapability::RunGameThird(mod), 0);
    EXPECT_EQ(StageCapability::RunGameDataRead(mod), 0);
    // The mod still holds the update here. Holding it is not enough: the game's update can be run
    // only while the holder's routine is being called, so the count stays at the one run from the
    // second frame.
    EXPECT_EQ(Seen::Seen().updates, gameUpdates + 1);
}

TEST_F(StageTest, TheKeysAreReadForTheHoldersUpdateAsTheGamesOwnUpdateWouldHaveThem) {
    // The game leaves its key states to be written for it; a mod holds A for the player.
    uint8_t& mode = Keyboard::Byte(Image(), kKeyboardModeOffset);
    mode = 1;
    *Image().At<uint8_t>(kConsoleOpenAddress) = 0;
    ModSide side{mod};
    ASSERT_EQ(StageCapability::TakeUpdate(mod, &ModUpdate, &side), 1);
    // The key is held by the mod that does not have the update, so the holder's routine has to see
    // the shared key state and not just its own holds.
    ASSERT_EQ(InputCapability::Hold(other, 65, 1, 0), 1);
    RunFrame();
    // The byte belongs to the game's image and not to this test, so it is set back to 0 once the
    // frame is over.
    mode = 0;
    EXPECT_EQ(side.keyDown, 1) << "polled before the mod's update, not only after the tick";
}

TEST_F(StageTest, TheHoldersDrawRunsNestedWithTheScenesStatesAndTheGamesOwnOnRequest) {
    AttachRenderer();
    ModSide side{mod};
    ASSERT_EQ(StageCapability::TakeDraw(mod, &ModDraw, &side), 1);
    const uint32_t gameDraws = Seen::Seen().draws;
    ASSERT_EQ(game->PlayFrame(Image()), GameRenderer::Frame::Drawn);
    EXPECT_EQ(side.calls, 1u);
    // The depth is 1 inside the mod's draw and back at 0 after the frame: what raises it around
    // the routine must lower it again, or later draws would count as nested.
    EXPECT_EQ(side.nesting, 1u);
    EXPECT_EQ(DrawNesting::Depth(), 0u);
    EXPECT_EQ(Renderer::Current(Image())->spriteStates, Scene::kSceneStateWord)
        << "the scene-state word went to the renderer before the mod's draw";
    // Two separate records are checked: the ledger counts runs of the game's draw routine, the
    // device lists the draws that reached it.
    EXPECT_EQ(Seen::Seen().draws, gameDraws);
    EXPECT_EQ(Device().draws.size(), 1u) << "only the scene's triangle";

    side.runGame = true;
    ASSERT_EQ(game->PlayFrame(Image()), GameRenderer::Frame::Drawn);
    // The count on entry is unchanged, so the game's draw had not run ahead of the mod's and the
    // one added below came from the mod's request.
    EXPECT_EQ(side.gameDrawsBefore, gameDraws);
    EXPECT_EQ(Seen::Seen().draws, gameDraws + 1) << "the game's world, drawn from inside";
}

TEST_F(StageTest, TheHoldersThirdRoutineAnswersForTheGames) {
    AttachRenderer();
    ModSide side{mod};
    side.answer = 42;
    ASSERT_EQ(StageCapability::TakeThird(mod, &ModStep, &side), 1);
    const uint32_t gameThirds = Seen::Seen().thirds;
    ASSERT_EQ(game->PlayFrame(Image()), GameRenderer::Frame::Drawn);
    EXPECT_EQ(Seen::Seen().lastThirdResult, 42);
    EXPECT_EQ(Seen::Seen().thirds, gameThirds);
    side.runGame = true;
    ASSERT_EQ(game->PlayFrame(Image()), GameRenderer::Frame::Drawn);
    EXPECT_EQ(side.gameResult, static_cast<int32_t>(gameThirds + 1));
}

TEST_F(StageTest, UnloadingTheHolderGivesTheGameItsDrawFromTheNextFrameOn) {
    AttachRenderer();
    ModSide side{mod};
    ASSERT_EQ(StageCapability::TakeDraw(mod, &ModDraw, &side), 1);
    // One object serves both halves, but PlayFrame does not run the update, so the single call
    // counted below is the draw's.
    ASSERT_EQ(StageCapability::TakeUpdate(mod, &ModUpdate, &side), 1);
    ASSERT_EQ(game->PlayFrame(Image()), GameRenderer::Frame::Drawn);
    ASSERT_EQ(side.calls, 1u);
    // The mod never gives anything back itself; unloading has to free its halves. The handle is
    // still there afterwards, as TearDown deletes it.
    ModHandle::Unload(mod);
    EXPECT_EQ(StageCapability::IsTaken(other, 15), 0);
    const uint32_t gameDraws = Seen::Seen().draws;
    ASSERT_EQ(game->PlayFrame(Image()), GameRenderer::Frame::Drawn);
    RunFrame();
    // PlayFrame and RunFrame have both run by now, so neither the draw nor the update still leads
    // to the unloaded mod's routines.
    EXPECT_EQ(side.calls, 1u);
    EXPECT_EQ(Seen::Seen().draws, gameDraws + 1);
    EXPECT_EQ(Seen::Seen().lastUpdateResult, GameState::kUpdateResult);
}

TEST_F(StageTest, SetCameraRefusesMissingPointsAndABadDepth) {
    const float eye[3] = {0, 0, -10};
    const float at[3] = {0, 0, 0};
    const float up[3] = {0, 1, 0};
    // Equal depths would divide by zero in the projection, which has far - near as its divisor.
    // The NaN case matters because each ordered comparison with NaN is false: a test such as near
    // <= 0 or near >= far would let it through.
    const struct {
        const char* what;
        const float* eye;
        const float* at;
        const float* up;
        float zNear;
        float zFar;
    } cases[] = {
        {"no eye", nullptr, at, up, 1, 100},   {"no at", eye, nullptr, up, 1, 100},
        {"no up", eye, at, nullptr, 1, 100},   {"a near of 0", eye, at, up, 0, 100},
        {"near equal to far", eye, at, up, 1, 1}, {"near past far", eye, at, up, 5, 2},
        {"a near that is no number", eye, at, up, std::nanf(""), 100},
    };
    AttachRenderer();
    // Compared after the loop to show that a refused camera sends no view to the renderer. The
    // renderer is attached beforehand, so the refusals come from the arguments and not from its
    // absence.
    const uint32_t views = Scene::Seen().views;
    for (const auto& c : cases) {
        EXPECT_EQ(StageCapability::SetCamera(mod, c.eye, c.at, c.up, 60, c.zNear, c.zFar), 0) << c.what;
        EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_BAD_ARGUMENT) << c.what;
        EXPECT_EQ(ErrorText(mod), "a camera wants three points and a depth the near of which is "
                                  "nearer than the far")
            << c.what;
    }
    EXPECT_EQ(Scene::Seen().views, views);
}

TEST_F(StageTest, SetCameraGivesTheRendererTheGamesViewProjectionAndAnIdentityWorld) {
    const float eye[3] = {0, 0, -10};
    const float at[3] = {0, 0, 0};
    const float up[3] = {0, 1, 0};
    // An 800 x 400 back buffer: aspect 2; a 90 degree field: a vertical scale of 1.
    AttachRenderer(800, 400);
    ASSERT_EQ(StageCapability::SetCamera(mod, eye, at, up, 90, 1, 101), 1);
    EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_NONE);
    const Scene::Ledger& seen = Scene::Seen();
    EXPECT_EQ(seen.renderer, Renderer::Current(Image()));
    // The move sits in the last row, as for row vectors. The eye is at z -10 looking towards +z,
    // so the world's origin lies 10 in front of it.
    const Scene::Matrix view = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1};
    const Scene::Matrix world = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The vertical scale is 1 / tan(45 degrees) = 1 and the horizontal one that divided by the
    // aspect of 2. The depth terms are 101 / (101 - 1) = 1.01 and -1 * 1.01 = -1.01.
    const float expected[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0};
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(seen.view[i], view[i], 1e-5f) << "view " << i;
        EXPECT_NEAR(seen.projection[i], expected[i], 1e-5f) << "projection " << i;
        EXPECT_EQ(seen.world[i], world[i]) << "world " << i;
    }
    // A renderer that reports no size counts as the 640 x 480 screen.
    Renderer::Current(Image())->width = 0;
    Renderer::Current(Image())->height = 0;
    ASSERT_EQ(StageCapability::SetCamera(mod, eye, at, up, 90, 1, 101), 1);
    // 640 / 480 is 4/3, and 1 / (4/3) gives 0.75. The ledger is held by reference, so it shows the
    // second call here.
    EXPECT_NEAR(seen.projection[0], 0.75f, 1e-5f);
}

TEST_F(StageTest, TheMouseIsTakenOnceAndGivenBackOnlyByItsHolder) {
    EXPECT_EQ(StageCapability::TakeMouse(mod, 1), 1);
    // Unlike the halves of the frame, the mouse cannot be taken again by the mod that has it.
    EXPECT_EQ(StageCapability::TakeMouse(mod, 1), 0) << "held already";
    EXPECT_EQ(StageCapability::TakeMouse(other, 1), 0);
    // A release by a mod that does not hold the mouse changes nothing, as the holder's own release
    // on the next line still succeeds.
    EXPECT_EQ(StageCapability::TakeMouse(other, 0), 0);
    EXPECT_EQ(StageCapability::TakeMouse(mod, 0), 1);
    EXPECT_EQ(StageCapability::TakeMouse(mod, 0), 0);
    EXPECT_EQ(StageCapability::TakeMouse(other, 1), 1);
}

TEST_F(StageTest, ClearClearsTheDevicesTargetAndSaysWhenThereIsNoRenderer) {
    EXPECT_EQ(StageCapability::Clear(mod, 0xFF102030u), 0);
    EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_NOT_AVAILABLE_NOW);
    AttachRenderer();
    // On success the result is the device's own code, and Direct3D's success code is 0, the same
    // number as the failure above. The error code on the handle is what tells the two apart.
    EXPECT_EQ(StageCapability::Clear(mod, 0xFF102030u), D3d8Interface::kOk);
    EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_NONE);
    EXPECT_EQ(Device().clears, 1u);
    ASSERT_EQ(Device().drawing.clears.size(), 1u);
    EXPECT_EQ(Device().drawing.clears[0].colour, 0xFF102030u);
    EXPECT_TRUE(Device().drawing.clears[0].rects.empty()) << "the whole target";
}

TEST_F(StageTest, PumpMusicRunsTheMusicPlayersRoutineOnItsObject) {
    const uint32_t pumps = Scene::Seen().musicPumps;
    EXPECT_EQ(StageCapability::PumpMusic(mod), static_cast<int>(pumps + 1));
    EXPECT_EQ(Scene::Seen().musicPlayer, Image().At<void>(kMusicPlayerAddress));
}

TEST_F(StageTest, TheLoadingScreensTextAndProgress) {
    // With no loading screen up the setters answer 0 and there is nothing for them to write to.
    EXPECT_EQ(StageCapability::LoadingScreenUp(mod), 0);
    EXPECT_EQ(StageCapability::SetLoadingText(mod, "Loading the vault"), 0);
    EXPECT_EQ(StageCapability::SetLoadingProgress(mod, 50, nullptr), 0);

    LoadingScreen::Show(Image(), 30);
    LoadingScreenObject& screen = LoadingScreen::Object();
    EXPECT_EQ(StageCapability::LoadingScreenUp(mod), 1);
    // A null text is refused here, whereas SetLoadingProgress takes null to mean that the texts
    // are kept.
    EXPECT_EQ(StageCapability::SetLoadingText(mod, nullptr), 0);
    ASSERT_EQ(StageCapability::SetLoadingText(mod, "Loading the vault"), 1);
    EXPECT_STREQ(screen.text, "Loading the vault");
    EXPECT_STREQ(screen.secondText, "Loading the vault");
    // Stops the test before back() is called on an empty list, which would be undefined.
    ASSERT_FALSE(LoadingScreen::Calls().empty());
    EXPECT_EQ(LoadingScreen::Calls().back().progress, 30) << "redrawn at its progress";

    // The order matters: 150 is capped at 100, and the -1 after it means "leave the progress
    // alone", so it is expected to find that 100. Progress may also go down, and 0 is a real
    // value.
    const struct {
        int percent;
        int32_t progress;
    } cases[] = {{150, 100}, {-1, 100}, {40, 40}, {0, 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(StageCapability::SetLoadingProgress(mod, c.percent, nullptr), 1) << c.percent;
        EXPECT_EQ(screen.progress, c.progress) << c.percent;
        EXPECT_EQ(LoadingScreen::Calls().back().progress, c.progress) << c.percent;
        EXPECT_STREQ(screen.text, "Loading the vault") << "the texts are kept";
    }
    ASSERT_EQ(StageCapability::SetLoadingProgress(mod, -1, "Almost"), 1);
    EXPECT_STREQ(screen.secondText, "Almost");
    // A text longer than the fields is cut to fit.
    const std::string longText(600, 'x');
    ASSERT_EQ(StageCapability::SetLoadingText(mod, longText.c_str()), 1);
    // The two fields differ in size, so the same text is cut at 259 and at 263 characters.
    // Building a string from each reads up to its terminating zero, so this also checks that the
    // cut texts are ended.
    EXPECT_EQ(std::string(screen.text), std::string(259, 'x'));
    EXPECT_EQ(std::string(screen.secondText), std::string(263, 'x'));
    LoadingScreen::Hide(Image());
}

// Copies the frame info into the caller's FrameInfo, so the test can look at it after the call
// without relying on the pointer.
__attribute__((cdecl)) void LoadingFrame(const FrameInfo* info, void* user) {
    *static_cast<FrameInfo*>(user) = *info;
}

TEST_F(StageTest, ALoadingFrameIsDrawnAndPresentedOnTheGamesDevice) {
    FrameInfo seen{};
    EXPECT_EQ(StageCapability::DrawLoadingFrame(mod, &LoadingFrame, &seen), 0) << "no renderer";
    AttachRenderer();
    ASSERT_EQ(StageCapability::DrawLoadingFrame(mod, &LoadingFrame, &seen), 1);
    EXPECT_EQ(seen.size, 24u);
    EXPECT_EQ(seen.frameNumber, 0u);
    EXPECT_EQ(Device().scenes, 1u);
    EXPECT_EQ(Device().presents, 1u);
    // The routine is optional: with null a frame is still presented.
    ASSERT_EQ(StageCapability::DrawLoadingFrame(mod, nullptr, nullptr), 1);
    EXPECT_EQ(Device().presents, 2u);
    size_t firstLines = 0;
    for (const std::string& line : LinesFrom()) {
        if (line.find("stage: first loading frame - scene ") != std::string::npos) {
            ++firstLines;
            EXPECT_NE(line.find(", 2D ready"), std::string::npos) << line;
        }
    }
    // None is fine too, as an earlier loading frame in this process may already have used up the
    // line.
    EXPECT_LE(firstLines, 1u) << "once a process";
}

// The device's BeginScene while the game has a scene open already: the first call fails.
uint32_t g_beginCalls = 0;
// A global, because the replacement is called through the device's function table with nothing but
// the device and has no user word to carry the real routine.
void* g_realBegin = nullptr;
// Must keep the calling convention and arguments of the method it replaces. The first call is
// turned away as if a scene were open; later ones go on to the real BeginScene.
__attribute__((stdcall)) int32_t BeginInsideAScene(void* device) {
    if (g_beginCalls++ == 0) return D3d8Interface::kInvalidCall;
    return reinterpret_cast<int32_t(__attribute__((stdcall))*)(void*)>(g_realBegin)(device);
}

TEST_F(StageTest, ALoadingFrameDrawnInsideTheGamesSceneOpensItAgainAfterThePresent) {
    AttachRenderer();
    void** table = Direct3D::Table(Direct3D::Interface::Device8);
    void** slot = &table[D3d8Interface::Device8::BeginScene];
    uint32_t previous = 0;
    ASSERT_TRUE(Platform::MakeWritable(slot, 4, previous));
    // Saved before the slot is overwritten, since the replacement forwards to it and the slot is
    // put back from it.
    g_realBegin = *slot;
    *slot = reinterpret_cast<void*>(&BeginInsideAScene);
    g_beginCalls = 0;
    // The result is only kept here and checked further down, once the real routine is back in the
    // table and its protection restored.
    const int drawn = StageCapability::DrawLoadingFrame(mod, nullptr, nullptr);
    *slot = g_realBegin;
    ASSERT_TRUE(Platform::RestoreProtection(slot, 4, previous));
    EXPECT_EQ(drawn, 1);
    // The first BeginScene failed, which tells the loader that a scene was already open; the
    // second reopened it after the present. Only that second one reached the real routine, hence
    // the single scene on the device.
    EXPECT_EQ(g_beginCalls, 2u);
    EXPECT_EQ(Device().presents, 1u);
    EXPECT_EQ(Device().scenes, 1u) << "the game's scene is open again";
}

// ---- The install's refusals -----------------------------------------------------------------

class StageInstallTest : public StageTest {
protected:
    // Writes a word of the game's read-only table page (or elsewhere), as another program
    // would.
    static void Poke(void* address, uint32_t value) {
        // The page is made writable just for this write and then gets its former protection back,
        // so the install finds the table as protected as it normally is.
        uint32_t previous = 0;
        ASSERT_TRUE(Platform::MakeWritable(address, 4, previous));
        std::memcpy(address, &value, 4);
        ASSERT_TRUE(Platform::RestoreProtection(address, 4, previous));
    }
    // Whether the loader wrote the line: every line goes to the debugger output as well,
    // whichever log file this boot of the process has.
    static bool Wrote(const std::string& line) {
        for (const std::string& text : PosixControl::DebugOutput()) {
            if (text.find(line) != std::string::npos) return true;
        }
        return false;
    }
    static uint32_t Word(const void* address) {
        uint32_t value = 0;
        std::memcpy(&value, address, 4);
        return value;
    }
};

TEST_F(StageInstallTest, AGameStateOrTableThatIsNotTheGamesIsRefused) {
    // SetUp has already booted the loader. It must be down before the words are read and changed,
    // so that they are the game's own values and the next boot meets the change.
    Shutdown::Run();
    GameStateObject* object = GameState::Object(Image());
    void* drawSlot = &Slots()[kGameStateDrawSlot / 4];
    const uint32_t table = object->vtable;
    const uint32_t draw = Word(drawSlot);
    const struct {
        const char* what;
        void* address;
        uint32_t value;
        uint32_t original;
        const char* line;
    } cases[] = {
        {"another function table", &object->vtable, table + 8, table,
         "The game's state does not carry the vtable it should, so the stage interface "
         "is not offered"},
        {"a draw slot holding another routine", drawSlot, draw + 0x10, draw,
         "The frame's two slots hold something else, so the stage interface is not "
         "offered"},
    };
    for (const auto& c : cases) {
        Poke(c.address, c.value);
        // Boot itself still succeeds: a refusal leaves out the stage interface and not the whole
        // loader.
        ASSERT_TRUE(Boot::Run());
        EXPECT_TRUE(Wrote(c.line)) << c.what;
        EXPECT_EQ(StageCapability::Table().size, 0u) << c.what;
        EXPECT_EQ(StageCapability::TakeDraw(mod, &ModDraw, nullptr), 0) << c.what;
        // The loader must leave the slot alone in both cases: it still holds the foreign value
        // where that was written, and the game's own draw otherwise.
        EXPECT_EQ(Word(drawSlot), c.address == drawSlot ? c.value : draw) << c.what;
        // Shuts down before the word is put back, so that the next case boots with its own change
        // alone.
        Shutdown::Run();
        Poke(c.address, c.original);
    }
    ASSERT_TRUE(Boot::Run());
}

TEST_F(StageInstallTest, ASlotThatCannotBeWrittenLeavesEverySlotAsItWas) {
    Shutdown::Run();
    // Copies the whole table and not just the loader's four slots, so a stray write elsewhere in
    // it would be noticed as well.
    std::vector<void*> before(Slots(), Slots() + kGameStateSlotCount);
    // One slot refuses to become writable. Whatever was written to the others before that has to
    // be undone, or the game would run with part of its routines replaced.
    PosixControl::RefuseProtectionChangeAt(&Slots()[kGameStateThirdSlot / 4]);
    ASSERT_TRUE(Boot::Run());
    // Lifted before the checks, so that the refusal does not reach into the shutdown in TearDown.
    PosixControl::RefuseProtectionChangeAt(nullptr);
    EXPECT_TRUE(Wrote("The frame's slots would not be written"));
    EXPECT_EQ(std::vector<void*>(Slots(), Slots() + kGameStateSlotCount), before);
    EXPECT_EQ(StageCapability::Table().size, 0u);
}

}  // namespace
