// The mmd table's install, a mod's drop and the uninstall. Every slot a hook group needs stays
// empty when the group could not be placed; the others are always filled.
#include "graphics/models/MmdInterface.h"

#include <cstddef>

#include "core/Api.h"
#include "core/Log.h"
#include "core/ModApi.h"
#include "core/ModHandle.h"
#include "graphics/models/AnimRegistry.h"
#include "graphics/models/DrawWatchers.h"
#include "graphics/models/MmdSlots.h"
#include "graphics/models/ModelGame.h"
#include "graphics/models/ModelHooks.h"
#include "graphics/models/ModelOperations.h"
#include "graphics/models/ModelRegistry.h"
#include "graphics/models/ModelServing.h"
#include "graphics/models/TextureWatch.h"
#include "graphics/models/ModelDrawing.h"
#include "graphics/models/ModelLights.h"
#include "graphics/models/RoomModels.h"
#include "graphics/models/SceneQueue.h"
#include "graphics/stage/DrawNesting.h"
#include "graphics/models/VertexColours.h"
#include "graphics/models/VertexTools.h"

namespace {

::MmdInterface table{};

// Written into the table's size word by Install. The assert compares it with the struct only where
// pointers are 4 bytes, so there one more pointer slot needs 284 here.
constexpr uint32_t kTableSize = 280;
static_assert(sizeof(::MmdInterface) == kTableSize || sizeof(void*) != 4,
              "the mmd table's size word");
constexpr int kSceneSlots = 32;

// Called only after ModelHooks::PlaceC succeeds, since these slots depend on that hook group.
void FillDrawHookSlots() {
    DrawWatchers::FillWatchDrawn(table);
    table.Release = &Api::Release;
    table.Release2 = &Api::Release;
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
    // The pointer is copied out first because Drop may erase the record that the reference names.
    // A count of 0 already stands for the last reference, so the registry lets go at 0, while at 1
    // the record is kept.
    GameModel* model = record.model;
    if (model->references == 0) ModelRegistry::Drop(model);
    ModelGame::ReleaseModel(model);
}

// A built model given back once and no longer its builder's; one the game has freed already
// only forgets its builder.
void GiveBackBuilt(uint32_t id) {
    if (ModelRecord* record = ModelRegistry::Find(id)) {
        // The builder is cleared before the release, after which the record may no longer exist.
        record->owner = nullptr;
        ReleaseOnce(*record);
        return;
    }
    // Find gives null for a model the game no longer has, so the record is looked up by id alone.
    for (ModelRecord& kept : ModelRegistry::Records()) {
        if (kept.id == id) kept.owner = nullptr;
    }
}

}  // namespace

namespace MmdCapability {

bool Install() {
    // Slots left from an earlier install are cleared, so a hook group that cannot be placed now
    // leaves its slots empty.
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
    // The host gets the table's address only after the slots are filled.
    ModApi::SetTable(offsetof(OxelHost, mmd), &table);
    return true;
}

void Uninstall() {
    // The hooks come off before the state behind them is cleared, so no hooked call runs into
    // emptied registries.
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

// The order matters: edits are put back while the models still stand, and only then are the mod's
// loads and built models released, since a release can end a model and drop its record. Records
// are looked up again by id at each step, because an earlier step may have removed them.
void DropMod(ModHandle& handle) {
    ModHandle* mod = &handle;
    for (ModelRecord& record : ModelRegistry::Records()) {
        // Only materials set by this mod are cleared; another mod's stay on the model.
        if (record.materialSetter != mod) continue;
        record.materials.clear();
        record.materialSetter = nullptr;
    }
    ModelServing::DropServed(mod);
    SceneQueue::DropMod(mod);
    DrawWatchers::DropMod(mod);
    VertexColours::DropMod(mod);
    RoomModels::DropMod(mod);
    for (const ModelServing::ServedAnswer& answer : ModelServing::TakeAnswered(mod)) {
        if (ModelRecord* record = ModelRegistry::Find(answer.id)) {
            RoomModels::GiveBackServed(record->model, answer.path);
        }
    }
    // The ids are collected before the first restore, so the walk of the records does not depend
    // on what a restore does to them.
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
    // One reference is given back for each id in the list, and an id whose model has gone is
    // skipped.
    for (const uint32_t id : ModelServing::TakeModelLoads(mod)) {
        if (ModelRecord* record = ModelRegistry::Find(id)) ReleaseOnce(*record);
    }
    Animations::DropMod(mod);
    // Collected only now, so records that the releases above have erased are not among them.
    for (const uint32_t id : RecordIds([&](const ModelRecord& r) { return r.owner == mod; })) {
        GiveBackBuilt(id);
    }
    ModelFiles::DropMod(mod);
}

// True only when the id has a record and this mod is its builder, even if the game has freed the
// model already. A second call returns false, because the first clears the owner.
bool ReleaseBuilt(ModHandle& handle, uint32_t id) {
    for (const ModelRecord& record : ModelRegistry::Records()) {
        if (record.id != id) continue;
        if (record.owner != &handle) return false;
        GiveBackBuilt(id);
        // Returns at once, since GiveBackBuilt may erase records and the loop's position would no
        // longer hold.
        return true;
    }
    return false;
}

void DropCode(const CodeRange& code) { DrawWatchers::DropCode(code); }

const ::MmdInterface& Table() { return table; }

}  // namespace MmdCapability
