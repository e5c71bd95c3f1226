// The camera table called as mods call it, with the loader inside this program over the
// stand-in's camera: the game's frame runs Camera_Update at its address and the frame's view
// goes through the look-at pointer and Matrix_Perspective, so the detours run as for the game.
#include <sys/mman.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "standin/world/camera/Camera.h"
#include "standin/world/level/Level.h"
#include "standin/world/level/LevelControlRoutines.h"
#include "world/TwoModsLoader.h"
#include "world/camera/CameraCapability.h"

namespace {

namespace Camera = Standin::Camera;
namespace Level = Standin::Level;

// Holds what the drive handler saw, for the tests to read after a frame. The info is copied
// because the handler only gets a pointer to it for the call.
struct Drive {
    int calls = 0;
    CameraDriveInfo last{};
};
// At file scope because the handler is a plain function and the tests pass it a null user pointer.
Drive drive;

void OXEL_CALL Driven(const CameraDriveInfo* info, void*) {
    ++drive.calls;
    drive.last = *info;
}

// Raises the eye on every call but answers 1 only when keep is not null, so one watcher serves
// both outcomes. The pointer is only compared with null, never followed.
int OXEL_CALL RaiseEye(CameraView* view, void* keep) {
    view->eye[2] += 5.0f;
    return keep != nullptr ? 1 : 0;
}

CameraPlacePoint snapped{};
// The user pointer is the answer itself, carried as a number: 1 takes the placement over and null,
// which becomes 0, leaves it to the game.
int OXEL_CALL Snap(const CameraPlacePoint* point, void* answer) {
    snapped = *point;
    return static_cast<int>(reinterpret_cast<uintptr_t>(answer));
}

// Each test boots the loader anew with two mods, mod and other, so ownership between them can be
// tried out.
class CameraTest : public TwoModsLoader {
protected:
    void SetUp() override {
        TwoModsLoader::SetUp();
        // The record outlives a test, so the counts of the one before must be wiped.
        drive = Drive{};
        BootWith("camera");
        // Pins the size of the interface table that mods are compiled against, so a change of its
        // layout stops every test here.
        ASSERT_EQ(C().size, 128u);
    }

    static const ::CameraInterface& C() { return CameraCapability::Table(); }
    void LoadLevel() {
        ASSERT_TRUE(Level::Load(Image(), Standin::LevelControl::kKnownLevels[0]));
    }
    Standin::GameCamera* Game() const { return Camera::Object(Image()); }
    // The word is 32 bits wide, as the game's pointers are, whatever the width of this program's
    // own.
    uint32_t LookAtPointer() const {
        return *Image().At<uint32_t>(Standin::kCameraLookAtPointerAddress);
    }
    static std::string Error(ModHandle* handle) { return handle->lastErrorText; }
    static int Code(ModHandle* handle) { return handle->lastErrorCode; }
};

TEST_F(CameraTest, TheInstallStandsInTheLookAtPointerAndTheShutdownPutsTheGamesBack) {
    // The routine's address is narrowed to 32 bits so it can be compared with the word the game
    // keeps.
    const uint32_t game = static_cast<uint32_t>(Image().Address(Standin::kCameraLookAtAddress));
    EXPECT_NE(LookAtPointer(), game);
    bool installed = false;
    for (const std::string& line : LinesFrom()) {
        installed |= line == "[INFO ] Camera interface installed";
    }
    EXPECT_TRUE(installed);
    // The game writes its own routine back, as a level load may: the next frame takes it again.
    *Image().At<uint32_t>(Standin::kCameraLookAtPointerAddress) = game;
    // The pointer is looked at again on each frame, so one installed only at boot would stay lost
    // after the game's write.
    RunFrame();
    EXPECT_NE(LookAtPointer(), game);
    // Run by hand so the pointer can be checked once the loader is gone. A size of 0 then tells a
    // mod that the table holds nothing.
    Shutdown::Run();
    EXPECT_EQ(LookAtPointer(), game);
    EXPECT_EQ(C().size, 0u);
}

TEST_F(CameraTest, EachOperationRefusesWhatItCannotDo) {
    float point[3] = {1.0f, 2.0f, 3.0f};
    CameraRecord record{sizeof record};
    // Without a level there is no camera.
    EXPECT_EQ(C().HasCamera(mod), 0);
    EXPECT_EQ(C().Get(mod, &record), 0);
    EXPECT_EQ(Error(mod), "there is no camera right now");
    EXPECT_EQ(C().SetRoll(mod, 1.0f), 0);
    EXPECT_EQ(Error(mod), "there is no camera to roll");
    EXPECT_EQ(C().GetEffect(mod), 0);
    // A failing SetRoll ran just before, so the 0 shows that GetEffect clears the code and does
    // not merely leave it alone.
    EXPECT_EQ(Code(mod), 0) << "GetEffect without a camera sets no error";
    CameraView view{sizeof view};
    // The view depends on a frame having been drawn and not on a level, hence a different text
    // from Get's.
    EXPECT_EQ(C().GetView(mod, &view), 0);
    EXPECT_EQ(Error(mod), "the world has not been drawn yet");

    LoadLevel();
    EXPECT_EQ(C().HasCamera(mod), 1);
    // An unmapped page where a point should be.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    const auto* unreadable = static_cast<const float*>(page);
    PropertyValue value{};
    // The calls are wrapped so that each runs inside the loop, right before its code and text are
    // read; run any earlier, the next one would overwrite them.
    struct Case {
        std::function<int()> call;
        // In this table 2 goes with an argument that cannot be used and 1 with a well-formed
        // request for a property the camera does not have.
        int code;
        std::string text;
    };
    const Case cases[] = {
        {[&] { return C().Get(mod, nullptr); }, 2, "Get was given nowhere to put it"},
        {[&] { return C().SetEye(mod, nullptr); }, 2, "SetEye was given nothing to write"},
        {[&] { return C().SetTarget(mod, unreadable); }, 2,
         "SetTarget was given nothing to write"},
        {[&] { return C().Follow(mod, nullptr); }, 2, "Follow was given no point"},
        {[&] { return C().Follow(mod, unreadable); }, 2, "Follow was given no point"},
        {[&] { return C().Place(mod, unreadable); }, 2, "Place was given no point"},
        {[&] { return C().GetFocus(mod, nullptr); }, 2, "GetFocus was given nowhere to put it"},
        {[&] { return C().StartEffect(mod, 4); }, 2, "there is no camera effect 4"},
        {[&] { return C().StartEffect(mod, 0); }, 2, "there is no camera effect 0"},
        {[&] { return C().SetDriver(mod, 4); }, 2, "there is no camera driver 4"},
        // The mode is a mod's int passed as unsigned: -1 is named as the mod wrote it.
        {[&] { return C().SetDriver(mod, static_cast<uint32_t>(-1)); }, 2,
         "there is no camera driver -1"},
        {[&] { return C().GetProperty(mod, "fov", &value); }, 1, "the camera has no 'fov'"},
        {[&] { return C().GetProperty(mod, nullptr, &value); }, 2,
         "GetProperty was given no key or nowhere to put it"},
        {[&] { return C().SetProperty(mod, "lag_dist", nullptr); }, 2,
         "SetProperty was given no key or no value"},
        {[&] { return C().GetLens(mod, nullptr); }, 2, "GetLens was given nowhere to put it"},
        {[&] { return C().SetLens(mod, nullptr); }, 2, "SetLens was given no lens"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), 0) << c.text;
        EXPECT_EQ(Code(mod), c.code) << c.text;
        EXPECT_EQ(Error(mod), c.text);
    }
    // Only after the loop, since the wrapped calls hold the page's address until they run.
    munmap(page, 4096);

    // And what they do when given what they need.
    EXPECT_EQ(C().SetEye(mod, point), 1);
    EXPECT_EQ(Game()->eye[2], 3.0f);
    EXPECT_EQ(C().Follow(mod, point), 1);
    // Exactly one follow reached the game: the two refused in the table above never got there.
    EXPECT_EQ(Camera::Seen().follows, 1u);
    EXPECT_EQ(C().StartEffect(mod, 2), 1);
    EXPECT_EQ(C().GetEffect(mod), 2);
    EXPECT_EQ(C().StartShake(mod), 1);
    EXPECT_EQ(Game()->rockCount, Camera::kShakeFrames);
    // Indexes run from 0 to 13, so 14 is the first past the end and gives an empty string.
    EXPECT_EQ(C().GetPropertyCount(mod), 14);
    EXPECT_STREQ(C().GetPropertyName(mod, 13), "rock_count");
    EXPECT_STREQ(C().GetPropertyName(mod, 14), "");
    EXPECT_EQ(C().GetProperty(mod, "rock_count", &value), 1);
    EXPECT_EQ(value.kind, static_cast<uint32_t>(OXEL_VALUE_INT));
    EXPECT_EQ(value.intValue, Camera::kShakeFrames);
    float focus[3] = {};
    EXPECT_EQ(C().GetFocus(mod, focus), 1);
    // The focus is taken from the player's position in the running level.
    EXPECT_EQ(focus[0], Level::Run(Image())->player->position[0]);
}

TEST_F(CameraTest, ReloadReadsTheScriptAndAFaultInTheParserCostsOnlyTheCall) {
    LoadLevel();
    // A value the script does not hold, so the 2.5 after the reload can only have come from
    // reading it again.
    PropertyValue value{OXEL_VALUE_FLOATS, 1, 0, {9.0f}};
    ASSERT_EQ(C().SetProperty(mod, "room_dist", &value), 1);
    EXPECT_EQ(C().Reload(mod), 1);
    EXPECT_EQ(Camera::Seen().script, "scripts/camera.txt");
    EXPECT_EQ(Game()->roomDist, 2.5f) << "the script's value";

    Camera::FaultNextScriptRead();
    EXPECT_EQ(C().Reload(mod), 0);
    EXPECT_EQ(Code(mod), 5);
    EXPECT_EQ(Error(mod), "scripts/camera.txt would not read");
    // Taken after the failed read, so the next check counts just the one that follows.
    const uint32_t reads = Camera::Seen().scriptReads;
    EXPECT_EQ(C().Reload(mod), 1) << "the next read goes on as before";
    EXPECT_EQ(Camera::Seen().scriptReads, reads + 1);
}

TEST_F(CameraTest, TheDriversModesDecideWhoUpdatesTheCamera) {
    LoadLevel();
    RunFrame();
    // The baseline for the rest of the test. Later counts are relative to it, as it does not
    // matter how many updates the first frame made.
    const uint32_t gameUpdates = Camera::Seen().updates;
    ASSERT_GT(gameUpdates, 0u) << "the game's frame updates its camera";

    // Setting a handler in mode 0 leaves the game's update alone, but it already makes mod the
    // holder of the driver.
    ASSERT_EQ(C().SetDriverCallback(mod, &Driven, nullptr), 1);
    EXPECT_EQ(C().GetDriver(mod), 0);
    RunFrame();
    EXPECT_EQ(Camera::Seen().updates, gameUpdates + 1) << "mode 0: the game, the handler idle";
    EXPECT_EQ(drive.calls, 0);

    ASSERT_EQ(C().SetDriver(mod, 1), 1);
    RunFrame();
    // The count stays where mode 0 left it, which shows the game's update was skipped and not only
    // followed by the handler.
    EXPECT_EQ(Camera::Seen().updates, gameUpdates + 1) << "mode 1: the handler instead";
    EXPECT_EQ(drive.calls, 1);
    EXPECT_EQ(drive.last.size, 60u);
    // The handler is told where the game's camera is, so it can start from the present eye.
    EXPECT_EQ(drive.last.eye[1], Game()->eye[1]);

    ASSERT_EQ(C().SetDriver(mod, 2), 1);
    RunFrame();
    EXPECT_EQ(Camera::Seen().updates, gameUpdates + 2) << "mode 2: the game, then the handler";
    EXPECT_EQ(drive.calls, 2);

    ASSERT_EQ(C().SetDriver(mod, 3), 1);
    const float eye = Game()->eye[0];
    Game()->rockCount = 5;  // a shake would move the eye if anything ran
    RunFrame();
    EXPECT_EQ(Camera::Seen().updates, gameUpdates + 2) << "mode 3: neither";
    EXPECT_EQ(drive.calls, 2);
    EXPECT_EQ(Game()->eye[0], eye);

    // Another mod is refused while this one drives; mode 0 keeps the hold while a handler is
    // set, and with none it gives the driver back.
    EXPECT_EQ(C().SetDriver(other, 2), 0);
    EXPECT_EQ(Code(other), 5);
    EXPECT_EQ(Error(other), "another mod is already driving the camera");
    EXPECT_EQ(C().SetDriverCallback(other, &Driven, nullptr), 0);
    ASSERT_EQ(C().SetDriver(mod, 0), 1);
    EXPECT_EQ(C().SetDriver(other, 2), 0) << "the handler keeps the hold";
    // With mode 0 already set, removing the handler drops the last thing that kept the hold.
    // Either one alone would have been enough to keep other out.
    ASSERT_EQ(C().SetDriverCallback(mod, nullptr, nullptr), 1);
    EXPECT_EQ(C().SetDriver(other, 2), 1);
    // Other is still in mode 2 here, so only the unload can have released the driver.
    CameraCapability::DropMod(*other);
    EXPECT_EQ(C().SetDriver(mod, 1), 1) << "the unload gave the driver back";
}

TEST_F(CameraTest, AViewWatcherSeesTheViewAndKeepsItsChangeOnlyWhenItSaysSo) {
    LoadLevel();
    RunFrame();
    // Builds a view as the game's drawing does, so the look-at pointer and the projection are gone
    // through without drawing a frame.
    ASSERT_TRUE(Camera::SetUpView(Image()));
    CameraView view{sizeof view};
    ASSERT_EQ(C().GetView(mod, &view), 1);
    EXPECT_EQ(view.eye[2], Game()->eye[2]);
    EXPECT_EQ(Camera::Seen().lookedFrom[2], Game()->eye[2]) << "the game's look-at ran";

    // With a null user pointer the watcher still raises the eye but answers 0, so the change has
    // to be undone after it ran.
    ASSERT_EQ(C().WatchView(mod, &RaiseEye, nullptr), 1);
    EXPECT_EQ(C().WatchView(other, &RaiseEye, nullptr), 0);
    EXPECT_EQ(Error(other), "another mod already has the view");
    ASSERT_TRUE(Camera::SetUpView(Image()));
    ASSERT_EQ(C().GetView(mod, &view), 1);
    EXPECT_EQ(view.eye[2], Game()->eye[2]) << "an answer of 0 gives the game's view back";
    EXPECT_EQ(Camera::Seen().lookedFrom[2], Game()->eye[2]);

    // The same mod may set its watcher again, which replaces the first. The address of view is
    // only a handy non-null value that makes the answer 1.
    ASSERT_EQ(C().WatchView(mod, &RaiseEye, &view), 1);
    ASSERT_TRUE(Camera::SetUpView(Image()));
    ASSERT_EQ(C().GetView(mod, &view), 1);
    // One step of 5 above the game's eye, not 10: the change made under the answer of 0 left
    // nothing behind.
    EXPECT_EQ(view.eye[2], Game()->eye[2] + 5.0f);
    EXPECT_EQ(Camera::Seen().lookedFrom[2], Game()->eye[2] + 5.0f) << "the game sees the change";
}

TEST_F(CameraTest, TheLensOverridesWhatIsAboveZeroAndGoesOnlyWithItsOwner) {
    LoadLevel();
    // A lens whose size word says it is shorter than a lens is none (it would be read past).
    CameraLens shortLens{8, 0.0f, 0.0f, 0.0f, 500.0f};
    EXPECT_EQ(C().SetLens(mod, &shortLens), 0);
    EXPECT_EQ(Error(mod), "SetLens was given no lens");
    // The first ask hooks the projection; nothing was built through it yet.
    CameraLens used{sizeof used};
    // GetLens reports the projection last built, so until one passes through the hook there is
    // nothing to give. This is why each check below sets up a view first.
    EXPECT_EQ(C().GetLens(mod, &used), 0);
    EXPECT_EQ(Error(mod), "the world has not been drawn yet");
    ASSERT_TRUE(Camera::SetUpView(Image()));
    ASSERT_EQ(C().GetLens(mod, &used), 1);
    EXPECT_EQ(used.zFar, Camera::kFar);

    // A field of 0 keeps the game's own value, so only the far plane changes, from Camera::kFar to
    // 500.
    CameraLens lens{sizeof lens, 0.0f, 0.0f, 0.0f, 500.0f};
    ASSERT_EQ(C().SetLens(mod, &lens), 1);
    ASSERT_TRUE(Camera::SetUpView(Image()));
    ASSERT_EQ(C().GetLens(mod, &used), 1);
    EXPECT_EQ(used.fov, Camera::kFov);
    EXPECT_EQ(used.zFar, 500.0f);
    const Standin::Scene::Matrix expected =
        Standin::Scene::Perspective(Camera::kFov, Camera::kAspect, Camera::kNear, 500.0f);
    EXPECT_EQ(Camera::Seen().projection, expected) << "the game built the scene's with it";

    // Another mod's unload leaves the lens; its owner's takes it.
    CameraCapability::DropMod(*other);
    ASSERT_TRUE(Camera::SetUpView(Image()));
    ASSERT_EQ(C().GetLens(mod, &used), 1);
    EXPECT_EQ(used.zFar, 500.0f);
    // The lens goes with the unload, but the next projection has to be built before the game's far
    // plane can be seen again.
    CameraCapability::DropMod(*mod);
    ASSERT_TRUE(Camera::SetUpView(Image()));
    ASSERT_EQ(C().GetLens(mod, &used), 1);
    EXPECT_EQ(used.zFar, Camera::kFar);
}

TEST_F(CameraTest, TheFirstModToChangeTheCameraOwnsTheBackup) {
    LoadLevel();
    // A copy of the whole camera, as Game() points at the live one that the calls below change.
    const Standin::GameCamera before = *Game();
    ASSERT_EQ(C().SetRoll(mod, 0.5f), 1);
    ASSERT_EQ(C().SetFlagA(mod, 7), 1);
    // The 7 is stored as 1: the flag is set or not, and the number given is not kept.
    EXPECT_EQ(Game()->flagA, 1);
    PropertyValue value{OXEL_VALUE_INT, 1, 99};
    ASSERT_EQ(C().SetProperty(other, "rock_count", &value), 1);
    // A key the camera lacks still takes the backup when there is none yet: here there is.
    EXPECT_EQ(C().SetProperty(other, "nope", &value), 0);
    CameraCapability::DropMod(*other);
    EXPECT_EQ(Game()->rockCount, 99) << "the second mod had no backup of its own";
    // The backup was taken before mod's first change and covers the whole camera, so putting it
    // back also undoes the 99 that other wrote later.
    CameraCapability::DropMod(*mod);
    EXPECT_EQ(Game()->roll, before.roll);
    EXPECT_EQ(Game()->flagA, before.flagA);
    EXPECT_EQ(Game()->rockCount, before.rockCount);
}

TEST_F(CameraTest, ASnapWatcherMayTakeAPlacementOver) {
    LoadLevel();
    const float point[3] = {0.5f, -1.0f, 2.0f};
    // The number 1 is passed as the user pointer, and Snap hands it back as its answer.
    ASSERT_EQ(C().WatchSnap(mod, &Snap, reinterpret_cast<void*>(1)), 1);
    EXPECT_EQ(C().WatchSnap(other, &Snap, nullptr), 0);
    EXPECT_EQ(Error(other), "another mod is already told about the camera");
    ASSERT_EQ(C().Place(mod, point), 1);
    EXPECT_EQ(snapped.size, 20u);
    EXPECT_EQ(snapped.z, 2.0f);
    // The watcher received the point, yet the game's placing routine never ran, although Place
    // itself still answered 1.
    EXPECT_EQ(Camera::Seen().places, 0u) << "the watcher's answer took it over";
    // Setting the watcher again with null turns its answer into 0, so the same placement now goes
    // on to the game and moves the eye.
    ASSERT_EQ(C().WatchSnap(mod, &Snap, nullptr), 1);
    ASSERT_EQ(C().Place(mod, point), 1);
    EXPECT_EQ(Camera::Seen().places, 1u);
    EXPECT_EQ(Game()->eye[2], 2.0f);
}

}  // namespace
