// Reaching the renderer and render data: the game's pointers are checked for the whole table
// the loader may read, since a half-built renderer is what a mod meets before the device is up.
#include "graphics/mmd/ModelRenderer.h"

#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"

namespace {

constexpr uint32_t kVertexArraySlot = 8;

using UploadFunction = void(__attribute__((thiscall)) *)(void* renderer, ModelRenderData* render);
using VertexArrayFunction = uint8_t*(__attribute__((thiscall)) *)(ModelRenderData* render);

}  // namespace

namespace ModelRenderer {

void* Object() {
    auto* const* global = reinterpret_cast<void* const*>(
        HostModule::GameAddress(GameModelAddresses::kModelRenderer));
    if (!Memory::IsCommitted(global, sizeof *global)) return nullptr;
    void* renderer = *global;
    if (!Memory::IsCommitted(renderer, sizeof(void*))) return nullptr;
    auto* const* table = *static_cast<void** const*>(renderer);
    return Memory::IsCommitted(table, kSlots * sizeof(void*)) ? renderer : nullptr;
}

void** SlotEntry(uint32_t slot) {
    void* renderer = Object();
    if (renderer == nullptr || slot >= kSlots) return nullptr;
    return *static_cast<void***>(renderer) + slot;
}

void Upload(ModelRenderData* render) {
    void** entry = SlotEntry(kUploadSlot);
    if (entry == nullptr || *entry == nullptr) return;
    reinterpret_cast<UploadFunction>(*entry)(Object(), render);
}

uint8_t* VertexArray(ModelRenderData* render) {
    if (!Memory::IsCommitted(render, sizeof *render)) return nullptr;
    void* const* table = render->table;
    if (!Memory::IsCommitted(table, (kVertexArraySlot + 1) * sizeof(void*)) ||
        table[kVertexArraySlot] == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<VertexArrayFunction>(table[kVertexArraySlot])(render);
}

int32_t VertexCount(const ModelRenderData* render) {
    if (!Memory::IsCommitted(render, sizeof *render)) return -1;
    return render->vertexCount;
}

}  // namespace ModelRenderer
