// The session's model drawing, frame by frame (DrawPlayer.h).
#include "DrawPlayer.h"

#include <cstdio>
#include <string>
#include <vector>

#include "standin/console/GameConsole.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/world/GameModels.h"
#include "standin/world/Level.h"

namespace Standin::DrawPlayer {

namespace {

constexpr char kMod[] = "sample_drawing";

// The three models of each room of the level, in room order.
using RoomModels = std::vector<const void*>;

RoomModels ModelsOf(const GameImage& image) {
    RoomModels models;
    if (!Level::Loaded(image)) return models;
    for (int32_t i = 0; i < Level::kRoomCount; ++i) {
        const RoomEntry* room = Level::RoomAt(image, i);
        if (room == nullptr) continue;
        for (const void* model : room->body.models) models.push_back(model);
    }
    return models;
}

RoomModels& Kept() {
    static RoomModels kept;
    return kept;
}

// The game's own room model is what every room shows first; a mod's model is anything else.
size_t RoomsAsTheGameHasThem(const GameImage& image) {
    size_t same = 0;
    for (int32_t i = 0; i < Level::kRoomCount; ++i) {
        const RoomEntry* room = Level::RoomAt(image, i);
        if (room == nullptr) continue;
        const auto* first = static_cast<const GameModelRecord*>(room->body.models[0]);
        if (first != nullptr && first->tag == GameModels::kModelTag &&
            std::string(first->name) == "models/room.mdl" && room->body.models[1] == nullptr &&
            room->body.models[2] == nullptr) {
            ++same;
        }
    }
    return same;
}

void Check(const GameImage& image, const std::string& when) {
    std::fprintf(stderr, "standin-game: %s %zu of %d room(s) show the game's own model\n",
                 when.c_str(), RoomsAsTheGameHasThem(image), Level::kRoomCount);
}

}  // namespace

void BeforeFrame(const GameImage& image, int frame) {
    if (frame == kKeepFrame) {
        Kept() = ModelsOf(image);
        Check(image, "frame " + std::to_string(frame) + ", before " + kMod + " draws,");
    }
    if (frame == kOffFrame) {
        const std::string line = std::string("mods off ") + kMod;
        *image.At<uint8_t>(kConsoleOpenAddress) = 1;
        Console::Type(image, line);
        *image.At<uint8_t>(kConsoleOpenAddress) = 0;
        std::fprintf(stderr, "standin-game: the player typed '%s' in the console\n",
                     line.c_str());
    }
}

void AfterFrame(const GameImage& image, int frame) {
    if (frame != kOffCheckFrame) return;
    const std::string when = "frame " + std::to_string(frame) + ", with " + kMod + " switched off,";
    Check(image, when);
    std::fprintf(stderr, "standin-game: %s the rooms' models are %s\n", when.c_str(),
                 ModelsOf(image) == Kept() ? "as before" : "not as before");
}

void AfterShutdown(const GameImage& image) { Check(image, "after the loader's shutdown"); }

}  // namespace Standin::DrawPlayer
