// The copy and the comparison. Differences are reported as runs, each placed in the routine
// whose code holds it, so a prologue left patched reads as the routine's name.
#include "GameSnapshot.h"

#include <cstdio>
#include <cstring>

#include "standin/direct3d/Direct3D.h"
#include "standin/image/GameAddresses.h"
#include "standin/console/GameConsole.h"
#include "standin/image/GameImage.h"
#include "standin/menus/GameMenus.h"
#include "standin/models/SceneDrawRoutines.h"
#include "standin/input/KeyBindings.h"
#include "platform/D3d8Interface.h"
#include "standin/world/bonuses/Bonuses.h"
#include "standin/world/hud/Hud.h"
#include "standin/world/level/LevelRecords.h"
#include "standin/progress/GamePacks.h"
#include "standin/progress/Scores.h"

namespace Standin {

namespace {

// The bytes the game writes itself while it plays, which the loader only reads.
struct GameWritten {
    uint32_t address;
    uint32_t size;
};
constexpr GameWritten kGameWritten[] = {
    {kFrameTimeAddress, 4},  // set by the main loop before each tick
    {kLauncherSettingAddress, 4},  // the display setting Launcher_OnInitDialog reads
    // The game's own two menus are named when Menu_RegisterAll registers them.
    {kMenuManagerRecordAddress + offsetof(GameMenuManager, own) + offsetof(GameMenu, name),
     sizeof(GameMenu::name)},
    {kMenuManagerRecordAddress + offsetof(GameMenuManager, own) + sizeof(GameMenu) +
         offsetof(GameMenu, name),
     sizeof(GameMenu::name)},
    // The game makes its console at start-up; the player opens it and types into its line.
    {kGameConsolePointerAddress, 4},
    {kConsoleOpenAddress, 1},
    {kConsoleInputLineAddress, kConsoleInputCapacity},
    {kConsoleInputLengthAddress, 4},
    // The keys' bindings: the game binds its own at start-up, and a binding a mod changed
    // comes back as the same binding in new blocks of the game's, not the same bytes.
    {kGameInputAddress + kKeyEntriesOffset, 256 * sizeof(GameBindingEntry)},
    {kGameInputAddress + kMouseEntriesOffset + 256 * sizeof(GameBindingEntry),
     8 * sizeof(GameBindingEntry)},
    // The level the game loads, frees and walks: the level object's own fields (its word at
    // +0x9B8, the placement slot, stays compared), the player in the running game's record,
    // the scene's lights and the counters its sort clears.
    {kLevelAddress + 0x100, offsetof(GameLevel, game3) - 0x100},
    {kLevelAddress + offsetof(GameLevel, entityCount),
     offsetof(GameLevel, list1) - offsetof(GameLevel, entityCount)},
    {kGameRunAddress + offsetof(GameRun, player), 4},
    {kSceneAddress + kSceneLightsOffset, sizeof(SceneLights)},
    {kSceneAddress + kSceneSortCountersOffset, kSceneSortCountersSize},
    // The player's progress: the current pack and the number of open levels (the session
    // checks the levels themselves).
    {kPackListAddress + offsetof(GamePackList, current), 4},
    {kPackListAddress + offsetof(GamePackList, openCount), 4},
    // The score table the game builds at its start and lets go at its exit (the session checks
    // the entries themselves).
    {kScoreTableAddress + offsetof(GameScoreTable, castles), 8},
    // The HUD's image array, made when the game reads its HUD and freed at its exit (the
    // session checks the images themselves).
    {kHudAddress + offsetof(GameHud, images), 4},
    {kHudImagesAddress, sizeof(HudImages)},
    // The camera the game updates each frame and the projection it builds for its scene.
    {kCameraAddress, 216},
    {kSceneProjectionAddress, 64},
    // The scene's draw list, which the game fills and draws each frame, and its view.
    {kSceneAddress + kSceneItemsOffset, kSceneItemCountOffset + 4 - kSceneItemsOffset},
    {kSceneViewAddress, 64},
    // The flag a playing demo sets (the camera's flags after it are in the camera's range).
    {kDemoPlayingFlagAddress, 1},
    // The game's count of the monsters killed in play.
    {kKillCountAddress, 4},
    // The particles the game spawns, steps and frees, and the music it plays.
    {kParticleRecordsAddress[0], 2048 * 204},
    {kParticleRecordsAddress[1], 2048 * 204},
    {kParticleRecordsAddress[2], 2048 * 204},
    {kParticleRecordsAddress[3], 1024 * 192},
    {kParticleHeadAddress[0], 4},
    {kParticleHeadAddress[1], 4},
    {kParticleHeadAddress[2], 4},
    {kParticleHeadAddress[3], 4},
    {kParticleFrameTimeAddress, 4},
    {kMusicPlayerAddress, 2 * 276},
    // The player takes bonuses as he walks: the score, the chain and the level's items left.
    {kGameRunAddress + Bonuses::kRunScoreOffset, 4},
    {kChainCountAddress, kChainTotalAddress + 4 - kChainCountAddress},
    {kOtherItemsLeftAddress, kMegaBonusesLeftAddress + 4 - kOtherItemsLeftAddress},
    // The player dies and a level starts him with lives; his ladder and chain states clear
    // their clock.
    {kLivesAddress, 4},
    {kPlayerStateClockAddress, 4},
    // The game opens its level editor: the editor object, its variable, its palette and the
    // scene's world record.
    {kEditorAddress, 24},
    {kEditorEnablePointerAddress, 4},
    {kBrushPalettePointerAddress, 4},
    {kWorldDrawPointerAddress, 4},
};

bool WrittenByTheGame(uint32_t address) {
    for (const GameWritten& written : kGameWritten) {
        if (address >= written.address && address - written.address < written.size) return true;
    }
    return false;
}

// "Package_OpenFile+0x3" for an address inside a routine's first 4 KiB; "" elsewhere.
std::string RoutineAt(uint32_t address) {
    const ImageLayout layout;
    const Routine* best = nullptr;
    for (const Routine& routine : layout.routines) {
        if (routine.address <= address && (best == nullptr || routine.address > best->address)) {
            best = &routine;
        }
    }
    if (best == nullptr || address - best->address >= 0x1000) return "";
    char offset[16];
    std::snprintf(offset, sizeof offset, "+0x%X", address - best->address);
    return best->name + offset;
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

}  // namespace

GameSnapshot::GameSnapshot(const GameImage& image) {
    const auto* base = reinterpret_cast<const uint8_t*>(image.Base());
    regions_.push_back({"image", base, std::vector<uint8_t>(base, base + kImageSize),
                        kPreferredBase});
    const struct {
        Direct3D::Interface which;
        const char* name;
        uint32_t slots;
    } tables[] = {
        {Direct3D::Interface::Direct3D8, "IDirect3D8", D3d8Interface::Direct3D8::kSlotCount},
        {Direct3D::Interface::Device8, "IDirect3DDevice8", D3d8Interface::Device8::kSlotCount},
        {Direct3D::Interface::Texture8, "IDirect3DTexture8", D3d8Interface::Texture8::kSlotCount},
    };
    for (const auto& table : tables) {
        const auto* live = reinterpret_cast<const uint8_t*>(Direct3D::Table(table.which));
        regions_.push_back({table.name, live,
                            std::vector<uint8_t>(live, live + table.slots * sizeof(void*)), 0});
    }
}

std::vector<std::string> GameSnapshot::Changes() const {
    std::vector<std::string> changes;
    for (const Region& region : regions_) {
        const size_t size = region.copy.size();
        if (std::memcmp(region.live, region.copy.data(), size) == 0) continue;
        if (region.gameAddress == 0) {
            for (size_t slot = 0; slot < size / sizeof(void*); ++slot) {
                const size_t at = slot * sizeof(void*);
                if (std::memcmp(region.live + at, &region.copy[at], sizeof(void*)) != 0) {
                    changes.push_back(region.name + " slot " + std::to_string(slot));
                }
            }
            continue;
        }
        // The image: each run of differing bytes, the game's own writes left out.
        size_t at = 0;
        while (at < size) {
            const uint32_t address = region.gameAddress + static_cast<uint32_t>(at);
            if (region.live[at] == region.copy[at] || WrittenByTheGame(address)) {
                ++at;
                continue;
            }
            // One run up to the last differing byte that follows within a word.
            size_t end = at + 1;
            for (size_t next = end; next < size && next < end + 4; ++next) {
                if (region.live[next] != region.copy[next]) end = next + 1;
            }
            const uint32_t last = region.gameAddress + static_cast<uint32_t>(end - 1);
            const std::string routine = RoutineAt(address);
            changes.push_back(Hex(address) + "-" + Hex(last) + " (" + std::to_string(end - at) +
                              " bytes" + (routine.empty() ? "" : ", in " + routine) + ")");
            at = end;
        }
    }
    return changes;
}

}  // namespace Standin
