// The mmd table's install, a mod's drop and the uninstall. Slots whose operations this loader
// does not offer yet answer "not in this build" (code 6) rather than stay empty, so a mod can
// tell them from the slots a missing hook leaves null.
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
#include "graphics/models/UnbuiltSlot.h"
#include "graphics/models/VertexColours.h"
#include "graphics/models/VertexTools.h"

namespace {

::MmdInterface table{};

constexpr uint32_t kTableSize = 280;
static_assert(sizeof(::MmdInterface) == kTableSize || sizeof(void*) != 4,
              "the mmd table's size word");
constexpr int kSceneSlots = 32;

template <typename Slot>
void Unbuilt(Slot& slot) {
    UnbuiltSlot::Fill(slot);
}

// Drawing, room models and view matrices.
void FillUnbuiltSlots() {
    Unbuilt(table.GetRoomModel);
    Unbuilt(table.SetRoomModel);
    Unbuilt(table.DrawModel);
    Unbuilt(table.DrawAnimated);
    Unbuilt(table.GetViewMatrix);
    Unbuilt(table.GetProjectionMatrix);
}

void FillDrawHookSlots() {
    DrawWatchers::FillWatchDrawn(table);
    table.Release = &Api::Release;
    Unbuilt(table.DrawWithMatrix);
    table.Release2 = &Api::Release;
    ModelFiles::FillMaterialSlots(table);
    Unbuilt(table.DrawModels);
    Unbuilt(table.SetTint);
    Unbuilt(table.GetTint);
    Unbuilt(table.CountLights);
    Unbuilt(table.SetLight);
    Unbuilt(table.SetAmbient);
    Unbuilt(table.GetAmbient);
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
    GameModel* model = record.model;
    if (model->references == 0) ModelRegistry::Drop(model);
    ModelGame::ReleaseModel(model);
}

}  // namespace

namespace MmdCapability {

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
    FillUnbuiltSlots();
    if (ModelHooks::PlaceA()) ModelServing::FillModelSlots(table);
    if (ModelHooks::PlaceC()) FillDrawHookSlots();
    if (ModelHooks::PlaceB()) {
        Unbuilt(table.AddToScene);
        Unbuilt(table.SceneRoom);
        ModelServing::FillAnimSlots(table);
        Log::Write(LogLevel::Info, "The scene's draw list is a mod's to fill, %d slot(s)",
                   kSceneSlots);
    }
    ModApi::SetTable(offsetof(OxelHost, mmd), &table);
    return true;
}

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
    table = ::MmdInterface{};
}

void DropMod(ModHandle& handle) {
    ModHandle* mod = &handle;
    for (ModelRecord& record : ModelRegistry::Records()) {
        if (record.materialSetter != mod) continue;
        record.materials.clear();
        record.materialSetter = nullptr;
    }
    ModelServing::DropServed(mod);
    DrawWatchers::DropMod(mod);
    VertexColours::DropMod(mod);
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
    for (const uint32_t id : ModelServing::TakeModelLoads(mod)) {
        if (ModelRecord* record = ModelRegistry::Find(id)) ReleaseOnce(*record);
    }
    Animations::DropMod(mod);
    for (const uint32_t id : RecordIds([&](const ModelRecord& r) { return r.owner == mod; })) {
        ModelRecord* record = ModelRegistry::Find(id);
        if (record != nullptr) {
            record->owner = nullptr;
            ReleaseOnce(*record);
            continue;
        }
        // Gone from the game already: the record only forgets its owner.
        for (ModelRecord& kept : ModelRegistry::Records()) {
            if (kept.id == id) kept.owner = nullptr;
        }
    }
}

void DropCode(const CodeRange& code) { DrawWatchers::DropCode(code); }

const ::MmdInterface& Table() { return table; }

}  // namespace MmdCapability
