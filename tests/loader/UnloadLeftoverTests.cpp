// Nothing of a mod outlives its unload: what it asks to register inside its OxelShutdown is
// refused and what it changes there goes back, and what another mod registered with a routine
// of its library goes with the library. Each mod is switched off while the game runs, and the
// game goes on playing frames over everything that could still reach its code.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ModHostSession.h"
#include "standin/console/CvarRoutines.h"
#include "standin/console/GameConsole.h"
#include "standin/fonts/GameFonts.h"
#include "standin/input/KeyBindings.h"
#include "standin/input/Keyboard.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/game/GameRenderer.h"
#include "standin/render/Renderer2D.h"
#include "standin/stage/GameStateRoutines.h"
#include "standin/textures/TextureRoutines.h"
#include "standin/world/bonuses/ScoringRoutines.h"

namespace {

constexpr int kF1 = 0x70;
constexpr uint32_t kBonusClass = 9;

class UnloadLeftovers : public ModHostSession {
protected:
    void SetUp() override {
        Standin::Direct3D::Reset();
        ModHostSession::SetUp();
    }
    void TearDown() override {
        if (game != nullptr) {
            Standin::GameFonts::Unload(image);
            Standin::Renderer::Detach(image);
            game->ReleaseDevice();
            game->ReleaseDirect3D();
        }
        ModHostSession::TearDown();
        Standin::Direct3D::Reset();
    }

    // The game up to its menus: its console, variables and bindings, the player's own value of
    // sensitivity, its device and renderer, its fonts, the mods loaded on the loading screen.
    void StartGame() {
        ASSERT_TRUE(starter.Boot());
        ASSERT_TRUE(Standin::Console::Start(image));
        Standin::Cvars::AddGameOwn(image);
        Standin::Bindings::BindDefaults(image);
        Standin::Cvars::SetString(image, Standin::Cvars::Find(image, "sensitivity"), "7");
        game = std::make_unique<Standin::GameRenderer>(
            starter.HookD3d8(Standin::Direct3D::Create()));
        ASSERT_EQ(game->CreateDevice(), D3d8Interface::kOk);
        Standin::Textures::UseDevice(game->Device());
        Standin::Renderer::Attach(image, game->Device(), 640, 480);
        ASSERT_TRUE(Standin::GameFonts::Load(image, game->Device()));
        Standin::LoadingScreen::Show(image);
        RegisterMenus();
        Standin::LoadingScreen::Hide(image);
    }

    // One frame of the game as it plays: its keys read, its tick, its drawing and the game
    // state's draw.
    Standin::GameRenderer::Frame PlayFrame() {
        Standin::Keyboard::Read(image);
        Tick();
        return game->PlayFrame(image);
    }

    // Frames over the device's events: lost for a frame, then reset.
    void LoseAndRegainTheDevice() {
        Standin::Direct3D::Lose(game->Device());
        PlayFrame();
        Standin::Direct3D::Regain(game->Device());
        PlayFrame();
        EXPECT_EQ(PlayFrame(), Standin::GameRenderer::Frame::Drawn);
    }

    // The player switching a mod off in the console; the next tick takes it down.
    void SwitchOff(const std::string& id) {
        Standin::Console::Type(image, "mods off " + id);
        Tick();
        ASSERT_TRUE(Logged("[INFO ] '" + id + "' was taken down while the game was running"));
    }

    int32_t PointsFor(uint32_t blockClass) const {
        return reinterpret_cast<Standin::BonusPointsForRoutine>(
            image.Address(Standin::kBonusPointsForAddress))(blockClass);
    }

    std::unique_ptr<Standin::GameRenderer> game;
};

TEST_F(UnloadLeftovers, WhatOxelShutdownRegistersIsRefusedAndWhatItChangesGoesBack) {
    Install({"leftover"});
    StartGame();
    ASSERT_TRUE(Logged("[INFO ] [leftover] up, with font 1"));
    const std::string f1 = Standin::Bindings::Describe(image, kF1);
    const int32_t points = PointsFor(kBonusClass);
    PlayFrame();
    // The game's own commands and the loader's, handed over on that frame.
    const std::vector<std::string> commands = Standin::Console::Commands(image);

    const size_t before = Lines().size();
    SwitchOff("leftover");
    std::vector<std::string> told;
    for (const std::string& line : LinesFrom(before)) {
        if (line.rfind("[INFO ] [leftover] ", 0) == 0) told.push_back(line.substr(19));
    }
    std::vector<std::string> expected;
    for (const char* operation :
         {"AddHandler", "Subscribe", "RegisterMenu", "AddCommand", "AddFrameCallback",
          "AddFrameBeginCallback", "AddElementDrawCallback", "AddElementColourCallback",
          "AddDecorationsCallback", "AddDeviceCallback", "Press", "Hold", "TakeUpdate",
          "TakeDraw", "TakeThird", "TakeDataRead", "TakeMouse", "CreateFont", "UseGameFont",
          "DrawOver", "Load", "Create", "StandIn", "Serve", "Hook"}) {
        expected.push_back(std::string("refused ") + operation);
    }
    for (const char* operation :
         {"mmd.BuildModel", "mmd.LoadModel", "mmd.SetTint", "sound.PlayAt", "sound.PlayMusic",
          "inventory.SetSlotCount", "particles.AddAnimation", "progress.Block",
          "camera.StartShake", "levelEditor.SetStatusLine", "demo.AddEmpty",
          "demo.SuppressLevelDemos", "shader.CreatePixelShader", "shader.AssemblePixelShader",
          "ulk.LoadModel"}) {
        expected.push_back(std::string("refused ") + operation);
    }
    expected.push_back("changed sensitivity: 1");
    expected.push_back("changed F1: 1");
    EXPECT_EQ(told, expected);

    // The game plays on over everything that could reach the mod's code or its wishes.
    const uint32_t draws = Standin::GameState::Seen().draws;
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(PlayFrame(), Standin::GameRenderer::Frame::Drawn);
    }
    EXPECT_EQ(Standin::GameState::Seen().draws, draws + 3);
    LoseAndRegainTheDevice();
    EXPECT_EQ(Standin::Keyboard::State(image, 'Q'), 0);
    EXPECT_EQ(Standin::Keyboard::State(image, 'P'), 0);
    EXPECT_EQ(Standin::Console::Commands(image), commands);
    EXPECT_EQ(PointsFor(kBonusClass), points);
    EXPECT_FALSE(Logged("[INFO ] 'data/leftover.txt' is answered by a mod from now on (9 bytes)"));
    // The player's values are back at once, and stay so through the loader's shutdown.
    EXPECT_EQ(Standin::Cvars::ValueOf(image, "sensitivity"), "7");
    EXPECT_EQ(Standin::Bindings::Describe(image, kF1), f1);

    ShutDown();
    EXPECT_EQ(Standin::Cvars::ValueOf(image, "sensitivity"), "7");
    EXPECT_EQ(Standin::Bindings::Describe(image, kF1), f1);
}

TEST_F(UnloadLeftovers, WhatAModRegisteredUnderAnotherModsHandleGoesWithItsLibrary) {
    Install({"lender", "borrower"});
    const int32_t points = PointsFor(kBonusClass);
    StartGame();
    ASSERT_TRUE(Logged("[INFO ] [borrower] under the lender's handle: frame-begin 1, "
                       "frame-end 2, device 3, command 1, draw 1, hook 1"));
    const uint32_t draws = Standin::GameState::Seen().draws;
    EXPECT_EQ(PlayFrame(), Standin::GameRenderer::Frame::Drawn);
    Standin::Console::Type(image, "borrowed");
    EXPECT_EQ(PointsFor(kBonusClass), 2 * points);
    LoseAndRegainTheDevice();
    for (const char* line : {"frame-begin ran", "frame-end ran", "device event ran",
                             "command ran", "draw ran", "hook ran"}) {
        EXPECT_TRUE(Logged(std::string("[INFO ] [borrower] ") + line)) << line;
    }
    const uint32_t drawsBefore = Standin::GameState::Seen().draws;
    EXPECT_EQ(drawsBefore, draws);

    // The lender stays; what the borrower registered under its handle goes with the borrower.
    SwitchOff("borrower");
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_EQ(PlayFrame(), Standin::GameRenderer::Frame::Drawn);
    }
    EXPECT_EQ(Standin::GameState::Seen().draws, drawsBefore + 2);
    LoseAndRegainTheDevice();
    EXPECT_EQ(PointsFor(kBonusClass), points);
    const std::vector<std::string> commands = Standin::Console::Commands(image);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "borrowed"), 0);
    Standin::Console::Type(image, "borrowed");

    EXPECT_EQ(Window(ShutDown(), 0, 3),
              (std::vector<std::string>{"[INFO ] Vestrel shutting down",
                                        "[INFO ] Unloading 1 mod library",
                                        "[INFO ] [lender] lender stops"}));
}

}  // namespace
