// What the model files and materials, and the animations, give the mmd table: the slots they
// fill, their steps in a mod's unload and what they forget at uninstall. The table's install,
// drop and uninstall call these in their fixed places.
#pragma once

#include <cstdint>
#include <string>

#include "api/OxelHost.h"

struct GameModel;
struct ModelRecord;

namespace ModelFiles {

// WriteModel and FindTexture: filled in every case.
void FillSlots(MmdInterface& table);
// AddMaterial, CountMaterials, GetMaterial, ClearMaterials: filled with the draw hooks only.
void FillMaterialSlots(MmdInterface& table);
// The materials of the file's trailer appended to the record (LoadModel, when it has none);
// the textures they name are found for the loading mod, and an entry that does not fit the
// model's indices is left out with a WARN.
void ReadMaterialTrailer(const std::string& path, ModelRecord& record, ModHandle* loader);
// A mod's unload: the textures found for it by name and held by no other mod given back.
void DropMod(ModHandle* handle);
// The indices one frame of the model holds: its own mesh's first frame, else its file's (kept
// by the one-model cache), else three a triangle.
int64_t IndexCountOf(const GameModel* model);
// The texture-name cache emptied (uninstall).
void Forget();

}  // namespace ModelFiles

namespace Animations {

// An entity of a room as the world finds it (room < 0: the current room), or null. The world
// lies above graphics, so the loader hands this in when it installs the table.
using EntityLookup = uint8_t* (*)(int32_t room, int32_t entity);
void UseEntities(EntityLookup lookup);

// CountAnims to ReleaseAnim, GetObjectAnim, SetObjectAnim, ResetObjectAnim, and GetAnimBox to
// SizeAnimBox: filled in every case.
void FillSlots(MmdInterface& table);
// A mod's unload: its animation-box changes put back and what it made the game allocate
// freed, then its animation loads released. Safe twice.
void DropMod(ModHandle* handle);
// Both box restore lists and the animation loads forgotten, nothing written back (uninstall).
void Forget();

}  // namespace Animations
