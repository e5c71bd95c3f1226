// The records in creation order and one sorted snapshot of the game's list, shared by every
// lookup of one load generation. Records are erased only by Drop (the end of an unnamed or a
// built model) and Clear, so an id once given never names another model. Records are only
// appended, with ids from a rising counter, so creation order is id order.
#include "graphics/mmd/ModelRegistry.h"

#include <algorithm>

#include "core/game/HostModule.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "graphics/mmd/DrawWatchers.h"
#include "graphics/mmd/ModelListSnapshot.h"
#include "graphics/mmd/ModelNames.h"
#include "graphics/mmd/ModelServing.h"
#include "graphics/mmd/RoomModels.h"
#include "graphics/mmd/VertexColours.h"

namespace {

struct Registry {
    std::vector<ModelRecord> records;
    uint32_t nextId = 1;  // model and animation ids alike
    uint32_t generation = 1;
    bool loadsHeard = false;
    ModelListSnapshot snapshot;
};

Registry& State() {
    static Registry registry;
    return registry;
}

void ForgetSnapshot(ModelRecord& record) {
    record.edited = false;
    record.editor = nullptr;
    record.snapshot = EditSnapshot{};
}

}  // namespace

namespace ModelRegistry {

GameModel* ListHead() {
    auto* const* head = reinterpret_cast<GameModel* const*>(
        HostModule::GameAddress(GameModelAddresses::kModelList));
    return Memory::IsCommitted(head, sizeof *head) ? *head : nullptr;
}

bool IsGameModel(const GameModel* model) {
    return Memory::IsCommitted(model, kGameModelSize) && model->tag == kGameModelTag;
}

bool IsLive(const GameModel* model) {
    if (model == nullptr) return false;
    Registry& state = State();
    ModelListSnapshot& snapshot = state.snapshot;
    if (!state.loadsHeard || !snapshot.valid || snapshot.generation != state.generation) {
        snapshot.Rebuild(ListHead(), state.generation);
    }
    return snapshot.Contains(model);
}

ModelRecord* Find(uint32_t id) {
    Registry& state = State();
    auto found = std::lower_bound(
        state.records.begin(), state.records.end(), id,
        [](const ModelRecord& record, uint32_t wanted) { return record.id < wanted; });
    if (found == state.records.end() || found->id != id || !found->live) return nullptr;
    // Without the load hooks the generation proves nothing, so the model is checked afresh.
    if (state.loadsHeard && found->generation == state.generation && found->model != nullptr) {
        return &*found;
    }
    if (!IsGameModel(found->model) || !IsLive(found->model)) return nullptr;
    found->generation = state.generation;
    return &*found;
}

uint32_t IdOf(GameModel* model, ModHandle* owner) {
    if (!IsGameModel(model)) return 0;
    Registry& state = State();
    for (const ModelRecord& record : state.records) {
        if (record.live && record.model == model) return record.id;
    }
    ModelRecord record;
    record.id = TakeId();
    record.model = model;
    record.owner = owner;
    record.built = owner != nullptr;
    record.name = ModelNames::Usable(model->name);
    state.records.push_back(std::move(record));
    return state.records.back().id;
}

void Drop(GameModel* model) {
    auto& records = State().records;
    uint32_t lastId = 0;
    bool nameKept = false;
    for (auto it = records.begin(); it != records.end();) {
        if (it->model != model) {
            ++it;
            continue;
        }
        lastId = it->id;
        if (it->name.empty() || it->built) {
            it = records.erase(it);
            continue;
        }
        // Kept so that the game's next load of this name takes the id over (Rebind).
        nameKept = true;
        it->live = false;
        it->generation = 0;
        ++it;
    }
    ModelGeometryCache::Clear(model);
    if (!nameKept) VertexColours::Dropped(model);
    RoomModels::ForgetModel(model);
    if (lastId != 0) ModelServing::ForgetModel(lastId);
}

void Rebind(GameModel* model) {
    if (!IsGameModel(model)) return;
    const std::string name = ModelNames::Usable(model->name);
    if (name.empty()) return;
    const std::string wanted = ModelNames::Normalise(name);
    for (ModelRecord& record : State().records) {
        if (record.live || record.name.empty() || ModelNames::Normalise(record.name) != wanted) {
            continue;
        }
        GameModel* const old = record.model;
        record.model = model;
        record.live = true;
        record.generation = 0;
        ForgetSnapshot(record);
        VertexColours::Rebound(old, model);
        DrawWatchers::Rebound(old, model);
        Log::Write(LogLevel::Info,
                   "'%s' was loaded again and model %u went with it, colours and draw handlers "
                   "and all",
                   record.name.c_str(), record.id);
        return;
    }
}

uint32_t TakeId() { return State().nextId++; }

std::vector<ModelRecord>& Records() { return State().records; }

uint32_t ModelLoadGeneration() { return State().generation; }

void RaiseModelLoadGeneration() { ++State().generation; }

void SetLoadsHeard(bool heard) { State().loadsHeard = heard; }

bool LoadsHeard() { return State().loadsHeard; }

void Clear() {
    Registry& state = State();
    state.records.clear();
    state.snapshot = ModelListSnapshot{};
}

}  // namespace ModelRegistry
