// Changing a game model's geometry: the snapshot a mod's first change takes, putting it back,
// and the swap of a model's mesh. The swap builds the new render data before anything old is
// freed, so a refused build leaves the game the model it had.
#include <cstring>

#include "core/memory/CommittedMemory.h"
#include "graphics/mmd/ModelGame.h"
#include "graphics/mmd/ModelNames.h"
#include "graphics/mmd/ModelRegistry.h"
#include "graphics/mmd/VertexColours.h"

namespace {

constexpr int32_t kKindOneFrame = 0;
constexpr int32_t kKindFrames = 2;
// A model of this kind keeps only its render data, no mesh of its own.
constexpr int32_t kKindRenderOnly = 1;

// A trial run for a later restore: the file is opened through the game, its first frame checked
// and the mesh freed again, so nothing is kept from it.
bool FileOpens(const std::string& name) {
    GameMesh* mesh = ModelGame::ModelDataOpen(name.c_str());
    if (mesh == nullptr) return false;
    const bool usable = Memory::IsCommitted(mesh, kGameMeshSize) && mesh->frameCount > 0 &&
                        Memory::IsCommitted(mesh->frames, kMeshFrameSize);
    ModelGame::MeshFree(mesh);
    return usable;
}

}  // namespace

namespace ModelRegistry {

// Takes over the mesh whatever the outcome: on success the model holds it, on failure it is freed,
// so a caller must not use or free it afterwards.
bool SetGameMesh(GameModel* model, GameMesh* mesh) {
    if (mesh == nullptr) return false;
    if (!ModelGame::HasMeshFree() || !ModelGame::HasBuildRenderData()) {
        ModelGame::MeshFree(mesh);
        return false;
    }
    // Geometry cached for this model is dropped before the swap, so a later ask does not get an
    // older copy.
    ModelGeometryCache::Clear(model);
    GameMesh* oldMesh = model->mesh;
    ModelRenderData* oldRender = model->render;
    const int32_t oldKind = model->kind;
    // Cleared so the build starts without the old data, and so a failed build can free what it
    // left in this field without touching the saved pointer.
    model->render = nullptr;
    model->mesh = mesh;
    model->kind = mesh->frameCount > 1 ? kKindFrames : kKindOneFrame;
    if (!ModelGame::BuildRenderData(model)) {
        ModelGame::FreeRenderData(model->render);
        model->mesh = oldMesh;
        model->render = oldRender;
        model->kind = oldKind;
        ModelGame::MeshFree(mesh);
        return false;
    }
    // Only now is the old data no longer needed for a way back. The old mesh may be null, as in a
    // render-only model, so it is freed only when readable.
    ModelGame::FreeRenderData(oldRender);
    if (oldMesh != mesh && Memory::IsCommitted(oldMesh, kGameMeshSize)) ModelGame::MeshFree(oldMesh);
    VertexColours::MeshReplaced(model);
    return true;
}

}  // namespace ModelRegistry

bool ModelRecord::BeginEdit(ModelRecord& record, ModHandle* mod, EditOf what) {
    // A model built by a mod needs no snapshot: it is given back at unload, not restored.
    if (record.owner != nullptr) return true;
    // Geometry is saved separately from the properties, on the first geometry change. If a mod
    // moves the centre first and changes vertices later, the second call adds the geometry and
    // keeps the centre saved by the first.
    const bool geometry = what == EditOf::Geometry && !record.snapshot.geometrySaved;
    if (record.edited && !geometry) return true;
    GameModel* model = record.model;
    bool reload = false;
    MeshFrames frames;
    if (geometry) {
        const std::string name = ModelNames::Usable(model->name);
        // Restoring from the file avoids holding a copy of every vertex. When the file cannot
        // serve, the geometry is copied now, and if that fails too the edit is refused before the
        // record is touched.
        reload = ModelGame::HasModelDataOpen() && ModelGame::HasMeshFree() && !name.empty() &&
                 FileOpens(name);
        if (!reload && !GetModelGeometry(model, frames)) return false;
    }
    EditSnapshot& snapshot = record.snapshot;
    if (!record.edited) {
        snapshot = EditSnapshot{};
        snapshot.kind = model->kind;
        std::memcpy(snapshot.centre, model->centre, sizeof snapshot.centre);
        std::memcpy(snapshot.extents, model->extents, sizeof snapshot.extents);
        record.edited = true;
        // Set with the first change only; a later change by another mod leaves the first as
        // editor.
        record.editor = mod;
    }
    if (geometry) {
        snapshot.geometrySaved = true;
        snapshot.reloadFromFile = reload;
        snapshot.geometry = std::move(frames);
    }
    return true;
}

bool ModelRecord::RestoreEdit(ModelRecord& record) {
    if (!record.edited) return true;
    GameModel* model = record.model;
    // Without a live game model there is nothing to write to, so the snapshot is thrown away and
    // the result is false.
    if (!ModelRegistry::IsGameModel(model) || !ModelRegistry::IsLive(model)) {
        record.edited = false;
        record.editor = nullptr;
        record.snapshot = EditSnapshot{};
        return false;
    }
    EditSnapshot& saved = record.snapshot;
    // The properties go back whatever becomes of the geometry.
    std::memcpy(model->centre, saved.centre, sizeof saved.centre);
    std::memcpy(model->extents, saved.extents, sizeof saved.extents);
    if (saved.geometrySaved) {
        GameMesh* mesh = nullptr;
        if (saved.reloadFromFile) {
            const std::string name = ModelNames::Usable(model->name);
            mesh = name.empty() ? nullptr : ModelGame::ModelDataOpen(name.c_str());
        } else {
            mesh = saved.geometry.ToGameMesh();
        }
        // On failure the record stays marked as edited and keeps its snapshot, so the restore can
        // be tried again.
        if (mesh == nullptr || !ModelRegistry::SetGameMesh(model, mesh)) return false;
        // Building the render data needed a mesh, but this kind of model holds none, so it is
        // freed once the build is done.
        if (saved.kind == kKindRenderOnly) {
            ModelGame::MeshFree(model->mesh);
            model->mesh = nullptr;
        }
        // SetGameMesh chose the kind from the frame count alone; the saved one replaces it.
        model->kind = saved.kind;
    }
    record.edited = false;
    record.editor = nullptr;
    record.snapshot = EditSnapshot{};
    return true;
}
