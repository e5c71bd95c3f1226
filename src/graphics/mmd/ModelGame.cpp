// Calls of the game's model and mesh routines in their calling forms.
#include "graphics/mmd/ModelGame.h"

#include "core/game/GameRoutine.h"
#include "core/game/HostModule.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/memory/CommittedMemory.h"
#include "graphics/mmd/ModelRenderer.h"

namespace {

using namespace GameModelAddresses;

using LoadFunction = GameModel*(__attribute__((cdecl)) *)(const char* path);
using ReleaseFunction = int(__attribute__((cdecl)) *)(GameModel* model);
using OpenFunction = GameMesh*(__attribute__((cdecl)) *)(const char* name);
using MeshFunction = void(__attribute__((cdecl)) *)(GameMesh* mesh);
using CreateFunction = GameMesh*(__attribute__((cdecl)) *)();
using PrepareFunction = void(__attribute__((stdcall)) *)(GameMesh* mesh, int32_t zero);
using PrepareFramesFunction = void(__attribute__((stdcall)) *)(GameMesh* mesh);
using BuildFunction = int(__attribute__((cdecl)) *)(GameModel* model);
using FromMeshFunction = GameModel*(__attribute__((cdecl)) *)(int32_t zero, GameMesh* mesh);
using RefreshFunction = int32_t(__attribute__((thiscall)) *)(ModelRenderData* render);
using FreeRenderFunction = void(__attribute__((thiscall)) *)(void* renderer,
                                                              ModelRenderData* render);

// Load and release are found through the signature table, unlike the routines below that are
// looked up by a fixed address.
constexpr size_t kLoadRow = SignatureTable::RowOf("LoadOrFindModel");
constexpr size_t kReleaseRow = SignatureTable::RowOf("Model_Release");

// Returned by reference so that SetReleaseTrampoline can assign the same pointer that
// HasModelRelease and ReleaseModel read.
void*& ReleaseTrampoline() {
    static void* trampoline = nullptr;
    return trampoline;
}

// Follows the chain from the game's global to the renderer object to its function table, checking
// each step is readable before the next is dereferenced. A broken link anywhere gives null.
void* Renderer() {
    auto* const* global =
        reinterpret_cast<void* const*>(HostModule::GameAddress(kModelRenderer));
    if (!Memory::IsCommitted(global, sizeof *global)) return nullptr;
    void* renderer = *global;
    if (!Memory::IsCommitted(renderer, sizeof(void*))) return nullptr;
    auto* const* table = *static_cast<void** const*>(renderer);
    // Slots count from zero, so calling slot n needs n + 1 readable pointers.
    return Memory::IsCommitted(table, (ModelRenderer::kFreeRenderDataSlot + 1) * sizeof(void*))
               ? renderer
               : nullptr;
}

}  // namespace

namespace ModelGame {

bool HasModelDataOpen() { return GameRoutineAt<OpenFunction>(kModelDataOpen) != nullptr; }
bool HasMeshFree() { return GameRoutineAt<MeshFunction>(kMeshFree) != nullptr; }
bool HasMeshCreate() { return GameRoutineAt<CreateFunction>(kMeshCreate) != nullptr; }
bool HasBuildRenderData() {
    return GameRoutineAt<BuildFunction>(kModelBuildRenderData) != nullptr;
}
bool HasCreateFromMesh() {
    return GameRoutineAt<FromMeshFunction>(kModelCreateFromMesh) != nullptr;
}
bool HasLoadOrFindModel() { return Signatures::Resolved(kLoadRow) != 0; }
// Either way in is enough, matching the two that ReleaseModel tries.
bool HasModelRelease() {
    return ReleaseTrampoline() != nullptr || Signatures::Resolved(kReleaseRow) != 0;
}

GameModel* LoadOrFindModel(const char* path) {
    const uintptr_t address = Signatures::Resolved(kLoadRow);
    return address == 0 ? nullptr : reinterpret_cast<LoadFunction>(address)(path);
}

// The trampoline enters the game's routine past ModelReleaseHook, so a release made this way
// neither drops the model from the registry nor raises the load generation. The resolved address
// is used only while no trampoline is set.
void ReleaseModel(GameModel* model) {
    void* routine = ReleaseTrampoline();
    if (routine == nullptr) routine = reinterpret_cast<void*>(Signatures::Resolved(kReleaseRow));
    if (routine != nullptr) reinterpret_cast<ReleaseFunction>(routine)(model);
}

void SetReleaseTrampoline(void* trampoline) { ReleaseTrampoline() = trampoline; }

// A mesh opened here is given back with MeshFree, so a caller should see that both routines are
// mapped before opening one, as ModelGeometryCache::Fetch does.
GameMesh* ModelDataOpen(const char* name) {
    auto open = GameRoutineAt<OpenFunction>(kModelDataOpen);
    return open == nullptr ? nullptr : open(name);
}

void MeshFree(GameMesh* mesh) {
    if (auto free = GameRoutineAt<MeshFunction>(kMeshFree)) free(mesh);
}

GameMesh* MeshCreate() {
    auto create = GameRoutineAt<CreateFunction>(kMeshCreate);
    return create == nullptr ? nullptr : create();
}

// Call it once every frame's arrays and counts are filled, as ToGameMesh does. The three steps run
// in this order, and one that is not mapped is skipped without a report to the caller.
void MeshPrepare(GameMesh* mesh, int32_t frames) {
    if (auto prepare = GameRoutineAt<PrepareFunction>(kMeshPrepare)) prepare(mesh, 0);
    if (auto finish = GameRoutineAt<PrepareFunction>(kMeshFinish)) finish(mesh, 0);
    if (frames > 1) {
        if (auto prepare = GameRoutineAt<PrepareFramesFunction>(kMeshPrepareFrames)) {
            prepare(mesh);
        }
    }
}

// False covers both a routine that is not mapped and one that answered 0.
bool BuildRenderData(GameModel* model) {
    auto build = GameRoutineAt<BuildFunction>(kModelBuildRenderData);
    return build != nullptr && build(model) != 0;
}

GameModel* CreateFromMesh(GameMesh* mesh) {
    auto create = GameRoutineAt<FromMeshFunction>(kModelCreateFromMesh);
    return create == nullptr ? nullptr : create(0, mesh);
}

// The renderer is looked up afresh on each call, so no pointer is kept here that could outlive it.
// It is passed first because the slot is a thiscall method and needs its object.
void FreeRenderData(ModelRenderData* render) {
    void* renderer = Renderer();
    if (renderer == nullptr || render == nullptr) return;
    // Renderer() has already checked the table as far as the slot used here.
    auto* table = *static_cast<void** const*>(renderer);
    const auto free = reinterpret_cast<FreeRenderFunction>(table[ModelRenderer::kFreeRenderDataSlot]);
    free(renderer, render);
}

bool ReadyToDraw(ModelRenderData* render) {
    // Readability is tested first because the fields after it belong to the game's memory.
    if (!Memory::IsCommitted(render, sizeof *render) || render->unusable != 0) return false;
    // Either refresh field being nonzero asks for the game's routine; only when both are 0 is the
    // data ready as it stands.
    if (render->refresh[0] == 0 && render->refresh[1] == 0) return true;
    const auto refresh = GameRoutineAt<RefreshFunction>(kRenderDataRefresh);
    return refresh != nullptr && refresh(render) != 0;
}

}  // namespace ModelGame
