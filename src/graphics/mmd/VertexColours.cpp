// ColourModel and UncolourModel, the colour records and the renderer's upload slot. A render data's
// colours are saved before a record first writes into it and written back when the record goes, so
// a mod's colours leave with it; the upload slot is replaced only once an animated model is
// coloured, since the game fills such a model's vertices itself before every upload.
#include "graphics/mmd/VertexColours.h"

#include <algorithm>
#include <cstring>

#include "core/hooks/SlotPatch.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/memory/RangeCommitted.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "graphics/mmd/ModelRegistry.h"
#include "graphics/mmd/ModelRenderer.h"

namespace {

constexpr size_t kRenderVertexSize = 36;
constexpr size_t kColourOffset = 24;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int32_t kKindFrames = 2;

std::vector<ColourRecord>& Records() {
    static std::vector<ColourRecord> records;
    return records;
}

SlotPatch::Patch& UploadPatch() {
    static SlotPatch::Patch patch;
    return patch;
}

// The vertex array of the model's render data, writable for every vertex of the model; null
// when the model is gone or any of it is unusable.
uint8_t* WritableVertices(GameModel* model, int32_t& count) {
    if (!ModelRegistry::IsGameModel(model) || !ModelRegistry::IsLive(model)) return nullptr;
    ModelRenderData* render = model->render;
    count = model->vertexCount;
    if (render == nullptr || count < 1 || ModelRenderer::VertexCount(render) < count) {
        return nullptr;
    }
    uint8_t* vertices = ModelRenderer::VertexArray(render);
    const size_t bytes = static_cast<size_t>(count) * kRenderVertexSize;
    return RangeCommitted(vertices, bytes, Access::kWritableMask) ? vertices : nullptr;
}

void WriteColours(uint8_t* vertices, int32_t count, const std::vector<uint32_t>& colours) {
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t colour =
            static_cast<size_t>(i) < colours.size() ? colours[static_cast<size_t>(i)] : kWhite;
        std::memcpy(vertices + static_cast<size_t>(i) * kRenderVertexSize + kColourOffset,
                    &colour, sizeof colour);
    }
}

// The colours the render data had before the record's went in, when it still is the one they
// were saved from; a render data the game made since holds its own colours already.
void PutBack(const ColourRecord& record) {
    int32_t count = 0;
    uint8_t* vertices = WritableVertices(record.model, count);
    if (vertices == nullptr || record.model->render != record.savedFrom) return;
    WriteColours(vertices, std::min<int32_t>(count, static_cast<int32_t>(record.saved.size())),
                 record.saved);
}

// Every record of the model erased, its colours put back first.
void RemoveRecordsOf(const GameModel* model) {
    auto& records = Records();
    for (auto it = records.begin(); it != records.end();) {
        if (it->model != model) {
            ++it;
            continue;
        }
        PutBack(*it);
        it = records.erase(it);
    }
}

__attribute__((thiscall)) void ColourUploadHook(void* renderer, ModelRenderData* render) {
    Guard::Run("the renderer's upload of a model", [&] {
        for (ColourRecord& record : Records()) {
            if (record.colours.empty() || !ModelRegistry::IsGameModel(record.model) ||
                record.model->render != render) {
                continue;
            }
            VertexColours::Apply(record);
            break;
        }
    });
    using Upload = void(__attribute__((thiscall)) *)(void*, ModelRenderData*);
    if (void* original = UploadPatch().original) {
        reinterpret_cast<Upload>(original)(renderer, render);
    }
}

// The upload slot replaced, once; false when the renderer is not up.
bool WatchUploads() {
    SlotPatch::Patch& patch = UploadPatch();
    if (patch.slot != nullptr) return true;
    void** entry = ModelRenderer::SlotEntry(ModelRenderer::kUploadSlot);
    if (entry == nullptr || *entry == nullptr ||
        !SlotPatch::Place(patch, entry, reinterpret_cast<void*>(&ColourUploadHook))) {
        return false;
    }
    Log::Write(LogLevel::Info,
               "Watching the buffer draw, so an animated model can be coloured after the game "
               "has filled it in");
    return true;
}

bool ReadableColours(const uint32_t* colours, int count) {
    return static_cast<uint64_t>(count) * sizeof(uint32_t) <= SIZE_MAX &&
           RangeCommitted(colours, static_cast<size_t>(count) * sizeof(uint32_t),
                          Access::kReadMask);
}

int ColourModel(ModHandle* handle, uint32_t id, const uint32_t* colours, int count) {
    ModelRecord* found = ModelRegistry::Find(id);
    if (found == nullptr) {
        return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no model %u to colour", id);
    }
    const bool colouring = colours != nullptr && count > 0;
    if (colouring && !ReadableColours(colours, count)) {
        return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                             "the %d colour(s) given cannot be read", count);
    }
    GameModel* model = found->model;
    const bool wasColoured = VertexColours::FirstOf(model) != nullptr;
    RemoveRecordsOf(model);
    if (!colouring) {
        if (wasColoured) return 1;
        int32_t vertexCount = 0;
        uint8_t* vertices = WritableVertices(model, vertexCount);
        if (vertices == nullptr) return 0;
        WriteColours(vertices, vertexCount, {});
        return 1;
    }
    if (model->kind == kKindFrames && !WatchUploads()) {
        return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                             "the renderer is not up yet, so an animated model cannot be coloured");
    }
    ColourRecord record;
    record.owner = handle;
    record.model = model;
    record.colours.assign(colours, colours + count);
    Records().push_back(std::move(record));
    // A render data that is not there yet gets the colours when the game makes it.
    return VertexColours::Apply(Records().back()) ? 1 : 0;
}

int OXEL_CALL ColourModelSlot(ModHandle* handle, uint32_t id, const uint32_t* colours,
                              int count) {
    return Operation::Run("a mod's call of ColourModel", handle, 0, LastError::Clear,
                          [&] { return ColourModel(handle, id, colours, count); });
}

int OXEL_CALL UncolourModel(ModHandle* handle, uint32_t id) {
    return Operation::Run("a mod's call of UncolourModel", handle, 0, LastError::Clear,
                          [&] { return ColourModel(handle, id, nullptr, 0); });
}

}  // namespace

namespace VertexColours {

ColourRecord* FirstOf(const GameModel* model) {
    for (ColourRecord& record : Records()) {
        if (record.model == model) return &record;
    }
    return nullptr;
}

bool Any() { return !Records().empty(); }

bool SaveBefore(ColourRecord& record, ModelRenderData* render, const uint8_t* vertices,
                int32_t count) {
    if (record.savedFrom == render && record.saved.size() == static_cast<size_t>(count)) {
        return true;
    }
    if (!Memory::IsCommittedArray(vertices, count, kRenderVertexSize)) {
        return false;
    }
    record.saved.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        std::memcpy(&record.saved[static_cast<size_t>(i)],
                    vertices + static_cast<size_t>(i) * kRenderVertexSize + kColourOffset,
                    sizeof(uint32_t));
    }
    record.savedFrom = render;
    return true;
}

bool Apply(ColourRecord& record) {
    int32_t count = 0;
    uint8_t* vertices = WritableVertices(record.model, count);
    if (vertices == nullptr) return false;
    ModelRenderData* render = record.model->render;
    if (!SaveBefore(record, render, vertices, count)) return false;
    WriteColours(vertices, count, record.colours);
    record.written = render;
    return true;
}

void MeshReplaced(GameModel* model) {
    for (ColourRecord& record : Records()) {
        if (record.model == model) Apply(record);
    }
}

void Rebound(GameModel* from, GameModel* to) {
    for (ColourRecord& record : Records()) {
        if (record.model != from) continue;
        record.model = to;
        record.written = nullptr;
        Apply(record);
    }
}

void Dropped(GameModel* model) {
    auto& records = Records();
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&](const ColourRecord& r) { return r.model == model; }),
                  records.end());
}

void FillSlots(MmdInterface& table) {
    table.ColourModel = &ColourModelSlot;
    table.UncolourModel = &UncolourModel;
}

void DropMod(ModHandle* handle) {
    auto& records = Records();
    for (auto it = records.begin(); it != records.end();) {
        if (it->owner != handle) {
            ++it;
            continue;
        }
        PutBack(*it);
        it = records.erase(it);
    }
}

void Uninstall() {
    SlotPatch::Restore(UploadPatch());
    Records().clear();
}

}  // namespace VertexColours
