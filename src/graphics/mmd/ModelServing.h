// Names a mod serves a model or animation under, and the model loads each mod holds. A
// served path answers every later load of it, by the game or any mod, while its object lives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/OxelHost.h"
#include "graphics/mmd/GameAnim.h"
#include "graphics/mmd/GameModel.h"

namespace ModelServing {

// The live model served under the path (normalised), or null. A load it answers is noted
// for the serving mod's unload.
GameModel* ServedModel(const char* path);
// The live animation served under the path (normalised), or null.
GameAnim* ServedAnim(const char* path);

// ServeModel and UnserveModel (with the load hooks), ServeAnim and UnserveAnim (with the
// scene and animation hooks).
void FillModelSlots(MmdInterface& table);
void FillAnimSlots(MmdInterface& table);

// A successful LoadModel of the mod.
void AddModelLoad(ModHandle* owner, uint32_t id);
// The mod's first load of the id removed; false when it holds none.
bool TakeModelLoad(ModHandle* owner, uint32_t id);
// Every load of the mod removed, in the order they were made.
std::vector<uint32_t> TakeModelLoads(ModHandle* owner);

// The model with this id is going: its loads and served names go with it.
void ForgetModel(uint32_t id);
// A served name that answered a load: the path as the load asked for it, and the model.
struct ServedAnswer {
    std::string path;
    uint32_t id;
};
// The loads the mod's served names answered, forgotten as they are handed out.
std::vector<ServedAnswer> TakeAnswered(ModHandle* owner);
// The mod's served model names, then its served animation names.
void DropServed(ModHandle* owner);
// Every list emptied (uninstall).
void Forget();

}  // namespace ModelServing
