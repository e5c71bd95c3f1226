// The session's model drawing, frame by frame (DrawPlayer.h).
#include "DrawPlayer.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "standin/console/GameConsole.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/models/ModelRoutines.h"
#include "standin/direct3d/FramePicture.h"
#include "standin/render/Renderer2D.h"
#include "standin/session/DrawPlayerPicture.h"
#include "standin/session/SessionVerdict.h"
#include "standin/models/GameModels.h"
#include "standin/world/level/Level.h"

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

// The game's room model as the mod's colours and normals could change it: its mesh (positions,
// normals, u, v) and its render data's vertices (the colours among them); and the model
// renderer's function table, two of whose slots the loader replaces while models are drawn.
struct Look {
    std::string mesh;
    std::string rendered;
    std::vector<uint32_t> rendererSlots;
};

Look LookOf(const GameImage& image) {
    Look look;
    if (const GameModelRecord* room = GameModels::Find(image, "models/room.mdl")) {
        const ModelFile::Geometry geometry = Models::MeshGeometry(room);
        look.mesh.assign(reinterpret_cast<const char*>(geometry.vertexList.data()),
                         geometry.vertexList.size() * sizeof(ModelFile::Vertex));
        look.rendered = Models::RenderedBytes(room);
    }
    const uint32_t renderer = *image.At<uint32_t>(kModelRendererAddress);
    if (renderer != 0) {
        const auto* table =
            *reinterpret_cast<const uint32_t* const*>(static_cast<uintptr_t>(renderer));
        look.rendererSlots.assign(table, table + 40);
    }
    return look;
}

Look& KeptLook() {
    static Look look;
    return look;
}

// The renderer's slots count only once the loader is gone: while it is up, the other mods'
// models are drawn through them.
void CheckLook(const GameImage& image, const std::string& when, bool loaderGone) {
    const Look now = LookOf(image);
    const Look& kept = KeptLook();
    std::string slots;
    for (size_t i = 0; i < kept.rendererSlots.size() && i < now.rendererSlots.size(); ++i) {
        if (kept.rendererSlots[i] != now.rendererSlots[i]) slots += " " + std::to_string(i);
    }
    SessionVerdict::Check(
        now.mesh == kept.mesh && now.rendered == kept.rendered && (!loaderGone || slots.empty()),
        "standin-game: %s the room model's normals are %s, its colours %s; renderer "
        "slots replaced:%s\n",
        when.c_str(), now.mesh == kept.mesh ? "as before" : "not as before",
        now.rendered == kept.rendered ? "as before" : "not as before",
        slots.empty() ? " none" : slots.c_str());
}

// The game's own room model is what every room shows first; a mod's model is anything else.
size_t RoomsAsTheGameHasThem(const GameImage& image) {
    size_t same = 0;
    for (int32_t i = 0; i < Level::kRoomCount; ++i) {
        const RoomEntry* room = Level::RoomAt(image, i);
        if (room == nullptr) continue;
        const auto* first = static_cast<const GameModelRecord*>(room->body.models[0]);
        if (first != nullptr && first->tag == GameModels::kModelTag &&
            std::string(first->name) == Level::kRoomModel && room->body.models[1] == nullptr &&
            room->body.models[2] == nullptr) {
            ++same;
        }
    }
    return same;
}

void Check(const GameImage& image, const std::string& when) {
    const size_t same = RoomsAsTheGameHasThem(image);
    SessionVerdict::Check(same == static_cast<size_t>(Level::kRoomCount),
                          "standin-game: %s %zu of %d room(s) show the game's own model\n",
                          when.c_str(), same, Level::kRoomCount);
}

// The picture of the frame just presented, read where the sample's models must show.
void CheckPicture(const GameImage& image, int frame) {
    const Renderer::Record* renderer = Renderer::Current(image);
    const std::optional<FramePicture> picture =
        renderer == nullptr ? std::nullopt : FramePicture::LastPresented(renderer->device);
    if (!picture) {
        SessionVerdict::Check(false, "standin-game: frame %d presented no picture to read\n",
                              frame);
        return;
    }
    const DrawPlayerPicture::Seen seen = DrawPlayerPicture::Check(*picture);
    SessionVerdict::Check(seen.asPut, "standin-game: frame %d pictured %s\n", frame,
                          seen.line.c_str());
}

}  // namespace

void BeforeFrame(const GameImage& image, int frame) {
    if (frame == kKeepFrame) {
        Kept() = ModelsOf(image);
        KeptLook() = LookOf(image);
        Check(image, "frame " + std::to_string(frame) + ", before " + kMod + " draws,");
    }
    if (frame == kOffFrame) {
        Console::TypeInSession(image, std::string("mods off ") + kMod);
    }
}

void AfterFrame(const GameImage& image, int frame) {
    if (frame == kPictureFrame) CheckPicture(image, frame);
    if (frame != kOffCheckFrame) return;
    const std::string when = "frame " + std::to_string(frame) + ", with " + kMod + " switched off,";
    Check(image, when);
    const bool same = ModelsOf(image) == Kept();
    SessionVerdict::Check(same, "standin-game: %s the rooms' models are %s\n", when.c_str(),
                          same ? "as before" : "not as before");
    CheckLook(image, when, false);
}

void AfterShutdown(const GameImage& image) {
    Check(image, "after the loader's shutdown");
    CheckLook(image, "after the loader's shutdown,", true);
}

}  // namespace Standin::DrawPlayer
