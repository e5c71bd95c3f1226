// The session's models, frame by frame (ModelPlayer.h).
#include "ModelPlayer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "standin/console/GameConsole.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/models/GameAnims.h"
#include "standin/models/ModelRoutines.h"
#include "standin/session/SessionVerdict.h"
#include "standin/models/GameModels.h"
#include "standin/world/level/Level.h"

namespace Standin::ModelPlayer {

namespace {

// Takes byte snapshots of the game's models and animations before a mod changes them and compares
// the live ones with those snapshots later. BeforeFrame loads a box model, fills the two statics
// behind Kept and KeptAnims, and later types the command that switches the mod off. AfterFrame and
// AfterShutdown then run the two checks against these statics, so the keeping frame must come
// before any check. Each check gives SessionVerdict one result, after a line on standard error for
// each difference it found.
constexpr char kMod[] = "sample_models";
constexpr char kBox[] = "models/box.mdl";

// One model's look as the game would draw and read it.
struct Look {
    // The pointer is how Check finds the same record again. Name and bytes are copies, so a model
    // that is gone can still be named without reading its record.
    const GameModelRecord* model;
    std::string name;
    std::string bytes;
};

GameAnims::Snapshot& KeptAnims() {
    static GameAnims::Snapshot kept;
    return kept;
}

// The level's entities play the game's animations; the walker's boxes are kept as they are.
void KeepAnims(const GameImage& image) {
    const std::vector<GameEntity*> entities = Level::Entities(image);
    // Entity 0 is passed over and at most two are dressed: with five entities, 1 gets the walker's
    // animation and 2 the bare one; with a single entity none is dressed.
    for (size_t n = 1; n < entities.size() && n < 3; ++n) {
        GameAnims::Dress(image, entities[n], n == 1 ? "anims/walker.anm" : "anims/bare.anm");
    }
    // Taken after the dressing, so that the snapshot holds the animations just given to the
    // entities and the later checks do not count them as differences.
    KeptAnims() = GameAnims::Take(image);
}

// Takes a fresh snapshot and sets it against the kept one; an empty list of differences is the
// pass.
void CheckAnims(const GameImage& image, const std::string& when) {
    const std::vector<std::string> differences = GameAnims::Differences(KeptAnims(), GameAnims::Take(image));
    for (const std::string& difference : differences) {
        std::fprintf(stderr, "standin-game: %s %s\n", when.c_str(), difference.c_str());
    }
    SessionVerdict::Check(differences.empty(),
                          "standin-game: %s the game's %zu animation(s) and their boxes are %s\n",
                          when.c_str(), GameAnims::List(image).size(),
                          differences.empty() ? "as before" : "not as before");
}

std::vector<Look>& Kept() {
    static std::vector<Look> kept;
    return kept;
}

// Flattens a model into one string, so that a single comparison covers its kind, centre, extents,
// mesh and render data. Keep and Check both build it here, so a part added here is compared
// without a change to either of them.
std::string BytesOf(const GameModelRecord* model) {
    std::string bytes(reinterpret_cast<const char*>(&model->kind), 4);
    bytes.append(reinterpret_cast<const char*>(model->centre), sizeof model->centre);
    bytes.append(reinterpret_cast<const char*>(model->extents), sizeof model->extents);
    const ModelFile::Geometry mesh = Models::MeshGeometry(model);
    // A model whose mesh has no frames adds no geometry and is compared by the other parts alone.
    if (mesh.frames > 0) bytes += ModelFile::Encode(mesh);
    return bytes + Models::RenderedBytes(model);
}

void Keep(const GameImage& image) {
    Kept().clear();
    for (const GameModelRecord* model : GameModels::Listed(image)) {
        // The rooms' model goes with the level, which the game frees before the last check.
        if (std::string(model->name) == Level::kRoomModel) continue;
        Kept().push_back(Look{model, model->name, BytesOf(model)});
    }
}

// Looks for each kept pointer in the game's present list before BytesOf reads through it, so a
// record the game no longer lists is not touched. With five kept, one gone and one changed, same
// ends at 3 and the verdict fails. Models listed since the keep do not count against it; they show
// only in the last number.
void Check(const GameImage& image, const std::string& when) {
    const std::vector<GameModelRecord*> listed = GameModels::Listed(image);
    size_t same = 0;
    for (const Look& look : Kept()) {
        bool found = false;
        for (const GameModelRecord* model : listed) found = found || model == look.model;
        if (!found) {
            std::fprintf(stderr, "standin-game: %s the game's model '%s' is gone\n",
                         when.c_str(), look.name.c_str());
        } else if (BytesOf(look.model) != look.bytes) {
            std::fprintf(stderr, "standin-game: %s the game's model '%s' is not as before\n",
                         when.c_str(), look.name.c_str());
        } else {
            ++same;
        }
    }
    SessionVerdict::Check(
        same == Kept().size(),
        "standin-game: %s %zu of the game's %zu model(s) are as before the mod changed "
        "them; %zu model(s) listed\n",
        when.c_str(), same, Kept().size(), listed.size());
}

}  // namespace

void BeforeFrame(const GameImage& image, int frame) {
    if (frame == kLoadFrame) {
        using LoadRoutine = GameModelRecord*(__attribute__((cdecl))*)(const char* path);
        // The game's routine is called directly at its place in the image, so the type must name
        // the right calling convention: under cdecl the caller clears the argument off the stack.
        const auto load = reinterpret_cast<LoadRoutine>(image.Address(kLoadOrFindModelAddress));
        const GameModelRecord* box = load(kBox);
        SessionVerdict::Check(box != nullptr, "standin-game: frame %d, the game loaded '%s': %s\n",
                              frame, kBox, box != nullptr ? "yes" : "no");
    }
    // Runs five frames after the load, so the box model is among those kept if the game listed it.
    if (frame == kKeepFrame) {
        Keep(image);
        KeepAnims(image);
    }
    if (frame == kOffFrame) {
        Console::TypeInSession(image, std::string("mods off ") + kMod);
    }
}

void AfterFrame(const GameImage& image, int frame) {
    if (frame == kOffCheckFrame) {
        Check(image, "frame " + std::to_string(frame) + ", with " + kMod + " switched off,");
        CheckAnims(image, "frame " + std::to_string(frame) + ", with " + kMod + " switched off,");
    }
}

void AfterShutdown(const GameImage& image) {
    // Both checks read the game's records, so they must come before the two FreeAll calls.
    Check(image, "after the loader's shutdown");
    CheckAnims(image, "after the loader's shutdown");
    Models::FreeAll(image);
    GameAnims::FreeAll(image);
}

}  // namespace Standin::ModelPlayer
