// The think and touch relays. The game calls them every frame from its own loop: each is
// guarded, copies what it asks before asking, and answers 0 when it can tell nothing.
#include "world/monsters/MonsterRelays.h"

#include <algorithm>

#include "api/OxelHost.h"
#include "core/crash/Guard.h"
#include "core/memory/CommittedMemory.h"
#include "world/monsters/LivingMonsters.h"
#include "world/monsters/MonsterKindList.h"
#include "world/monsters/MonsterListeners.h"
#include "world/monsters/TakeOvers.h"
#include "world/monsters/TaughtNames.h"

namespace {

using Think = int32_t(__attribute__((cdecl)) *)(GameEntity* entity);
using Touch = int32_t(__attribute__((cdecl)) *)(GameEntity* entity, GameEntity* toucher,
                                                int32_t word);

// Who asks for the relay in this entity, as they stood when it was called.
struct Askers {
    bool taught = false;
    TaughtNames::Name name;
    bool named = false;
    TakeOvers::Taker byName{};
    bool taken = false;
    TakeOvers::Taker byPlacement{};
    bool kind = false;
    MonsterKindList::Kind kindRecord;
};

// Copies each record out of its list by value. A handler called later may withdraw itself or
// register others, and Relay still needs the handler, its user word and the saved routine after
// that call.
Askers AskersOf(MonsterPlacement* placement) {
    Askers askers;
    const char* name = LivingMonsters::Printable(placement->name);
    if (const TaughtNames::Name* taught = TaughtNames::Find(name)) {
        askers.taught = true;
        askers.name = *taught;
    }
    // The name and the placement are looked up apart, so both take-overs can be present at once;
    // Relay settles which of them is heard.
    askers.named = TakeOvers::OfName(name, askers.byName);
    askers.taken = TakeOvers::Of(placement, askers.byPlacement);
    // An instance only names its kind. When that kind is no longer registered the lookup fails,
    // and the monster counts as having no kind.
    if (const MonsterKindList::Instance* instance = MonsterKindList::InstanceOf(placement)) {
        askers.kind = MonsterKindList::FindKind(instance->kind, askers.kindRecord);
    }
    return askers;
}

int32_t CallThink(uintptr_t routine, GameEntity* entity) {
    return routine != 0 ? reinterpret_cast<Think>(routine)(entity) : 0;
}

// A snapshot of the entity before any handler runs. Relay builds it once and passes the same one
// on, so a kind asked after a take-over still sees the position from before the take-over acted.
MonsterThinkEvent ThinkEvent(GameEntity* entity) {
    MonsterThinkEvent event{};
    event.size = sizeof event;
    event.livingIndex = LivingMonsters::IndexOf(entity);
    event.frameTime = entity->frameTime;
    std::copy_n(entity->position, 3, event.position);
    event.facing = entity->facing;
    event.handle = LivingMonsters::HandleOf(entity);
    return event;
}

// Nobody asks any more: the game's routine goes back in. A monster with none of the game's
// keeps the relay, which asks nothing of it, rather than a null think the game would call.
int32_t LetGo(GameEntity* entity) {
    const uintptr_t routine = MonsterRelays::GameThinkFor(entity);
    // The routine is stored but not called, so this call answers 0 and the monster thinks by
    // itself from its next call on.
    if (routine != 0) entity->think = routine;
    return 0;
}

// Asks in a fixed order: the placement's take-over, the kind, the name's take-over, the taught
// name. A take-over that answers 0 passes the think on, while a kind's answer is final.
int32_t Relay(GameEntity* entity) {
    if (!Memory::IsCommitted(entity, kGameEntitySize)) return 0;
    MonsterPlacement* placement = LivingMonsters::PlacementOf(entity);
    if (placement == nullptr) return LetGo(entity);
    const Askers askers = AskersOf(placement);
    if (!askers.taught && !askers.named && !askers.taken && !askers.kind) return LetGo(entity);
    // A taught name alone, with no handler, needs only the species' think. It is put in for good
    // and, unlike in LetGo, also called now, so no think is lost.
    if (askers.taught && !askers.named && !askers.taken && !askers.kind &&
        askers.name.handler == nullptr) {
        if (askers.name.speciesRoutine == 0) return LetGo(entity);
        entity->think = askers.name.speciesRoutine;
        return CallThink(askers.name.speciesRoutine, entity);
    }
    const MonsterThinkEvent event = ThinkEvent(entity);
    if (askers.taken) {
        const TakeOvers::Taker& taker = askers.byPlacement;
        if (taker.handler != nullptr) {
            const int32_t answer = taker.handler(&event, taker.user);
            if (answer != 0) return answer;
        }
        // The saved routine runs only where no kind stands behind the take-over. With a kind, a 0
        // falls through to the kind's handler instead. A name take-over is not asked in either
        // case: placement and name both taken, both answering 0, runs the placement's saved
        // routine alone.
        if (!askers.kind) return CallThink(taker.saved, entity);
    }
    if (askers.kind) {
        const MonsterKindList::Kind& kind = askers.kindRecord;
        if (kind.handler == nullptr) return 0;
        // The call says what it is by its second word and fills just the matching event pointer:
        // the think here, the last one for a touch.
        MonsterKindEvent call{
            sizeof call, OXEL_MONSTER_KIND_THINK, kind.id, placement, nullptr, &event, nullptr};
        return kind.handler(&call, kind.user);
    }
    if (askers.named) {
        const TakeOvers::Taker& taker = askers.byName;
        if (taker.handler != nullptr) {
            const int32_t answer = taker.handler(&event, taker.user);
            if (answer != 0) return answer;
        }
        return CallThink(taker.saved, entity);
    }
    // What is left is a taught name with a handler. Its answer goes back as it is, and a 0 calls
    // no routine of the game's.
    return askers.name.handler != nullptr ? askers.name.handler(&event, askers.name.user) : 0;
}

}  // namespace

namespace MonsterRelays {

int32_t ThinkRelay(GameEntity* entity) {
    return Guard::Run("a monster's think", 0, [&] { return Relay(entity); });
}

int32_t KindTouchRelay(GameEntity* entity, GameEntity* toucher, int32_t word) {
    return Guard::Run("a monster kind's touch", 0, [&]() -> int32_t {
        MonsterPlacement* placement = LivingMonsters::PlacementOf(entity);
        const MonsterKindList::Instance* found =
            placement != nullptr ? MonsterKindList::InstanceOf(placement) : nullptr;
        if (found == nullptr) return 0;
        // Copied because the handler below may change the list, while the saved touch is still
        // needed afterwards.
        const MonsterKindList::Instance instance = *found;
        MonsterKindList::Kind kind;
        // A kind that is gone or has no handler does not end the touch: the saved routine below
        // still gets it.
        if (MonsterKindList::FindKind(instance.kind, kind) && kind.handler != nullptr) {
            const MonsterTouchEvent touch =
                MonsterListeners::TouchEvent(entity, placement, toucher, word, sizeof(int32_t));
            MonsterKindEvent call{
                sizeof call, OXEL_MONSTER_KIND_TOUCH, kind.id, placement, nullptr, nullptr, &touch};
            const int32_t answer = kind.handler(&call, kind.user);
            // Any answer but 0 replaces the game's touch; 0 lets it run with the same arguments.
            if (answer != 0) return answer;
        }
        return instance.touch != 0 ? reinterpret_cast<Touch>(instance.touch)(entity, toucher, word)
                                   : 0;
    });
}

// Uses the same lookup as Relay, so the two agree on who asks. A taught name without a handler
// counts too, although the relay gives way to the species' think when it finds nothing else.
bool Asked(MonsterPlacement* placement) {
    const Askers askers = AskersOf(placement);
    return askers.taught || askers.named || askers.taken || askers.kind;
}

uintptr_t ThinkValue() { return reinterpret_cast<uintptr_t>(&ThinkRelay); }
uintptr_t TouchValue() { return reinterpret_cast<uintptr_t>(&KindTouchRelay); }

}  // namespace MonsterRelays
