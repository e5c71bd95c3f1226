// The slot operations: every slot is found through InventorySlots (the player's or the
// loader's array), and only named slots are read or changed, except by FillSlot, MoveSlot's
// target and SwapSlots.
#include <cstring>

#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/mods/PropertyRow.h"
#include "graphics/shared/GraphicsGame.h"
#include "world/access/BonusTable.h"
#include "world/access/PlacementRules.h"
#include "world/access/World.h"
#include "world/inventory/InventoryGame.h"
#include "world/inventory/InventoryOperations.h"
#include "world/inventory/InventorySlots.h"
#include "world/inventory/SlotCountPatch.h"
#include "world/shared/ModRecord.h"

namespace {


// The property calls below share this table, and its order is the order in which GetPropertyName
// hands out keys. SetIcon picks the icon row by its position, so that row has to stay second.
// Offsets are those of InventorySlot; flags, has_timer and timer_is_mine are three views of the
// one word at 0x50, so writing any of them changes what the others read.
const PropertyRow kRows[] = {
    {"name", 0x00, PropertyRow::kText, 64, 0, 0, false},
    {"icon", 0x40, PropertyRow::kGameObject, 0, 0, GraphicsGame::kTextureByName, true},
    {"sound_use", 0x48, PropertyRow::kGameObject, 0, 0, WorldAddresses::kSoundByName, true},
    {"pts_out", 0x44, PropertyRow::kInt32, 0, 0, 0, true},
    {"time_left", 0x54, PropertyRow::kFloat, 0, 0, 0, true},
    {"time_total", 0x58, PropertyRow::kFloat, 0, 0, 0, true},
    {"burn_time", 0x5C, PropertyRow::kFloat, 0, 0, 0, true},
    {"flags", 0x50, PropertyRow::kInt32, 0, 0, 0, true},
    {"has_timer", 0x50, PropertyRow::kBits, 0, InventorySlots::kHasTimer, 0, true},
    {"timer_is_mine", 0x50, PropertyRow::kBits, 0, InventorySlots::kTimerIsMine, 0, true},
};
constexpr size_t kRowCount = sizeof kRows / sizeof kRows[0];
static_assert(kRowCount == 10, "the slot key table");

// Bonus type fields a slot is filled from.
constexpr uint32_t kTypeIcon = 0x8C;
constexpr uint32_t kTypePtsOut = 0xB4;
constexpr uint32_t kTypeSoundUse = 0xD8;
constexpr uint32_t kTypeFlags = 0xDC;
constexpr uint32_t kTypeTime = 0xF8;
constexpr uint32_t kTypeBurnTime = 0x114;
constexpr uint32_t kTypeIsTorch = 0x2;

// Copying the bytes out avoids reading a type record through a pointer of the wrong type or
// alignment. Neither record nor offset is checked here: the caller must have ruled out null first,
// as FillSlot does.
template <typename Value>
Value FieldOf(const uint8_t* record, uint32_t offset) {
    Value value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// The lesser of the slot count and the storage's bound. With a count of 3 in the player's five
// slots the searches stop at 3, although At still accepts indices 3 and 4.
int32_t Searched() {
    const int32_t count = InventorySlots::Count();
    return count < InventorySlots::Bound() ? count : InventorySlots::Bound();
}

// name equals the slot's name byte for byte, its zero included.
bool NameIs(const InventorySlot& slot, const char* name, size_t length) {
    // Comparing length + 1 bytes takes in the ending zero, so "Key" does not match a slot named
    // "Keys". The length test comes first to keep that comparison inside the 64 bytes of the name.
    return length < sizeof slot.name && std::memcmp(slot.name, name, length + 1) == 0;
}

// A counter that cannot be found reads as 0, so callers cannot tell it from one that really stands
// at 0.
int32_t ReadCounter(uint32_t address) {
    const int32_t* counter = InventoryGame::Counter(address);
    return counter != nullptr ? *counter : 0;
}

}  // namespace

namespace InventoryOps {

// Up means that a player entity can be found at this moment. Once the slots are moved onto the
// loader's array, they can be reached even while this answers 0.
int OXEL_CALL IsUp(ModHandle* handle) {
    return Operation::Run("a mod's call of IsUp", handle, 0, LastError::Clear,
                          [&] { return World::FindPlayer() != nullptr ? 1 : 0; });
}

// Uses At and not NamedAt, so an empty slot is still a success, with "" for its name. When the
// name is usable, the record points at the slot's own bytes, so the text changes when the slot
// does.
int OXEL_CALL GetSlot(ModHandle* handle, int index, InventorySlotRecord* out) {
    return Operation::Run("a mod's call of GetSlot", handle, 0, LastError::Clear, [&]() -> int {
        const InventorySlot* slot = InventorySlots::At(index);
        if (slot == nullptr) return 0;
        InventorySlotRecord record{};
        record.size = sizeof record;
        // The slot lies in a record already found readable, so its name needs no query.
        record.name = PlacementRules::IsName(slot->name) ? slot->name : "";
        record.timeLeft = slot->timeLeft;
        record.timeTotal = slot->timeTotal;
        // Tells only that the timer bit is set, whoever runs the timer: flags of 9 give hasTimer 1
        // here, while TimerRunning answers 0 for the same slot.
        record.hasTimer = (slot->flags & InventorySlots::kHasTimer) != 0 ? 1 : 0;
        record.flag2 = (slot->flags & InventorySlots::kFlag2) != 0 ? 1 : 0;
        record.ptsOut = slot->ptsOut;
        record.burnTime = slot->burnTime;
        // Looks up the name as already filtered above, so a slot whose name was turned down is
        // looked up as "".
        record.resId = InventoryWatch::ResIdOf(record.name);
        return ModRecord::Write(out, record) != 0 ? 1 : 0;
    });
}

int OXEL_CALL CountFilled(ModHandle* handle) {
    return Operation::Run("a mod's call of CountFilled", handle, 0, LastError::Clear, [&] {
        int filled = 0;
        // Each named slot adds 1. Without a player, while the slots are the player's, NamedAt
        // gives null for each index and the sum stays 0.
        for (int32_t i = 0; i < Searched(); ++i) filled += InventorySlots::NamedAt(i) != nullptr;
        return filled;
    });
}

int OXEL_CALL GetChainState(ModHandle* handle, ChainStateRecord* out) {
    return Operation::Run("a mod's call of GetChainState", handle, 0, LastError::Clear,
                          [&]() -> int {
        InventoryGame::Chain chain{};
        // The chain's members are pointers, so they may be followed only after ChainData has said
        // yes.
        if (!InventoryGame::ChainData(chain)) return 0;
        const ChainStateRecord record{sizeof(ChainStateRecord), *chain.count, *chain.total,
                                      *chain.clock, *chain.window};
        return ModRecord::Write(out, record) != 0 ? 1 : 0;
    });
}

int OXEL_CALL GetBonusCount(ModHandle* handle) {
    return Operation::Run("a mod's call of GetBonusCount", handle, 0, LastError::Clear,
                          [] { return ReadCounter(WorldAddresses::kBonusesLeft); });
}

int OXEL_CALL GetMegaBonusCount(ModHandle* handle) {
    return Operation::Run("a mod's call of GetMegaBonusCount", handle, 0, LastError::Clear,
                          [] { return ReadCounter(WorldAddresses::kMegaBonusesLeft); });
}

int OXEL_CALL GetOtherCount(ModHandle* handle) {
    return Operation::Run("a mod's call of GetOtherCount", handle, 0, LastError::Clear,
                          [] { return ReadCounter(WorldAddresses::kOtherItemsLeft); });
}

int OXEL_CALL FindSlot(ModHandle* handle, const char* name) {
    // A miss is -1 because 0 is a valid slot index.
    return Operation::Run("a mod's call of FindSlot", handle, -1, LastError::Clear, [&] {
        size_t length = 0;
        if (!Memory::IsCommittedText(name, sizeof(InventorySlot::name), length)) return -1;
        // Goes upwards, so when several slots carry the same name the lowest index is returned.
        for (int32_t i = 0; i < Searched(); ++i) {
            const InventorySlot* slot = InventorySlots::NamedAt(i);
            if (slot != nullptr && NameIs(*slot, name, length)) return i;
        }
        return -1;
    });
}

int OXEL_CALL FirstFreeSlot(ModHandle* handle) {
    return Operation::Run("a mod's call of FirstFreeSlot", handle, -1, LastError::Clear, [] {
        // Only slots below the count are offered: with a count of 3 and all three taken the answer
        // is -1, even though FillSlot would accept index 3.
        for (int32_t i = 0; i < Searched(); ++i) {
            const InventorySlot* slot = InventorySlots::At(i);
            if (slot != nullptr && !InventorySlots::Named(*slot)) return i;
        }
        return -1;
    });
}

// Builds the whole record aside and stores it in one assignment at the end, so a refused call
// leaves the slot untouched. A slot that is already taken is overwritten without a refusal.
int OXEL_CALL FillSlot(ModHandle* handle, int index, const char* typeId, float time, int mode) {
    return Operation::Run("a mod's call of FillSlot", handle, 0, LastError::Clear, [&]() -> int {
        InventorySlot* slot = InventorySlots::At(index);
        const uint8_t* type = BonusTable::TypeAt(BonusTable::IndexOfId(typeId));
        if (slot == nullptr || type == nullptr) return 0;
        InventorySlot filled{};
        const uint32_t typeFlags = FieldOf<uint32_t>(type, kTypeFlags);
        // Both timer bits of the type are dropped, so mode alone decides them. For type flags of
        // 0xB, mode 0 leaves 0x2, mode 1 gives 0x3 and mode 2 gives 0xB; any other nonzero mode
        // acts as 1.
        filled.flags = typeFlags & ~(InventorySlots::kHasTimer | InventorySlots::kTimerIsMine);
        if (mode != 0) filled.flags |= InventorySlots::kHasTimer;
        if (mode == 2) filled.flags |= InventorySlots::kTimerIsMine;
        // A time of zero or less, or one that is not a number, takes the type's own time. Left and
        // total start equal, so the timer begins full.
        filled.timeLeft = filled.timeTotal = time > 0.0f ? time : FieldOf<float>(type, kTypeTime);
        filled.icon = FieldOf<uint32_t>(type, kTypeIcon);
        filled.ptsOut = FieldOf<int32_t>(type, kTypePtsOut);
        filled.soundUse = FieldOf<uint32_t>(type, kTypeSoundUse);
        // The slot keeps the address of the type record, not a copy. SlotCountPatch relies on it:
        // when the slots go back to the player, those whose type is no longer live are emptied.
        filled.type = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(type));
        filled.burnTime = (typeFlags & kTypeIsTorch) != 0 ? FieldOf<float>(type, kTypeBurnTime)
                                                           : 0.0f;
        // Copies at most 63 bytes into a zeroed record, so the last byte stays 0 and the name is
        // always terminated.
        std::memcpy(filled.name, type + BonusTable::kNameOffset, sizeof filled.name - 1);
        *slot = filled;
        return 1;
    });
}

// Prefers the game's own clearing routine, which needs the player. An already empty slot answers
// 0.
int OXEL_CALL ClearSlot(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of ClearSlot", handle, 0, LastError::Clear, [&]() -> int {
        InventorySlot* slot = InventorySlots::NamedAt(index);
        if (slot == nullptr) return 0;
        GameEntity* player = World::FindPlayer();
        const InventoryGame::ClearSlotRoutine clear = InventoryGame::ClearSlot();
        if (player != nullptr && clear != nullptr) {
            clear(player, slot);
        } else {
            // The first name byte alone marks a slot empty; the other fields keep their old values
            // until the slot is next filled.
            slot->name[0] = 0;
        }
        return 1;
    });
}

int OXEL_CALL SetTimeLeft(ModHandle* handle, int index, float seconds) {
    return Operation::Run("a mod's call of SetTimeLeft", handle, 0, LastError::Clear,
                          [&]() -> int {
        InventorySlot* slot = InventorySlots::NamedAt(index);
        if (slot == nullptr) return 0;
        // Held between 0 and the slot's total. With a total of 30, -5 becomes 0, 12 stays 12 and
        // 45 becomes 30; a longer time needs time_total raised first.
        slot->timeLeft = seconds < 0.0f ? 0.0f
                         : seconds < slot->timeTotal ? seconds : slot->timeTotal;
        return 1;
    });
}

int OXEL_CALL SetIcon(ModHandle* handle, int index, const char* textureName) {
    return Operation::Run("a mod's call of SetIcon", handle, 0, LastError::Clear, [&]() -> int {
        InventorySlot* slot = InventorySlots::NamedAt(index);
        if (slot == nullptr || textureName == nullptr) return 0;
        PropertyValue name{};
        name.kind = OXEL_VALUE_TEXT;
        name.text = textureName;
        // Goes through the same row as the "icon" key of SetProperty, so both set the field in the
        // same way.
        return PropertyRow::Write(slot, &kRows[1], &name);
    });
}

int OXEL_CALL GetProperty(ModHandle* handle, int index, const char* key, PropertyValue* out) {
    return Operation::Run("a mod's call of GetProperty", handle, 0, LastError::Clear,
                          [&]() -> int {
        const InventorySlot* slot = InventorySlots::NamedAt(index);
        return slot != nullptr ? PropertyTable::Get(slot, kRows, kRowCount, key, out) : 0;
    });
}

int OXEL_CALL SetProperty(ModHandle* handle, int index, const char* key,
                          const PropertyValue* value) {
    return Operation::Run("a mod's call of SetProperty", handle, 0, LastError::Clear,
                          [&]() -> int {
        InventorySlot* slot = InventorySlots::NamedAt(index);
        return slot != nullptr ? PropertyTable::Set(slot, kRows, kRowCount, key, value) : 0;
    });
}

// The keys are the same for every slot, yet an empty slot answers 0 even for a known key, in line
// with GetProperty and SetProperty.
int OXEL_CALL HasProperty(ModHandle* handle, int index, const char* key) {
    return Operation::Run("a mod's call of HasProperty", handle, 0, LastError::Clear,
                          [&]() -> int {
        size_t length = 0;
        if (InventorySlots::NamedAt(index) == nullptr ||
            !Memory::IsCommittedText(key, PropertyRow::kLookupNameBytes, length)) {
            return 0;
        }
        return PropertyRow::Find(kRows, kRowCount, key) != nullptr ? 1 : 0;
    });
}

int OXEL_CALL GetPropertyCount(ModHandle* handle) {
    return Operation::Run("a mod's call of GetPropertyCount", handle, 0, LastError::Clear,
                          [] { return static_cast<int>(kRowCount); });
}

const char* OXEL_CALL GetPropertyName(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of GetPropertyName", handle, "", LastError::Clear,
                          [&]() -> const char* {
        // Valid indices are 0 to 9, so 3 gives "pts_out" and 10 gives "". The keys are literals in
        // the table, so the caller has nothing to free.
        return index >= 0 && static_cast<size_t>(index) < kRowCount ? kRows[index].key : "";
    });
}

int OXEL_CALL GetSlotCount(ModHandle* handle) {
    return Operation::Run("a mod's call of GetSlotCount", handle, 0, LastError::Clear,
                          [] { return InventorySlots::Count(); });
}

// Goes through Register, not Run, since the change outlasts the call: SetCount records the handle
// as owner, and DropOwner later undoes the change for that handle. Slots from the new count up are
// emptied, so going from 5 to 3 loses what slots 3 and 4 held.
int OXEL_CALL SetSlotCount(ModHandle* handle, int count) {
    return Operation::Register("a mod's call of SetSlotCount", handle, 0, LastError::Clear,
                          [&] { return SlotCountPatch::SetCount(handle, count); });
}

int OXEL_CALL MoveSlot(ModHandle* handle, int from, int to) {
    return Operation::Run("a mod's call of MoveSlot", handle, 0, LastError::Clear, [&]() -> int {
        InventorySlot* source = InventorySlots::NamedAt(from);
        InventorySlot* target = InventorySlots::At(to);
        // A move onto itself ends here with a plain 0; further down it would be reported as a
        // taken slot, or, without that test, erase the slot it had just copied.
        if (source == nullptr || target == nullptr || from == to) return 0;
        if (InventorySlots::Named(*target)) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED,
                                 "slot %d is taken - swap them instead", to);
        }
        *target = *source;
        *source = InventorySlot{};
        return 1;
    });
}

int OXEL_CALL SwapSlots(ModHandle* handle, int a, int b) {
    return Operation::Run("a mod's call of SwapSlots", handle, 0, LastError::Clear, [&]() -> int {
        // Answered before any lookup, so equal indices succeed even when out of range or without a
        // player.
        if (a == b) return 1;
        InventorySlot* first = InventorySlots::At(a);
        InventorySlot* second = InventorySlots::At(b);
        if (first == nullptr || second == nullptr) return 0;
        // The copy is needed because the next assignment overwrites first. Either slot may be
        // empty, so a swap with an empty slot works as a move.
        const InventorySlot kept = *first;
        *first = *second;
        *second = kept;
        return 1;
    });
}

// Decided by the flags alone: 1 answers 1, while 0, 8 and 9 answer 0. The time left is not looked
// at, so a timer standing at 0 still counts as running.
int OXEL_CALL TimerRunning(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of TimerRunning", handle, 0, LastError::Clear,
                          [&]() -> int {
        const InventorySlot* slot = InventorySlots::NamedAt(index);
        return slot != nullptr && InventorySlots::GameTimerRuns(*slot) ? 1 : 0;
    });
}

}  // namespace InventoryOps
