// A model's materials: index ranges of its triangle list, each drawn with a texture of its own.
// They live on the model's record, so they outlast the game releasing and loading the model
// again; the last mod that added some takes them all away when it unloads.
#include <cstdint>

#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/mods/SizedRecord.h"
#include "graphics/mmd/MeshFrames.h"
#include "graphics/mmd/MmdSlots.h"
#include "graphics/mmd/ModelRegistry.h"

namespace ModelFiles {

// Tries three sources in turn: the first frame of the game's own mesh, then the cached geometry,
// then the model's triangle count. The result is 64-bit because three times a large count can pass
// the 32-bit limit: 1,000,000,000 triangles make 3,000,000,000 indices.
int64_t IndexCountOf(const GameModel* model) {
    const GameMesh* mesh = model->mesh;
    // The order matters: the mesh is checked before its frame count is read, and the frame array
    // before its first entry is.
    if (Memory::IsCommitted(mesh, kGameMeshSize) && mesh->frameCount > 0 &&
        Memory::IsCommitted(mesh->frames, kMeshFrameSize)) {
        return mesh->frames[0].indexCount;
    }
    if (const MeshFrames* file = ModelGeometryCache::Fetch(model)) return file->indices;
    return static_cast<int64_t>(model->triangleCount) * 3;
}

}  // namespace ModelFiles

namespace {

// Returns the new material's index, or -1 on failure, since 0 is a valid index. The texture
// pointer is stored as given, without a check.
int OXEL_CALL AddMaterial(ModHandle* handle, uint32_t id, uint32_t first, int triangles,
                          GameTexture* texture) {
    return Operation::Run("a mod's call of AddMaterial", handle, -1, LastError::Clear, [&]() -> int {
        ModelRecord* record = ModelRegistry::Find(id);
        if (record == nullptr) {
            ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no such model");
            return -1;
        }
        // The cast turns a first index of 2,147,483,648 or more negative, so it is refused here
        // and the range test sees only values that fit a signed int.
        if (static_cast<int32_t>(first) < 0 || triangles <= 0) {
            ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "a material covers at least one triangle");
            return -1;
        }
        // A range past the index list would have the draw read beyond the game's buffer.
        const int64_t indices = ModelFiles::IndexCountOf(record->model);
        // The start counts indices but the length counts triangles. A start of 30 with 10
        // triangles covers indices 30 to 59, so the model needs at least 60.
        if (!RangeFits(first, triangles, indices)) {
            ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                          "a material of %d triangle(s) from index %u runs past the model's %lld "
                          "indices",
                          triangles, first, static_cast<long long>(indices));
            return -1;
        }
        // Materials are only ever appended here, and overlap with earlier ranges is not checked.
        // Indices already handed out stay valid until the list is cleared.
        record->materials.push_back({first, triangles, texture});
        // One setter stands for the whole list, so each successful call replaces the mod recorded
        // before.
        record->materialSetter = handle;
        return static_cast<int>(record->materials.size()) - 1;
    });
}

int OXEL_CALL CountMaterials(ModHandle* handle, uint32_t id) {
    return Operation::Run("a mod's call of CountMaterials", handle, 0, LastError::Clear, [&]() {
        const ModelRecord* record = ModelRegistry::Find(id);
        // An unknown model and a model without materials both give 0, and no error is set for
        // either.
        return record == nullptr ? 0 : static_cast<int>(record->materials.size());
    });
}

int OXEL_CALL GetMaterial(ModHandle* handle, uint32_t id, int index, MaterialInfo* out) {
    return Operation::Run("a mod's call of GetMaterial", handle, 0, LastError::Clear, [&]() -> int {
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetMaterial was given nowhere to put it");
        }
        const ModelRecord* record = ModelRegistry::Find(id);
        // A negative index is refused before the cast to size_t, where it would become a huge
        // number.
        if (record == nullptr || index < 0 ||
            static_cast<size_t>(index) >= record->materials.size()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "that model has no material %d",
                                 index);
        }
        const Material& material = record->materials[static_cast<size_t>(index)];
        const MaterialInfo info = {sizeof(MaterialInfo), material.firstIndex, material.triangles,
                                   material.texture};
        // Any non-zero result of the copy becomes 1, so callers see just 0 or 1.
        return SizedRecords::CopyOut(out, &info, sizeof info) == 0 ? 0 : 1;
    });
}

int OXEL_CALL ClearMaterials(ModHandle* handle, uint32_t id) {
    return Operation::Run("a mod's call of ClearMaterials", handle, 0, LastError::Clear, [&]() -> int {
        ModelRecord* record = ModelRegistry::Find(id);
        if (record == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no such model");
        }
        // Empties the list whichever mod added to it, and succeeds even when it was already empty.
        // The next AddMaterial starts again at index 0.
        record->materials.clear();
        // Reset together with the list, so no mod remains recorded as the setter of materials that
        // are gone.
        record->materialSetter = nullptr;
        return 1;
    });
}

}  // namespace

namespace ModelFiles {

void FillMaterialSlots(MmdInterface& table) {
    table.AddMaterial = &AddMaterial;
    table.CountMaterials = &CountMaterials;
    table.GetMaterial = &GetMaterial;
    table.ClearMaterials = &ClearMaterials;
}

}  // namespace ModelFiles
