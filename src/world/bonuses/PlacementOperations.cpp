// The placement, listener and kind operations. Registrations go on the mod's release list, so
// a Release or the unload takes them out again.
#include "core/mods/Operation.h"
#include "core/mods/ReleaseList.h"
#include "world/bonuses/BonusHooks.h"
#include "world/bonuses/BonusKinds.h"
#include "world/bonuses/BonusListeners.h"
#include "world/bonuses/BonusOperations.h"
#include "world/bonuses/BonusPlacements.h"
#include "world/shared/ListenerRelease.h"
#include "world/shared/WalkedRoom.h"

namespace {

// Passed as the room by the operations that take none. The InRoom variants hand their argument on
// unchanged, so a mod passing -1 there reaches the same room.
constexpr int kCurrentRoom = -1;

// Returns 1 only when the placement exists and the record was written to out. Any nonzero result
// of Write becomes 1, so mods see just 0 or 1.
int CopyInfo(int room, int n, BonusPlacementInfo* out) {
    const BonusPlacement* placement = BonusPlacements::At(room, n);
    if (placement == nullptr) return 0;
    return ModRecord::Write(out, BonusPlacements::Info(placement)) != 0 ? 1 : 0;
}

// Works on a copy, so the mod's request is read once and the values checked are the values placed.
// The room is asked about only after the copy succeeded, since the || stops at a bad request.
int PlaceFrom(ModHandle* handle, int room, const BonusPlacementRequest* request) {
    BonusPlacementRequest copy{};
    if (!BonusOps::CopyIn(request, copy) || WalkedRoom::Refuse(handle, room)) return 0;
    return BonusPlacements::Place(room, copy);
}

int PlaceKindFrom(ModHandle* handle, uint32_t kind, int room,
                  const BonusPlacementRequest* request) {
    BonusPlacementRequest copy{};
    // The owner is compared first, so a mod can place only kinds it registered itself, and a
    // foreign or unknown number ends here before the request is read.
    if (BonusKinds::OwnerOf(kind) != handle || !BonusOps::CopyIn(request, copy)) return 0;
    if (WalkedRoom::Refuse(handle, room)) return 0;
    return BonusPlacements::PlaceKind(kind, room, copy);
}

using ListenerRelease::Listen;

}  // namespace

namespace BonusOps {

// Shorthand for Place with just a type and a cell. The request is built here, so it needs no
// CopyIn, and all fields but these four stay zero.
int OXEL_CALL Spawn(ModHandle* handle, const char* typeId, int cx, int cy) {
    return Operation::Run("a mod's call of Spawn", handle, 0, LastError::Clear, [&] {
        BonusPlacementRequest request{};
        // A mod fills in the size of its own request, so one built here has to carry it too.
        request.size = sizeof request;
        request.typeId = typeId;
        request.cx = cx;
        request.cy = cy;
        // The same refusal PlaceFrom makes, repeated because this path does not go through it.
        if (WalkedRoom::Refuse(handle, kCurrentRoom)) return 0;
        return BonusPlacements::Place(kCurrentRoom, request);
    });
}

int OXEL_CALL Place(ModHandle* handle, const BonusPlacementRequest* request) {
    return Operation::Run("a mod's call of Place", handle, 0, LastError::Clear,
                          [&] { return PlaceFrom(handle, kCurrentRoom, request); });
}

// Differs from Place only in the room. Both share PlaceFrom, so a rule added there holds for the
// two of them.
int OXEL_CALL PlaceInRoom(ModHandle* handle, int room, const BonusPlacementRequest* request) {
    return Operation::Run("a mod's call of PlaceInRoom", handle, 0, LastError::Clear,
                          [&] { return PlaceFrom(handle, room, request); });
}

uint32_t OXEL_CALL OnTake(ModHandle* handle, BonusTakeFunction fn, void* user) {
    return Operation::Register("a mod's call of OnTake", handle, 0u, LastError::Clear,
                               [&]() -> uint32_t {
        // A null routine is turned away before anything is listed, so the listener list holds no
        // entry without a routine. The hook needs no check here, because Install fills this slot
        // only once the touch hook is placed.
        if (fn == nullptr) return 0;
        // Adding and removing are handed over together, which ties the listener to its removal:
        // the number returned to the mod is the one a Release takes.
        return Listen(handle, [&] { return BonusListeners::AddTake(handle, fn, user); },
                      &BonusListeners::RemoveTake);
    });
}

uint32_t OXEL_CALL OnSpawn(ModHandle* handle, BonusSpawnFunction fn, void* user) {
    return Operation::Register("a mod's call of OnSpawn", handle, 0u, LastError::Clear,
                               [&]() -> uint32_t {
        // Unlike OnTake, this slot is filled even when the hook failed at install, so the hook is
        // asked for again here. A 0 tells the mod that its listener would not have been called.
        if (fn == nullptr || !BonusHooks::PlaceSpawn()) return 0;
        return Listen(handle, [&] { return BonusListeners::AddSpawn(handle, fn, user); },
                      &BonusListeners::RemoveSpawn);
    });
}

// The number n is a position in the room's placements and is looked up afresh on each call, so
// nothing is kept between calls. A number without a bonus placement gives 0 and leaves out
// untouched.
int OXEL_CALL GetPlacement(ModHandle* handle, int n, BonusPlacementInfo* out) {
    return Operation::Run("a mod's call of GetPlacement", handle, 0, LastError::Clear,
                          [&] { return CopyInfo(kCurrentRoom, n, out); });
}

int OXEL_CALL GetPlacementInRoom(ModHandle* handle, int room, int n, BonusPlacementInfo* out) {
    return Operation::Run("a mod's call of GetPlacementInRoom", handle, 0, LastError::Clear,
                          [&] { return CopyInfo(room, n, out); });
}

int OXEL_CALL Take(ModHandle* handle, int n) {
    return Operation::Run("a mod's call of Take", handle, 0, LastError::Clear,
                          [&] { return BonusPlacements::Take(kCurrentRoom, n); });
}

int OXEL_CALL TakeInRoom(ModHandle* handle, int room, int n) {
    return Operation::Run("a mod's call of TakeInRoom", handle, 0, LastError::Clear,
                          [&] { return BonusPlacements::Take(room, n); });
}

// Gives the upper bound for the n of the other operations. A number below it can still be refused,
// for instance when that placement is not a bonus.
int OXEL_CALL GetPlacementCount(ModHandle* handle, int room) {
    return Operation::Run("a mod's call of GetPlacementCount", handle, 0, LastError::Clear,
                          [&] { return static_cast<int>(BonusPlacements::CountIn(room)); });
}

int OXEL_CALL GetPlacementProperty(ModHandle* handle, int room, int n, const char* key,
                                   PropertyValue* out) {
    return Operation::Run("a mod's call of GetPlacementProperty", handle, 0, LastError::Clear,
                          [&] {
        return PropertyTable::Get(BonusPlacements::At(room, n), BonusPlacements::Rows(),
                                  BonusPlacements::kRowCount, key, out);
    });
}

// The row table decides which keys exist and how each value is stored, so a new placement property
// needs a row there and no change here.
int OXEL_CALL SetPlacementProperty(ModHandle* handle, int room, int n, const char* key,
                                   const PropertyValue* value) {
    return Operation::Run("a mod's call of SetPlacementProperty", handle, 0, LastError::Clear,
                          [&] {
        return PropertyTable::Set(BonusPlacements::At(room, n), BonusPlacements::Rows(),
                                  BonusPlacements::kRowCount, key, value);
    });
}

int OXEL_CALL GetPlacementPropertyCount(ModHandle* handle) {
    return Operation::Run("a mod's call of GetPlacementPropertyCount", handle, 0,
                          LastError::Clear,
                          [] { return static_cast<int>(BonusPlacements::kRowCount); });
}

const char* OXEL_CALL GetPlacementPropertyName(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of GetPlacementPropertyName", handle,
                          static_cast<const char*>(nullptr), LastError::Clear,
                          [&]() -> const char* {
        // Valid indices run from 0 to kRowCount - 1. The cast keeps the comparison signed. Out of
        // range gives null here, while GetTypePropertyName gives an empty text.
        if (index < 0 || index >= static_cast<int>(BonusPlacements::kRowCount)) return nullptr;
        return BonusPlacements::Rows()[index].key;
    });
}

// The number returned is what PlaceKind, TakeOver and their InRoom variants expect as kind, and 0
// means that nothing was registered.
uint32_t OXEL_CALL RegisterKind(ModHandle* handle, const char* name, BonusKindFunction fn,
                                void* user) {
    return Operation::Register("a mod's call of RegisterKind", handle, 0u, LastError::Clear,
                               [&] { return BonusKinds::Register(handle, name, fn, user); });
}

// Goes through PlaceKindFrom like the InRoom variant, so the check of the kind's owner applies to
// both.
int OXEL_CALL PlaceKind(ModHandle* handle, uint32_t kind, const BonusPlacementRequest* request) {
    return Operation::Run("a mod's call of PlaceKind", handle, 0, LastError::Clear,
                          [&] { return PlaceKindFrom(handle, kind, kCurrentRoom, request); });
}

int OXEL_CALL PlaceKindInRoom(ModHandle* handle, uint32_t kind, int room,
                              const BonusPlacementRequest* request) {
    return Operation::Run("a mod's call of PlaceKindInRoom", handle, 0, LastError::Clear,
                          [&] { return PlaceKindFrom(handle, kind, room, request); });
}

// Puts a kind on a placement that already stands in the room, where PlaceKind makes a new one.
// GiveBack is the way back.
int OXEL_CALL TakeOver(ModHandle* handle, uint32_t kind, int n) {
    return Operation::Register("a mod's call of TakeOver", handle, 0, LastError::Clear,
                               [&] { return BonusKinds::TakeOver(handle, kind, kCurrentRoom, n); });
}

int OXEL_CALL TakeOverInRoom(ModHandle* handle, uint32_t kind, int room, int n) {
    return Operation::Register("a mod's call of TakeOverInRoom", handle, 0, LastError::Clear,
                               [&] { return BonusKinds::TakeOver(handle, kind, room, n); });
}

// Takes no room, unlike TakeOver, which has an InRoom variant.
int OXEL_CALL GiveBack(ModHandle* handle, int n) {
    return Operation::Run("a mod's call of GiveBack", handle, 0, LastError::Clear,
                          [&] { return BonusKinds::GiveBack(handle, n); });
}

}  // namespace BonusOps
