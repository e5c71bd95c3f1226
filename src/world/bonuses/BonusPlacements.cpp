// Bonus placements. A placement the loader adds is built here, copied into game memory by the
// game's copier and added by the game's adder, so the game owns and frees it like its own.
#include "world/bonuses/BonusPlacements.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/frame/GameStatic.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/KindRegistry.h"
#include "graphics/shared/GraphicsGame.h"
#include "world/access/World.h"
#include "world/bonuses/BonusGame.h"
#include "world/bonuses/BonusHooks.h"
#include "world/bonuses/BonusKinds.h"
#include "world/bonuses/BonusText.h"
#include "world/bonuses/BonusTypes.h"
#include "world/bonuses/PlacementWalk.h"

namespace {

// The z that Build gives each placement; x and y come from the centre of the requested cell.
constexpr float kPlacedHeight = 0.1f;
constexpr size_t kTagBytes = 64;

// The second value in each row is the field's offset in BonusPlacement, such as 0x48 for position
// and 0xB4 for time, so moving a field there means changing its row here. Rows() hands the table
// out as a bare pointer, so kRowCount must match the rows.
constexpr PropertyRow kRows[BonusPlacements::kRowCount] = {
    {"name", 0x05, PropertyRow::kText, 64, 0, 0, false},
    {"tag", 0x64, PropertyRow::kText, 64, 0, 0, true},
    {"pos", 0x48, PropertyRow::kFloats, 3, 0, 0, true},
    {"phase", 0x54, PropertyRow::kFloat, 1, 0, 0, true},
    {"time", 0xB4, PropertyRow::kFloat, 1, 0, 0, true},
    {"decor", 0xA4, PropertyRow::kByte, 1, 0, 0, true},
    {"is_live", 0x04, PropertyRow::kByte, 1, 0, 0, true},
    {"own_look", 0x58, PropertyRow::kByte, 1, 0, 0, true},
    {"model", 0x5C, PropertyRow::kGameObject, 1, 0, WorldAddresses::kModelByName, true},
    {"texture", 0x60, PropertyRow::kGameObject, 1, 0, GraphicsGame::kTextureByName, true},
};

using SlotRoutine = uint32_t(__attribute__((cdecl)) *)(RoomBody* body, void* placement);

// The routine the game's placement slot holds, when there is one to call.
SlotRoutine SlotHeld() {
    const uint32_t* slot = GameStatic<uint32_t>::Now(KindRegistry::kPlacementSlotAddress);
    // The slot's own address, the value in it and the memory that value points to are checked in
    // turn, so callers only have to test for null.
    if (slot == nullptr || *slot == 0 ||
        !Memory::IsCommitted(reinterpret_cast<const void*>(uintptr_t{*slot}), 1)) {
        return nullptr;
    }
    return reinterpret_cast<SlotRoutine>(uintptr_t{*slot});
}

// Calls visit(entity) along the current room's entities until it answers true.
template <typename Visit>
GameEntity* WalkEntities(Visit&& visit) {
    GameEntity* entity = World::FirstEntity(World::CurrentRoomIndex());
    // The count bounds the walk, so a list that loops back on itself still ends. The next pointer
    // is read after the visit, so a visitor must leave the entity in place.
    for (int32_t i = 0; entity != nullptr && i < kMaxEntityWalk; ++i) {
        if (!Memory::IsCommitted(entity, kGameEntitySize)) return nullptr;
        if (visit(entity)) return entity;
        entity = entity->next;
    }
    return nullptr;
}

// A negative room is the current one; the room being built only while there is none.
int32_t RoomIndex(int32_t room) {
    if (room >= 0) return room;
    const int32_t current = World::CurrentRoomIndex();
    return current >= 0 ? current : -1;
}

// Checks the full 188 bytes once, so callers may read any field. It doesn't look at the class;
// callers test that before they rely on type.
BonusPlacement* ReadablePlacement(const void* placement) {
    auto* bonus = const_cast<BonusPlacement*>(static_cast<const BonusPlacement*>(placement));
    return Memory::IsCommitted(bonus, kBonusPlacementSize) ? bonus : nullptr;
}

// The 188 bytes every placed bonus starts from: its class, live, name, tag, decor and cell.
BonusPlacement Build(uint32_t placementClass, const std::string& name,
                     const BonusPlacementRequest& request) {
    // Starts all zero, so type, ownLook, model, texture, phase and time stay 0 unless the caller
    // fills them in. Place does so for class 9; PlaceKind adds the record as it is.
    BonusPlacement placement{};
    placement.placementClass = placementClass;
    placement.isLive = 1;
    BonusText::Copy(placement.name, sizeof placement.name, name);
    BonusText::Copy(placement.tag, sizeof placement.tag, BonusText::FromMod(request.tag));
    placement.decor = request.decor != 0 ? 1 : 0;
    placement.position[0] = World::CellCentreX(request.cx);
    placement.position[1] = World::CellCentreY(request.cy);
    placement.position[2] = kPlacedHeight;
    return placement;
}

bool InGrid(const BonusPlacementRequest& request) {
    // Cells run from 0,0 to 39,28; a request for 40,0 is refused.
    return request.cx >= 0 && request.cy >= 0 && request.cx < kBonusCellColumns &&
           request.cy < kBonusCellRows;
}

// Copied into game memory and added to the room; the game's copy, or null.
BonusPlacement* Add(RoomBody* body, const BonusPlacement& built) {
    // The built record is a local of the caller, so the room must be given the game's copy, and
    // later steps must use the returned pointer.
    BonusPlacement* placement = BonusGame::CopyPlacement(built);
    if (placement == nullptr || !BonusGame::AddPlacement(body, placement)) return nullptr;
    return placement;
}

void* LookOrType(const char* name, uint32_t resolver, const char* what, void* typeOwn) {
    const std::string given = BonusText::FromMod(name);
    // An empty or unreadable name falls back silently; a name the game can't resolve falls back
    // with a warning. Neither makes the placement fail.
    if (given.empty()) return typeOwn;
    void* found = BonusGame::Lookup(resolver, given.c_str());
    if (found != nullptr) return found;
    Log::Write(LogLevel::Warn, "Bonuses: no %s is called '%s', so that placement keeps its type's",
               what, given.c_str());
    return typeOwn;
}

}  // namespace

namespace BonusPlacements {

int32_t CountIn(int32_t room) {
    return PlacementWalk::CountIn(World::RoomBodyAt(RoomIndex(room)));
}

BonusPlacement* At(int32_t room, int32_t n) {
    BonusPlacement* placement = ReadablePlacement(World::PlacementAt(RoomIndex(room), n));
    if (placement == nullptr) return nullptr;
    const uint32_t placementClass = placement->placementClass;
    // The index is not renumbered for bonuses, so a placement of another class gives null and
    // callers going through a room must expect gaps.
    return placementClass == kBonusClass || BonusKinds::IsKind(placementClass) ? placement
                                                                                : nullptr;
}

GameEntity* EntityStandingOn(const void* placement) {
    // Without this, a null argument would match the first entity that has no placement.
    if (placement == nullptr) return nullptr;
    return WalkEntities([placement](GameEntity* entity) { return entity->placement == placement; });
}

void ForEachEntityOfType(const BonusType* type,
                         const std::function<void(GameEntity*, BonusPlacement*)>& visit) {
    if (type == nullptr) return;
    WalkEntities([&](GameEntity* entity) {
        BonusPlacement* placement = ReadablePlacement(entity->placement);
        // The class is tested before type, since only class 9 placements are known by a type
        // record.
        if (placement != nullptr && placement->placementClass == kBonusClass &&
            placement->type == type) {
            visit(entity, placement);
        }
        // Never true, so the walk goes on to every matching entity instead of stopping at the
        // first.
        return false;
    });
}

// Doesn't test isLive itself, so calling it twice would count the item down twice; Take and
// RetireType test it first. The counter is chosen by name: "bonus" and "mega_bonus" have their
// own, and other names share the third.
void CountTaken(BonusPlacement* placement) {
    placement->isLive = 0;
    if (placement->decor != 0) return;
    if (BonusText::Equals(placement->name, sizeof placement->name, "bonus")) {
        BonusGame::CountDown(WorldAddresses::kBonusesLeft);
    } else if (BonusText::Equals(placement->name, sizeof placement->name, "mega_bonus")) {
        BonusGame::CountDown(WorldAddresses::kMegaBonusesLeft);
    } else {
        BonusGame::CountDown(WorldAddresses::kOtherItemsLeft);
    }
}

void TakeLive(BonusPlacement* placement) {
    // Entities are searched in the current room only. A placement in another room just loses its
    // live flag and is counted.
    if (GameEntity* entity = EntityStandingOn(placement)) entity->taken = 1;
    CountTaken(placement);
}

int Take(int32_t room, int32_t n) {
    BonusPlacement* placement = At(room, n);
    if (placement == nullptr || placement->isLive == 0) return 0;
    TakeLive(placement);
    return 1;
}

int Place(int32_t room, const BonusPlacementRequest& request) {
    const std::string id = BonusText::FromMod(request.typeId);
    RoomBody* body = World::RoomBodyAt(RoomIndex(room));
    // Every refusal comes before the copy is made, so a request turned down here leaves the room
    // unchanged.
    if (id.empty() || !InGrid(request) || body == nullptr ||
        !BonusGame::PlacementRoutinesMapped() || SlotHeld() == nullptr) {
        return 0;
    }
    // The game's own lookup: through its detour it answers kinds' type records too.
    BonusType* type = BonusGame::FindByResId(id.c_str());
    if (type == nullptr || !Memory::IsCommitted(type, kBonusTypeSize)) {
        const uint32_t kind = BonusKinds::KindNamed(id.c_str());
        return kind != 0 ? PlaceKind(kind, room, request) : 0;
    }
    // The length is capped at 63, so a type name without a terminator can't run past its field.
    // The name matters later: CountTaken picks the counter by it.
    BonusPlacement built =
        Build(kBonusClass, std::string(type->name, strnlen(type->name, sizeof type->name - 1)),
              request);
    // A time of 0 or below leaves the placement's own time at 0.
    if (request.time > 0.0f) built.time = request.time;
    // Naming either one switches on the placement's own look, so both pointers must be filled.
    // With only a texture named, the model is taken from the type.
    if (request.model != nullptr || request.texture != nullptr) {
        built.ownLook = 1;
        built.model = LookOrType(request.model, WorldAddresses::kModelByName, "model", type->model);
        built.texture =
            LookOrType(request.texture, GraphicsGame::kTextureByName, "texture", type->texture);
    }
    built.type = type;
    BonusPlacement* placement = Add(body, built);
    if (placement == nullptr) return 0;
    // Only a placement in the current room is passed to the slot routine at once. Bodies are
    // compared because room may be negative or name the current room outright.
    if (body == World::RoomBodyAt(World::CurrentRoomIndex())) {
        if (const SlotRoutine slot = SlotHeld()) slot(body, placement);
    }
    return 1;
}

int PlaceKind(uint32_t kind, int32_t room, const BonusPlacementRequest& request) {
    const char* name = BonusKinds::NameOf(kind);
    RoomBody* body = World::RoomBodyAt(RoomIndex(room));
    // A kind without a name is not registered and is refused.
    if (name == nullptr || !InGrid(request) || body == nullptr ||
        !BonusGame::PlacementRoutinesMapped()) {
        return 0;
    }
    BonusPlacement* placement = Add(body, Build(kind, name, request));
    if (placement == nullptr) return 0;
    if (body == World::RoomBodyAt(World::CurrentRoomIndex())) {
        // Handed straight to the registry, so unlike Place this needs no routine in the slot.
        KindRegistry::Dispatch(body, placement);
    }
    return 1;
}

// Expects a placement that At returned: it reads the fields unchecked and takes any class but 9
// for a kind. The name and tag point into the placement itself, so they last no longer than it
// does.
BonusPlacementInfo Info(const BonusPlacement* placement) {
    BonusPlacementInfo info{};
    info.size = sizeof info;
    info.name = placement->name;
    info.tag = placement->tag;
    std::copy_n(placement->position, 3, info.position);
    info.live = placement->isLive != 0 ? 1 : 0;
    info.typeId = "";
    if (placement->placementClass == kBonusClass) {
        const BonusType* type = placement->type;
        // With an unreadable type the record is still returned, with typed 0 and an empty typeId.
        if (type != nullptr && Memory::IsCommitted(type, kBonusTypeSize)) {
            info.typeId = type->resId;
            info.typed = 1;
        }
    } else {
        info.kind = placement->placementClass;
        info.typed = 1;
        const char* name = BonusKinds::NameOf(placement->placementClass);
        info.typeId = name != nullptr ? name : "";
    }
    return info;
}

const PropertyRow* Rows() { return kRows; }

void RetireType(const BonusType* type) {
    GameLevel* level = World::Level();
    if (type == nullptr || !World::HasLevel()) return;
    // Goes through every room, since placements outside the current one hold the type pointer too.
    for (int32_t room = 0; room < level->roomCount; ++room) {
        PlacementWalk::ForEach(room, [type](int32_t, BonusPlacement* placement) {
            if (placement->placementClass == kBonusClass && placement->type == type &&
                placement->isLive != 0) {
                // The live test above keeps an item already taken from being counted down again.
                TakeLive(placement);
            }
        });
    }
}

}  // namespace BonusPlacements
