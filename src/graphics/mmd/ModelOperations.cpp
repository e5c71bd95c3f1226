// The mmd table's CountModels to RestoreMesh. None of them sets an error code: a failure is 0 with
// the last error cleared. Every id resolves through the registry, so a model the game freed fails
// the operation before any of its memory is touched.
#include "graphics/mmd/ModelOperations.h"

#include <algorithm>
#include <cstring>

#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/memory/RangeCommitted.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/mods/SizedRecord.h"
#include "graphics/mmd/MmdSlots.h"
#include "graphics/mmd/ModelGame.h"
#include "graphics/mmd/ModelNames.h"
#include "graphics/mmd/ModelRegistry.h"
#include "graphics/mmd/ModelServing.h"

namespace {

// The limit handed to the text check for every name and path a mod passes in.
constexpr size_t kPathLimit = 4096;

// The last answer of GetModel, so a walk by rising index resumes where it left.
struct ListPlace {
    // -1 means nothing is remembered; GetModel then starts at the head of the list.
    int index = -1;
    GameModel* model = nullptr;
    uint32_t generation = 0;
};

ListPlace& LastPlace() {
    static ListPlace place;
    return place;
}

// The mod's text, or "" when it is not a committed zero-ended text.
std::string TextOf(const char* text) {
    // Set by the text check and read only when that check succeeds.
    size_t length = 0;
    return Memory::IsCommittedText(text, kPathLimit, length) ? std::string(text, length)
                                                          : std::string();
}

// Each node is checked before its next pointer is followed, and the cap ends the walk even if the
// list loops back on itself.
int OXEL_CALL CountModels(ModHandle* handle) {
    return Operation::Run("a mod's call of CountModels", handle, 0, LastError::Clear, [] {
        int count = 0;
        for (GameModel* node = ModelRegistry::ListHead();
             node != nullptr && count < static_cast<int>(kMaxGameModels) &&
             ModelRegistry::IsGameModel(node);
             node = node->next) {
            ++count;
        }
        return count;
    });
}

// Answers the id of the model at a position in the game's list, or 0 past its end. After an answer
// for index 10, asking for 12 takes two steps from the remembered node, while asking for 5 starts
// again at the head.
uint32_t OXEL_CALL GetModel(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of GetModel", handle, 0u, LastError::Clear, [&] {
        if (index < 0) return 0u;
        ListPlace& place = LastPlace();
        int at = 0;
        GameModel* node = ModelRegistry::ListHead();
        // The remembered node is used only within the same load generation, at or before the
        // wanted index, and if it still checks out as a model. A change of generation can mean
        // that positions have moved.
        if (place.generation == ModelRegistry::ModelLoadGeneration() && place.index >= 0 &&
            place.index <= index && ModelRegistry::IsGameModel(place.model)) {
            at = place.index;
            node = place.model;
        }
        // at and node advance together, so node is always the one at position at. The step cap can
        // end the loop early, which is why at is compared with index again below.
        for (size_t steps = 0; at < index && steps < kMaxGameModels; ++steps, ++at) {
            if (!ModelRegistry::IsGameModel(node)) return 0u;
            node = node->next;
        }
        if (at != index || !ModelRegistry::IsGameModel(node)) return 0u;
        place = ListPlace{index, node, ModelRegistry::ModelLoadGeneration()};
        return ModelRegistry::IdOf(node, nullptr);
    });
}

// Both names are normalised, so case and the kind of slash do not matter, and the first match in
// list order wins. Text that cannot be read becomes "" and finds nothing.
uint32_t OXEL_CALL FindModel(ModHandle* handle, const char* name) {
    return Operation::Run("a mod's call of FindModel", handle, 0u, LastError::Clear, [&] {
        const std::string wanted = ModelNames::Normalise(TextOf(name));
        if (wanted.empty()) return 0u;
        size_t taken = 0;
        for (GameModel* node = ModelRegistry::ListHead();
             node != nullptr && taken < kMaxGameModels && ModelRegistry::IsGameModel(node);
             node = node->next, ++taken) {
            // A node whose name is not usable is skipped and the walk goes on.
            const std::string own = ModelNames::Usable(node->name);
            if (!own.empty() && ModelNames::Normalise(own) == wanted) {
                return ModelRegistry::IdOf(node, nullptr);
            }
        }
        return 0u;
    });
}

// Gathers everything in a local record first and hands it over in one CopyOut at the end, whose
// failure makes the answer 0.
int OXEL_CALL GetModelInfo(ModHandle* handle, uint32_t id, ModelInfo* out) {
    return Operation::Run("a mod's call of GetModelInfo", handle, 0, LastError::Clear, [&] {
        const ModelRecord* record = ModelRegistry::Find(id);
        if (record == nullptr) return 0;
        const GameModel* model = record->model;
        ModelInfo info{};
        info.size = sizeof info;
        // The mod gets a pointer into the game's own model, not a copy, so it is good only as long
        // as that model is.
        info.name = ModelNames::Usable(model->name).empty() ? "" : model->name;
        info.kind = model->kind;
        // These values stand when the mesh cannot be read: one frame, and three indices for each
        // triangle. The mesh and then its first frame replace them where their memory is
        // committed.
        info.frames = 1;
        info.indicesPerFrame = model->triangleCount * 3;
        if (Memory::IsCommitted(model->mesh, kGameMeshSize)) {
            info.frames = model->mesh->frameCount;
            if (Memory::IsCommitted(model->mesh->frames, kMeshFrameSize)) {
                info.indicesPerFrame = model->mesh->frames->indexCount;
            }
        }
        info.vertices = model->vertexCount;
        info.triangles = model->triangleCount;
        std::memcpy(info.centre, model->centre, sizeof info.centre);
        std::memcpy(info.extents, model->extents, sizeof info.extents);
        info.references = model->references;
        // Owned means built by the calling mod; a model built by another mod gives 0 here.
        info.ownedByCaller = record->owner == handle ? 1 : 0;
        info.edited = record->edited ? 1 : 0;
        return SizedRecords::CopyOut(out, &info, sizeof info) != 0 ? 1 : 0;
    });
}

int OXEL_CALL IsModel(ModHandle* handle, uint32_t id) {
    return Operation::Run("a mod's call of IsModel", handle, 0, LastError::Clear,
                          [&] { return ModelRegistry::Find(id) != nullptr ? 1 : 0; });
}

// The load is noted against the mod at the end, and ReleaseModel later takes that note back, so
// each successful load allows one release.
uint32_t OXEL_CALL LoadModel(ModHandle* handle, const char* path) {
    return Operation::Register("a mod's call of LoadModel", handle, 0u, LastError::Clear, [&] {
        const std::string text = TextOf(path);
        if (text.empty() || !ModelGame::HasLoadOrFindModel()) return 0u;
        const uint32_t id = ModelRegistry::IdOf(ModelGame::LoadOrFindModel(text.c_str()), nullptr);
        if (id == 0) return 0u;
        ModelRecord* record = ModelRegistry::Find(id);
        // Read only while the record holds no materials, so loading the same model again does not
        // replace those it already has.
        if (record != nullptr && record->materials.empty()) {
            ModelFiles::ReadMaterialTrailer(text, *record, handle);
        }
        ModelServing::AddModelLoad(handle, id);
        return id;
    });
}

int OXEL_CALL ReleaseModel(ModHandle* handle, uint32_t id) {
    return Operation::Run("a mod's call of ReleaseModel", handle, 0, LastError::Clear, [&] {
        ModelRecord* record = ModelRegistry::Find(id);
        // The id must resolve before a load is taken from the mod's account. A mod with no load of
        // this model left gets 0 and the game is not called.
        if (record == nullptr || !ModelServing::TakeModelLoad(handle, id)) return 0;
        GameModel* model = record->model;
        if (model->references == 0) ModelRegistry::Drop(model);
        ModelGame::ReleaseModel(model);
        return 1;
    });
}

// The count copied out is the smaller of the mod's and the frame's; a null buffer copies none,
// one that cannot take all of them fails before anything is written.
template <typename Item>
int CopyFrame(const void* from, int available, Item* out, int count) {
    // With 100 available, a buffer for 40 receives 40 items. The answer is 100 either way, so a
    // mod can call with a null buffer first to learn the size it needs.
    if (out != nullptr && count > 0) {
        const int n = std::min(count, available);
        if (!RangeCommitted(out, static_cast<size_t>(n) * sizeof(Item), Access::kWritableMask)) {
            return 0;
        }
        std::memcpy(out, from, static_cast<size_t>(n) * sizeof(Item));
    }
    return available;
}

// A negative frame is refused before the registry is asked.
int OXEL_CALL GetVertices(ModHandle* handle, uint32_t id, int frame, MeshVertex* out,
                          int count) {
    return Operation::Run("a mod's call of GetVertices", handle, 0, LastError::Clear, [&] {
        const ModelRecord* record = frame < 0 ? nullptr : ModelRegistry::Find(id);
        if (record == nullptr) return 0;
        int32_t own = 0;
        // Vertices that can be reached directly in the model are copied straight out; the whole
        // geometry is gathered only when that fails.
        if (const uint8_t* vertices = FrameVertices(record->model, frame, own)) {
            return CopyFrame(vertices, own, out, count);
        }
        MeshFrames geometry;
        if (!GetModelGeometry(record->model, geometry) || frame >= geometry.frames) return 0;
        return CopyFrame(geometry.FrameVertices(frame), geometry.vertices, out, count);
    });
}

// Always goes through the gathered geometry, which also supplies the number of frames to check
// against.
int OXEL_CALL GetIndices(ModHandle* handle, uint32_t id, int frame, uint16_t* out, int count) {
    return Operation::Run("a mod's call of GetIndices", handle, 0, LastError::Clear, [&] {
        const ModelRecord* record = frame < 0 ? nullptr : ModelRegistry::Find(id);
        MeshFrames geometry;
        if (record == nullptr || !GetModelGeometry(record->model, geometry) ||
            frame >= geometry.frames) {
            return 0;
        }
        return CopyFrame(geometry.FrameIndices(frame), geometry.indices, out, count);
    });
}

// One frame's vertices or indices replaced, the rest of the geometry kept.
int ReplaceFrame(ModHandle* handle, uint32_t id, int frame, const void* items, int count,
                 bool vertices) {
    // A null buffer or negative frame gives a null record, so the one test below covers every
    // refusal.
    ModelRecord* record = items == nullptr || frame < 0 ? nullptr : ModelRegistry::Find(id);
    MeshFrames geometry;
    if (record == nullptr || !GetModelGeometry(record->model, geometry) ||
        frame >= geometry.frames) {
        return 0;
    }
    const size_t itemSize = vertices ? kVertexSize : sizeof(uint16_t);
    // The count must equal the frame's own, so a frame cannot grow or shrink here; SetMesh takes a
    // whole new description for that.
    if (count != (vertices ? geometry.vertices : geometry.indices) ||
        !Memory::IsCommitted(items, static_cast<size_t>(count) * itemSize)) {
        return 0;
    }
    void* target = vertices ? static_cast<void*>(geometry.FrameVertices(frame))
                            : static_cast<void*>(geometry.FrameIndices(frame));
    // Writes into the gathered geometry, not yet into the game's mesh, so a refusal further down
    // leaves the model as it was.
    std::memcpy(target, items, static_cast<size_t>(count) * itemSize);
    if (!vertices) {
        const uint16_t* indices = geometry.FrameIndices(frame);
        // Tested on the copied indices, which are the very ones that go to the game. With 100
        // vertices the highest index allowed is 99; 100 would point past the last vertex.
        if (std::any_of(indices, indices + count,
                        [&](uint16_t index) { return index >= geometry.vertices; })) {
            return 0;
        }
    }
    // The edit is begun only after all the input has passed, and before the mesh is replaced, so
    // that RestoreMesh has something to go back to.
    if (!ModelRecord::BeginEdit(*record, handle)) return 0;
    return ModelRegistry::SetGameMesh(record->model, geometry.ToGameMesh()) ? 1 : 0;
}

int OXEL_CALL SetVertices(ModHandle* handle, uint32_t id, int frame, const MeshVertex* vertices,
                          int count) {
    return Operation::Run("a mod's call of SetVertices", handle, 0, LastError::Clear,
                          [&] { return ReplaceFrame(handle, id, frame, vertices, count, true); });
}

int OXEL_CALL SetIndices(ModHandle* handle, uint32_t id, int frame, const uint16_t* indices,
                         int count) {
    return Operation::Run("a mod's call of SetIndices", handle, 0, LastError::Clear,
                          [&] { return ReplaceFrame(handle, id, frame, indices, count, false); });
}

// A model this mod built under this name (normalised), still in the game's list. Another
// mod's model of the same name is that mod's to change, so it is never rebuilt here.
ModelRecord* BuiltModel(const ModHandle* builder, const std::string& wanted) {
    for (ModelRecord& record : ModelRegistry::Records()) {
        // The cheap tests on the record come first, and the model's name is read only once the
        // model is known to be in the game still.
        if (record.owner != builder || !record.live ||
            !ModelRegistry::IsGameModel(record.model) || !ModelRegistry::IsLive(record.model)) {
            continue;
        }
        if (ModelNames::Normalise(ModelNames::Usable(record.model->name)) == wanted) {
            return &record;
        }
    }
    return nullptr;
}

// Makes a new model from the mod's mesh. When this mod already has one of that name, it gives that
// model the new mesh instead, and the id stays the same.
uint32_t OXEL_CALL BuildModel(ModHandle* handle, const char* name, const MeshDesc* desc) {
    return Operation::Register("a mod's call of BuildModel", handle, 0u, LastError::Clear, [&] {
        const std::string text = TextOf(name);
        MeshFrames geometry;
        if (text.empty() || !ModelGame::HasCreateFromMesh() || !ReadMeshDesc(desc, geometry)) {
            return 0u;
        }
        if (ModelRecord* built = BuiltModel(handle, ModelNames::Normalise(text))) {
            return ModelRegistry::SetGameMesh(built->model, geometry.ToGameMesh()) ? built->id
                                                                                   : 0u;
        }
        // The game makes its model from the first frame of a bare mesh over our copy.
        std::vector<MeshFrame> frames(static_cast<size_t>(geometry.frames));
        // Each entry points into geometry and copies nothing, so geometry and frames must both
        // live until CreateFromMesh has returned.
        for (int32_t f = 0; f < geometry.frames; ++f) {
            frames[f] = MeshFrame{geometry.FrameVertices(f), geometry.vertices,
                                  geometry.FrameIndices(f), geometry.indices,
                                  geometry.triangles};
        }
        GameMesh bare{};
        bare.frames = frames.data();
        bare.frameCount = geometry.frames;
        GameModel* model = ModelGame::CreateFromMesh(&bare);
        // Raised before the result is checked. The place GetModel remembers belongs to the old
        // generation and will not be resumed from.
        ModelRegistry::RaiseModelLoadGeneration();
        if (!ModelRegistry::IsGameModel(model)) return 0u;
        // A name too long for the field is cut so that the closing zero still fits.
        const size_t length = std::min<size_t>(text.size(), sizeof model->name - 1);
        std::memcpy(model->name, text.data(), length);
        model->name[length] = 0;
        // The game took only the first frame, so a mesh with more is set again in full. If that
        // fails the model stays with one frame and its id is still answered.
        if (geometry.frames > 1 &&
            !ModelRegistry::SetGameMesh(model, geometry.ToGameMesh())) {
            Log::Write(LogLevel::Error, "Model '%s' was built but only its first frame took",
                       text.c_str());
        }
        // The handle goes along as owner, which is what BuiltModel and ownedByCaller look for;
        // loaded or found models are registered with null.
        return ModelRegistry::IdOf(model, handle);
    });
}

int OXEL_CALL SetMesh(ModHandle* handle, uint32_t id, const MeshDesc* desc) {
    return Operation::Run("a mod's call of SetMesh", handle, 0, LastError::Clear, [&] {
        ModelRecord* record = ModelRegistry::Find(id);
        MeshFrames geometry;
        // The description is read before the edit is begun, so a bad one does not mark the model
        // as edited.
        if (record == nullptr || !ReadMeshDesc(desc, geometry) ||
            !ModelRecord::BeginEdit(*record, handle)) {
            return 0;
        }
        return ModelRegistry::SetGameMesh(record->model, geometry.ToGameMesh()) ? 1 : 0;
    });
}

int OXEL_CALL RestoreMesh(ModHandle* handle, uint32_t id) {
    return Operation::Run("a mod's call of RestoreMesh", handle, 0, LastError::Clear, [&] {
        ModelRecord* record = ModelRegistry::Find(id);
        // A model that was never edited has nothing to go back to and answers 0.
        if (record == nullptr || !record->edited) return 0;
        return ModelRecord::RestoreEdit(*record) ? 1 : 0;
    });
}

}  // namespace

namespace ModelOperations {

void FillSlots(MmdInterface& table) {
    table.CountModels = &CountModels;
    table.GetModel = &GetModel;
    table.FindModel = &FindModel;
    table.GetModelInfo = &GetModelInfo;
    table.IsModel = &IsModel;
    table.LoadModel = &LoadModel;
    table.ReleaseModel = &ReleaseModel;
    table.GetVertices = &GetVertices;
    table.GetIndices = &GetIndices;
    table.SetVertices = &SetVertices;
    table.SetIndices = &SetIndices;
    table.BuildModel = &BuildModel;
    table.SetMesh = &SetMesh;
    table.RestoreMesh = &RestoreMesh;
}

// Drops the remembered node, so no pointer into the game's list is kept and the next GetModel
// starts at the head.
void Forget() { LastPlace() = ListPlace{}; }

}  // namespace ModelOperations
