// The session's demos, frame by frame (ReplayPlayer.h).
#include "ReplayPlayer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CtrlPlayer.h"
#include "LevelPlayer.h"
#include "standin/console/GameConsole.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/input/Keyboard.h"
#include "standin/menus/GameMenus.h"
#include "standin/progress/Demo.h"
#include "standin/session/SessionVerdict.h"
#include "standin/world/level/Level.h"
#include "standin/world/level/LevelFrame.h"

namespace Standin::ReplayPlayer {

namespace {

// Plays the castle's demo in the menus, breaks it with a key, runs a level in between, and starts
// the demo again before and after the mod is switched off. LoadLevel and ShowDemo do the changes
// of scene, driven by the frame number in BeforeFrame, while AfterFrame reports from the running
// counts in Demo::Seen. Check compares the demo list with the scripts the game read, and
// AfterShutdown adds a comparison of the demo routines' first bytes. EndGame comes last, since it
// releases the demo data that Check reads.
constexpr char kMod[] = "sample_replays";
constexpr char kDemoLevel[] = "levels/castle.lvl";
constexpr char kPlayLevel[] = "levels/keep.lvl";
const std::vector<std::string> kScripts = {"demos/castle1.dem", "demos/castle2.dem"};

// The steps after the menus' demo starts that the first report covers, and the steering the
// player had before it.
constexpr int kFirstSteps = 6;
// Demo::Seen keeps running totals, so the first report subtracts these to show only the steering
// since the menus' demo began: a total of 9 with 4 noted here is told as 5.
int32_t steeredBefore[2] = {};

// The routines and their first bytes as the game has them.
struct Opening {
    // The address is one of the game's, which image.At turns into a place to read. The length of
    // the bytes decides how much of the routine is compared, so rows may differ in length.
    uint32_t address;
    std::vector<uint8_t> bytes;
};
const std::vector<Opening>& Openings() {
    static const std::vector<Opening> openings = {
        {kDemoActiveAddress, {0x80, 0x3D, 0x35, 0x46, 0x69, 0x00, 0x00}},
        {kDemoGetMoveAddress, {0x8B, 0x49, 0x0C, 0x85, 0xC9}},
        {kDemoBreakAddress, {0x56, 0x8B, 0xF1, 0x8B, 0x46, 0x0C}},
        {kDemoLoadListAddress, {0x83, 0xEC, 0x58, 0x55, 0x56, 0x8B, 0x74, 0x24, 0x64}},
        {kDemoNextAddress, {0x8B, 0x41, 0x08}},
        {kDemoScriptReadAddress, {0x8B, 0x44, 0x24, 0x04}},
        {kDemoScriptFreeAddress, {0x8B, 0x51, 0x08}},
    };
    return openings;
}

// The order matters: CtrlPlayer is told while the old level is still there, then that level is
// freed and the new one loaded. LevelPlayer hears of the change only if the load succeeded.
void LoadLevel(const GameImage& image, int frame, const char* path) {
    CtrlPlayer::LevelLeaving(image, frame);
    if (Level::Loaded(image)) Level::Free(image);
    const bool loaded = Level::Load(image, path);
    if (loaded) LevelPlayer::LevelChangedElsewhere(image);
    SessionVerdict::Check(loaded, "standin-game: frame %d, the game loaded '%s': %s\n", frame, path,
                          loaded ? "yes" : "no");
}

// Enters the main menu before it starts the demo, then tells how many scripts the list holds
// beside how many the game read. The numbers can differ while a mod has changed the list, so no
// verdict is given here.
void ShowDemo(const GameImage& image, int frame) {
    Menus::Enter(image, "main");
    const bool playing = Demo::PlayInMenus(image, kScripts);
    const DemoList* list = Demo::List();
    std::fprintf(stderr,
                 "standin-game: frame %d, the menus play the castle's demo: %s; the list holds "
                 "%d script(s), %zu of them read by the game from the level's %zu\n",
                 frame, playing ? "yes" : "no", list->count, Demo::Made().size(),
                 kScripts.size());
}

void ReportPlay(int frame) {
    const Demo::Ledger& seen = Demo::Seen();
    std::fprintf(stderr,
                 "standin-game: frame %d, the demo played %u frame(s), gave %u move(s) that "
                 "steered the player by (%d, %d), moved on %u time(s) and came round %u "
                 "time(s); the player stands at x %.2f\n",
                 frame, seen.activeFrames, seen.moves, seen.steered[0], seen.steered[1],
                 seen.nexts, seen.rounds, LevelFrame::Seen().playerX);
}

// Every script in the list is one the game read, with the bytes it read; the scripts the
// game read and the list no longer holds were left out by a mod while it was loaded.
void Check(const std::string& when) {
    const DemoList* list = Demo::List();
    const std::vector<Demo::MadeScript>& made = Demo::Made();
    int32_t same = 0, changed = 0, others = 0;
    // A list without a script array is taken as empty, whatever its count says, and the scripts
    // the game read then come out as missing.
    for (int32_t i = 0; list->scripts != nullptr && i < list->count; ++i) {
        const DemoScript& script = list->scripts[i];
        const Demo::MadeScript* found = nullptr;
        for (const Demo::MadeScript& was : made) {
            // A script is recognised by the address of its moves. Freed ones are passed over,
            // because their memory may since have been given to another script at the same
            // address.
            if (!was.freed && was.moves == script.moves) found = &was;
        }
        if (found == nullptr) ++others;
        else if (found->contents == Demo::Contents(script)) ++same;
        else ++changed;
    }
    // What the game read and the loop did not meet. With two read, and a list of one untouched
    // script and one foreign, same is 1, others 1 and missing 2 - 1 - 0 = 1, so the verdict fails
    // twice over.
    const int32_t missing = static_cast<int32_t>(made.size()) - same - changed;
    SessionVerdict::Check(
        changed == 0 && others == 0 && missing == 0,
        "standin-game: %s the demo list holds %d script(s): %d as the game read them, "
        "%d changed, %d the game did not read; %d of the %zu the game read are not in "
        "it\n",
        when.c_str(), list->count, same, changed, others, missing, made.size());
}

// Compares each routine with its row in full; one changed byte is enough to leave it out of the
// count and fail the verdict.
void CheckOpenings(const GameImage& image) {
    size_t same = 0;
    for (const Opening& opening : Openings()) {
        if (std::memcmp(image.At<uint8_t>(opening.address), opening.bytes.data(),
                        opening.bytes.size()) == 0) {
            ++same;
        }
    }
    SessionVerdict::Check(
        same == Openings().size(),
        "standin-game: after the loader's shutdown %zu of the %zu demo routines open "
        "with the game's bytes\n",
        same, Openings().size());
}

}  // namespace

void BeforeFrame(const GameImage& image, int frame) {
    if (frame < kMenusFrame || frame > kLastFrame) return;
    if (frame == kMenusFrame) {
        // Noted before the level loads and the demo starts, so that steering from this frame on
        // counts towards the first report.
        steeredBefore[0] = Demo::Seen().steered[0];
        steeredBefore[1] = Demo::Seen().steered[1];
        LoadLevel(image, frame, kDemoLevel);
        ShowDemo(image, frame);
    }
    // The key is held for this frame alone and let go on the next; without the release it would
    // stay down for the demos started later.
    if (frame == kBreakFrame) Keyboard::SetDown(Demo::kBreakKey, true);
    if (frame == kBreakFrame + 1) Keyboard::SetDown(Demo::kBreakKey, false);
    if (frame == kLevelFrame) {
        // The menus' demo is left and the menus closed before LoadLevel frees the level the demo
        // was playing in.
        Demo::LeaveMenus(image);
        Menus::CloseAll(image);
        LoadLevel(image, frame, kPlayLevel);
    }
    if (frame == kLevelEndFrame) {
        // The score is read before LoadLevel, which frees the level it was made in.
        std::fprintf(stderr, "standin-game: frame %d, the player ended '%s' with %d point(s)\n",
                     frame, kPlayLevel, Level::Run(image)->score);
        LoadLevel(image, frame, kDemoLevel);
        ShowDemo(image, frame);
    }
    if (frame == kOffFrame) Console::TypeInSession(image, std::string("mods off ") + kMod);
    // Starts the demo afresh with the mod off, so that the Check in AfterFrame on this same frame
    // sees a newly made list and not only a restored one.
    if (frame == kAgainFrame) ShowDemo(image, frame);
}

void AfterFrame(const GameImage&, int frame) {
    // The first move steps of the menus' demo: a mod that drives them shows here, in the
    // steering the game's player got.
    if (frame == kMenusFrame + kFirstSteps - 1) {
        std::fprintf(stderr,
                     "standin-game: frame %d, the demo's first %d move step(s) gave the output "
                     "(%d, %d, %d) last and steered the player by (%d, %d) in all\n",
                     frame, kFirstSteps, Demo::Seen().lastOutput[0], Demo::Seen().lastOutput[1],
                     Demo::Seen().lastOutput[2], Demo::Seen().steered[0] - steeredBefore[0],
                     Demo::Seen().steered[1] - steeredBefore[1]);
    }
    // Reports just before the break, on it, and ten frames after the level was loaded, so the
    // lines show whether the demo's counts went on rising.
    if (frame == kBreakFrame - 1 || frame == kBreakFrame || frame == kLevelFrame + 10) {
        ReportPlay(frame);
    }
    if (frame == kBreakFrame) {
        std::fprintf(stderr, "standin-game: frame %d, the player pressed the break key; the "
                             "demo was broken %u time(s) by a key, the stop setter called %u "
                             "time(s)\n",
                     frame, Demo::Seen().keyBreaks, Demo::Seen().stops);
    }
    if (frame == kOffCheckFrame) {
        Check("frame " + std::to_string(frame) + ", with " + kMod + " switched off,");
    }
    if (frame == kAgainFrame) Check("frame " + std::to_string(frame) + ",");
}

// Needs the demo list still in place, so it must run before EndGame.
void AfterShutdown(const GameImage& image) {
    Check("after the loader's shutdown");
    CheckOpenings(image);
}

void EndGame() { Demo::Release(); }

}  // namespace Standin::ReplayPlayer
