#include "graphics/mmd/RoomModels.h"

#include <algorithm>
#include <vector>

#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "graphics/mmd/ModelGame.h"
#include "graphics/mmd/ModelRegistry.h"

namespace {

constexpr uint32_t kRoomModelsOffset = 0x2554;
constexpr int kWhich = 3;
// More rooms than any level has: the walk of a level's rooms ends here whatever it reads.
constexpr int32_t kMaxRooms = 4096;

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
    if (!Memory::IsCommitted(slot, sizeof *slot)) return nullptr;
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

bool SameSlot(const Restore& a, const uint8_t* body, int32_t which, uint32_t stamp) {
    return a.body == body && a.which == which && a.stamp == stamp;
}

// The swaps of one slot form a chain in the order they were made: each one's previous model
// is the model of the swap below it, the first one's what the room held. The last one is on
// top, its model in the slot.
Restore* TopOf(const uint8_t* body, int32_t which, uint32_t stamp) {
    auto& records = Kept().records;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (SameSlot(*it, body, which, stamp)) return &*it;
    }
    return nullptr;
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
        // Only the swap on top of the slot's chain is the mod's to change in place; under
        // another mod's swap, a new one goes on top.
        Restore* top = TopOf(body, which, stamp);
        if (top != nullptr && top->owner == handle && top->mine == previous) {
            // Noted before the release, which may forget records through the registry.
            top->mine = model;
            Release(previous);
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
        // A swap made on top of this one takes over what this one found in the slot; the
        // reference this one took on its model, which the swap above kept as its previous
        // model, is given back.
        auto above = std::find_if(it, records.end(), [&](const Restore& later) {
            return SameSlot(later, undo.body, undo.which, undo.stamp);
        });
        if (above != records.end()) {
            above->previous = undo.previous;
        } else {
            auto** slot =
                reinterpret_cast<GameModel**>(undo.body + kRoomModelsOffset + 4 * undo.which);
            if (!Memory::IsCommitted(slot, sizeof *slot) || *slot != undo.mine) continue;
            *slot = undo.previous;
        }
        Release(undo.mine);
        // The release may have forgotten records through the registry's drop.
        it = records.begin();
    }
}

void GiveBackServed(GameModel* served, const std::string& path) {
    const auto bodyAt = Kept().access.bodyAt;
    if (bodyAt == nullptr || served == nullptr) return;
    const uint32_t stamp = Stamp();
    for (int32_t room = 0; room < kMaxRooms; ++room) {
        uint8_t* body = bodyAt(room);
        if (body == nullptr) return;
        for (int32_t which = 0; which < kWhich; ++which) {
            GameModel** slot = SlotOf(room, which);
            if (slot == nullptr) continue;
            // Under a swap, the room's own model is what the first swap found in the slot.
            auto& records = Kept().records;
            auto bottom = std::find_if(records.begin(), records.end(), [&](const Restore& r) {
                return SameSlot(r, body, which, stamp);
            });
            GameModel** held = bottom == records.end() ? slot : &bottom->previous;
            if (*held != served) continue;
            // The room's reference moves to what a load of the name gives now.
            GameModel* own = ModelGame::LoadOrFindModel(path.c_str());
            if (!ModelRegistry::IsGameModel(own) || own == served) {
                Release(own);
                return;
            }
            *held = own;
            Release(served);
        }
    }
}

void Forget() { Kept().records.clear(); }

}  // namespace RoomModels
