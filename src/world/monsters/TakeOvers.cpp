// Take-overs, name take-overs and the routines the relay stood in for. A handler is a mod's
// routine: the lists are looked up again after each call, never held across one.
#include "world/monsters/TakeOvers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/memory/CommittedMemory.h"
#include "world/access/World.h"
#include "world/monsters/LivingMonsters.h"
#include "world/monsters/MonsterRelays.h"

namespace {

// One monster taken over by its placement. The stamp ties it to a level: a placement of another
// level may lie at the same address, and only pointer and stamp together identify it.
struct Held {
    TakeOvers::Taker taker;
    MonsterPlacement* placement;
    uint32_t stamp;
};

// Carries no placement and no stamp, so it outlives level changes and also applies to monsters
// that spawn later under the name.
struct NameTakeOver {
    TakeOvers::Taker taker;
    std::string name;
};

// What an entity ran before the relay was put on it. Entity, placement and stamp must all match on
// reading, because the game can use the same entity address for another monster.
struct Saved {
    const GameEntity* entity;
    const void* placement;
    uintptr_t routine;
    uint32_t stamp;
};

std::vector<Held> takeOvers;
std::vector<NameTakeOver> nameTakeOvers;
std::vector<Saved> saves;

// The answer points into the vector, so it is good only until takeOvers next grows or shrinks;
// GiveBack copies the record before erasing for that reason.
Held* Find(const MonsterPlacement* placement) {
    const uint32_t stamp = World::LevelStamp();
    for (Held& take : takeOvers) {
        if (take.placement == placement && take.stamp == stamp) return &take;
    }
    return nullptr;
}

NameTakeOver* FindName(const char* name) {
    if (name == nullptr) return nullptr;
    for (NameTakeOver& take : nameTakeOvers) {
        if (take.name == name) return &take;
    }
    return nullptr;
}

bool HasRelay(const GameEntity* entity) { return entity->think == MonsterRelays::ThinkValue(); }

// A monster without a placement gets the empty name. TakeOverName refuses empty names, so such a
// monster matches no name take-over.
const char* NameOf(const GameEntity* entity) {
    const MonsterPlacement* placement = LivingMonsters::PlacementOf(entity);
    return placement != nullptr ? LivingMonsters::Printable(placement->name) : "";
}

// The current room's living monsters of that name.
template <typename Visit>
void ForEachNamed(const std::string& name, Visit&& visit) {
    for (int32_t i = 0, count = LivingMonsters::Count(); i < count; ++i) {
        GameEntity* entity = LivingMonsters::At(i);
        if (entity != nullptr && name == NameOf(entity)) visit(entity);
    }
}

// The routine of the game's the entity can run without the loader; 0 when it has none.
uintptr_t GameThinkOf(const GameEntity* entity) {
    const auto* placement = reinterpret_cast<const MonsterPlacement*>(entity->placement);
    // Three sources, the most particular first: what this placement's taker kept, then what
    // PutRelay saved for the entity, then the standard routine of the species the placement is
    // named after. A name that is no species, with nothing saved, ends in 0.
    if (const Held* take = Find(placement)) {
        if (take->taker.saved != 0) return take->taker.saved;
    }
    if (const uintptr_t saved = TakeOvers::SavedThink(entity)) return saved;
    // Up to here the placement was only compared as an address; its name is read only once the
    // memory is known to be there.
    if (!Memory::IsCommitted(placement, kMonsterPlacementSize)) return 0;
    const MonsterSpecies::Row* species =
        MonsterSpecies::ByName(LivingMonsters::Printable(placement->name));
    return species != nullptr ? MonsterSpecies::RoutineOf(*species) : 0;
}

// What a new taker keeps as the think to run after its handler: the entity's own, or when the
// relay already stands there for someone else, the game's routine the relay stood in for.
uintptr_t ThinkToKeep(const GameEntity* entity, uintptr_t kept) {
    // The relay must never be kept as the routine to go back to, or giving back would leave the
    // relay in place. Say a monster thinks with R: the first taker keeps R; when a second handler
    // replaces it, the relay already stands there and the kept R is carried on.
    if (!HasRelay(entity)) return entity->think;
    return kept != 0 ? kept : GameThinkOf(entity);
}

// A taker has gone (already out of the lists): while anyone else still asks for the relay it
// stays and serves them; otherwise the game's routine goes back, never a null one.
void LetGo(GameEntity* entity, uintptr_t saved) {
    // If something else has since changed the think, it is left as it is.
    if (!HasRelay(entity)) return;
    MonsterPlacement* placement = LivingMonsters::PlacementOf(entity);
    // A monster can be wanted both by its placement and by its name. Giving back one of the two
    // leaves the relay in place for the other.
    if (placement != nullptr && MonsterRelays::Asked(placement)) return;
    const uintptr_t routine = saved != 0 ? saved : GameThinkOf(entity);
    if (routine != 0) entity->think = routine;
}

void GiveBackTake(const Held& take) {
    // A placement with no monster standing on it has no think to restore; its record is simply
    // gone.
    GameEntity* entity = LivingMonsters::StandingOn(take.placement);
    if (entity != nullptr) LetGo(entity, take.taker.saved);
}

void GiveBackNamed(const NameTakeOver& take) {
    ForEachNamed(take.name, [&](GameEntity* entity) { LetGo(entity, take.taker.saved); });
}

template <typename Pick>
void Withdraw(Pick&& pick) {
    // The records are copied out, erased from both lists, and only then given back. LetGo asks
    // whether anyone still wants the relay, so a record still listed would keep it in place, for
    // instance when one mod holds the same monster by placement and by name.
    std::vector<Held> takes;
    for (const Held& take : takeOvers) {
        if (pick(take.taker)) takes.push_back(take);
    }
    takeOvers.erase(std::remove_if(takeOvers.begin(), takeOvers.end(),
                                   [&](const Held& t) { return pick(t.taker); }),
                    takeOvers.end());
    std::vector<NameTakeOver> names;
    for (const NameTakeOver& take : nameTakeOvers) {
        if (pick(take.taker)) names.push_back(take);
    }
    nameTakeOvers.erase(std::remove_if(nameTakeOvers.begin(), nameTakeOvers.end(),
                                       [&](const NameTakeOver& t) { return pick(t.taker); }),
                        nameTakeOvers.end());
    for (const Held& take : takes) GiveBackTake(take);
    for (const NameTakeOver& take : names) GiveBackNamed(take);
}

}  // namespace

namespace TakeOvers {

bool Of(const MonsterPlacement* placement, Taker& out) {
    const Held* take = takeOvers.empty() ? nullptr : Find(placement);
    if (take == nullptr) return false;
    // Handed out as a copy, so the caller can run the handler even if that handler changes the
    // lists.
    out = take->taker;
    return true;
}

bool OfName(const char* name, Taker& out) {
    const NameTakeOver* take = nameTakeOvers.empty() ? nullptr : FindName(name);
    if (take == nullptr) return false;
    out = take->taker;
    return true;
}

int TakeOver(ModHandle* owner, int32_t index, MonsterThinkFunction handler, void* user) {
    GameEntity* entity = LivingMonsters::At(index);
    MonsterPlacement* placement = LivingMonsters::PlacementOf(entity);
    if (placement == nullptr || handler == nullptr) return 0;
    // The last caller wins: an existing record gets the new owner, handler and user, while its
    // saved routine is kept for ThinkToKeep. The earlier owner can then no longer give the monster
    // back.
    Held* take = Find(placement);
    if (take == nullptr) {
        // The 0 is only a placeholder; the level's stamp is written a few lines down, before
        // anything looks the record up again.
        takeOvers.push_back(Held{{}, placement, 0});
        take = &takeOvers.back();
    }
    take->taker.owner = owner;
    take->taker.handler = handler;
    take->taker.user = user;
    take->stamp = World::LevelStamp();
    // Has to come before PutRelay, which overwrites the think read here.
    take->taker.saved = ThinkToKeep(entity, take->taker.saved);
    PutRelay(entity);
    return 1;
}

int GiveBack(ModHandle* owner, int32_t index) {
    const MonsterPlacement* placement = LivingMonsters::PlacementOf(LivingMonsters::At(index));
    Held* take = placement != nullptr ? Find(placement) : nullptr;
    if (take == nullptr || take->taker.owner != owner) return 0;
    const Held given = *take;
    // The distance from the start of the vector turns the pointer into the index that erase needs.
    takeOvers.erase(takeOvers.begin() + (take - takeOvers.data()));
    GiveBackTake(given);
    return 1;
}

int TakeOverName(ModHandle* owner, const char* name, MonsterThinkFunction handler, void* user) {
    size_t length = 0;
    // The text is checked for readable memory and length before FindName compares it. The record
    // then holds its own copy, so the mod need not keep the string alive.
    if (handler == nullptr || !Memory::IsCommittedText(name, kMonsterNameSpan, length) ||
        length == 0) {
        return 0;
    }
    NameTakeOver* take = FindName(name);
    if (take == nullptr) {
        nameTakeOvers.push_back(NameTakeOver{{}, name});
        take = &nameTakeOvers.back();
    }
    take->taker.owner = owner;
    take->taker.handler = handler;
    take->taker.user = user;
    // Reaches the monsters living in the current room now; later ones get the relay from
    // RelayOnSpawn. The pointer stays valid during the walk, since PutRelay changes saves and not
    // nameTakeOvers.
    ForEachNamed(take->name, [&](GameEntity* entity) {
        take->taker.saved = ThinkToKeep(entity, take->taker.saved);
        PutRelay(entity);
    });
    return 1;
}

int GiveBackName(ModHandle* owner, const char* name) {
    size_t length = 0;
    if (!Memory::IsCommittedText(name, kMonsterNameSpan, length)) return 0;
    NameTakeOver* take = FindName(name);
    if (take == nullptr || take->taker.owner != owner) return 0;
    const NameTakeOver given = *take;
    nameTakeOvers.erase(nameTakeOvers.begin() + (take - nameTakeOvers.data()));
    GiveBackNamed(given);
    return 1;
}

void RelayOnSpawn(GameEntity* entity, MonsterPlacement* placement) {
    // Runs for each monster the game spawns through the detour, so the usual case of no take-overs
    // leaves at once.
    if (takeOvers.empty() && nameTakeOvers.empty()) return;
    NameTakeOver* named = FindName(LivingMonsters::Printable(placement->name));
    Held* take = Find(placement);
    if (entity == nullptr || (named == nullptr && take == nullptr)) return;
    // Both records note the fresh entity's think before PutRelay replaces it, so either can be
    // given back on its own later.
    if (named != nullptr) named->taker.saved = ThinkToKeep(entity, named->taker.saved);
    if (take != nullptr) take->taker.saved = ThinkToKeep(entity, take->taker.saved);
    PutRelay(entity);
}

void PutRelay(GameEntity* entity) {
    // Safe to call again: a second pass would otherwise save the relay itself as the routine to
    // return to.
    if (HasRelay(entity)) return;
    const uint32_t stamp = World::LevelStamp();
    // An older record for the same entity address goes first, which leaves at most one per entity.
    // A null think is not recorded, so SavedThink answers 0 for it.
    saves.erase(std::remove_if(saves.begin(), saves.end(),
                               [entity](const Saved& s) { return s.entity == entity; }),
                saves.end());
    if (entity->think != 0) saves.push_back(Saved{entity, entity->placement, entity->think, stamp});
    entity->think = MonsterRelays::ThinkValue();
}

uintptr_t SavedThink(const GameEntity* entity) {
    const uint32_t stamp = World::LevelStamp();
    for (const Saved& saved : saves) {
        if (saved.entity == entity && saved.placement == entity->placement &&
            saved.stamp == stamp) {
            return saved.routine;
        }
    }
    return 0;
}

void KeepLevel(uint32_t stamp, uint32_t window) {
    // Records of either stamp survive and are then moved to the current one. With stamp 12 and
    // window 11, records made at 11 and 12 stay and become 12, while one made at 9 is dropped.
    // Name take-overs have no stamp and are not touched.
    const auto stale = [=](uint32_t made) { return made != stamp && made != window; };
    takeOvers.erase(std::remove_if(takeOvers.begin(), takeOvers.end(),
                                   [&](const Held& t) { return stale(t.stamp); }),
                    takeOvers.end());
    saves.erase(std::remove_if(saves.begin(), saves.end(),
                               [&](const Saved& s) { return stale(s.stamp); }),
                saves.end());
    for (Held& take : takeOvers) take.stamp = stamp;
    for (Saved& saved : saves) saved.stamp = stamp;
}

void DropMod(const ModHandle* owner) {
    Withdraw([owner](const Taker& taker) { return taker.owner == owner; });
}

void DropCode(const CodeRange& code) {
    // Chosen by where the handler lies, whoever the owner is, so no handler is left pointing into
    // code that is going away.
    Withdraw([&code](const Taker& taker) { return code.Holds(taker.handler); });
}

void Neutralise() {
    GameEntity* entity = World::FirstEntity(World::CurrentRoomIndex());
    // Walks every entity of the current room, not only monsters. The step limit ends the walk if
    // the list loops, and the memory check ends it at a broken link.
    for (int32_t i = 0; entity != nullptr && i < kMaxEntityWalk; ++i) {
        if (!Memory::IsCommitted(entity, kGameEntitySize)) break;
        const bool touch = entity->touch == MonsterRelays::TouchValue();
        if (HasRelay(entity) || touch) {
            // GameThinkOf reads takeOvers and saves, so this has to run before Forget empties
            // them. An entity with only the touch relay keeps its think.
            const uintptr_t think = HasRelay(entity) ? GameThinkOf(entity) : entity->think;
            if (touch) entity->touch = 0;
            entity->think = think;
            // A kind's own monster has nothing of the game's to go back to.
            if (think == 0 || touch) {
                entity->taken = 1;
                entity->flags |= kEntityHidden;
            }
        }
        entity = entity->next;
    }
}

// Only empties the lists and changes no entity; the relays are taken off beforehand by Neutralise.
void Forget() {
    takeOvers.clear();
    nameTakeOvers.clear();
    saves.clear();
}

}  // namespace TakeOvers

namespace MonsterRelays {
// What ThinkRelay puts back when nothing asks for it any more (TakeOvers.cpp).
uintptr_t GameThinkFor(const GameEntity* entity) { return GameThinkOf(entity); }
}  // namespace MonsterRelays
