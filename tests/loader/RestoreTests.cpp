// Once the loader is gone the game is as it was: after a whole session (boot, mods, the
// device, frames with the mod screen open, served files, the game's own exit) and after a
// boot refused at the game check, the image and the Direct3D tables are byte for byte as
// before boot, the cache holds nothing of this process and the game allocator no block.
#include <filesystem>

#include "standin/memory/Allocator.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/game/ExitRoutines.h"
#include "standin/console/GameConsole.h"
#include "standin/game/GameRenderer.h"
#include "standin/menus/GameMenus.h"
#include "standin/session/GameSnapshot.h"
#include "standin/stage/GameStateRoutines.h"
#include "standin/input/GameWindow.h"
#include "standin/input/Keyboard.h"
#include "ModHostSession.h"
#include "standin/files/PackageRoutines.h"
#include "standin/image/ScanLayout.h"
#include "standin/world/bonuses/ScoringRoutines.h"

namespace {

constexpr uint32_t kModScreenByte = 0x680681;

class RestoreTest : public ModHostSession {
protected:
    void SetUp() override {
        ModHostSession::SetUp();
        Standin::GameExits::Reset();
        Standin::PackageFiles::Reset();
        Standin::Direct3D::Reset();
    }

    void Remap(const Standin::ImageLayout& layout) {
        image.Unmap();
        ASSERT_TRUE(image.Map(layout)) << image.Error();
    }

    // The game as it plays: its console made, its Direct3D object handed over and a device
    // made, its menus registered on the loading screen, frames with the device lost and reset
    // in between, its data files read, a command typed in its console, bonuses picked up,
    // everything released, and its own exit.
    void PlayAndExit() {
        ASSERT_TRUE(Standin::Console::Start(image));
        const std::vector<std::string> gameCommands = Standin::Console::Commands(image);
        Standin::GameRenderer renderer(starter.HookD3d8(Standin::Direct3D::Create()));
        renderer.CreateDevice();
        Standin::LoadingScreen::Show(image);
        RegisterMenus();
        Standin::LoadingScreen::Hide(image);
        for (int frame = 0; frame < 30; ++frame) {
            Standin::Keyboard::Read(image);
            Tick();
            // The player opens the loader's mod screen and leaves it open to the end.
            if (frame == 20) Standin::Console::Type(image, "mods screen");
            if (frame == 25) heldWhileOpen = *image.At<uint8_t>(kModScreenByte);
            if (frame == 10) Standin::Direct3D::Lose(renderer.Device());
            if (frame == 15) Standin::Direct3D::Regain(renderer.Device());
            renderer.DrawFrame();
            Standin::GameState::Draw();
        }
        for (const char* name : {"data/motd.txt", "data/credits.txt"}) {
            EXPECT_EQ(Standin::PackageFiles::Open(image, name).problem, "") << name;
        }
        Standin::Console::Type(image, "sample_hello");
        reinterpret_cast<Standin::BonusPointsForRoutine>(
            image.Address(Standin::kBonusPointsForAddress))(9);
        renderer.ReleaseDevice();
        renderer.ReleaseDirect3D();
        reinterpret_cast<Standin::AppShutdownRoutine>(
            image.Address(Standin::kAppShutdownAddress))();
        starter.Shutdown();
        // The console holds the game's own commands again, every node of it the game's.
        EXPECT_EQ(Standin::Console::Commands(image), gameCommands);
        // The game lets go of its menus and its console as it exits.
        Standin::Menus::Release(image);
        EXPECT_EQ(Standin::Console::Release(image), std::vector<std::string>{});
    }

    // The game's byte the mod screen holds at 1 while it is open, late in the session.
    uint8_t heldWhileOpen = 0;

    void ExpectAsBefore(const Standin::GameSnapshot& beforeBoot) {
        EXPECT_EQ(beforeBoot.Changes(), std::vector<std::string>{});
        EXPECT_EQ(Standin::GameFolder::CacheEntriesOfThisProcess(folder.Folder()),
                  std::vector<std::string>{});
        // No other copy of the game shared it: the emptied cache folder went as well.
        EXPECT_FALSE(std::filesystem::exists(folder.Mods() + "/.cache"));
        EXPECT_EQ(Standin::Allocator::LiveBlocks().size(), 0u);
        EXPECT_EQ(Standin::Direct3D::ReplacedSlots(), std::vector<std::string>{});
        EXPECT_EQ(Platform::WindowProcedureOf(Standin::GameWindow::Handle(image)),
                  Standin::GameWindow::Procedure());
    }
};

TEST_F(RestoreTest, AWholeSessionLeavesTheGameAsItWasBeforeBoot) {
    Install({"sample_greeter", "sample_follower", "sample_interop", "sample_blocks",
             "sample_console", "sample_keys", "sample_stage"});
    const Standin::GameSnapshot beforeBoot(image);
    ASSERT_TRUE(starter.Boot());
    PlayAndExit();

    // The session did reach the game: files served, the game's own exit run once.
    EXPECT_EQ(Standin::GameExits::Count(), 1u);
    EXPECT_TRUE(Logged("[INFO ] 'data/motd.txt' served by 'sample_greeter' (56 bytes)"));
    EXPECT_TRUE(Logged("[INFO ] Package_OpenFile restored, 1 request(s) were served by mods"));
    EXPECT_TRUE(Logged("[INFO ] [sample_console] 'sample_hello' ran with 0 word(s): "));
    EXPECT_TRUE(Logged("[INFO ] [sample_keys] pressed P for the player on frame 3: the game read "
                       "it down on the next frame, and it was up again a frame later"));
    // The stage's four slots of the game state's function table are the game's again.
    EXPECT_TRUE(Logged("[INFO ] [sample_stage] goodbye; the draw half was the game's"));
    EXPECT_TRUE(Logged("[INFO ] Unloading 7 mod libraries"));
    EXPECT_EQ(heldWhileOpen, 1);
    ExpectAsBefore(beforeBoot);
}

TEST_F(RestoreTest, ABootRefusedAtTheGameCheckLeavesTheGameAsItWas) {
    Standin::ImageLayout layout;
    ASSERT_TRUE(Standin::BreakRoutine(layout, "Menu_FindFont"));
    Remap(layout);
    Install({"sample_greeter", "sample_interop"});
    const Standin::GameSnapshot beforeBoot(image);
    EXPECT_FALSE(starter.Boot());
    ASSERT_TRUE(Logged("[ERROR] This is not the game Vestrel was built for. No mods are loaded "
                       "and the process is left exactly as it was."));
    PlayAndExit();

    EXPECT_EQ(Standin::GameExits::Count(), 1u);
    EXPECT_TRUE(Logged("[INFO ] Vestrel shutting down"));
    EXPECT_EQ(heldWhileOpen, 0);
    ExpectAsBefore(beforeBoot);
}

}  // namespace
