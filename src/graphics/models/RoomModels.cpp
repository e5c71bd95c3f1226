#include "graphics/models/RoomModels.h"

#include <vector>

#include "core/Api.h"
#include "core/Operation.h"
#include "graphics/models/ModelGame.h"
#include "graphics/models/ModelRegistry.h"

namespace {

constexpr uint32_t kRoomModelsOffset = 0x2554;
constexpr int kWhich = 3;

struct Restore {
    ModHandle* owner = nullptr;
    int32_t room = 0;
    int32_t which = 0;
    uint8_t* body = nullptr;
    GameModel* previous = nullptr;  // what the slot held before the mod's first change
    GameModel* mine = nullptr;      // what the mod put in last
    uint32_t stamp = 0;             // the level the swap was made in
};

struct State {
    RoomModels::RoomAccess access;
    std::vector<Restore> records;
};

State& Kept() {
    static State state;
    return state;
}

uint32_t Stamp() {
    const auto stamp = Kept().access.levelStamp;
    return stamp == nullptr ? 0 : stamp();
}

// The slot of a room's model, or null when the room or the slot cannot be reached.
GameModel** SlotOf(int32_t room, int32_t which, uint8_t** bodyOut = nullptr) {
    const auto bodyAt = Kept().access.bodyAt;
    if (bodyAt == nullptr || which < 0 || which >= kWhich) return nullptr;
    uint8_t* body = bodyAt(room);
    if (body == nullptr) return nullptr;
    auto** slot = reinterpret_cast<GameModel**>(body + kRoomModelsOffset + 4 * which);
    if (!Api::IsCommitted(slot, sizeof *slot)) return nullptr;
    if (bodyOut != nullptr) *bodyOut = body;
    return slot;
}

// A reference given back, as the game lets a model go.
void Release(GameModel* model) {
    if (!ModelRegistry::IsLive(model)) return;
    if (model->references == 0) ModelRegistry::Drop(model);
    ModelGame::ReleaseModel(model);
}

// Swaps of a level that is gone. The game freed it by letting go of each room's models, so of
// the mod's model where the swap stood; the reference the room held on the model it showed
// before was never given back, and is given back here.
void SettleOtherLevels() {
    auto& records = Kept().records;
    if (records.empty()) return;
    const uint32_t stamp = Stamp();
    std::vector<GameModel*> held;
    for (auto it = records.begin(); it != records.end();) {
        if (it->stamp == stamp) {
            ++it;
            continue;
        }
        if (it->previous != nullptr) held.push_back(it->previous);
        it = records.erase(it);
    }
    // Released once the list is settled: a release may forget records through the registry.
    for (GameModel* model : held) Release(model);
}

uint32_t OXEL_CALL GetRoomModel(ModHandle* handle, int room, int which) {
    return Operation::Run("a mod's call of GetRoomModel", handle, 0u, LastError::Clear, [&] {
        GameModel** slot = SlotOf(room, which);
        if (slot == nullptr || !ModelRegistry::IsGameModel(*slot)) return 0u;
        return ModelRegistry::IdOf(*slot, nullptr);
    });
}

int OXEL_CALL SetRoomModel(ModHandle* handle, int room, int which, uint32_t id) {
    return Operation::Run("a mod's call of SetRoomModel", handle, 0, LastError::Clear, [&] {
        SettleOtherLevels();
        const ModelRecord* record = ModelRegistry::Find(id);
        uint8_t* body = nullptr;
        GameModel** slot = record == nullptr ? nullptr : SlotOf(room, which, &body);
        if (slot == nullptr) return 0;
        GameModel* previous = *slot;
        GameModel* model = record->model;
        *slot = model;
        ++model->references;
        const uint32_t stamp = Stamp();
        for (Restore& kept : Kept().records) {
            if (kept.owner != handle || kept.body != body || kept.which != which ||
                kept.stamp != stamp) {
                continue;
            }
            Release(kept.mine);
            kept.mine = model;
            return 1;
        }
        Kept().records.push_back({handle, room, which, body, previous, model, stamp});
        return 1;
    });
}

}  // namespace

namespace RoomModels {

void UseRooms(RoomAccess access) { Kept().access = access; }

void FillSlots(MmdInterface& table) {
    table.GetRoomModel = &GetRoomModel;
    table.SetRoomModel = &SetRoomModel;
}

void ForgetModel(const GameModel* model) {
    auto& records = Kept().records;
    for (auto it = records.begin(); it != records.end();) {
        if (it->mine == model) {
            it = records.erase(it);
            continue;
        }
        if (it->previous == model) it->previous = nullptr;
        ++it;
    }
}

void SettleLevel() { SettleOtherLevels(); }

void DropMod(ModHandle* handle) {
    // In another level the body's memory is the game's again: nothing of it is touched.
    SettleOtherLevels();
    auto& records = Kept().records;
    for (auto it = records.begin(); it != records.end();) {
        if (it->owner != handle) {
            ++it;
            continue;
        }
        const Restore undo = *it;
        it = records.erase(it);
        auto** slot = reinterpret_cast<GameModel**>(undo.body + kRoomModelsOffset + 4 * undo.which);
        if (!Api::IsCommitted(slot, sizeof *slot) || *slot != undo.mine) continue;
        *slot = undo.previous;
        Release(undo.mine);
        // The release may have forgotten records through the registry's drop.
        it = records.begin();
    }
}

void Forget() { Kept().records.clear(); }

}  // namespace RoomModels
