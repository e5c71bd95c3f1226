// Writes the game's globals into a freshly mapped image. Every session starts with the
// allocator's bookkeeping empty.
#include "GameGlobals.h"

#include "Allocator.h"
#include "CvarRoutines.h"
#include "CursorRoutines.h"
#include "FontRoutines.h"
#include "GameAddresses.h"
#include "GameConsole.h"
#include "GameImage.h"
#include "GameMenus.h"
#include "GameWindow.h"
#include "Keyboard.h"
#include "KeyBindings.h"
#include "LauncherRoutines.h"
#include "LoadingRoutines.h"
#include "MenuElementTables.h"
#include "MenuParser.h"
#include "NewGameRoutines.h"
#include "MenuRoutines.h"
#include "RenderRoutines.h"
#include "Renderer2D.h"
#include "RoomRoutines.h"
#include "TextureRoutines.h"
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
}

void SetFrameTime(const GameImage& image, float seconds) {
    *image.At<float>(kFrameTimeAddress) = seconds;
}

void TearDownGlobals() {
    Allocator::Detach();
}

}  // namespace Standin
