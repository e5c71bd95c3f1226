// The mmd table's install, a mod's drop and the uninstall. Every slot a hook group needs stays
// empty when the group could not be placed; the others are always filled.
#include "graphics/mmd/MmdCapability.h"

#include <cstddef>

#include "core/log/Log.h"
#include "core/mods/ModApi.h"
#include "core/mods/ModHandle.h"
#include "core/mods/ReleaseSlots.h"
#include "graphics/mmd/AnimRegistry.h"
#include "graphics/mmd/DrawWatchers.h"
#include "graphics/mmd/MmdSlots.h"
#include "graphics/mmd/ModelDrawing.h"
#include "graphics/mmd/ModelGame.h"
#include "graphics/mmd/ModelHooks.h"
#include "graphics/mmd/ModelLights.h"
#include "graphics/mmd/ModelOperations.h"
#include "graphics/mmd/ModelRegistry.h"
#include "graphics/mmd/ModelServing.h"
#include "graphics/mmd/RoomModels.h"
#include "graphics/mmd/SceneQueue.h"
#include "graphics/mmd/TextureWatch.h"
#include "graphics/mmd/VertexColours.h"
#include "graphics/mmd/VertexTools.h"
#include "graphics/shared/DrawNesting.h"

namespace {

::MmdInterface table{};

// The size a 32-bit build must have, checked at compile time. On any other pointer width the check
// passes, because every slot is a pointer there and the total differs.
constexpr uint32_t kTableSize = 280;
static_assert(sizeof(::MmdInterface) == kTableSize || sizeof(void*) != 4,
              "the mmd table's size word");
constexpr int kSceneSlots = 32;

// Runs only after hook group C is placed, so a table without that group keeps these slots null.
// Both release slots lead to the same routine.
void FillDrawHookSlots() {
    DrawWatchers::FillWatchDrawn(table);
    table.Release = &ReleaseSlots::Release;
    table.Release2 = &ReleaseSlots::Release;
    ModelFiles::FillMaterialSlots(table);
    ModelDrawing::FillDrawHookSlots(table);
}

// Ids of the records that pass the test, taken first: a drop may erase records.
template <typename Test>
std::vector<uint32_t> RecordIds(Test test) {
    std::vector<uint32_t> ids;
    for (const ModelRecord& record : ModelRegistry::Records()) {
        if (test(record)) ids.push_back(record.id);
    }
    return ids;
}

// One reference of the game's model given back; a model at its last one ends.
void ReleaseOnce(ModelRecord& record) {
    // The model pointer is copied out first because Drop may erase the record, after which the
    // reference to it must not be used. A count of 0 means this is the last holder, so the
    // registry lets go before the game's release runs.
    GameModel* model = record.model;
    if (model->references == 0) ModelRegistry::Drop(model);
    ModelGame::ReleaseModel(model);
}

// A built model given back once and no longer its builder's; one the game has freed already
// only forgets its builder.
void GiveBackBuilt(uint32_t id) {
    // The builder is cleared before the release, since the record may no longer exist afterwards.
    // When Find gives nothing, a record with this id can still be in the list, and the loop below
    // clears its builder without touching the model.
    if (ModelRecord* record = ModelRegistry::Find(id)) {
        record->owner = nullptr;
        ReleaseOnce(*record);
        return;
    }
    for (ModelRecord& kept : ModelRegistry::Records()) {
        if (kept.id == id) kept.owner = nullptr;
    }
}

}  // namespace

namespace MmdCapability {

// Starts from an empty table, fills the slots that need no hook group, then tries groups A, C and
// B one by one. A group that fails costs only its own slots and does not stop the ones after it.
bool Install() {
    table = ::MmdInterface{};
    table.size = kTableSize;
    ModelOperations::FillSlots(table);
    ModelOperations::FillPropertySlots(table);
    ModelFiles::FillSlots(table);
    Animations::FillSlots(table);
    VertexTools::FillSlots(table);
    VertexColours::FillSlots(table);
    DrawWatchers::FillWatchDraw(table, &ModelHooks::DrawNodeHooked);
    RoomModels::FillSlots(table);
    ModelDrawing::FillSlots(table);
    if (ModelHooks::PlaceA()) ModelServing::FillModelSlots(table);
    if (ModelHooks::PlaceC()) FillDrawHookSlots();
    if (ModelHooks::PlaceB()) {
        SceneQueue::FillSlots(table);
        ModelServing::FillAnimSlots(table);
        Log::Write(LogLevel::Info, "The scene's draw list is a mod's to fill, %d slot(s)",
                   kSceneSlots);
    }
    // Offered last, when every slot has its final value. The host gets the address of the static
    // table, so later changes to the table show through the same pointer.
    ModApi::SetTable(offsetof(OxelHost, mmd), &table);
    return true;
}

// The hooks go first, so that none of them runs against lists being emptied. The table is zeroed
// last and keeps its address; its slots simply read as null from then on.
void Uninstall() {
    ModelHooks::RemoveAll();
    TextureWatch::Uninstall();
    VertexColours::Uninstall();
    DrawWatchers::Forget();
    ModelGeometryCache::Clear(nullptr);
    ModelRegistry::Clear();
    ModelServing::Forget();
    AnimRegistry::Clear();
    ModelFiles::Forget();
    Animations::Forget();
    ModelOperations::Forget();
    SceneQueue::Forget();
    RoomModels::Forget();
    ModelLights::Forget();
    DrawNesting::Reset();
    table = ::MmdInterface{};
}

// Each step takes only what belongs to this mod, so a second call finds nothing left to do. The
// order matters: edits are put back while the models are still held, and references are given back
// afterwards.
void DropMod(ModHandle& handle) {
    ModHandle* mod = &handle;
    for (ModelRecord& record : ModelRegistry::Records()) {
        // Materials go by the mod that set them, which need not be the one that built or edited
        // the model. The records are changed in place and none is erased, so walking the list
        // directly is fine here.
        if (record.materialSetter != mod) continue;
        record.materials.clear();
        record.materialSetter = nullptr;
    }
    ModelServing::DropServed(mod);
    SceneQueue::DropMod(mod);
    DrawWatchers::DropMod(mod);
    VertexColours::DropMod(mod);
    RoomModels::DropMod(mod);
    // The answers are taken out of the serving list as they are read. One whose model is no longer
    // found is skipped, as there is nothing to give back.
    for (const ModelServing::ServedAnswer& answer : ModelServing::TakeAnswered(mod)) {
        if (ModelRecord* record = ModelRegistry::Find(answer.id)) {
            RoomModels::GiveBackServed(record->model, answer.path);
        }
    }
    // Ids are gathered before the work and each is looked up again, so no reference is held across
    // a step that may change the list.
    for (const uint32_t id : RecordIds([&](const ModelRecord& r) { return r.editor == mod; })) {
        if (ModelRecord* record = ModelRegistry::Find(id)) {
            ModelRecord::RestoreEdit(*record);
        } else {
            // The model is gone: its snapshot has nothing to go back into.
            for (ModelRecord& kept : ModelRegistry::Records()) {
                if (kept.id != id) continue;
                kept.edited = false;
                kept.editor = nullptr;
                kept.snapshot = EditSnapshot{};
            }
        }
    }
    // One reference for each id in the list. This follows the edits, because a release may end the
    // model and leave its snapshot with nowhere to go.
    for (const uint32_t id : ModelServing::TakeModelLoads(mod)) {
        if (ModelRecord* record = ModelRegistry::Find(id)) ReleaseOnce(*record);
    }
    Animations::DropMod(mod);
    for (const uint32_t id : RecordIds([&](const ModelRecord& r) { return r.owner == mod; })) {
        GiveBackBuilt(id);
    }
    // Comes after the materials were cleared at the top, so no record still names this mod's
    // textures through them when they are given back.
    ModelFiles::DropMod(mod);
}

bool ReleaseBuilt(ModHandle& handle, uint32_t id) {
    for (const ModelRecord& record : ModelRegistry::Records()) {
        // The first record with the id decides: another mod's model is refused. The return right
        // after the give-back is needed, since that call may erase the record this loop stands on.
        if (record.id != id) continue;
        if (record.owner != &handle) return false;
        GiveBackBuilt(id);
        return true;
    }
    return false;
}

void DropCode(const CodeRange& code) { DrawWatchers::DropCode(code); }

const ::MmdInterface& Table() { return table; }

}  // namespace MmdCapability
