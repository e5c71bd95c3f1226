// The session's players in one table. Each step walks the rows that take part in it, in the
// order of their places: the order the players' lines come in the session's output, which
// the session's checks read.
#include "SessionPlayers.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "BonusPlayer.h"
#include "CtrlPlayer.h"
#include "DrawPlayer.h"
#include "EditorPlayer.h"
#include "HudPlayer.h"
#include "InventoryPlayer.h"
#include "LevelPlayer.h"
#include "ModScreenPlayer.h"
#include "ModelPlayer.h"
#include "MonsterPlayer.h"
#include "PackPlayer.h"
#include "PlayerPlayer.h"
#include "ReplayPlayer.h"
#include "SavePlayer.h"
#include "ScenePlayer.h"
#include "ScorePlayer.h"
#include "SessionVerdict.h"
#include "ShaderPlayer.h"
#include "standin/direct3d/FramePicture.h"
#include "standin/game/GameRenderer.h"

namespace Standin::SessionPlayers {

namespace {

using Step = void (*)(const Play& play, int frame);

// A player's part in one step: what it does and its place in the step's order (none: it
// takes no part).
struct Part {
    Step run = nullptr;
    int place = 0;
};

// A frame pictured beside the log as <name>.png once the player's after-frame part has run.
struct Picture {
    int frame = -1;
    const char* name = nullptr;
};

struct Player {
    const char* name;
    Part beforeFrame, afterFrame, afterShutdown, endGame;
    Picture picture;
};

// A frame of play pictured beside the log, with the menu on show over the game's triangle.
constexpr int kFramePictureFrame = 45;

// In the order the session's frames first meet them. The score goes in before the game leaves
// the level it was earned in (before the replay's frame step); the mod screen and the frame of
// play are pictured once every player has had its frame.
const Player kPlayers[] = {
    {"mod screen",
     {[](const Play& p, int f) { ModScreenPlayer::BeforeFrame(p.image, f); }, 1},
     {[](const Play& p, int f) { ModScreenPlayer::AfterFrame(p.image, f); }, 1},
     {}, {}, {}},
    {"level",
     {[](const Play& p, int f) { LevelPlayer::BeforeFrame(p.image, f); }, 2},
     {[](const Play& p, int f) { LevelPlayer::AfterFrame(p.image, f); }, 2},
     {[](const Play& p, int) { LevelPlayer::AfterShutdown(p.image); }, 10},
     {}, {}},
    {"model",
     {[](const Play& p, int f) { ModelPlayer::BeforeFrame(p.image, f); }, 3},
     {[](const Play& p, int f) { ModelPlayer::AfterFrame(p.image, f); }, 3},
     {[](const Play& p, int) { ModelPlayer::AfterShutdown(p.image); }, 11},
     {}, {}},
    {"pack",
     {[](const Play& p, int f) { PackPlayer::BeforeFrame(p.image, f); }, 4},
     {[](const Play& p, int f) { PackPlayer::AfterFrame(p.image, f); }, 4},
     {[](const Play& p, int) { PackPlayer::AfterShutdown(p.image); }, 12},
     {}, {}},
    {"save",
     {[](const Play& p, int f) { SavePlayer::BeforeFrame(p.image, f); }, 5},
     {[](const Play& p, int f) { SavePlayer::AfterFrame(p.image, f); }, 5},
     {}, {}, {}},
    {"scene",
     {[](const Play& p, int f) { ScenePlayer::BeforeFrame(p.image, f); }, 6},
     {[](const Play& p, int f) { ScenePlayer::AfterFrame(p.image, f); }, 6},
     {[](const Play& p, int) { ScenePlayer::AfterShutdown(p.image); }, 14},
     {},
     {ScenePlayer::kPictureFrame, "scene"}},
    {"bonus",
     {[](const Play& p, int f) { BonusPlayer::BeforeFrame(p.image, f); }, 7},
     {[](const Play& p, int f) { BonusPlayer::AfterFrame(p.image, f); }, 7},
     {[](const Play& p, int) { BonusPlayer::AfterShutdown(p.image); }, 1},
     {}, {}},
    {"inventory",
     {[](const Play& p, int f) { InventoryPlayer::BeforeFrame(p.image, f); }, 8},
     {[](const Play& p, int f) { InventoryPlayer::AfterFrame(p.image, f); }, 8},
     {[](const Play& p, int) { InventoryPlayer::AfterShutdown(p.image); }, 2},
     {}, {}},
    {"player",
     {[](const Play& p, int f) { PlayerPlayer::BeforeFrame(p.image, f); }, 9},
     {[](const Play& p, int f) { PlayerPlayer::AfterFrame(p.image, f); }, 9},
     {[](const Play& p, int) { PlayerPlayer::AfterShutdown(p.image); }, 3},
     {}, {}},
    {"drawing",
     {[](const Play& p, int f) { DrawPlayer::BeforeFrame(p.image, f); }, 10},
     {[](const Play& p, int f) { DrawPlayer::AfterFrame(p.image, f); }, 10},
     {[](const Play& p, int) { DrawPlayer::AfterShutdown(p.image); }, 4},
     {},
     {DrawPlayer::kPictureFrame, "drawing"}},
    {"monster",
     {[](const Play& p, int f) { MonsterPlayer::BeforeFrame(p.image, f); }, 11},
     {[](const Play& p, int f) { MonsterPlayer::AfterFrame(p.image, f); }, 11},
     {[](const Play& p, int) { MonsterPlayer::AfterShutdown(p.image); }, 5},
     {}, {}},
    {"editor",
     {[](const Play& p, int f) { EditorPlayer::BeforeFrame(p.image, f); }, 12},
     {[](const Play& p, int f) { EditorPlayer::AfterFrame(p.image, f); }, 12},
     {[](const Play& p, int) { EditorPlayer::AfterShutdown(p.image); }, 13},
     {}, {}},
    {"ctrl",
     {[](const Play& p, int f) { CtrlPlayer::BeforeFrame(p.image, f); }, 13},
     {[](const Play& p, int f) { CtrlPlayer::AfterFrame(p.image, f); }, 13},
     {[](const Play& p, int) { CtrlPlayer::AfterShutdown(p.image); }, 6},
     {}, {}},
    {"hud",
     {[](const Play& p, int f) { HudPlayer::BeforeFrame(p.image, f); }, 14},
     {[](const Play& p, int f) { HudPlayer::AfterFrame(p.image, f, p.renderer.Device()); }, 14},
     {[](const Play& p, int) { HudPlayer::AfterShutdown(p.image); }, 7},
     {[](const Play& p, int) { HudPlayer::EndGame(p.image); }, 1},
     {HudPlayer::kPictureFrame, "hud"}},
    {"shader",
     {[](const Play& p, int f) { ShaderPlayer::BeforeFrame(p.image, f, p.renderer.Device()); },
      15},
     {[](const Play& p, int f) {
          ShaderPlayer::AfterFrame(p.image, f, p.renderer.Device(), p.folder.c_str());
      },
      15},
     {[](const Play& p, int) { ShaderPlayer::AfterShutdown(p.image, p.renderer.Device()); },
      15},
     {}, {}},
    {"score",
     {[](const Play& p, int f) { ScorePlayer::BeforeFrame(p.image, f); }, 16},
     {[](const Play& p, int f) { ScorePlayer::AfterFrame(p.image, f); }, 17},
     {[](const Play& p, int) { ScorePlayer::AfterShutdown(p.image); }, 9},
     {[](const Play& p, int) { ScorePlayer::EndGame(p.image); }, 3},
     {}},
    {"replay",
     {[](const Play& p, int f) { ReplayPlayer::BeforeFrame(p.image, f); }, 17},
     {[](const Play& p, int f) { ReplayPlayer::AfterFrame(p.image, f); }, 16},
     {[](const Play& p, int) { ReplayPlayer::AfterShutdown(p.image); }, 8},
     {[](const Play&, int) { ReplayPlayer::EndGame(); }, 2},
     {}},
    {"frame of play", {}, {nullptr, 18}, {}, {}, {kFramePictureFrame, "frame-45"}},
    {"mod screen picture", {}, {nullptr, 19}, {}, {},
     {ModScreenPlayer::kPictureFrame, "mod-screen"}},
};

// The picture of the frame the device presented last, written beside torve.log as
// <name>.png for a person to look at; its path is printed.
void WritePicture(void* device, const std::string& folder, int frame, const char* name) {
    const std::optional<FramePicture> picture = FramePicture::LastPresented(device);
    const std::string path = folder + "/" + name + ".png";
    if (!picture) {
        SessionVerdict::Check(false, "standin-game: frame %d presented nothing to picture\n",
                              frame);
    } else if (!picture->WritePng(path)) {
        SessionVerdict::Check(false,
                              "standin-game: the picture of frame %d could not be written to "
                              "%s\n",
                              frame, path.c_str());
    } else {
        std::fprintf(stderr, "standin-game: the picture of frame %d (%ux%u, %u draw(s) left out) "
                             "is %s\n",
                     frame, picture->Width(), picture->Height(), picture->LeftOut(), path.c_str());
    }
}

// The rows with a part in the step, in the order of their places.
std::vector<const Player*> InOrder(Part Player::*step) {
    std::vector<const Player*> rows;
    for (const Player& player : kPlayers) {
        if ((player.*step).place != 0) rows.push_back(&player);
    }
    std::sort(rows.begin(), rows.end(), [step](const Player* a, const Player* b) {
        return (a->*step).place < (b->*step).place;
    });
    return rows;
}

void Walk(Part Player::*step, const Play& play, int frame) {
    for (const Player* player : InOrder(step)) {
        if ((player->*step).run != nullptr) (player->*step).run(play, frame);
        if (step == &Player::afterFrame && player->picture.name != nullptr &&
            frame == player->picture.frame) {
            WritePicture(play.renderer.Device(), play.folder, frame, player->picture.name);
        }
    }
}

}  // namespace

void BeforeFrame(const Play& play, int frame) { Walk(&Player::beforeFrame, play, frame); }

void AfterFrame(const Play& play, int frame) { Walk(&Player::afterFrame, play, frame); }

void AfterShutdown(const Play& play) { Walk(&Player::afterShutdown, play, 0); }

void EndGame(const Play& play) { Walk(&Player::endGame, play, 0); }

}  // namespace Standin::SessionPlayers
