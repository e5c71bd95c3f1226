// Stable ids for the game's models. A mod never holds a game model pointer: it holds an id,
// which resolves to its model only while that model is still in the game's list.
// Invariant: Find never answers a record whose model the game has freed. Until the loader
// hears the game's loads and releases (SetLoadsHeard), every lookup checks the list afresh.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/mmd/GameModel.h"
#include "graphics/mmd/MeshFrames.h"

struct ModHandle;
struct GameTexture;

// An index range of a model's triangle list drawn with a texture of its own.
struct Material {
    uint32_t firstIndex = 0;
    int32_t triangles = 0;
    GameTexture* texture = nullptr;  // may be stale: resolve before use
};

// Whether a draw of the range reads only indices below the count: at least one triangle, from
// a first index that is not negative as a signed value.
inline bool RangeFits(uint32_t first, int32_t triangles, int64_t indices) {
    return static_cast<int32_t>(first) >= 0 && triangles > 0 &&
           static_cast<int64_t>(first) + static_cast<int64_t>(triangles) * 3 <= indices;
}

// Whether every range a draw takes (those of at least one triangle) fits the index count.
// The counts can shrink under the materials (a new mesh, new indices), so each draw asks.
inline bool DrawnRangesFit(const std::vector<Material>& materials, int64_t indices) {
    for (const Material& material : materials) {
        if (material.triangles > 0 && !RangeFits(material.firstIndex, material.triangles, indices)) {
            return false;
        }
    }
    return true;
}

// What a mod's first change of a game model saved, so that its unload can put it back. The
// geometry is saved only once a change reaches it: properties alone leave the mesh and the
// render data the game's.
struct EditSnapshot {
    int32_t kind = 0;
    float centre[3] = {};
    float extents[3] = {};
    bool geometrySaved = false;
    bool reloadFromFile = false;
    MeshFrames geometry;
};

// What a change to a game model reaches.
enum class EditOf { Geometry, Properties };

struct ModelRecord {
    uint32_t id = 0;
    GameModel* model = nullptr;
    std::vector<Material> materials;
    ModHandle* materialSetter = nullptr;  // the last mod that added materials
    ModHandle* owner = nullptr;           // null for a model the loader only looked at
    // Made by a mod's BuildModel: the game has no file to load it from again, so the record
    // ends with its model, whatever its name.
    bool built = false;
    std::string name;                     // the model's name when usable at creation, else ""
    bool live = true;
    // The load generation at the last successful revalidation; 0 when never.
    uint32_t generation = 0;
    bool edited = false;
    ModHandle* editor = nullptr;
    EditSnapshot snapshot;

    // Saves the model before a mod's first change of it (its geometry before the first
    // change of that); false when it cannot be saved.
    static bool BeginEdit(ModelRecord& record, ModHandle* mod, EditOf what = EditOf::Geometry);
    // Puts the saved model back and forgets the snapshot; true without a snapshot.
    static bool RestoreEdit(ModelRecord& record);
};

// One successful LoadModel or LoadAnim of a mod, released by the mod or at its unload.
struct ModLoadEntry {
    ModHandle* owner = nullptr;
    uint32_t id = 0;
};

namespace ModelRegistry {

// The live record with that id, revalidated against the game's list; null otherwise. A
// search by bisection: the records lie in rising id order.
ModelRecord* Find(uint32_t id);
// The id of a game model, making a record with that owner when none is live for it; 0 when
// the pointer is not a readable, tagged model.
uint32_t IdOf(GameModel* model, ModHandle* owner);
// True when the pointer is in the game's model list now.
bool IsLive(const GameModel* model);
// The first model of the game's list, or null.
GameModel* ListHead();
// Committed for its 316 bytes and tagged.
bool IsGameModel(const GameModel* model);
// The game is about to free the model: its records stop resolving (named ones the game loaded
// wait for it to load the model again; the others go), and what was kept for it goes.
void Drop(GameModel* model);
// The game has just returned a model from a load: a record waiting under its name takes it.
void Rebind(GameModel* model);
// The model's mesh replaced: the new render data built first, the old mesh and render data
// freed only once the new ones stand. False leaves the model as it was.
bool SetGameMesh(GameModel* model, GameMesh* mesh);

// The next id of the counter models and animations share.
uint32_t TakeId();
// Every record, in creation order (the drop and uninstall walk them).
std::vector<ModelRecord>& Records();

// Starts at 1; raised whenever the game may have loaded or released a model.
uint32_t ModelLoadGeneration();
void RaiseModelLoadGeneration();
// Whether every game load and release raises the generation (the model hooks are placed).
// While false, the generation proves nothing and each lookup walks the list.
void SetLoadsHeard(bool heard);
bool LoadsHeard();

// Every record and the snapshot forgotten; the id counter goes on (ids are never reused).
void Clear();

}  // namespace ModelRegistry
