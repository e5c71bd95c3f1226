// The four listener lists and the events they hear. Texts handed to mods are the placement's
// own fields when printable, else "" (a game record a mod reads must not run past its end).
#include "world/monsters/MonsterListeners.h"

#include <algorithm>

#include "core/memory/CommittedMemory.h"
#include "world/access/World.h"
#include "world/monsters/LivingMonsters.h"
#include "world/shared/ListenerList.h"

namespace {

// One listener's routine with the pointer its mod gave along, which is handed back unchanged on
// each call.
template <typename Fn>
struct Payload {
    Fn fn;
    void* user;
};

ListenerList<Payload<MonsterSpawnFunction>> spawns;
ListenerList<Payload<MonsterAppearFunction>> appears;
ListenerList<Payload<MonsterTouchFunction>> touches;
ListenerList<Payload<MonsterKillFunction>> kills;

// Used where no listener is singled out: it lets through each entry that has a routine.
constexpr auto kAll = [](const auto& entry) { return entry.payload.fn != nullptr; };

int32_t Decor(const MonsterPlacement* placement) { return placement->decor != 0 ? 1 : 0; }

// The room a spawn happens in: the one a kind is building, else the current one.
int32_t SpawnRoom() {
    // While a room is being built the current room may be a different one, so the room's body is
    // looked for among the level's rooms to get its index. With no level loaded the count is 0 and
    // the answer is -1.
    RoomBody* building = World::RoomBeingBuilt();
    if (building == nullptr) return World::CurrentRoomIndex();
    const GameLevel* level = World::Level();
    const int32_t count = level != nullptr && World::HasLevel() ? level->roomCount : 0;
    for (int32_t i = 0; i < count; ++i) {
        if (World::RoomBodyAt(i) == building) return i;
    }
    return -1;
}

// The monster does not exist yet, so the position comes from the placement and the event has no
// handle or living index to give.
MonsterSpawnEvent SpawnEvent(const MonsterPlacement* placement) {
    MonsterSpawnEvent event{};
    event.size = sizeof event;
    event.name = placement->name;
    event.tag = placement->tag;
    std::copy_n(placement->position, 3, event.position);
    event.level = placement->level;
    event.decor = Decor(placement);
    event.room = SpawnRoom();
    return event;
}

}  // namespace

namespace MonsterListeners {

// The id answered belongs to this list, so hand it back to RemoveSpawn; the other three pairs work
// alike.
uint32_t AddSpawn(ModHandle* owner, MonsterSpawnFunction fn, void* user) {
    return spawns.Add(owner, {fn, user});
}
uint32_t AddAppear(ModHandle* owner, MonsterAppearFunction fn, void* user) {
    return appears.Add(owner, {fn, user});
}
uint32_t AddTouch(ModHandle* owner, MonsterTouchFunction fn, void* user) {
    return touches.Add(owner, {fn, user});
}
uint32_t AddKill(ModHandle* owner, MonsterKillFunction fn, void* user) {
    return kills.Add(owner, {fn, user});
}
void OXEL_CALL RemoveSpawn(uint32_t id) { spawns.Remove(id); }
void OXEL_CALL RemoveAppear(uint32_t id) { appears.Remove(id); }
void OXEL_CALL RemoveTouch(uint32_t id) { touches.Remove(id); }
void OXEL_CALL RemoveKill(uint32_t id) { kills.Remove(id); }

// With no listeners the spawn goes ahead. Otherwise one answer of 0 is enough to forbid it:
// answers of 1, 0 give false.
bool AskSpawn(const MonsterPlacement* placement) {
    if (spawns.Empty()) return true;
    const MonsterSpawnEvent event = SpawnEvent(placement);
    return spawns.Dispatch(Listeners::Answers::FirstZeroVetoes, kAll, [&](const auto& entry) {
        return entry.payload.fn(&event, entry.payload.user);
    }) != 0;
}

// Must run after the monster has its entity, for handle, index and position are read from it; a
// placement on which nobody stands is passed over in silence.
void NotifyAppear(const MonsterPlacement* placement) {
    // Checked first, so the lookups below are not made when nobody listens.
    if (appears.Empty()) return;
    GameEntity* entity = LivingMonsters::StandingOn(placement);
    if (entity == nullptr) return;
    MonsterAppearEvent event{};
    event.size = sizeof event;
    event.handle = LivingMonsters::HandleOf(entity);
    event.livingIndex = LivingMonsters::IndexOf(entity);
    event.placedIndex = LivingMonsters::PlacedIndexOf(placement);
    event.name = LivingMonsters::Printable(placement->name);
    event.tag = LivingMonsters::Printable(placement->tag);
    std::copy_n(entity->position, 3, event.position);
    event.level = placement->level;
    event.decor = Decor(placement);
    appears.Dispatch(Listeners::Answers::None, kAll, [&](const auto& entry) {
        entry.payload.fn(&event, entry.payload.user);
        // Dispatch wants a value from each call, but these listeners cannot influence anything, so
        // a fixed 0 is given.
        return 0;
    });
}

// The monster's entity and placement must be valid already; the toucher alone is checked here,
// over as many bytes as the caller asks for.
MonsterTouchEvent TouchEvent(GameEntity* entity, const MonsterPlacement* placement,
                             GameEntity* toucher, int32_t word, size_t toucherSpan) {
    MonsterTouchEvent event{};
    event.size = sizeof event;
    event.livingIndex = LivingMonsters::IndexOf(entity);
    event.name = LivingMonsters::Printable(placement->name);
    event.tag = LivingMonsters::Printable(placement->tag);
    std::copy_n(entity->position, 3, event.position);
    // A toucher that cannot be read is reported as type 0 and the event still goes out; byPlayer
    // is worked out from this same value.
    event.toucherType = Memory::IsCommitted(toucher, toucherSpan) ? toucher->type : 0;
    event.byPlayer = event.toucherType == kEntityPlayer ? 1 : 0;
    event.third = word;
    event.handle = LivingMonsters::HandleOf(entity);
    return event;
}

// Answers 0 when nobody listens, when the entity is no living monster and when all listeners
// answer 0, so the caller cannot tell these apart. Otherwise the first nonzero answer is passed on
// as it is: answers of 0, 2, 5 give 2.
int32_t AskTouch(GameEntity* entity, GameEntity* toucher, int32_t word) {
    if (touches.Empty()) return 0;
    const MonsterPlacement* placement = LivingMonsters::PlacementOf(entity);
    if (placement == nullptr) return 0;
    const MonsterTouchEvent event = TouchEvent(entity, placement, toucher, word, kGameEntitySize);
    return touches.Dispatch(Listeners::Answers::FirstNonZero, kAll, [&](const auto& entry) {
        return entry.payload.fn(&event, entry.payload.user);
    });
}

// Follows the same rule as AskTouch. It has to be asked while the monster still counts as living,
// because without a placement the listeners are not called.
int32_t AskKill(GameEntity* entity) {
    if (kills.Empty()) return 0;
    const MonsterPlacement* placement = LivingMonsters::PlacementOf(entity);
    if (placement == nullptr) return 0;
    MonsterKillEvent event{};
    event.size = sizeof event;
    event.name = LivingMonsters::Printable(placement->name);
    event.tag = LivingMonsters::Printable(placement->tag);
    std::copy_n(entity->position, 3, event.position);
    event.level = placement->level;
    event.decor = Decor(placement);
    event.handle = LivingMonsters::HandleOf(entity);
    // All listeners share this one event, filled before the first is called, so position and level
    // are those from before any listener acted.
    return kills.Dispatch(Listeners::Answers::FirstNonZero, kAll, [&](const auto& entry) {
        return entry.payload.fn(&event, entry.payload.user);
    });
}

void DropSpawn(const ModHandle* owner) { spawns.DropMod(owner); }

void DropTouchAndKill(const ModHandle* owner) {
    touches.DropMod(owner);
    kills.DropMod(owner);
}

// Entries leave by where their routine lies, whoever owns them. A new listener list has to be
// added here and in Forget, or its entries would stay behind.
void DropCode(const CodeRange& code) {
    spawns.DropCode(code);
    appears.DropCode(code);
    touches.DropCode(code);
    kills.DropCode(code);
}

void Forget() {
    spawns.Clear();
    appears.Clear();
    touches.Clear();
    kills.Clear();
}

}  // namespace MonsterListeners
