// Bonus kinds and their instances. A kind's handler is a mod's routine: what it may change
// (the registry, other kinds, instances) is looked up again after each call, never held across.
#include "world/bonuses/BonusKinds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/crash/Guard.h"
#include "core/frame/GameStatic.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/KindRegistry.h"
#include "graphics/mmd/ModelRegistry.h"
#include "graphics/shared/GraphicsGame.h"
#include "graphics/textures/GameTextureCalls.h"
#include "graphics/textures/GameTextureList.h"
#include "graphics/textures/TextureSnapshot.h"
#include "world/access/World.h"
#include "world/bonuses/BonusGame.h"
#include "world/bonuses/BonusHooks.h"
#include "world/bonuses/BonusPlacements.h"
#include "world/bonuses/BonusText.h"
#include "world/bonuses/BonusTypes.h"
#include "world/bonuses/StampedCache.h"
#include "world/shared/RoutineSwap.h"

namespace {

// Entries sit in a vector, so a pointer or reference to one is good only until a kind is added or
// removed. Code that still needs a kind after running a handler works from a copy or looks it up
// again by id.
struct Kind {
    ModHandle* owner;
    uint32_t id;
    std::string name;
    BonusKindFunction handler;
    void* user;
    BonusType* type;  // in the store, which outlives the kind
};

// What a kind has on one placement: either an entity made by MakeEntity, or a game bonus whose
// routines were swapped by TakeOverEntity. The vector is searched by placement, and callers reuse
// an existing entry, so a placement has one instance at a time.
struct Instance {
    uint32_t kind;
    BonusPlacement* placement;
    float amplitude;
    float speed;
    int32_t points;
    uint32_t stamp;
    uint32_t model;
    GameTexture* texture;
    // Decides how the instance ends and what its routines do: when set, the saved routines are the
    // game's and go back on the entity. When clear, both saved values are 0 and there is nothing
    // to put back.
    bool takenOver;
    uintptr_t savedThink;
    uintptr_t savedTouch;
    // The texture the kind named whose use the game's lookup gave the loader: given back when
    // the instance goes.
    GameTexture* heldTexture = nullptr;
};

// A take-over asked of a placement, for the level it was asked in: the registry's borrowing of
// the placement is this one only while the stamp is the current one. A placement of a room not
// entered yet has one without an instance.
struct Borrowing {
    // Compared here as an address and not read through, so a stale entry can be dropped after its
    // level's memory is gone.
    const void* placement;
    uint32_t kind;
    uint32_t stamp;
};

std::vector<Kind> kinds;
std::vector<Instance> instances;
std::vector<Borrowing> borrowings;
// Each record has its own allocation, so its address stays the same while the vector grows. Forget
// does not clear the store: FindByResId hands these records to the game, which may still point at
// them.
std::vector<std::unique_ptr<BonusType>> typeStore;
StampedCache<uint32_t, GameModel*> models;
StampedCache<GameTexture*, GameTexture*> textures;

constexpr float kTwoPi = 6.2831855f;

// An entity keeps its routines as plain integers. Comparing its fields with these two values is
// how the rest of the file recognises an entity that runs the loader's code.
uintptr_t ThinkValue() { return reinterpret_cast<uintptr_t>(&BonusKindRoutines::Think); }
uintptr_t TouchValue() { return reinterpret_cast<uintptr_t>(&BonusKindRoutines::Touch); }

// Register refuses id 0, so 0 matches no entry and the answer is null; TypeRecordNamed relies on
// that for unknown names.
const Kind* FindKind(uint32_t id) {
    for (const Kind& kind : kinds) {
        if (kind.id == id) return &kind;
    }
    return nullptr;
}

void LetGo(GameTexture* texture) {
    if (texture != nullptr) GameTextureCalls::ReleaseIfListed(texture);
}

// The texture of that name through the game's texture-by-name routine, and whether the call
// took a use of it for the loader: the routine loads a texture it does not list, and may
// count a use of one it finds.
std::pair<GameTexture*, bool> LookUpTexture(const std::string& name) {
    // The use counts are noted before the lookup, because the only sign that it took a use is the
    // difference afterwards.
    std::map<const GameTexture*, int32_t> before;
    GameTextureList::Walk([&](GameTexture* texture, size_t) {
        before[texture] = texture->references;
        return true;
    });
    auto* texture = static_cast<GameTexture*>(
        BonusGame::Lookup(GraphicsGame::kTextureByName, name.c_str()));
    // A result that is not a texture record is passed on without a claim to a use, so nothing will
    // later try to release it.
    if (texture == nullptr || !GameTextureList::IsTextureRecord(texture)) return {texture, false};
    const auto listed = before.find(texture);
    // A texture listed with 2 uses before and 3 after gives true, one that stays at 2 gives false,
    // and one that was not listed before gives true whatever its count.
    return {texture, listed == before.end() || texture->references > listed->second};
}

// The placement's borrowing goes, from the registry too.
void EndBorrowing(const void* placement) {
    // Every entry for the address goes, whatever its kind or level stamp, so a new borrowing can
    // simply replace what was there.
    borrowings.erase(std::remove_if(borrowings.begin(), borrowings.end(),
                                    [placement](const Borrowing& borrowing) {
                                        return borrowing.placement == placement;
                                    }),
                     borrowings.end());
    KindRegistry::RemoveBorrows(placement);
}

// From now on, in this level, an entity the game makes on the placement is taken over.
void Lend(void* placement, uint32_t kind) {
    // Ending the old borrowing first keeps one per placement: when two kinds ask for the same
    // bonus, the later one has it.
    EndBorrowing(placement);
    borrowings.push_back({placement, kind, World::LevelStamp()});
    KindRegistry::AddBorrow(placement, kind);
}

// Address, kind and stamp must all match. The address alone proves nothing, since a new level can
// put a different placement at the same place.
bool Lent(const void* placement, uint32_t kind) {
    const uint32_t stamp = World::LevelStamp();
    return std::any_of(borrowings.begin(), borrowings.end(), [&](const Borrowing& borrowing) {
        return borrowing.placement == placement && borrowing.kind == kind &&
               borrowing.stamp == stamp;
    });
}

// Instances and borrowings of another level go: run before every lookup, so a freed level's
// placements are never reached whether or not a frame has run since. A borrowing asked anew
// in this level at the same address has already replaced the old one and stays.
void Prune() {
    const uint32_t stamp = World::LevelStamp();
    // Walked from the end, so that erasing an entry does not move one that is still to be checked.
    for (size_t i = instances.size(); i-- > 0;) {
        if (instances[i].stamp == stamp) continue;
        GameTexture* held = instances[i].heldTexture;
        instances.erase(instances.begin() + static_cast<std::ptrdiff_t>(i));
        LetGo(held);
    }
    // The addresses are gathered first because EndBorrowing erases from the very vector this loop
    // walks.
    std::vector<const void*> stale;
    for (const Borrowing& borrowing : borrowings) {
        if (borrowing.stamp != stamp) stale.push_back(borrowing.placement);
    }
    for (const void* placement : stale) EndBorrowing(placement);
}

// The result points into the vector and lasts until the next addition or removal. The call itself
// may prune entries, so pointers from an earlier call must not be kept across it.
Instance* InstanceOf(const void* placement) {
    Prune();
    for (Instance& instance : instances) {
        if (instance.placement == placement) return &instance;
    }
    return nullptr;
}

// The textures are collected during the erase and released after it, so instances is already
// consistent when the texture code runs.
void Remove(const void* placement) {
    std::vector<GameTexture*> held;
    instances.erase(std::remove_if(instances.begin(), instances.end(),
                                   [&](const Instance& instance) {
                                       if (instance.placement != placement) return false;
                                       held.push_back(instance.heldTexture);
                                       return true;
                                   }),
                    instances.end());
    for (GameTexture* texture : held) LetGo(texture);
}

// Id 0 and an id the registry does not know both give null, which MakeEntity turns into a hidden
// entity. The answer is cached under the current level stamp, so a new level resolves the id
// again.
GameModel* ModelFor(uint32_t id) {
    return models.Get(World::LevelStamp(), id, [](uint32_t key) -> GameModel* {
        const ModelRecord* record = key != 0 ? ModelRegistry::Find(key) : nullptr;
        return record != nullptr ? record->model : nullptr;
    });
}

GameTexture* TextureFor(GameTexture* handle) {
    return textures.Get(World::LevelStamp(), handle, [](GameTexture* key) {
        return key != nullptr ? TextureSnapshot::Resolve(key) : nullptr;
    });
}

// This shows only that the memory can be read. Whether the placement has an instance in this level
// is settled by InstanceOf.
BonusPlacement* LivePlacement(const GameEntity* entity) {
    auto* placement = reinterpret_cast<BonusPlacement*>(entity->placement);
    return Memory::IsCommitted(placement, kBonusPlacementSize) ? placement : nullptr;
}

void SetFlag(GameEntity* entity, uint32_t flag, bool on) {
    entity->flags = on ? entity->flags | flag : entity->flags & ~flag;
}

// Spawn and update events carry data and a null touch; a touch event carries touch and null data.
// The record lives on this stack frame, so a handler must not keep its address. A missing handler
// answers 0.
int32_t CallHandler(const Kind& kind, int32_t event, void* placement, void* data, void* touch,
                    float frameTime) {
    if (kind.handler == nullptr) return 0;
    KindEvent record{sizeof(KindEvent), event, kind.id, placement, data, touch, frameTime};
    return kind.handler(&record, kind.user);
}

// Builds the handler's view from two sources: position, glow and the hidden flag come from the
// entity as it is now, while model, texture, rocking and points come from the instance. The entity
// holds resolved pointers, the instance the handles the kind knows. An unreadable placement gives
// an empty tag, not null.
void FillFromEntity(GameEntity* entity, const Instance& instance, BonusKindData& data) {
    const BonusPlacement* placement = LivePlacement(entity);
    data.size = sizeof data;
    data.name = entity->name;
    data.tag = placement != nullptr ? placement->tag : "";
    std::copy_n(entity->position, 3, data.position);
    data.model = instance.model;
    data.texture = instance.texture;
    data.hidden = (entity->flags & kEntityHidden) != 0 ? 1 : 0;
    std::memcpy(data.glowColor, entity->glow, sizeof data.glowColor);
    std::memcpy(data.glowColor2, entity->glow2, sizeof data.glowColor2);
    data.rockingAmp = instance.amplitude;
    data.rockingSpeed = instance.speed;
    data.points = instance.points;
}

void WriteBack(GameEntity* entity, const BonusKindData& data) {
    // Looked up again because the handler has just run and may have removed the instance, for
    // example by giving the bonus back. In that case none of its data may reach the entity.
    Instance* instance = InstanceOf(entity->placement);
    if (instance == nullptr) return;
    instance->amplitude = data.rockingAmp;
    instance->speed = data.rockingSpeed;
    instance->points = data.points;
    // Only a changed id is resolved and stored. Without the comparison, every update would
    // overwrite the entity's model, even on a taken-over bonus whose model has no usable id.
    if (data.model != instance->model) {
        instance->model = data.model;
        entity->model = ModelFor(data.model);
    }
    if (data.texture != instance->texture) {
        instance->texture = data.texture;
        entity->texture = TextureFor(data.texture);
    }
    std::copy_n(data.position, 3, entity->position);
    std::memcpy(entity->glow, data.glowColor, sizeof data.glowColor);
    std::memcpy(entity->glow2, data.glowColor2, sizeof data.glowColor2);
    SetFlag(entity, kEntityHidden, data.hidden != 0);
}

// Turns the handler's description into an entity from the game's pool, or null when the pool gives
// none. The caller records the instance, which Think and Touch need before they do anything.
GameEntity* MakeEntity(const BonusKindData& data, BonusPlacement* placement) {
    GameEntity* entity = BonusGame::NewEntity();
    if (entity == nullptr) return nullptr;
    entity->type = 3;
    BonusText::Copy(entity->name, sizeof entity->name, BonusText::FromMod(data.name));
    BonusText::Copy(entity->tag, sizeof entity->tag, BonusText::FromMod(data.tag));
    std::copy_n(data.position, 3, entity->position);
    // The old position starts equal to the new one, so the entity has not moved on its first
    // frame.
    std::copy_n(data.position, 3, entity->oldPosition);
    entity->mainBox.word0 = 1;
    std::memcpy(entity->mainBox.values, data.box, sizeof data.box);
    GameModel* model = ModelFor(data.model);
    entity->model = model;
    entity->texture = TextureFor(data.texture);
    // Without a model the entity gets only the hidden flag; with one, the usual bonus flags. A
    // handler's hidden request is added to either, so a hidden kind with a model keeps its bonus
    // flags and can be shown later by clearing one bit.
    uint32_t flags = model != nullptr ? kBonusFlagsWithModel : kEntityHidden;
    if (data.hidden != 0) flags |= kEntityHidden;
    if (data.lightRadius > 0.0f) {
        flags |= kEntityOwnLight;
        std::copy_n(data.lightColor, 3, entity->lightColour);
        entity->lightRadius = data.lightRadius;
    }
    entity->flags = flags;
    const std::pair<int32_t GameEntity::*, uint32_t> values[] = {
        {&GameEntity::bonusWordA, BonusAddresses::kEntityValueA},
        {&GameEntity::bonusWordB, BonusAddresses::kEntityValueB},
        {&GameEntity::bonusWordC, BonusAddresses::kEntityValueC},
        {&GameEntity::bonusWordD, BonusAddresses::kEntityValueD}};
    // These four words are copied from game globals as they stand at this moment; one that cannot
    // be read leaves 0.
    for (const auto& [word, global] : values) {
        const int32_t* value = GameStatic<int32_t>::Now(global);
        entity->*word = value != nullptr ? *value : 0;
    }
    std::memcpy(entity->glow, data.glowColor, sizeof data.glowColor);
    std::memcpy(entity->glow2, data.glowColor2, sizeof data.glowColor2);
    std::memcpy(entity->rockingAxis, data.rockingAxis, sizeof data.rockingAxis);
    // The way back from entity to instance: Think and Touch receive only the entity, and find the
    // instance through this placement.
    entity->placement = reinterpret_cast<Placement*>(placement);
    entity->touchable = 1;
    entity->think = ThinkValue();
    entity->touch = TouchValue();
    return entity;
}

void TakeOverEntity(GameEntity* entity, BonusPlacement* placement, uint32_t kind) {
    uintptr_t& think = entity->think;
    uintptr_t& touch = entity->touch;
    // Already taken over or made by a kind. Going on would save the loader's own address as the
    // game's routine, and Think would then call itself.
    if (think == ThinkValue() || touch == TouchValue()) return;
    Instance* instance = InstanceOf(placement);
    if (instance == nullptr) {
        instances.push_back(Instance{});
        instance = &instances.back();
    }
    const BonusType* type = placement->type;
    // The instance is overwritten next, so the texture use it may hold has to be given back now or
    // its only record is lost.
    LetGo(std::exchange(instance->heldTexture, nullptr));
    *instance = Instance{kind, placement, 0.0f, 0.0f,
                         Memory::IsCommitted(type, kBonusTypeSize) ? type->ptsTake : 0,
                         World::LevelStamp(),
                         ModelRegistry::IdOf(entity->model, nullptr), entity->texture, true, 0,
                         0};
    // The swaps come after the assignment above, which sets both saved values to 0 and would
    // otherwise wipe the routines just saved.
    RoutineSwap::Swap(think, ThinkValue(), instance->savedThink);
    RoutineSwap::Swap(touch, TouchValue(), instance->savedTouch);
}

// The entity standing on the placement gets the game's routines and glow back; the
// placement's borrowings and instance go.
void GiveBackEntity(const Instance& instance) {
    // Nothing may be standing there, for instance when the bonus has been taken already. Then only
    // the records are dropped.
    if (GameEntity* entity = BonusPlacements::EntityStandingOn(instance.placement)) {
        RoutineSwap::PutBack(entity->think, ThinkValue(), instance.savedThink);
        RoutineSwap::PutBack(entity->touch, TouchValue(), instance.savedTouch);
        // The glow comes from the type record because a handler may have changed the entity's copy
        // through WriteBack, and the instance keeps no original.
        const BonusType* type = instance.placement->type;
        if (Memory::IsCommitted(type, kBonusTypeSize)) {
            std::memcpy(entity->glow, type->glowColor, sizeof type->glowColor);
            std::memcpy(entity->glow2, type->glowColor2, sizeof type->glowColor2);
        }
    }
    EndBorrowing(instance.placement);
    // Last, because GiveBack passes a reference to an element of instances, and that element no
    // longer exists once Remove returns.
    Remove(instance.placement);
}

// A mod's instance at its drop: a take-over given back, a live kind bonus taken.
void Withdraw(const Instance& instance) {
    if (instance.takenOver) {
        GiveBackEntity(instance);
        return;
    }
    BonusPlacement* placement = instance.placement;
    GameEntity* entity = BonusPlacements::EntityStandingOn(placement);
    if (placement->isLive != 0) {
        if (entity != nullptr) {
            entity->taken = 1;
            BonusPlacements::CountTaken(placement);
        } else {
            // With no entity to mark as taken, the placement itself is made not live, so that
            // entering its room later does not spawn it for a kind that is gone.
            placement->isLive = 0;
        }
    }
    // The texture is given back below: the entity that stays must not point at it.
    if (entity != nullptr && instance.heldTexture != nullptr &&
        entity->texture == instance.heldTexture) {
        entity->texture = nullptr;
    }
    Remove(placement);
}

template <typename Pick>
void DropKinds(Pick&& pick) {
    // Pruning comes first so that Withdraw, which reads and writes placements, sees only those of
    // the current level.
    Prune();
    std::vector<uint32_t> dropped;
    for (const Kind& kind : kinds) {
        if (pick(kind)) dropped.push_back(kind.id);
    }
    if (dropped.empty()) return;
    const auto ofDropped = [&dropped](uint32_t kind) {
        return std::find(dropped.begin(), dropped.end(), kind) != dropped.end();
    };
    // A copy is walked because Withdraw removes entries from instances. The borrowings below are
    // copied for the same reason.
    const std::vector<Instance> copy = instances;
    for (const Instance& instance : copy) {
        if (ofDropped(instance.kind)) Withdraw(instance);
    }
    const std::vector<Borrowing> lent = borrowings;
    for (const Borrowing& borrowing : lent) {
        if (ofDropped(borrowing.kind)) EndBorrowing(borrowing.placement);
    }
    // The kinds go last, so while their instances and borrowings are being undone each id still
    // leads to a kind.
    kinds.erase(std::remove_if(kinds.begin(), kinds.end(),
                               [&](const Kind& kind) { return ofDropped(kind.id); }),
                kinds.end());
}

}  // namespace

namespace BonusKinds {

bool IsKind(uint32_t kind) { return FindKind(kind) != nullptr; }

// The text belongs to the entry in kinds, so it must be used or copied before any kind is added or
// removed.
const char* NameOf(uint32_t kind) {
    const Kind* found = FindKind(kind);
    return found != nullptr ? found->name.c_str() : nullptr;
}

ModHandle* OwnerOf(uint32_t kind) {
    const Kind* found = FindKind(kind);
    return found != nullptr ? found->owner : nullptr;
}

uint32_t KindNamed(const char* name) {
    if (name == nullptr) return 0;
    for (const Kind& kind : kinds) {
        if (kind.name == name) return kind.id;
    }
    return 0;
}

BonusType* TypeRecordNamed(const char* name) {
    const Kind* kind = FindKind(KindNamed(name));
    return kind != nullptr ? kind->type : nullptr;
}

// Compares addresses, not names, so a game type that shares a kind's name is not mistaken for it.
uint32_t KindOfTypeRecord(const void* type) {
    if (type == nullptr) return 0;
    for (const Kind& kind : kinds) {
        if (kind.type == type) return kind.id;
    }
    return 0;
}

// The shared registry is asked first: it hands out the id and refuses names in use, and nothing is
// stored here until it agrees. The kind then gets a type record of its own, which lets a placement
// name the kind as it would a game bonus.
uint32_t Register(ModHandle* owner, const char* name, BonusKindFunction handler, void* user) {
    const std::string text = BonusText::FromMod(name);
    if (text.empty() || handler == nullptr) return 0;
    const uint32_t id = KindRegistry::Register(owner, text.c_str(), &Spawn, &Borrow);
    if (id == 0) {
        Log::Write(LogLevel::Error, "Bonuses: '%s' is a kind something already registered",
                   text.c_str());
        return 0;
    }
    auto type = std::make_unique<BonusType>();
    BonusText::Copy(type->name, sizeof type->name, text);
    // The kind's name also serves as its resource id, so the game's search by id, detoured to
    // FindByResId, leads to this record.
    BonusText::Copy(type->resId, sizeof type->resId, text);
    typeStore.push_back(std::move(type));
    kinds.push_back(Kind{owner, id, text, handler, user, typeStore.back().get()});
    BonusHooks::PlaceFindByResId();
    return id;
}

// Asks the handler to describe the bonus, fills in what it left open, makes the entity and records
// the instance. The placement must be readable and live; otherwise, or when the kind is unknown,
// nothing happens and the handler is not asked.
void Spawn(void*, void* record, uint32_t id) {
    Guard::Run("spawning a bonus of a mod's kind", [&] {
        const Kind* found = FindKind(id);
        auto* placement = static_cast<BonusPlacement*>(record);
        if (found == nullptr || !Memory::IsCommitted(placement, kBonusPlacementSize) ||
            placement->isLive == 0) {
            return;
        }
        // A copy, because the handler may register or drop kinds and so move or destroy the entry;
        // the owner is still needed after the call.
        const Kind kind = *found;
        BonusKindData data{};
        data.size = sizeof data;
        data.name = placement->name;
        data.tag = placement->tag;
        std::copy_n(placement->position, 3, data.position);
        data.boxWord = kTouchBoxSize;
        // The box starts as that of the first type in the table, so a handler that sets none still
        // gets one that can be touched. With no types it stays zero.
        if (const BonusType* first = BonusTypes::At(0)) {
            std::memcpy(data.box, first->touchBox + 4, sizeof data.box);
        }
        // An answer of 0 declines the spawn: no entity, no instance and no texture use is left
        // behind.
        if (CallHandler(kind, OXEL_KIND_SPAWN, placement, &data, nullptr, 0.0f) == 0) return;
        // The model name counts only when the handler gave no id, and likewise the texture name
        // below only when it gave no handle.
        if (data.model == 0) {
            const std::string name = BonusText::FromMod(data.modelName);
            auto* model = static_cast<GameModel*>(
                BonusGame::Lookup(WorldAddresses::kModelByName, name.c_str()));
            if (model != nullptr) data.model = ModelRegistry::IdOf(model, kind.owner);
        }
        // Stays null and false when the handler supplied a handle itself: the loader took no use
        // of that texture, so the instance must not release it.
        std::pair<GameTexture*, bool> named{nullptr, false};
        if (data.texture == nullptr) {
            named = LookUpTexture(BonusText::FromMod(data.textureName));
            data.texture = named.first;
        }
        if (MakeEntity(data, placement) == nullptr) {
            Log::Write(LogLevel::Error,
                       "Bonuses: the entity pool would not give kind %d one to stand on",
                       static_cast<int>(id));
        }
        // Recorded even when no entity was made, which leaves the texture use taken above with an
        // owner that will give it back.
        Instance* instance = InstanceOf(placement);
        if (instance == nullptr) {
            instances.push_back(Instance{});
            instance = &instances.back();
        }
        // A placement spawned again (its room entered again) keeps one use of its texture:
        // the earlier one's unless this lookup took its own.
        GameTexture* earlier = std::exchange(instance->heldTexture, nullptr);
        // Say the texture has 3 uses, one of them the earlier spawn's. If the lookup leaves 3,
        // that use is carried over; if it raises the count to 4, the earlier one is let go and the
        // count returns to 3.
        if (earlier != nullptr && earlier == named.first && !named.second) {
            named.second = true;
        } else {
            LetGo(earlier);
        }
        *instance = Instance{id, placement, data.rockingAmp, data.rockingSpeed, data.points,
                             World::LevelStamp(), data.model, data.texture, false, 0, 0,
                             named.second ? named.first : nullptr};
    });
}

// Run once the game has made an entity on a borrowed placement. It finishes a take-over that
// TakeOver could only note because nothing stood there yet.
void Borrow(void*, void* record, uint32_t id) {
    Guard::Run("a mod's kind taking over a bonus", [&] {
        auto* placement = static_cast<BonusPlacement*>(record);
        // A borrowing of an earlier level at the address of this one's placement.
        if (!Lent(placement, id)) {
            Prune();
            return;
        }
        GameEntity* entity = BonusPlacements::EntityStandingOn(placement);
        if (entity == nullptr || !Memory::IsCommitted(placement, kBonusPlacementSize)) {
            Log::Write(LogLevel::Error,
                       "Bonuses: kind %d found nothing standing on record %p to take",
                       static_cast<int>(id), record);
            return;
        }
        TakeOverEntity(entity, placement, id);
    });
}

// Only a live bonus still in the game's class qualifies. A placement that DecideSpawn gave to a
// kind carries that kind's id as its class, so it is refused here.
int TakeOver(ModHandle* owner, uint32_t id, int32_t room, int32_t n) {
    const Kind* kind = FindKind(id);
    BonusPlacement* placement = BonusPlacements::At(room, n);
    if (kind == nullptr || kind->owner != owner || placement == nullptr ||
        placement->placementClass != kBonusClass || placement->isLive == 0) {
        return 0;
    }
    // The borrowing is noted whether or not an entity stands there. With one, the swap happens at
    // once; without one, Borrow does it later, and the answer is 1 in both cases.
    Lend(placement, id);
    if (GameEntity* entity = BonusPlacements::EntityStandingOn(placement)) {
        TakeOverEntity(entity, placement, id);
    }
    return 1;
}

int GiveBack(ModHandle* owner, int32_t n) {
    BonusPlacement* placement = BonusPlacements::At(-1, n);
    const Instance* instance = placement != nullptr ? InstanceOf(placement) : nullptr;
    // A kind's own bonus has no game routines to return to, and another mod's take-over is not
    // this owner's to end; both answer 0.
    if (instance == nullptr || !instance->takenOver || OwnerOf(instance->kind) != owner) return 0;
    GiveBackEntity(*instance);
    return 1;
}

void DropStale() { Prune(); }

void DropMod(const ModHandle* owner) {
    DropKinds([owner](const Kind& kind) { return kind.owner == owner; });
}

void DropCode(const CodeRange& code) {
    DropKinds([&code](const Kind& kind) { return code.Holds(kind.handler); });
}

void Neutralise() {
    GameEntity* entity = World::FirstEntity(World::CurrentRoomIndex());
    // The limit ends the walk even if the list loops back on itself, and the check below ends it
    // at an entity that cannot be read.
    for (int32_t i = 0; entity != nullptr && i < kMaxEntityWalk; ++i) {
        if (!Memory::IsCommitted(entity, kGameEntitySize)) break;
        uintptr_t& think = entity->think;
        uintptr_t& touch = entity->touch;
        // One of the two is enough: a single remaining pointer into the loader would be called
        // after the loader is gone.
        if (think == ThinkValue() || touch == TouchValue()) {
            const Instance* instance = InstanceOf(entity->placement);
            if (instance != nullptr && instance->takenOver) {
                RoutineSwap::PutBack(think, ThinkValue(), instance->savedThink);
                RoutineSwap::PutBack(touch, TouchValue(), instance->savedTouch);
            }
            // A kind's own entity has no routine of the game's to go back to.
            if (think == ThinkValue() || touch == TouchValue()) {
                // Also reached by a taken-over entity whose instance is missing, since its game
                // routines are then unknown. Both fields are cleared, even if only one was the
                // loader's.
                think = 0;
                touch = 0;
                entity->taken = 1;
                entity->flags |= kEntityHidden;
            }
        }
        entity = entity->next;
    }
}

// Does not touch entities, so Neutralise has to run earlier: it needs the instances to find the
// game's routines, and without them it would hide and take every taken-over bonus.
void Forget() {
    kinds.clear();
    for (const Instance& instance : instances) LetGo(instance.heldTexture);
    instances.clear();
    borrowings.clear();
    models.Reset(0);
    textures.Reset(0);
}

}  // namespace BonusKinds

namespace BonusKindRoutines {

// Rocks a kind's own bonus, sends the handler an update event, lets the game's routine run on a
// taken-over one if the handler wants it, then writes the handler's changes back. Without an
// instance in this level it does nothing.
void Think(GameEntity* entity) {
    Guard::Run("a bonus kind's think", [&] {
        if (!Memory::IsCommitted(entity, kGameEntitySize)) return;
        BonusPlacement* placement = LivePlacement(entity);
        const Instance* found = placement != nullptr ? InstanceOf(placement) : nullptr;
        if (found == nullptr) return;
        // A copy, because the handler may add or remove instances, while the saved routine and the
        // takenOver flag are still needed after it returns.
        const Instance instance = *found;
        if (!instance.takenOver && instance.amplitude != 0.0f) {
            // The phase stays within one turn: 6.2 with a frame time of 0.1 and speed 2 gives 6.4,
            // wrapped to about 0.117. A negative speed wraps the other way, from -0.1 to about
            // 6.183. One correction is enough as long as a step is shorter than a full turn.
            float phase = placement->phase + entity->frameTime * instance.speed;
            if (phase >= kTwoPi) phase -= kTwoPi;
            else if (phase < 0.0f) phase += kTwoPi;
            placement->phase = phase;
            entity->rockingOffset = std::sin(phase) * instance.amplitude;
        }
        const Kind* kind = FindKind(instance.kind);
        const auto saved = reinterpret_cast<EntityThink>(instance.savedThink);
        // With its kind gone, a taken-over bonus still runs the game's routine and so goes on
        // behaving like a game bonus.
        if (kind == nullptr || kind->handler == nullptr) {
            if (instance.takenOver && saved != nullptr) saved(entity);
            return;
        }
        BonusKindData data{};
        FillFromEntity(entity, instance, data);
        const int32_t answer =
            CallHandler(*kind, OXEL_KIND_UPDATE, placement, &data, nullptr, entity->frameTime);
        // An answer of 0 lets the game's own think run too; another answer replaces it. WriteBack
        // follows, so what the handler left in data wins over what the game's routine wrote to the
        // same fields.
        if (instance.takenOver && answer == 0 && saved != nullptr) saved(entity);
        WriteBack(entity, data);
    });
}

// Reports a player's touch to the handler and acts on the answer. Returns 1 when the bonus was
// taken here, 0 when nothing happened, or the game's own result when a taken-over bonus is passed
// on to it.
int32_t Touch(GameEntity* entity, GameEntity* toucher, int32_t argument) {
    return Guard::Run("a bonus kind's touch", 0, [&]() -> int32_t {
        if (!Memory::IsCommitted(entity, kGameEntitySize) ||
            !Memory::IsCommitted(toucher, kGameEntitySize) || toucher->type != kEntityPlayer) {
            return 0;
        }
        BonusPlacement* placement = LivePlacement(entity);
        const Instance* found = placement != nullptr ? InstanceOf(placement) : nullptr;
        // A placement that is no longer live has been dealt with already, so it is neither
        // reported nor counted again.
        if (found == nullptr || placement->isLive == 0) return 0;
        const Instance instance = *found;
        const Kind* kind = FindKind(instance.kind);
        int32_t answer = 0;
        if (kind != nullptr && kind->handler != nullptr) {
            BonusKindTouch touch{};
            touch.size = sizeof touch;
            touch.entityName = entity->name;
            touch.kindName = kind->name.c_str();
            touch.tag = placement->tag;
            touch.cx = World::CellColumn(entity->position[0]);
            touch.cy = World::CellRow(entity->position[1]);
            touch.x = entity->position[0];
            touch.y = entity->position[1];
            touch.z = entity->position[2];
            touch.points = instance.points;
            touch.decor = placement->decor;
            answer = CallHandler(*kind, OXEL_KIND_TOUCH, placement, nullptr, &touch, 0.0f);
        }
        if (answer == OXEL_TAKE_IGNORED) return 0;
        if (instance.takenOver) {
            const auto saved = reinterpret_cast<EntityTouch>(instance.savedTouch);
            // The saved routine does the whole taking here, so the marking and counting below are
            // skipped; doing both would count the bonus twice.
            if (answer == OXEL_TAKE_GAME) {
                return saved != nullptr ? saved(entity, toucher, argument) : 0;
            }
            // On a taken-over bonus only an explicit taken answer removes it. A kind's own bonus
            // is removed by any answer except ignored, and its points are added only when the
            // handler leaves the scoring to the game.
            if (answer != OXEL_TAKE_TAKEN) return 0;
        } else if (answer == OXEL_TAKE_GAME && instance.points != 0) {
            BonusGame::AddScore(instance.points, entity->position);
        }
        entity->taken = 1;
        BonusPlacements::CountTaken(placement);
        return 1;
    });
}

}  // namespace BonusKindRoutines
