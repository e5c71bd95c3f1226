// The take and spawn listeners and the detours that call them. A detour runs inside the
// game's frame: it is guarded, and falls through to the game's routine whenever it cannot
// tell what a mod wants.
#include "world/bonuses/BonusListeners.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/crash/Guard.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "world/access/World.h"
#include "world/bonuses/BonusHooks.h"
#include "world/bonuses/BonusKinds.h"
#include "world/bonuses/BonusPlacements.h"
#include "world/bonuses/BonusText.h"
#include "world/shared/ListenerList.h"

namespace {

struct TakePayload {
    BonusTakeFunction fn;
    void* user;
};
struct SpawnPayload {
    BonusSpawnFunction fn;
    void* user;
};

ListenerList<TakePayload> takes;
ListenerList<SpawnPayload> spawns;
// Names the "nothing in the bonus table" warning was given for, once each per run.
std::vector<std::string> warnedNames;

// Null when the type is missing or unreadable. Callers then send listeners an empty name and not a
// null pointer.
const BonusType* ReadableType(const BonusPlacement* placement) {
    const BonusType* type = placement->type;
    return Memory::IsCommitted(type, kBonusTypeSize) ? type : nullptr;
}

// Accepts only readable placements in the game's bonus class. One that DecideSpawn handed to a
// kind has another class, so listeners are not asked about it again.
BonusPlacement* BonusOf(const void* record) {
    auto* placement = const_cast<BonusPlacement*>(static_cast<const BonusPlacement*>(record));
    return Memory::IsCommitted(placement, kBonusPlacementSize) &&
                   placement->placementClass == kBonusClass
               ? placement
               : nullptr;
}

BonusTakeEvent TakeEvent(const GameEntity* bonus, const BonusPlacement* placement) {
    BonusTakeEvent event{};
    event.size = sizeof event;
    const BonusType* type = ReadableType(placement);
    event.typeName = type != nullptr ? BonusText::Printable(type->name) : "";
    event.typeId = type != nullptr ? BonusText::Printable(type->resId) : "";
    event.placementName = BonusText::Printable(placement->name);
    event.cx = World::CellColumn(bonus->position[0]);
    event.cy = World::CellRow(bonus->position[1]);
    event.x = bonus->position[0];
    event.y = bonus->position[1];
    event.z = bonus->position[2];
    event.ptsTake = type != nullptr ? type->ptsTake : 0;
    event.decor = placement->decor;
    return event;
}

// The listeners' answer to a touch, or 0 when none is asked.
int32_t AskTakers(GameEntity* bonus, GameEntity* toucher, BonusPlacement*& placement) {
    // The empty check comes first, so with no listeners a touch costs no memory checks.
    if (takes.Empty() || !Memory::IsCommitted(toucher, kGameEntitySize) ||
        toucher->type != kEntityPlayer || !Memory::IsCommitted(bonus, kGameEntitySize)) {
        return 0;
    }
    // Written through the reference parameter: OnTouch needs this placement afterwards to count
    // the bonus as taken.
    placement = BonusOf(bonus->placement);
    if (placement == nullptr) return 0;
    const BonusTakeEvent event = TakeEvent(bonus, placement);
    // The first listener with a nonzero answer decides; 0 means no opinion.
    return takes.Dispatch(Listeners::Answers::FirstNonZero, [](const auto&) { return true; },
                          [&event](const auto& entry) {
                              return entry.payload.fn(&event, entry.payload.user);
                          });
}

void WarnOnce(const BonusPlacement* placement) {
    // The length is bounded because a name that fills its whole array has no terminator.
    const std::string name(placement->name, strnlen(placement->name, sizeof placement->name));
    if (std::find(warnedNames.begin(), warnedNames.end(), name) != warnedNames.end()) return;
    warnedNames.push_back(name);
    Log::Write(LogLevel::Warn,
               "Bonuses: nothing in the bonus table is named '%s', so every placement asking "
               "for it is skipped",
               name.c_str());
}

// Only Game lets the detour continue into the game's routine; the other two mean the placement has
// been settled here.
enum class Spawned { Game, Vetoed, ByKind };

// Listeners are asked first, so a veto also stops a mod's kind. After that a live placement goes
// to a kind if its type or name leads to one, and to the game otherwise.
Spawned DecideSpawn(BonusPlacement* placement) {
    const BonusType* type = ReadableType(placement);
    BonusSpawnEvent event{};
    event.size = sizeof event;
    event.placementName = placement->name;
    event.typeId = type != nullptr ? type->resId : "";
    event.tag = placement->tag;
    std::copy_n(placement->position, 3, event.position);
    event.live = placement->isLive != 0 ? 1 : 0;
    event.typed = type != nullptr ? 1 : 0;
    const int32_t allowed = spawns.Dispatch(
        Listeners::Answers::FirstZeroVetoes, [](const auto&) { return true; },
        [&event](const auto& entry) { return entry.payload.fn(&event, entry.payload.user); });
    if (allowed == 0) return Spawned::Vetoed;
    // Listeners hear of placements that are not live too, with live set to 0, but no kind is
    // started on them.
    if (placement->isLive == 0) return Spawned::Game;
    uint32_t kind = BonusKinds::KindOfTypeRecord(placement->type);
    // The name is tried only when the placement has no readable type, so a kind cannot take a
    // placement that resolved to a game bonus. This catches placements whose type was looked up
    // before the kind was known to the game.
    if (kind == 0 && type == nullptr) {
        const std::string name(placement->name, strnlen(placement->name, sizeof placement->name));
        kind = BonusKinds::KindNamed(name.c_str());
    }
    if (kind != 0) {
        // The class becomes the kind's id, which marks the placement as the kind's: BonusOf and
        // TakeOver no longer accept it as a game bonus.
        placement->placementClass = kind;
        BonusKinds::Spawn(nullptr, placement, kind);
        return Spawned::ByKind;
    }
    if (type == nullptr) WarnOnce(placement);
    return Spawned::Game;
}

}  // namespace

namespace BonusListeners {

uint32_t AddTake(ModHandle* owner, BonusTakeFunction fn, void* user) {
    return takes.Add(owner, TakePayload{fn, user});
}

uint32_t AddSpawn(ModHandle* owner, BonusSpawnFunction fn, void* user) {
    return spawns.Add(owner, SpawnPayload{fn, user});
}

void OXEL_CALL RemoveTake(uint32_t id) { takes.Remove(id); }
void OXEL_CALL RemoveSpawn(uint32_t id) { spawns.Remove(id); }

void DropTakes(const ModHandle* owner) { takes.DropMod(owner); }

void DropCode(const CodeRange& code) {
    takes.DropCode(code);
    spawns.DropCode(code);
}

void Forget() {
    takes.Clear();
    spawns.Clear();
    // With the names cleared, the same missing name can be warned about again after a restart of
    // the bonuses.
    warnedNames.clear();
}

}  // namespace BonusListeners

namespace BonusDetours {

// Listeners decide first. Taken is carried out here and ignored ends the touch, both without the
// game's routine; any other answer, or a failure caught by the guard, goes on to the game.
int32_t OnTouch(GameEntity* bonus, GameEntity* toucher) {
    BonusPlacement* placement = nullptr;
    const int32_t answer = Guard::Run("the mods hearing a bonus being taken", 0, [&] {
        return AskTakers(bonus, toucher, placement);
    });
    if (answer == OXEL_TAKE_TAKEN) {
        Guard::Run("a bonus taken by a mod", [&] {
            bonus->taken = 1;
            // The placement is set by now: a listener can only have answered after AskTakers found
            // it.
            BonusPlacements::CountTaken(placement);
        });
        return 1;
    }
    if (answer == OXEL_TAKE_IGNORED) return 0;
    const BonusHooks::OnTouchRoutine original = BonusHooks::OriginalOnTouch();
    return original != nullptr ? original(bonus, toucher) : 0;
}

// The guard falls back to Game, so a listener that fails does not cost the level a bonus. A veto
// or a kind's spawn returns 0 and leaves the original uncalled, so the game makes no entity of its
// own.
uint32_t Spawn(BonusPlacement* placement) {
    const Spawned spawned = Guard::Run("the mods hearing a bonus spawn", Spawned::Game, [&] {
        BonusPlacement* bonus = BonusOf(placement);
        return bonus != nullptr ? DecideSpawn(bonus) : Spawned::Game;
    });
    if (spawned != Spawned::Game) return 0;
    const BonusHooks::SpawnRoutine original = BonusHooks::OriginalSpawn();
    return original != nullptr ? original(placement) : 0;
}

BonusType* FindByResId(const char* id) {
    BonusType* kindType = Guard::Run("finding a kind by its name", static_cast<BonusType*>(nullptr),
                                     [&]() -> BonusType* {
                                         size_t length = 0;
                                         // The id comes from the game, so its text is checked
                                         // within 256 bytes before it is compared. An id that
                                         // fails the check is still passed to the game's routine.
                                         if (!Memory::IsCommittedText(id, 256, length)) return nullptr;
                                         return BonusKinds::TypeRecordNamed(id);
                                     });
    // A kind's record comes before the game's table, so where both know an id the kind's is the
    // one returned.
    if (kindType != nullptr) return kindType;
    const BonusHooks::FindRoutine original = BonusHooks::OriginalFindByResId();
    return original != nullptr ? original(id) : nullptr;
}

}  // namespace BonusDetours
