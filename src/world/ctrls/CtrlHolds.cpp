// The holds and the two relays. The game calls the relays from its own frame: each is guarded
// and copies the hold before calling a mod, since the mod may hand the ctrl back meanwhile.
#include "world/ctrls/CtrlHolds.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/crash/Guard.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/KindRegistry.h"
#include "core/mods/ModHandle.h"
#include "core/mods/ReleaseList.h"
#include "world/access/World.h"
#include "world/ctrls/CtrlWalk.h"
#include "world/ctrls/RemovedRecords.h"
#include "world/shared/RoutineSwap.h"

namespace CtrlHolds {

namespace {

using Think = int32_t(__attribute__((cdecl)) *)(GameEntity* entity);
using Touch = int32_t(__attribute__((cdecl)) *)(GameEntity* entity, void* toucher, int32_t word);

std::vector<std::unique_ptr<Hold>> holds;

uintptr_t ThinkValue() { return reinterpret_cast<uintptr_t>(&ThinkRelay); }
uintptr_t TouchValue() { return reinterpret_cast<uintptr_t>(&TouchRelay); }

void PutRelaysIn(Hold& hold) {
    RoutineSwap::Swap(hold.entity->think, ThinkValue(), hold.savedThink);
    RoutineSwap::Swap(hold.entity->touch, TouchValue(), hold.savedTouch);
}

// The game's routines back where the relays still stand, when the entity is still a ctrl of
// the current room: one that left the list may have been freed with its room, and freed memory
// is still committed.
void PutRoutinesBack(const Hold& hold) {
    if (CtrlWalk::IndexOf(hold.entity) < 0) return;
    RoutineSwap::PutBack(hold.entity->think, ThinkValue(), hold.savedThink);
    RoutineSwap::PutBack(hold.entity->touch, TouchValue(), hold.savedTouch);
}

std::vector<std::unique_ptr<Hold>>::iterator Find(const GameEntity* entity) {
    return std::find_if(holds.begin(), holds.end(),
                        [entity](const std::unique_ptr<Hold>& hold) { return hold->entity == entity; });
}

// The hold goes with its routines put back; its release entry, run afterwards, finds nothing.
void LetGo(std::vector<std::unique_ptr<Hold>>::iterator it) {
    const std::unique_ptr<Hold> hold = std::move(*it);
    holds.erase(it);
    PutRoutinesBack(*hold);
    if (ModHandle::IsValid(hold->owner)) ReleaseList::Release(hold->owner->releases, hold->releaseId);
}

void OXEL_CALL DropEntry(uint32_t argument) {
    Drop(reinterpret_cast<GameEntity*>(static_cast<uintptr_t>(argument)));
}

// The owner's release entry that drops the entity's hold; 0 when it could not be kept.
uint32_t RegisterDrop(ModHandle& owner, GameEntity* entity) {
    return ReleaseList::Register(owner, &DropEntry,
                                 static_cast<uint32_t>(reinterpret_cast<uintptr_t>(entity)));
}

CtrlThinkEvent ThinkEvent(GameEntity* entity) {
    CtrlThinkEvent event{};
    event.size = sizeof event;
    event.index = CtrlWalk::IndexOf(entity);
    event.name = entity->name;
    event.frameTime = entity->frameTime;
    std::copy_n(entity->position, 3, event.position);
    return event;
}

CtrlTouchEvent TouchEvent(GameEntity* entity, void* toucher, int32_t word) {
    CtrlTouchEvent event{};
    event.size = sizeof event;
    event.index = CtrlWalk::IndexOf(entity);
    event.name = entity->name;
    std::copy_n(entity->position, 3, event.position);
    event.toucherName = "";
    event.toucherIndex = -1;
    event.third = word;
    auto* other = static_cast<GameEntity*>(toucher);
    if (Memory::IsCommitted(other, kGameEntitySize)) {
        event.byPlayer = other->type == kEntityPlayer ? 1 : 0;
        event.toucherType = other->type;
        event.toucherName = other->name;
        event.toucherIndex = World::EntityIndexOf(World::CurrentRoomIndex(), other);
    }
    return event;
}

}  // namespace

Hold* Of(const GameEntity* entity) {
    auto it = Find(entity);
    return it != holds.end() ? it->get() : nullptr;
}

Hold* Take(ModHandle* owner, GameEntity* entity) {
    if (Hold* hold = Of(entity)) {
        if (hold->owner != owner) return nullptr;
        hold->record = entity->placement;
        PutRelaysIn(*hold);
        return hold;
    }
    auto hold = std::make_unique<Hold>();
    hold->owner = owner;
    hold->entity = entity;
    hold->record = entity->placement;
    hold->releaseId = RegisterDrop(*owner, entity);
    if (hold->releaseId == 0) return nullptr;
    PutRelaysIn(*hold);
    holds.push_back(std::move(hold));
    return holds.back().get();
}

Hold* Claim(ModHandle* owner, GameEntity* entity) {
    Hold* hold = Of(entity);
    if (hold == nullptr) return Take(owner, entity);
    if (hold->owner != owner) {
        // The release entry moves with the hold: ids are per handle, and the former owner's
        // unload must not drop what is no longer its own. A new entry that cannot be kept
        // leaves the hold where it was.
        const uint32_t releaseId = RegisterDrop(*owner, entity);
        if (releaseId == 0) return nullptr;
        if (ModHandle::IsValid(hold->owner)) {
            ReleaseList::Forget(hold->owner->releases, hold->releaseId);
        }
        hold->owner = owner;
        hold->releaseId = releaseId;
    }
    hold->record = entity->placement;
    PutRelaysIn(*hold);
    return hold;
}

void HandBack(ModHandle* owner, GameEntity* entity) {
    const Hold* hold = Of(entity);
    if (hold == nullptr || hold->owner != owner) return;
    if (!ReleaseList::Release(owner->releases, hold->releaseId)) Drop(entity);
}

void Drop(GameEntity* entity) {
    auto it = Find(entity);
    if (it == holds.end()) return;
    const std::unique_ptr<Hold> hold = std::move(*it);
    holds.erase(it);
    PutRoutinesBack(*hold);
}

void Tick() {
    KindRegistry::RearmSlot();
    RemovedRecords::FreeLeft();
    if (holds.empty()) return;
    // Over a copy of the entities: letting one go runs a release entry, which may change the
    // list.
    std::vector<GameEntity*> entities;
    entities.reserve(holds.size());
    for (const auto& hold : holds) entities.push_back(hold->entity);
    for (GameEntity* entity : entities) {
        auto it = Find(entity);
        if (it == holds.end()) continue;
        Hold& hold = **it;
        if (CtrlWalk::IndexOf(entity) >= 0 && entity->placement == hold.record) {
            PutRelaysIn(hold);
        } else {
            LetGo(it);
        }
    }
}

void ForgetRecord(const Placement* record) {
    for (auto it = holds.begin(); it != holds.end();) {
        if ((*it)->record != record) {
            ++it;
            continue;
        }
        LetGo(it);
        it = holds.begin();
    }
}

void DropCode(uintptr_t begin, uintptr_t end) {
    auto inside = [begin, end](const void* routine) {
        const auto address = reinterpret_cast<uintptr_t>(routine);
        return address >= begin && address < end;
    };
    for (const auto& hold : holds) {
        if (inside(reinterpret_cast<const void*>(hold->think))) hold->think = nullptr;
        if (inside(reinterpret_cast<const void*>(hold->touch))) hold->touch = nullptr;
    }
}

void PutBackAll() {
    while (!holds.empty()) {
        const std::unique_ptr<Hold> hold = std::move(holds.back());
        holds.pop_back();
        PutRoutinesBack(*hold);
    }
}

int32_t ThinkRelay(GameEntity* entity) {
    return Guard::Run("a ctrl's think", 0, [&]() -> int32_t {
        const Hold* held = Of(entity);
        if (held == nullptr) return 0;
        const Hold hold = *held;
        int32_t answer = 0;
        if ((hold.driver == OXEL_CTRL_DRIVE_GAME || hold.driver == OXEL_CTRL_DRIVE_BOTH) &&
            hold.savedThink != 0) {
            answer = reinterpret_cast<Think>(hold.savedThink)(entity);
        }
        if ((hold.driver == OXEL_CTRL_DRIVE_MOD || hold.driver == OXEL_CTRL_DRIVE_BOTH) &&
            hold.think != nullptr) {
            const CtrlThinkEvent event = ThinkEvent(entity);
            answer = hold.think(&event, hold.thinkUser);
        }
        return answer;
    });
}

int32_t TouchRelay(GameEntity* entity, void* toucher, int32_t word) {
    return Guard::Run("a ctrl's touch", 0, [&]() -> int32_t {
        const Hold* held = Of(entity);
        if (held == nullptr) return 0;
        const Hold hold = *held;
        if (hold.touch != nullptr) {
            const CtrlTouchEvent event = TouchEvent(entity, toucher, word);
            if (hold.touch(&event, hold.touchUser) == 1) return 1;
        }
        return hold.savedTouch != 0
                   ? reinterpret_cast<Touch>(hold.savedTouch)(entity, toucher, word)
                   : 0;
    });
}

}  // namespace CtrlHolds
