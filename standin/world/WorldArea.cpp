// The game's level and everything in it as an area of the image: the routines it offers and
// what it writes into a freshly mapped image.
#include "standin/image/GameAreas.h"
#include "standin/image/GameImage.h"
#include "standin/world/WorldArea.h"
#include "standin/world/bonuses/Bonuses.h"
#include "standin/world/camera/Camera.h"
#include "standin/world/ctrls/Ctrls.h"
#include "standin/world/hud/Hud.h"
#include "standin/world/inventory/InventoryRoutines.h"
#include "standin/world/level/Level.h"
#include "standin/world/level/LevelControlRoutines.h"
#include "standin/world/level/LevelFrame.h"
#include "standin/world/level/LightingRoutines.h"
#include "standin/world/level/RoomRoutines.h"
#include "standin/world/level/SceneLights.h"
#include "standin/world/monsters/MonsterSpawns.h"
#include "standin/world/monsters/Monsters.h"
#include "standin/world/particles/Particles.h"
#include "standin/world/player/PlayerRoutines.h"
#include "standin/world/sound/Sound.h"

namespace Standin {

namespace {

// Readies the parts of the world one after another. Most write to or remember the image they are
// given, so a newly mapped image has to pass through here before its routines are used.
void SetUp(const GameImage& image) {
    RoomObjects::SetUp(image);
    // The record of adds and destroys belongs to the process, not the image, so without this it
    // would carry over from the image before.
    RoomStatics::Reset();
    Level::SetUp(image);
    LevelControl::SetUp(image);
    Level::UseStaticParts({&RoomStatics::Dress, &RoomStatics::Undress});
    SceneLightCalls::SetUp(image);
    LevelFrame::SetUp(image);
    Camera::SetUp(image);
    Hud::SetUp(image);
    Sound::SetUp(image);
    Particles::SetUp(image);
    // Looks up its chain sound with Sound::Find, and so comes after Sound::SetUp.
    Bonuses::SetUp(image);
    Monsters::SetUp(image);
    PlayerGame::SetUp(image);
    MonsterSpawns::SetUp(image);
    Ctrls::SetUp(image);
    Inventory::SetUp(image);
}

// Built during static initialisation. The groups are listed as functions rather than finished
// lists, so no routine is made at that point; a new group has to be added here to belong to the
// area.
const AreaRegistration kArea({"world", 12,
                              {&RoomRoutines, &LightingRoutines, &LevelRoutines,
                               &LevelControlRoutines, &SceneLightRoutines, &PlayerRoutines,
                               &ScoringRoutines, &BonusRoutines, &InventoryRoutines,
                               &MonsterSpawnRoutines, &CtrlRoutines, &CameraRoutines,
                               &HudRoutines, &SoundRoutines, &ParticleRoutines, &MonsterRoutines},
                              &SetUp, nullptr});

}  // namespace

}  // namespace Standin
