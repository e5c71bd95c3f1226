// Stable ids for the game's models. A mod never holds a game model pointer: it holds an id,
// which resolves to its model only while that model is still in the game's list.
// Invariant: Find never answers a record whose model the game has freed. Until the loader
// hears the game's loads and releases (SetLoadsHeard), every lookup checks the list afresh.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/models/GameModel.h"

struct ModHandle;

struct ModelRecord {
    uint32_t id = 0;
    GameModel* model = nullptr;
    ModHandle* owner = nullptr;  // null for a model the loader only looked at
    std::string name;            // the model's name when usable at creation, else ""
    bool live = true;
    // The load generation at the last successful revalidation; 0 when never.
    uint32_t generation = 0;
};

namespace ModelRegistry {

// The live record with that id, revalidated against the game's list; null otherwise.
ModelRecord* Find(uint32_t id);
// The id of a game model, making a record with that owner when none is live for it; 0 when
// the pointer is not a readable, tagged model.
uint32_t IdOf(GameModel* model, ModHandle* owner);
// True when the pointer is in the game's model list now.
bool IsLive(const GameModel* model);

// Starts at 1; raised whenever the game may have loaded or released a model.
uint32_t ModelLoadGeneration();
void RaiseModelLoadGeneration();
// Whether every game load and release raises the generation (the model hooks are placed).
// While false, the generation proves nothing and each lookup walks the list.
void SetLoadsHeard(bool heard);

// Every record and the snapshot forgotten; the id counter goes on (ids are never reused).
void Clear();

}  // namespace ModelRegistry
