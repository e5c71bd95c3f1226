// Writes the game's globals into a freshly mapped image. Every session starts with the
// allocator's bookkeeping empty.
#include "GameGlobals.h"
#include "standin/editor/Editor.h"

#include "standin/memory/Allocator.h"
#include "standin/console/CvarRoutines.h"
#include "standin/input/CursorRoutines.h"
#include "standin/render/FontRoutines.h"
#include "GameAddresses.h"
#include "standin/console/GameConsole.h"
#include "GameImage.h"
#include "standin/menus/GameMenus.h"
#include "standin/stage/GameStateRoutines.h"
#include "standin/input/GameWindow.h"
#include "standin/input/Keyboard.h"
#include "standin/input/KeyBindings.h"
#include "standin/launcher/LauncherRoutines.h"
#include "standin/stage/LoadingRoutines.h"
#include "standin/menus/MenuElementTables.h"
#include "standin/menus/MenuParser.h"
#include "standin/progress/SaveRoutines.h"
#include "standin/progress/Demo.h"
#include "standin/menus/NewGameRoutines.h"
#include "standin/menus/MenuRoutines.h"
#include "standin/progress/GamePacks.h"
#include "standin/progress/Scores.h"
#include "standin/render/RenderRoutines.h"
#include "standin/render/Renderer2D.h"
#include "standin/models/GameAnims.h"
#include "standin/models/TextureByName.h"
#include "standin/world/bonuses/Bonuses.h"
#include "standin/world/ctrls/Ctrls.h"
#include "standin/world/monsters/Monsters.h"
#include "standin/models/GameModels.h"
#include "standin/models/ModelRoutines.h"
#include "standin/world/camera/Camera.h"
#include "standin/world/particles/Particles.h"
#include "standin/world/sound/Sound.h"
#include "standin/world/inventory/InventoryRoutines.h"
#include "standin/world/level/LightingRoutines.h"
#include "standin/world/level/Level.h"
#include "standin/world/level/LevelControlRoutines.h"
#include "standin/world/hud/Hud.h"
#include "standin/world/level/LevelFrame.h"
#include "standin/models/SceneDrawRoutines.h"
#include "standin/world/monsters/MonsterSpawns.h"
#include "standin/world/player/PlayerRoutines.h"
#include "standin/world/level/SceneLights.h"
#include "standin/world/level/RoomRoutines.h"
#include "standin/stage/SceneRoutines.h"
#include "standin/textures/TextureRoutines.h"
#include "ThreadBlock.h"

namespace Standin {

void SetUpGlobals(const GameImage& image) {
    auto* tracker = image.At<MemTracker>(kMemTrackerRecordAddress);
    *image.At<uint32_t>(kMemTrackerAddress) =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tracker));
    Allocator::Attach(tracker);
    SetFrameTime(image, 0.0f);
    // The game starts with no dialog up; what a test saw of the last image's is forgotten.
    LoadingScreen::Hide(image);
    LoadingScreen::Reset();
    MenuRegistrations::Reset();
    RoomObjects::SetUp(image);
    GameModels::SetUp(image);
    Models::SetUp(image);
    SceneDraw::SetUp(image);
    RoomStatics::Reset();
    Level::SetUp(image);
    Saves::SetUp(image);
    LevelControl::SetUp(image);
    Level::UseStaticParts({&RoomStatics::Dress, &RoomStatics::Undress});
    SceneLightCalls::SetUp(image);
    LevelFrame::SetUp(image);
    Camera::SetUp(image);
    Hud::SetUp(image);
    Demo::SetUp(image);
    Sound::SetUp(image);
    Particles::SetUp(image);
    Bonuses::SetUp(image);
    Monsters::SetUp(image);
    PlayerGame::SetUp(image);
    MonsterSpawns::SetUp(image);
    Ctrls::SetUp(image);
    Inventory::SetUp(image);
    Renderer::SetUp(image);
    GameFonts::SetUp(image);
    FontDraws::Reset();
    TwoDPhase::Reset();
    Decorations::Reset();
    // The game's menus and the parser objects of the last image are gone; menu routines and
    // element routines open exception frames through FS.
    Menus::SetUp(image);
    MenuParser::Reset();
    ThreadBlock::Enter();
    MenuElementTables::SetUp(image);
    NewGameScreen::Reset();
    Textures::Reset(image);
    TextureByName::SetUp(image);
    GameAnims::SetUp(image);
    Editor::Prepare(image);
    Launcher::SetUp(image);
    // No console until the game makes it during its start-up.
    Console::SetUp(image);
    Cvars::Reset();
    // The game's window, its keys and its cursor; the window's handle replaces the one the
    // renderer's set-up wrote.
    GameWindow::Create(image);
    Keyboard::SetUp(image);
    Bindings::SetUp(image);
    Cursor::Reset();
    // The game state with its function table, the scene and the music player.
    GameState::SetUp(image);
    Scene::SetUp(image);
    // The game's packs, the first level of the first pack open until packs.sav is read.
    Packs::SetUp(image);
    // The castles' levels; the score table is built at the game's start.
    Scores::SetUp(image);
}

void SetFrameTime(const GameImage& image, float seconds) {
    *image.At<float>(kFrameTimeAddress) = seconds;
    GameState::SetFrameTime(seconds);
}

void TearDownGlobals() {
    Allocator::Detach();
    GameState::TearDown();
}

}  // namespace Standin
