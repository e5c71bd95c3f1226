// GetVertex, SelectVertices, TransformVertices and ComputeNormals. A mod's records and buffers are
// checked for their whole size before anything is read from or written to them; the game's mesh is
// changed only after the model's edit snapshot stands, so nothing a mod does here outlives its
// unload.
#include "graphics/mmd/VertexTools.h"

#include <algorithm>
#include <cstring>

#include "core/memory/CommittedMemory.h"
#include "core/memory/RangeCommitted.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "graphics/mmd/MeshFrames.h"
#include "graphics/mmd/ModelRegistry.h"
#include "graphics/mmd/VertexMath.h"

namespace {

// Serves four calls a mod makes on a model's vertices, each run through Operation::Run with 0 as
// its fallback result. A call finds the model's record by id, checks the mod's pointers, then
// reaches the vertices by one of two ways. Reading calls look at the game's mesh or, failing that,
// the cached file geometry. Changing calls need BeginEdit to succeed first, then either hand a
// changed copy to the game or rewrite normals in place.
constexpr uint32_t kSelectionSize = 56;

bool Readable(const void* address, size_t length) {
    return RangeCommitted(address, length, Access::kReadMask);
}

bool Writable(void* address, size_t length) {
    return RangeCommitted(address, length, Access::kWritableMask);
}

// The mod's selection copied in; false when its size word is short or the record unreadable.
bool ReadSelection(const VertexSelection* selection, VertexSelection& out) {
    // The size word is tested by itself before it is read, and only a size of 56 or more leads to
    // the test of the whole record. A larger record is accepted with its further bytes ignored: 60
    // passes, 52 does not.
    if (!Readable(selection, sizeof(uint32_t)) || selection->size < kSelectionSize ||
        !Readable(selection, kSelectionSize)) {
        return false;
    }
    std::memcpy(&out, selection, kSelectionSize);
    return true;
}

// One frame's faces in the game's own mesh, or nothing when its arrays are unreadable.
struct FrameFaces {
    // Borrowed pointers into the game's mesh, good only while that mesh keeps its arrays.
    uint8_t* vertices = nullptr;
    int32_t vertexCount = 0;
    const uint16_t* indices = nullptr;
    int32_t indexCount = 0;
};

// The mesh and its frame array are read without a check of their own: a non-null result of
// FrameVertices is relied on for that, so it must stay the first step. Fewer than three indexes
// make no triangle and count as no faces.
bool FacesOf(const GameModel* model, int32_t frame, FrameFaces& faces) {
    faces.vertices = FrameVertices(model, frame, faces.vertexCount);
    if (faces.vertices == nullptr) return false;
    const MeshFrame& record = model->mesh->frames[frame];
    faces.indices = record.indices;
    faces.indexCount = record.indexCount;
    return faces.indexCount > 2 &&
           Memory::IsCommittedArray(faces.indices, faces.indexCount, sizeof(uint16_t));
}

// The vertices of one frame: the model's own mesh when it has that frame, else its file.
struct FrameView {
    // Points into memory owned by the game or the geometry cache; null vertices mean the frame was
    // not found.
    const uint8_t* vertices = nullptr;
    int32_t count = 0;
};

// The frame must not be negative, since only its upper end is tested against the file; both
// callers clamp it with max(frame, 0).
FrameView ViewOf(const GameModel* model, int32_t frame) {
    FrameView view;
    view.vertices = FrameVertices(model, frame, view.count);
    if (view.vertices != nullptr) return view;
    const MeshFrames* file = ModelGeometryCache::Fetch(model);
    if (file == nullptr || frame >= file->frames) return FrameView{};
    return FrameView{file->FrameVertices(frame), file->vertices};
}

int OXEL_CALL GetVertex(ModHandle* handle, uint32_t id, int frame, int index, MeshVertex* out) {
    return Operation::Run("a mod's call of GetVertex", handle, 0, LastError::Clear, [&] {
        const ModelRecord* record = ModelRegistry::Find(id);
        // Only the lower end of index can be tested here; the upper end waits until the frame's
        // vertex count is known.
        if (record == nullptr || index < 0 || !Writable(out, sizeof *out)) return 0;
        const FrameView view = ViewOf(record->model, std::max(frame, 0));
        if (view.vertices == nullptr || index >= view.count) return 0;
        std::memcpy(out, view.vertices + static_cast<size_t>(index) * kVertexSize, sizeof *out);
        return 1;
    });
}

// Returns how many vertices the selection picks, not how many were written, so a mod can call with
// a null out to learn the size it needs. With 25 picked and a count of 10, the first 10 indexes
// are written and 25 is returned.
int OXEL_CALL SelectVertices(ModHandle* handle, uint32_t id, int frame,
                             const VertexSelection* selection, uint16_t* out, int count) {
    return Operation::Run("a mod's call of SelectVertices", handle, 0, LastError::Clear, [&] {
        const ModelRecord* record = ModelRegistry::Find(id);
        VertexSelection wanted{};
        if (record == nullptr || !ReadSelection(selection, wanted)) return 0;
        const FrameView view = ViewOf(record->model, std::max(frame, 0));
        if (view.vertices == nullptr) return 0;
        const std::vector<uint32_t> picked =
            VertexTools::SelectFrameVertices(view.vertices, view.count, wanted);
        const int result = static_cast<int>(picked.size());
        if (out != nullptr && count > 0) {
            const size_t n = static_cast<size_t>(std::min(count, result));
            // Only the part that will be written has to be writable, so a count larger than the
            // result does no harm.
            if (n > 0 && !Writable(out, n * sizeof(uint16_t))) return 0;
            for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint16_t>(picked[i]);
        }
        return result;
    });
}

// Works on a geometry copy and gives it to the game as a whole mesh at the end. A negative frame
// means every frame: with 3 frames, -1 runs 0 to 2 and 1 runs only 1.
int OXEL_CALL TransformVertices(ModHandle* handle, uint32_t id, int frame,
                                const VertexSelection* selection, const float* matrix) {
    return Operation::Run("a mod's call of TransformVertices", handle, 0, LastError::Clear, [&] {
        ModelRecord* record = ModelRegistry::Find(id);
        VertexSelection wanted{};
        float m[16];
        if (record == nullptr || !ReadSelection(selection, wanted) ||
            !Readable(matrix, sizeof m)) {
            return 0;
        }
        std::memcpy(m, matrix, sizeof m);
        MeshFrames geometry;
        // BeginEdit comes last in the test, so a bad argument or a frame out of range fails before
        // any edit is begun.
        if (!GetModelGeometry(record->model, geometry) || frame >= geometry.frames ||
            !ModelRecord::BeginEdit(*record, handle)) {
            return 0;
        }
        const int32_t first = frame < 0 ? 0 : frame;
        const int32_t last = frame < 0 ? geometry.frames - 1 : frame;
        for (int32_t f = first; f <= last; ++f) {
            uint8_t* vertices = geometry.FrameVertices(f);
            // The picks of a frame are complete before its first vertex moves, so a moved vertex
            // cannot change what is picked. Each frame is tested on its own positions, and a box
            // may pick different vertices in each. An index listed twice is moved twice.
            for (uint32_t i : VertexTools::SelectFrameVertices(vertices, geometry.vertices, wanted)) {
                VertexMath::Transform(vertices + static_cast<size_t>(i) * kVertexSize, m);
            }
        }
        return ModelRegistry::SetGameMesh(record->model, geometry.ToGameMesh()) ? 1 : 0;
    });
}

int OXEL_CALL ComputeNormals(ModHandle* handle, uint32_t id, int frame) {
    return Operation::Run("a mod's call of ComputeNormals", handle, 0, LastError::Clear, [&] {
        ModelRecord* record = ModelRegistry::Find(id);
        if (record == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND,
                                 "there is no model %u to work the normals out for", id);
        }
        const GameMesh* mesh = record->model->mesh;
        // The frame count lies inside the mesh record, so the record is checked before it is read.
        if (!Memory::IsCommitted(mesh, kGameMeshSize) || mesh->frameCount < 1) {
            return ModError::Set(handle, OXEL_ERROR_NO_BLOCK_OR_MESH,
                                 "that model has no mesh of its own to work from");
        }
        std::vector<FrameFaces> frames;
        // Usable frames are gathered before the edit begins, so a call with nothing to work on
        // leaves no snapshot behind. A negative frame takes every frame, and frames with
        // unreadable arrays are left out without failing the others.
        for (int32_t f = 0; f < mesh->frameCount; ++f) {
            FrameFaces faces;
            if ((frame < 0 || f == frame) && FacesOf(record->model, f, faces)) {
                frames.push_back(faces);
            }
        }
        if (frames.empty()) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "frame %d is not one this model has", frame);
        }
        // The game's own mesh is worked in place: saved first, so the unload can undo it.
        if (!ModelRecord::BeginEdit(*record, handle)) return 0;
        for (const FrameFaces& faces : frames) {
            VertexMath::NormalsFromFaces(faces.vertices, faces.vertexCount, faces.indices,
                                         faces.indexCount);
        }
        return 1;
    });
}

}  // namespace

namespace VertexTools {

std::vector<uint32_t> SelectFrameVertices(const uint8_t* vertices, int32_t count,
                                          const VertexSelection& selection) {
    std::vector<uint32_t> picked;
    if (selection.mode == OXEL_SELECT_LIST) {
        // The selection record was copied but its list pointer still leads into the mod's memory,
        // so the whole list is checked here before it is read.
        if (selection.listCount < 1 ||
            !Readable(selection.list, static_cast<size_t>(selection.listCount) * sizeof(uint16_t))) {
            return picked;
        }
        for (int32_t i = 0; i < selection.listCount; ++i) {
            // An index past the frame's end is skipped rather than failing the call: with 100
            // vertices, the list 5, 100, 7 picks 5 and 7.
            if (selection.list[i] < count) picked.push_back(selection.list[i]);
        }
        return picked;
    }
    // Box and sphere picks come out in ascending order, while a list keeps its own.
    for (int32_t i = 0; i < count; ++i) {
        float position[3];
        std::memcpy(position, vertices + static_cast<size_t>(i) * kVertexSize, sizeof position);
        if (VertexMath::Inside(selection, position)) {
            picked.push_back(static_cast<uint32_t>(i));
        }
    }
    return picked;
}

void FillSlots(MmdInterface& table) {
    table.GetVertex = &GetVertex;
    table.SelectVertices = &SelectVertices;
    table.TransformVertices = &TransformVertices;
    table.ComputeNormals = &ComputeNormals;
}

}  // namespace VertexTools
