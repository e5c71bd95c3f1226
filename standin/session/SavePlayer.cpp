// What play changes between the save and the load is what a save keeps: each placement's
// saved part and each room's memory, all flipped; the load must put every byte back.
#include "SavePlayer.h"

#include <cstdio>
#include <filesystem>

#include "standin/image/GameImage.h"
#include "standin/progress/SaveRoutines.h"
#include "standin/session/SessionVerdict.h"
#include "standin/world/level/Level.h"

namespace Standin::SavePlayer {

namespace {

constexpr char kSlotPath[] = "saves/save001.sav";

struct State {
    std::string folder;
    std::string saved;  // the level's section as it was saved
};

State& TheState() {
    static State state;
    return state;
}

// Runs work with the game's folder as the working directory, as the game's own file calls
// see it, and the session's own directory back afterwards.
template <typename Work>
void InGameFolder(Work&& work) {
    std::error_code error;
    const std::filesystem::path before = std::filesystem::current_path(error);
    std::filesystem::current_path(TheState().folder, error);
    if (error) {
        SessionVerdict::Check(false, "standin-game: cannot enter the game folder: %s\n",
                              error.message().c_str());
        return;
    }
    work();
    std::filesystem::current_path(before, error);
}

void Play(const GameImage& image) {
    GameLevel* level = Level::Object(image);
    for (int32_t r = 0; level != nullptr && r < level->roomCount; ++r) {
        RoomBody& body = level->rooms[r].body;
        auto* const* placements = reinterpret_cast<uint8_t* const*>(body.placements);
        for (int32_t i = 0; placements != nullptr && i < body.placementCount; ++i) {
            uint8_t* placement = placements[i];
            if (placement == nullptr) continue;
            switch (*reinterpret_cast<uint32_t*>(placement)) {
                case 2: case 9: case 11: placement[4] ^= 0xFF; break;  // door, bonus, note
                case 10: placement[0x54] ^= 0xFF; break;                // a monster's live byte
                default: break;
            }
        }
        if (body.memory != nullptr) body.memory->byte44 ^= 0xFF;
    }
}

}  // namespace

void StartGame(const std::string& folder) { TheState().folder = folder; }

void BeforeFrame(const GameImage& image, int frame) {
    if (frame == kSaveFrame) {
        InGameFolder([&] {
            TheState().saved = Saves::LevelSection(image);
            const uint8_t written = Saves::Write(image, kSlotPath, "the second level");
            std::error_code error;
            const auto size = std::filesystem::file_size(kSlotPath, error);
            const size_t game = Saves::kLevelNameOffset + TheState().saved.size();
            SessionVerdict::Check(
                written != 0,
                "standin-game: frame %d, the game %s %s: %zu bytes of its own and %lld "
                "after them\n",
                frame, written != 0 ? "saved" : "could not save", kSlotPath, game,
                error ? -1LL : static_cast<long long>(size) - static_cast<long long>(game));
        });
    }
    if (frame == kPlayFrame) {
        Play(image);
        std::fprintf(stderr, "standin-game: frame %d, play has changed the level since the save\n",
                     frame);
    }
    if (frame == kLoadFrame) {
        InGameFolder([&] {
            const uint8_t read = Saves::Read(image, kSlotPath);
            SessionVerdict::Check(read != 0, "standin-game: frame %d, the game %s %s\n", frame,
                                  read != 0 ? "loaded" : "could not load", kSlotPath);
        });
    }
}

void AfterFrame(const GameImage& image, int frame) {
    if (frame != kLoadFrame) return;
    const bool same = !TheState().saved.empty() && Saves::LevelSection(image) == TheState().saved;
    SessionVerdict::Check(same, "standin-game: frame %d, the level %s\n", frame,
                          same ? "is as it was saved" : "is not as it was saved");
}

}  // namespace Standin::SavePlayer
