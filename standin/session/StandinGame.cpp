// standin-game <game folder>: plays the game's side of a short session against the loader in
// the folder (its Vestrel.so and mods/) and prints the folder's torve.log to standard output
// as it is, then the session's verdict. Exit codes: 0 the session held, 1 usage, 2 no image or
// no loader, 3 no log, 4 a check of the session failed.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FrameFigures.h"
#include "standin/files/GameFolder.h"
#include "HudPlayer.h"
#include "PackPlayer.h"
#include "SavePlayer.h"
#include "ScorePlayer.h"
#include "SessionPlayers.h"
#include "SessionVerdict.h"
#include "Starter.h"
#include "standin/console/CvarRoutines.h"
#include "standin/console/GameConsole.h"
#include "standin/files/PackageRoutines.h"
#include "standin/render/FontRoutines.h"
#include "standin/fonts/GameFonts.h"
#include "standin/game/ExitRoutines.h"
#include "standin/stage/FrameTicks.h"
#include "standin/image/GameAddresses.h"
#include "standin/stage/FrameTime.h"
#include "standin/image/GameImage.h"
#include "standin/session/GameSnapshot.h"
#include "standin/input/CursorRoutines.h"
#include "standin/input/KeyBindings.h"
#include "standin/input/Keyboard.h"
#include "standin/launcher/LauncherRoutines.h"
#include "standin/memory/Allocator.h"
#include "standin/menus/GameMenus.h"
#include "standin/menus/MenuContents.h"
#include "standin/menus/MenuElementTables.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/game/GameRenderer.h"
#include "standin/render/RenderRoutines.h"
#include "standin/render/Renderer2D.h"
#include "standin/stage/GameStateRoutines.h"
#include "standin/stage/LoadingRoutines.h"
#include "standin/textures/TextureRoutines.h"
#include "standin/world/bonuses/ScoringRoutines.h"

namespace {

namespace Verdict = Standin::SessionVerdict;

// About twenty-one seconds at 60 frames a second: the menus, the first level, the second
// level, where the player plays on, the level editor, the ctrl level, where models and shaders
// are drawn, then the menus' demo and a level played to its end, until the game exits.
constexpr int kFrames = 1280;
constexpr float kFrameTime = 1.0f / 60.0f;
// The player switches away from the game for half a second in the middle of the session: the
// device is lost, then reset once the game has its window back.
constexpr int kFocusLostFrame = 60;
constexpr int kFocusBackFrame = 90;

using MenuRegisterAll = uint32_t(__attribute__((thiscall))*)(void* menus, uint32_t, uint32_t);
using FrameTick = void(__attribute__((thiscall))*)(void* game);

// The game's launcher dialog, before the game's window exists: the player presses Readme,
// ticks Windowed and presses Play.
void RunLauncher(const Standin::GameImage& image) {
    namespace Launcher = Standin::Launcher;
    Launcher::Script({Launcher::kReadme, Launcher::kWindowed, Launcher::kPlay});
    const int played = Launcher::Run(image);
    const Launcher::RunRecord run = Launcher::LastRun();
    // A mod may have the game skip its own run: then there was no dialog to report on.
    if (!run.dialogShown) {
        std::fprintf(stderr,
                     "standin-game: the launcher's own run was skipped, so the dialog never "
                     "showed; the launcher answered %d\n",
                     played);
        return;
    }
    std::string commands;
    for (uint32_t command : run.commands) {
        commands += (commands.empty() ? "" : ", ") + std::to_string(command);
    }
    Verdict::Check(played != 0,
                   "standin-game: the launcher %s; the game saw the commands %s; its title was "
                   "'%s', Play read '%s' and the banner was %s (%dx%d)\n",
                   played != 0 ? "ended with Play" : "did not end with Play", commands.c_str(),
                   run.title.c_str(), run.items.at(Launcher::kPlay).text.c_str(),
                   run.gamesBanner ? "the game's" : "a mod's", run.banner.width, run.banner.height);
}

// The game's start: its loading screen is up when it registers its menus, the moment the
// loader brings up the mods that did not need to be there before the launcher.
void RegisterMenus(const Standin::GameImage& image) {
    Standin::LoadingScreen::Show(image);
    static char menus[64];
    reinterpret_cast<MenuRegisterAll>(image.Address(Standin::kMenuRegisterAllAddress))(menus, 0,
                                                                                        0);
    Standin::LoadingScreen::Hide(image);
    // The game opens on its main menu, unless a mod has put a menu of its own up already.
    if (Standin::Menus::CurrentName(image).empty()) Standin::Menus::Enter(image, "main");
}

// The player leaves a mod's menu for the game's main menu early in the session.
constexpr int kLeaveModMenuFrame = 15;

// The game's menus in one frame: the player's click, if any, then the click result taken
// from the menu on top and acted on; what is on show is printed when it changes.
void PlayMenus(const Standin::GameImage& image, int frame, std::string& onShow) {
    if (frame == kLeaveModMenuFrame) Standin::Menus::Click(image, "ID_TO_MAIN");
    Standin::Menus::Update(image);
    const std::string now =
        Standin::Menus::CurrentName(image) + " " + Standin::Menus::BoxName(image);
    if (now == onShow) return;
    onShow = now;
    std::fprintf(stderr, "standin-game: frame %d, menu on show '%s', box '%s'\n", frame,
                 Standin::Menus::CurrentName(image).c_str(),
                 Standin::Menus::BoxName(image).c_str());
}

// The player opens the main menu and clicks the button the sample mod added there, one frame
// a click; the game then acts on what the click result says.
void ClickModButtons(const Standin::GameImage& image) {
    using FindItem = void*(__attribute__((thiscall))*)(void* menu, const char* id);
    Standin::GameMenu* main = Standin::Menus::Find(image, "main");
    if (main == nullptr) return;
    Standin::Menus::Enter(image, "main");
    const auto find = reinterpret_cast<FindItem>(image.Address(Standin::kMenuFindItemByIdAddress));
    for (const char* id : {"ID_SAMPLE_BUTTON"}) {
        void* element = find(main, id);
        if (element == nullptr) continue;
        Standin::MenuContents::Click(main, element);
        const Standin::Menus::Frame frame = Standin::Menus::Update(image);
        std::fprintf(stderr, "standin-game: the player clicked '%s' on menu 'main'; the game %s\n",
                     id, frame.itemId.empty() ? "saw no click (a mod handled it)"
                                              : ("saw '" + frame.itemId + "'").c_str());
    }
    Standin::Menus::CloseAll(image);
}

// The player opens the console and types a command a sample mod added; what the console
// shows is printed, and the console is closed again.
void TypeInConsole(const Standin::GameImage& image) {
    const char* line = "sample_hello world 42";
    *image.At<uint8_t>(Standin::kConsoleOpenAddress) = 1;
    Standin::Console::ClearOutput();
    Standin::Console::Type(image, line);
    std::string shown = Standin::Console::OutputText();
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    for (size_t at = shown.find('\n'); at != std::string::npos; at = shown.find('\n', at)) {
        shown.replace(at, 1, " | ");
    }
    std::fprintf(stderr, "standin-game: the player typed '%s' in the console, which shows: %s\n",
                 line, shown.c_str());
    *image.At<uint8_t>(Standin::kConsoleOpenAddress) = 0;
}

// What the console shows for a line the player types, on one line.
std::string TypeAndShow(const Standin::GameImage& image, const char* line) {
    Standin::Console::ClearOutput();
    Standin::Console::Type(image, line);
    std::string shown = Standin::Console::OutputText();
    shown = shown.substr(shown.find('\n') + 1);
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    return shown;
}

// The player turns the mouse sensitivity up in the console and the game writes its config
// file, as it does when the player leaves its options; then the player asks for the volume.
void SaveSettings(const Standin::GameImage& image) {
    *image.At<uint8_t>(Standin::kConsoleOpenAddress) = 1;
    TypeAndShow(image, "sensitivity 7");
    const uint32_t written = Standin::Cvars::WriteConfig(image);
    Verdict::Check(written != 0,
                   "standin-game: the player set sensitivity 7 and the game %s Morvanth.cfg; then "
                   "the console shows: %s\n",
                   written != 0 ? "wrote" : "could not write",
                   TypeAndShow(image, "volume").c_str());
    *image.At<uint8_t>(Standin::kConsoleOpenAddress) = 0;
}

// The game's config file as it is once the loader is gone, its lines joined.
void ShowConfigFile(const Standin::GameImage& image) {
    std::string lines = Standin::GameFolder::ReadFile(Standin::Cvars::ConfigPath()).value_or("");
    while (!lines.empty() && (lines.back() == '\n' || lines.back() == '\r')) lines.pop_back();
    for (size_t at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n", at)) {
        lines.replace(at, 2, " | ");
    }
    std::fprintf(stderr, "standin-game: after the loader's shutdown the volume is '%s'; "
                         "Morvanth.cfg holds: %s\n",
                 Standin::Cvars::ValueOf(image, "volume").c_str(), lines.c_str());
}

// The commands the game's console knows beyond its own, once the loader is gone.
void CheckConsoleCommands(const Standin::GameImage& image) {
    std::string others;
    for (const std::string& name : Standin::Console::Commands(image)) {
        const std::vector<std::string>& own = Standin::Console::OwnCommands();
        if (std::find(own.begin(), own.end(), name) != own.end()) continue;
        others += (others.empty() ? "" : ", ") + name;
    }
    Verdict::Check(others.empty(),
                   "standin-game: after the loader's shutdown the console knows %s\n",
                   others.empty() ? "only the game's own commands" : others.c_str());
}

// The game's main loop: it sets the frame time, then ticks its game object, then draws.
void PlayFrames(const Standin::GameImage& image, Standin::GameRenderer& renderer,
                const std::string& folder) {
    static char game[64];
    const auto tick = reinterpret_cast<FrameTick>(image.Address(Standin::kGameFrameTickAddress));
    int drawn = 0;
    std::string onShow;
    // The menu on show is drawn over the play with its decorations, a logo and a play button.
    std::vector<void*> elements;
    for (const auto& [kind, id] : {std::pair{Standin::ElementKind::Logo, "logo"},
                                   std::pair{Standin::ElementKind::TextButton, "play"}}) {
        if (void* element = Standin::MenuElementTables::Create(image, kind)) {
            std::snprintf(static_cast<char*>(element) + Standin::kElementIdOffset,
                          Standin::kElementIdCapacity, "%s", id);
            elements.push_back(element);
        }
    }
    // Play starts: the game hides the system cursor, and hides it again once it has its
    // window back.
    Standin::Cursor::Hide(image, true);
    const Standin::SessionPlayers::Play play{image, renderer, folder};
    for (int frame = 0; frame < kFrames; ++frame) {
        Standin::FrameFigures::Begin();
        Standin::SetFrameTime(image, kFrameTime);
        if (frame == kFocusBackFrame) Standin::Cursor::Hide(image, true);
        Standin::SessionPlayers::BeforeFrame(play, frame);
        // The game reads its keys before its tick.
        Standin::Keyboard::Read(image);
        tick(game);
        PlayMenus(image, frame, onShow);
        if (frame == kFocusLostFrame) Standin::Direct3D::Lose(renderer.Device());
        if (frame == kFocusBackFrame) Standin::Direct3D::Regain(renderer.Device());
        const Standin::GameMenuManager* menus = Standin::Menus::Manager(image);
        void* menu = menus != nullptr ? menus->current : nullptr;
        if (renderer.PlayFrame(image, menu, elements) == Standin::GameRenderer::Frame::Drawn) {
            ++drawn;
        }
        Standin::FrameFigures::End(frame);
        Standin::SessionPlayers::AfterFrame(play, frame);
    }
    for (void* element : elements) Standin::MenuElementTables::Destroy(element);
    std::fprintf(stderr, "standin-game: %d frames drawn\n", drawn);
    Standin::FrameFigures::Write();
}

const char kTitleText[] = "MORVANTH 2026";

// What the game's text routine drew over the frames: the game's title, in its own font or a
// mod's, and the texts of the mods.
void ReportTexts(const Standin::GameImage& image) {
    const Standin::FontData* title = Standin::GameFonts::Made(image, 2);
    size_t titles = 0, titlesInOwnFont = 0, others = 0, glyphs = 0;
    for (const Standin::FontDraws::Text& text : Standin::FontDraws::Texts()) {
        glyphs += text.quads;
        if (text.text != kTitleText) {
            ++others;
        } else if (++titles, text.font == title) {
            ++titlesInOwnFont;
        }
    }
    Verdict::Check(Standin::FontDraws::StaleTextures() == 0,
                   "standin-game: Font_Draw drew the game's title %zu time(s) (%zu in its "
                   "own font) and %zu other text(s), %zu glyph(s) in all; %u stale "
                   "glyph texture(s)\n",
                   titles, titlesInOwnFont, others, glyphs, Standin::FontDraws::StaleTextures());
}

// The game loading the textures of its first level, and later a texture it needs on the way.
struct LevelTextures {
    Standin::GameTexture* wall = nullptr;
    Standin::GameTexture* floor = nullptr;
    Standin::GameTexture* sky = nullptr;
};

LevelTextures LoadLevelTextures(const Standin::GameImage& image) {
    LevelTextures textures;
    textures.wall = Standin::Textures::LoadOrFind(image, "textures/wall.tex");
    textures.floor = Standin::Textures::LoadOrFind(image, "textures/floor.tex");
    Verdict::Check(textures.wall != nullptr && textures.floor != nullptr,
                   "standin-game: the game loaded %s and %s\n",
                   textures.wall != nullptr ? "its wall" : "no wall",
                   textures.floor != nullptr ? "its floor" : "no floor");
    return textures;
}

void LoadSky(const Standin::GameImage& image, LevelTextures& textures) {
    textures.sky = Standin::Textures::LoadOrFind(image, "TEXTURES\\sky.tex");
    if (textures.sky == nullptr) {
        Verdict::Check(false, "standin-game: the game has no sky\n");
    } else if (textures.sky->madeFromPixels != 0) {
        std::fprintf(stderr, "standin-game: the game asked for its sky and got a %dx%d texture a "
                             "mod made\n", textures.sky->width, textures.sky->height);
    } else {
        std::fprintf(stderr, "standin-game: the game loaded its own sky\n");
    }
}

// The game gives its level's textures back before it lets its device go, and the device
// textures of whatever is still listed (a mod's) with them.
void ReleaseLevelTextures(const Standin::GameImage& image, const LevelTextures& textures) {
    for (Standin::GameTexture* texture : {textures.sky, textures.floor, textures.wall}) {
        if (texture != nullptr) Standin::Textures::Release(image, texture);
    }
    Standin::Textures::ReleaseDeviceTextures(image);
}

// The player picking up bonuses: the game asks what each is worth.
int32_t PickUpBonuses(const Standin::GameImage& image, int count) {
    const auto pointsFor = reinterpret_cast<Standin::BonusPointsForRoutine>(
        image.Address(Standin::kBonusPointsForAddress));
    int32_t total = 0;
    for (int i = 0; i < count; ++i) total += pointsFor(9);
    return total;
}

// The game reading two of its data files: one a sample mod overrides, one no mod touches.
// Each comes in a record the game checks it can free, and frees.
void OpenFiles(const Standin::GameImage& image) {
    for (const char* name : {"data/motd.txt", "data/credits.txt"}) {
        const Standin::PackageFiles::Opened opened = Standin::PackageFiles::Open(image, name);
        if (!opened.found) {
            Verdict::Check(false, "standin-game: the game has no '%s'\n", name);
        } else if (!opened.problem.empty()) {
            Verdict::Check(false, "standin-game: '%s' came in a record the game cannot free: %s\n",
                           name, opened.problem.c_str());
        } else {
            std::fprintf(stderr, "standin-game: the game read '%s' (%zu bytes): %s", name,
                         opened.bytes.size(), opened.bytes.c_str());
        }
    }
}

// The game ending by itself: its own exit routine, which the loader tears itself down with.
void ExitGame(const Standin::GameImage& image) {
    reinterpret_cast<Standin::AppShutdownRoutine>(image.Address(Standin::kAppShutdownAddress))();
    Verdict::Check(Standin::GameExits::Count() == 1,
                   "standin-game: the game's App_Shutdown ran %u time(s)\n",
                   Standin::GameExits::Count());
}

// What the loader leaves behind once it is gone: nothing it changed in the game, nothing of
// this process in the cache.
void CheckWhatIsLeft(const Standin::GameSnapshot& beforeBoot, const std::string& folder) {
    const std::vector<std::string> changes = beforeBoot.Changes();
    if (changes.empty()) {
        Verdict::Check(true,
                       "standin-game: the game's image and Direct3D tables "
                       "are byte for byte as before boot\n");
    }
    for (const std::string& change : changes) {
        Verdict::Check(false, "standin-game: not as before boot: %s\n", change.c_str());
    }
    for (const std::string& name : Standin::GameFolder::CacheEntriesOfThisProcess(folder)) {
        Verdict::Check(false, "standin-game: left in the cache: %s\n", name.c_str());
    }
}

int Run(const std::string& folder) {
    Standin::GameImage image;
    if (!image.Map()) {
        std::fprintf(stderr, "standin-game: %s\n", image.Error().c_str());
        return 2;
    }
    Standin::Starter starter(folder + "/Vestrel.so");
    if (!starter.Load()) {
        std::fprintf(stderr, "standin-game: %s\n", starter.Error().c_str());
        return 2;
    }
    const Standin::GameSnapshot beforeBoot(image);
    if (!starter.Boot()) {
        Verdict::Check(false, "standin-game: Vestrel_Boot returned false\n");
    }

    RunLauncher(image);
    // The game makes its console during its start-up, once the launcher has closed.
    if (!Standin::Console::Start(image)) {
        Verdict::Check(false, "standin-game: no console\n");
    }
    // Then its variables, with the player's values from its config file when it has one.
    Standin::Cvars::AddGameOwn(image);
    Standin::Cvars::SetGameFolder(folder);
    Standin::Cvars::ReadConfig(image);
    // And its progress from packs.sav.
    Standin::PackPlayer::StartGame(image, folder);
    // And its score table from scores.dat.
    Standin::ScorePlayer::StartGame(image, folder);
    Standin::SavePlayer::StartGame(folder);
    // The player's key bindings, which the game binds once its console knows its commands.
    Standin::Bindings::BindDefaults(image);
    // The game reads its data once, before its first frame (and before it registers its menus).
    Standin::GameState::ReadData();
    // And its HUD, with the HUD's own images.
    Standin::HudPlayer::StartGame(image);

    // The starter hands the game's Direct3D 8 object over as the game makes it, before the
    // game creates its device.
    Standin::GameRenderer renderer(starter.HookD3d8(Standin::Direct3D::Create()));
    if (D3d8Interface::Failed(renderer.CreateDevice())) {
        Verdict::Check(false, "standin-game: CreateDevice failed\n");
    }
    // The session looks at its frames one at a time: the device keeps no history of them.
    if (Standin::Direct3D::DeviceRecord* record = Standin::Direct3D::Device(renderer.Device())) {
        record->keepHistory = false;
    }
    // The game's renderer object, made with the device for its 640 x 480 window.
    Standin::Renderer::Attach(image, renderer.Device(), 640, 480);
    Standin::Textures::UseDevice(renderer.Device());
    // The game's fonts get their glyph texture once it has a device.
    if (!Standin::GameFonts::Load(image, renderer.Device())) {
        Verdict::Check(false, "standin-game: the game's fonts were not loaded\n");
    }
    LevelTextures textures = LoadLevelTextures(image);

    // The game's session, in the order the game plays it.
    RegisterMenus(image);
    LoadSky(image, textures);
    // The game writes its title in its 2-D phase each frame.
    Standin::TwoDPhase::Show("title", kTitleText, 250, 444);
    PlayFrames(image, renderer, folder);
    ReportTexts(image);
    ClickModButtons(image);
    std::fprintf(stderr, "standin-game: %d frames played, %u ticks reached the game\n", kFrames,
                 Standin::FrameTicks::Total());
    OpenFiles(image);
    TypeInConsole(image);
    SaveSettings(image);

    std::fprintf(stderr, "standin-game: 5 bonuses picked up, worth %d points\n",
                 PickUpBonuses(image, 5));

    ReleaseLevelTextures(image, textures);
    Standin::GameFonts::Unload(image);
    Standin::Renderer::Detach(image);
    // The player quits from the menus: the game closes them all before it exits.
    Standin::Menus::CloseAll(image);
    renderer.ReleaseDevice();
    Standin::Textures::UseDevice(nullptr);
    renderer.ReleaseDirect3D();
    ExitGame(image);
    // As the real starter does at the end; after the game's exit there is nothing left to do.
    starter.Shutdown();
    std::fprintf(stderr, "standin-game: after the loader's shutdown a bonus is worth %d points\n",
                 PickUpBonuses(image, 1));
    const Standin::SessionPlayers::Play play{image, renderer, folder};
    Standin::SessionPlayers::AfterShutdown(play);
    CheckConsoleCommands(image);
    ShowConfigFile(image);
    // The game lets go of its menus, its HUD, its key bindings and its console as it exits.
    Standin::Menus::Release(image);
    Standin::SessionPlayers::EndGame(play);
    for (const std::string& problem : Standin::Bindings::Release(image)) {
        Verdict::Check(false, "standin-game: the game's key bindings: %s\n", problem.c_str());
    }
    for (const std::string& problem : Standin::Console::Release(image)) {
        Verdict::Check(false, "standin-game: the game's console: %s\n", problem.c_str());
    }
    const size_t leftBlocks = Standin::Allocator::LiveBlocks().size();
    if (leftBlocks != 0) {
        Verdict::Check(false, "standin-game: %zu block(s) of the game allocator were never freed\n",
                       leftBlocks);
    }
    CheckWhatIsLeft(beforeBoot, folder);
    if (PosixWindows::LiveGdiObjects() != 0) {
        Verdict::Check(false,
                       "standin-game: %zu bitmap(s) or device context(s) were never deleted\n",
                       PosixWindows::LiveGdiObjects());
    }
    starter.Unload();
    image.Unmap();

    const std::string logPath = folder + "/torve.log";
    const std::optional<std::string> log = Standin::GameFolder::ReadFile(logPath);
    if (!log) {
        Verdict::Check(false, "standin-game: there is no %s\n", logPath.c_str());
        Verdict::Tell();
        return 3;
    }
    std::fwrite(log->data(), 1, log->size(), stdout);
    // The verdict comes after the log, as the last line wherever both streams go.
    std::fflush(stdout);
    return Verdict::Tell() ? 0 : 4;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: standin-game <game folder holding Vestrel.so and mods/>\n");
        return 1;
    }
    return Run(argv[1]);
}
