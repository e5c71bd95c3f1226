// Monster kinds, their instances and the entities the loader makes for them.
#include "world/monsters/MonsterKindList.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/game/GameRoutine.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/KindRegistry.h"
#include "graphics/mmd/AnimRecords.h"
#include "graphics/mmd/AnimRegistry.h"
#include "graphics/mmd/ModelRegistry.h"
#include "graphics/textures/TextureSnapshot.h"
#include "world/access/World.h"
#include "world/monsters/LivingMonsters.h"
#include "world/monsters/MonsterPlacing.h"
#include "world/monsters/MonsterRelays.h"
#include "world/monsters/MonsterTypes.h"
#include "world/monsters/SpawnHooks.h"

namespace {

using MonsterKindList::Instance;
using MonsterKindList::Kind;

// Kinds stay in the order they were registered. Adding to or erasing from this vector can leave
// pointers from Found dangling, which is why code that calls a mod works on a copy.
std::vector<Kind> kinds;
// Tied to a kind by its id, not by a pointer, so the two lists can change apart from each other.
std::vector<Instance> instances;

// What only the kind's entity is given: its movement word and its flags.
constexpr uint32_t kMoveWordValue = 0x43;
constexpr uint32_t kFlagsShown = 0x1010;
// The same word as the shown one with 0x100 added.
constexpr uint32_t kFlagsHidden = 0x1110;

using SetSequence = int(__attribute__((cdecl)) *)(GameAnim* anim, const char* sequence, void* block,
                                                  void* position, int32_t zero);

// The pointer is good until kinds next changes; FindKind is the form to use across a handler call.
const Kind* Found(uint32_t id) {
    for (const Kind& kind : kinds) {
        if (kind.id == id) return &kind;
    }
    return nullptr;
}

// A mod's text, "" when unreadable; at most 63 characters reach the game.
std::string ModText(const char* text) {
    // A readable text of 100 characters is cut to its first kMonsterNameSpan - 1, not refused.
    size_t length = 0;
    if (!Memory::IsCommittedText(text, 4096, length)) return "";
    return std::string(text, std::min<size_t>(length, kMonsterNameSpan - 1));
}

// The field is cleared first, so no old bytes stay behind the text, and at most 63 characters are
// copied, so the last byte remains the terminator.
void CopyName(char (&to)[64], const std::string& text) {
    std::memset(to, 0, sizeof to);
    std::memcpy(to, text.data(), std::min(text.size(), sizeof to - 1));
}

// An empty name is turned away before the lookup, so a text that ModText could not read counts as
// no type.
GameMonsterType* TypeNamed(const std::string& name) {
    return name.empty() ? nullptr : MonsterTypes::At(MonsterTypes::IndexOf(name.c_str()));
}

// The mod's size word is not carried over; the game's box takes just the values.
void SetBox(RoomBox& to, const MonsterBox& box) {
    to.word0 = 1;
    std::memcpy(to.values, box.values, sizeof box.values);
}

// A flat or unsized object box leaves the monster with its main box in both.
bool ObjectBoxUsable(const MonsterBox& box) {
    // Both pairs must match for a refusal: values 0 and 3 of 5 and 5 with values 1 and 4 of 2 and
    // 2 are refused, but 2 and 9 in the second pair pass. A box of all zeros is refused too.
    return box.size != 0 && !(box.values[0] == box.values[3] && box.values[1] == box.values[4]);
}

// Builds the entity from what the handler left in spawn. The allocation is the one step that can
// fail; a missing model, texture, type or animation leaves its field empty or takes a fallback, so
// an entity taken from the pool is always handed back to the caller.
GameEntity* MakeEntity(const MonsterKindSpawn& spawn, MonsterPlacement* placement) {
    const auto allocate = GameRoutineAt<NewEntityRoutine>(WorldAddresses::kEntityAlloc);
    GameEntity* entity = allocate != nullptr ? allocate() : nullptr;
    if (entity == nullptr || !Memory::IsCommitted(entity, kGameEntitySize)) return nullptr;
    entity->type = 2;
    CopyName(entity->name, ModText(spawn.name));
    CopyName(entity->tag, ModText(spawn.tag));
    std::copy_n(spawn.position, 3, entity->position);
    // Both positions start equal, so the entity does not begin with a displacement from some
    // earlier place.
    std::copy_n(spawn.position, 3, entity->oldPosition);
    entity->facing = spawn.facing != 0 ? spawn.facing : 1;
    SetBox(entity->mainBox, spawn.mainBox);
    SetBox(entity->objectBox, ObjectBoxUsable(spawn.objectBox) ? spawn.objectBox : spawn.mainBox);
    std::string typeName = ModText(spawn.looksLike);
    GameMonsterType* type = TypeNamed(typeName);
    // The species the monster acts like lends its looks when looksLike names no known type.
    if (type == nullptr) type = TypeNamed(ModText(spawn.actsLike));
    const ModelRecord* record = spawn.model != 0 ? ModelRegistry::Find(spawn.model) : nullptr;
    GameModel* model = record != nullptr ? record->model : nullptr;
    GameTexture* texture = TextureSnapshot::Resolve(spawn.texture);
    // The type's model steps in when the mod gave none or its id was not found. The type's texture
    // comes along only if the mod named no texture: one that was named but did not resolve stays
    // null.
    if (model == nullptr && type != nullptr) {
        model = type->model;
        if (texture == nullptr && spawn.texture == nullptr) texture = type->texEasy;
    }
    entity->model = model;
    entity->texture = texture;
    // Without a model the entity gets the hidden flags even when the mod asked for it to be shown.
    entity->flags = model == nullptr || spawn.hidden != 0 ? kFlagsHidden : kFlagsShown;
    entity->positionWord = kMoveWordValue;
    entity->collision = 1;
    entity->notSolid = spawn.solid == 0 ? 1 : 0;
    entity->touchable = 1;
    // This link is what LivePlacementOf follows, so without it the walk would not count the entity
    // as a living monster.
    entity->placement = reinterpret_cast<Placement*>(placement);
    entity->think = MonsterRelays::ThinkValue();
    GameAnim* anim = nullptr;
    // A nonzero anim id rules out the type's animation, even when the id does not resolve; the
    // entity then has none.
    if (spawn.anim != 0)
        anim = AnimRegistry::Resolve(spawn.anim);
    else if (type != nullptr)
        anim = static_cast<GameAnim*>(type->animation);
    if (anim != nullptr) {
        entity->kindAnim = anim;
        if (const auto set = GameRoutineAt<SetSequence>(AnimAddresses::kAnimSetSequence)) {
            // A null, empty or unreadable sequence name ends up as "move".
            const std::string sequence = spawn.sequence != nullptr ? ModText(spawn.sequence) : "";
            set(anim, sequence.empty() ? "move" : sequence.c_str(),
                &entity->animBlock, entity->position, 0);
        }
    }
    // Kill and touch go to the host's own routines for every kind. A borrowed species touch is
    // kept in the placement's instance, not here.
    entity->kill = SpawnHooks::KillAddress();
    entity->touch = MonsterRelays::TouchValue();
    return entity;
}

// Where the kind's monster borrows a species' touch: the species must have both a game type
// and a touch routine of the game's.
void BorrowTouch(const Kind& kind, const MonsterKindSpawn& spawn, MonsterPlacement* placement) {
    // The touch is cleared before the early returns, so a placement that spawns again without a
    // species does not keep the one borrowed before.
    Instance* instance = MonsterKindList::InstanceOf(placement);
    if (instance != nullptr) instance->touch = 0;
    const std::string species = ModText(spawn.actsLike);
    if (spawn.actsLike == nullptr || instance == nullptr) return;
    GameMonsterType* type = TypeNamed(species);
    const SpawnHooks::TouchRow* row = SpawnHooks::TouchRowOf(species.c_str());
    // The type alone is enough to change the placement's type; the touch needs the type and the
    // row.
    if (type != nullptr) placement->type = type;
    if (type != nullptr && row != nullptr) {
        // The row holds the routine's address as the game was linked, so it is shifted to where
        // the game is loaded.
        instance->touch = HostModule::GameAddress(row->routine);
        return;
    }
    Log::Write(LogLevel::Warn,
               "Monsters: kind %d acts like '%s', which is no species the game has both a type "
               "and a touch for, so contact falls to the kind alone",
               static_cast<int>(kind.id), species.c_str());
}

// The kind registry's create handler.
void SpawnForRegistry(void*, void* placement, uint32_t kind) {
    // The registry expects no answer, so the entity is dropped here; it was already linked to its
    // placement when made.
    MonsterKindList::Spawn(static_cast<MonsterPlacement*>(placement), kind);
}

template <typename Pick>
void DropKinds(Pick&& pick) {
    // The ids are gathered before anything is erased, because pick needs the whole kind while an
    // instance knows just the id. Both lists are then cleared of the same ids, so no instance
    // outlives its kind.
    std::vector<uint32_t> dropped;
    for (const Kind& kind : kinds) {
        if (pick(kind)) dropped.push_back(kind.id);
    }
    if (dropped.empty()) return;
    const auto ofDropped = [&dropped](uint32_t id) {
        return std::find(dropped.begin(), dropped.end(), id) != dropped.end();
    };
    instances.erase(std::remove_if(instances.begin(), instances.end(),
                                   [&](const Instance& i) { return ofDropped(i.kind); }),
                    instances.end());
    kinds.erase(
        std::remove_if(kinds.begin(), kinds.end(), [&](const Kind& k) { return ofDropped(k.id); }),
        kinds.end());
}

}  // namespace

namespace MonsterKindList {

// The copy includes the name, so it stays usable when the list changes. On false, out is left as
// it was.
bool FindKind(uint32_t id, Kind& out) {
    const Kind* kind = Found(id);
    if (kind == nullptr) return false;
    out = *kind;
    return true;
}

// The comparison is exact, case included. The answer 0 can go straight to Found, which has no kind
// under it, since Register refuses the id 0.
uint32_t KindNamed(const char* name) {
    if (name == nullptr) return 0;
    for (const Kind& kind : kinds) {
        if (kind.name == name) return kind.id;
    }
    return 0;
}

Instance* InstanceOf(const MonsterPlacement* placement) {
    // One made while the game loaded this level carries the stamp before it until the frame's
    // tick moves it; a placement of the level before at the same address has another name.
    const uint32_t stamp = World::LevelStamp();
    // At stamp 7 an instance stamped 7 or 6 can match, while one stamped 5 is passed over.
    for (Instance& instance : instances) {
        if (instance.placement != placement ||
            (instance.stamp != stamp && instance.stamp + 1 != stamp)) {
            continue;
        }
        // A mismatch moves on to the next instance instead of ending the search, since an older
        // entry may share the address.
        const Kind* kind = Found(instance.kind);
        if (kind != nullptr && kind->name == LivingMonsters::Printable(placement->name)) {
            return &instance;
        }
    }
    return nullptr;
}

// When an instance exists its own kind stands and the argument is ignored. The reference is good
// until the list next changes, and a new instance starts with no borrowed touch.
Instance& InstanceFor(MonsterPlacement* placement, uint32_t kind) {
    if (Instance* found = InstanceOf(placement)) return *found;
    instances.push_back(Instance{placement, kind, World::LevelStamp(), 0});
    return instances.back();
}

uint32_t Register(ModHandle* owner, const char* name, MonsterKindFunction handler, void* user) {
    size_t length = 0;
    if (handler == nullptr || !Memory::IsCommittedText(name, KindRegistry::kMaxNameBytes, length) ||
        length == 0) {
        return 0;
    }
    // The registry decides whether the name is free, so it comes before the type and the list
    // entry; a taken name leaves both untouched.
    const uint32_t id = KindRegistry::Register(owner, name, &SpawnForRegistry, nullptr);
    if (id == 0) {
        Log::Write(LogLevel::Error, "Monsters: '%s' is a kind something already registered", name);
        return 0;
    }
    MonsterTypes::KindTypeFor(name, owner);
    // From here on Spawn can find the id; before this entry it would answer null. The name is
    // copied, so the Kind does not depend on the mod's text.
    kinds.push_back(Kind{owner, id, name, handler, user});
    MonsterTypes::HookFindByName();
    return id;
}

// A mod can place its own kinds alone: another owner's id is answered 0, just like an unknown one.
int Place(ModHandle* owner, uint32_t id, int32_t room, const MonsterPlaceInfo& info) {
    const Kind* kind = Found(id);
    if (kind == nullptr || kind->owner != owner) return 0;
    MonsterPlacement placement{};
    if (!MonsterPlacing::StartPlacement(info, kind->name.c_str(), placement)) return 0;
    placement.dir = info.direction != 0 ? info.direction : 1;
    // The instance must carry the address of the copy in the room, not of the local placement, so
    // it is added from the callback that is handed that address.
    MonsterPlacement* copy =
        MonsterPlacing::CopyIntoRoom(room, placement, [&](MonsterPlacement* made) {
            instances.push_back(Instance{made, id, World::LevelStamp(), 0});
        });
    return copy != nullptr ? 1 : 0;
}

// Runs the handler between two halves: the placement fills in the defaults, the handler changes
// what it likes, and BorrowTouch and MakeEntity turn the result into an entity.
GameEntity* Spawn(MonsterPlacement* placement, uint32_t id) {
    // A copy, because the handler may register or drop kinds while it runs.
    Kind kind{};
    if (!FindKind(id, kind) || kind.handler == nullptr ||
        !Memory::IsCommitted(placement, kMonsterPlacementSize) || placement->live == 0) {
        return nullptr;
    }
    MonsterKindSpawn spawn{};
    spawn.size = sizeof spawn;
    spawn.name = placement->name;
    spawn.tag = placement->tag;
    std::copy_n(placement->position, 3, spawn.position);
    spawn.facing = placement->dir;
    // The sizes are set but the values stay zero, so an object box the handler leaves alone counts
    // as flat and the main box is used in its place.
    spawn.mainBox.size = sizeof(MonsterBox);
    spawn.objectBox.size = sizeof(MonsterBox);
    MonsterKindEvent event{sizeof event, OXEL_MONSTER_KIND_SPAWN, id, placement, &spawn, nullptr,
                           nullptr};
    // A refusal comes before BorrowTouch, so neither the placement's type nor the instance's touch
    // is changed.
    if (kind.handler(&event, kind.user) == 0) return nullptr;
    // The instance is looked up afresh inside, after the handler, which may have moved the list.
    BorrowTouch(kind, spawn, placement);
    GameEntity* entity = MakeEntity(spawn, placement);
    if (entity == nullptr) {
        Log::Write(LogLevel::Error,
                   "Monsters: the entity pool would not give kind %d one to stand on",
                   static_cast<int>(id));
    }
    return entity;
}

// With stamp 8 and window 7, instances stamped 7 or 8 stay and end up at 8, while one stamped 5
// goes. When window equals stamp, just those of that stamp stay.
void KeepLevel(uint32_t stamp, uint32_t window) {
    instances.erase(std::remove_if(instances.begin(), instances.end(),
                                   [=](const Instance& i) {
                                       return i.stamp != stamp && i.stamp != window;
                                   }),
                    instances.end());
    for (Instance& instance : instances) instance.stamp = stamp;
}

// Ownership is read from kinds, so this has to run before DropMod erases the mod's entries;
// afterwards no placement would be recognised as the mod's.
void RetirePlacements(const ModHandle* owner) {
    const GameLevel* level = World::Level();
    if (kinds.empty() || level == nullptr || !World::HasLevel()) return;
    for (int32_t room = 0; room < level->roomCount; ++room) {
        for (int32_t n = 0, count = LivingMonsters::PlacedCount(room); n < count; ++n) {
            MonsterPlacement* placement = LivingMonsters::PlacedAt(room, n);
            if (placement == nullptr || placement->live == 0) continue;
            // An ordinary monster's name gives 0, for which Found has no kind, so the game's own
            // placements are passed over.
            const Kind* kind = Found(KindNamed(LivingMonsters::Printable(placement->name)));
            if (kind == nullptr || kind->owner != owner) continue;
            placement->live = 0;
            if (GameEntity* entity = LivingMonsters::StandingOn(placement)) entity->taken = 1;
        }
    }
}

void DropMod(const ModHandle* owner) {
    DropKinds([owner](const Kind& kind) { return kind.owner == owner; });
}

// Goes by where the handler lies, not by owner, so kinds of several mods could go at once.
void DropCode(const CodeRange& code) {
    DropKinds([&code](const Kind& kind) { return code.Holds(kind.handler); });
}

void Forget() {
    kinds.clear();
    instances.clear();
}

}  // namespace MonsterKindList
