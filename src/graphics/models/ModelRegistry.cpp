// The records in creation order and one sorted snapshot of the game's list, shared by every
// lookup of one load generation.
#include "graphics/models/ModelRegistry.h"

#include <algorithm>
#include <vector>

#include "core/Api.h"
#include "core/HostModule.h"
#include "graphics/models/ModelNames.h"

namespace {

// Gives game models ids and answers whether a model still stands in the game's list. While loads
// are heard, a lookup relies on its last check for as long as the load generation is unchanged;
// otherwise the list is walked again into a snapshot sorted by address and searched there. Raising
// the generation makes the snapshot and each record's own check stale together, so a change of the
// list has to raise it.
struct ModelListSnapshot {
    std::vector<const GameModel*> models;  // sorted ascending
    bool valid = false;
    uint32_t generation = 0;
};

struct Registry {
    std::vector<ModelRecord> records;
    // Starts at 1 because IdOf returns 0 for no model.
    uint32_t nextId = 1;  // shared with animation ids once those are counted
    uint32_t generation = 1;
    bool loadsHeard = false;
    ModelListSnapshot snapshot;
};

Registry& State() {
    static Registry registry;
    return registry;
}

void Rebuild(ModelListSnapshot& snapshot, uint32_t generation) {
    snapshot.models.clear();
    const auto* head = reinterpret_cast<GameModel* const*>(
        HostModule::GameAddress(GameModelAddresses::kModelList));
    // The fixed address holds a pointer to the first model and is checked before it is read. If it
    // is unreadable, the snapshot is empty but valid, and no model counts as live.
    const GameModel* node = Api::IsCommitted(head, sizeof *head) ? *head : nullptr;
    while (node != nullptr && snapshot.models.size() < kMaxGameModels && ModelRegistry::IsGameModel(node)) {
        snapshot.models.push_back(node);
        node = node->next;
    }
    std::sort(snapshot.models.begin(), snapshot.models.end());
    snapshot.generation = generation;
    snapshot.valid = true;
}

}  // namespace

namespace ModelRegistry {

bool IsGameModel(const GameModel* model) {
    return Api::IsCommitted(model, kGameModelSize) && model->tag == kGameModelTag;
}

uint32_t TakeId() { return State().nextId++; }

std::vector<ModelRecord>& Records() { return State().records; }

bool LoadsHeard() { return State().loadsHeard; }

bool IsLive(const GameModel* model) {
    if (model == nullptr) return false;
    Registry& state = State();
    ModelListSnapshot& snapshot = state.snapshot;
    // Without heard loads the generation says nothing about the list, so every call walks it
    // again.
    if (!state.loadsHeard || !snapshot.valid || snapshot.generation != state.generation) {
        Rebuild(snapshot, state.generation);
    }
    return std::binary_search(snapshot.models.begin(), snapshot.models.end(), model);
}

// The pointer leads into the records vector and holds only until a record is added or erased.
ModelRecord* Find(uint32_t id) {
    Registry& state = State();
    auto found = std::find_if(state.records.begin(), state.records.end(),
                              [id](const ModelRecord& record) { return record.id == id; });
    if (found == state.records.end() || !found->live) return nullptr;
    // A record checked in this generation needs no search. One checked at 4 is searched for again
    // once the generation is 5, and then marked 5.
    if (state.loadsHeard && found->generation == state.generation && found->model != nullptr) {
        return &*found;
    }
    if (!IsGameModel(found->model) || !IsLive(found->model)) return nullptr;
    found->generation = state.generation;
    return &*found;
}

// A model with a live record keeps its id and its first owner; the owner passed in counts only for
// a new record.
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
    record.name = ModelNames::Usable(model->name);
    state.records.push_back(std::move(record));
    return state.records.back().id;
}

uint32_t ModelLoadGeneration() { return State().generation; }

void RaiseModelLoadGeneration() { ++State().generation; }

void SetLoadsHeard(bool heard) { State().loadsHeard = heard; }

// The id counter is kept, so an id handed out before the clear is not given to another model
// later.
void Clear() {
    Registry& state = State();
    state.records.clear();
    state.snapshot = ModelListSnapshot{};
}

}  // namespace ModelRegistry
