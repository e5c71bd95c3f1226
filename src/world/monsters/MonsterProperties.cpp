// The 49 properties of a living monster ("speed", then 27 entity keys, then 21 placement keys)
// and the placements of a room with their 21 keys.
#include <cstring>

#include "core/memory/CommittedMemory.h"
#include "core/memory/RangeCommitted.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/mods/PropertyRow.h"
#include "graphics/shared/GraphicsGame.h"
#include "world/monsters/LivingMonsters.h"
#include "world/monsters/MonsterInfo.h"
#include "world/monsters/MonsterOperations.h"
#include "world/shared/ModRecord.h"

namespace {

// The counts size the tables below and split the index range in GetPropertyName. 21 + 27 + 1 makes
// the 49 of kPropertyCount, which is written out by hand and must change along with them.
constexpr size_t kPlacementRowCount = 21;
constexpr size_t kEntityRowCount = 27;
constexpr int kPropertyCount = 49;
// Handled apart from the tables, because reading it goes to the placement and writing it may touch
// both records. Get, Set and Has therefore test IsSpeed before RowFor, which would otherwise find
// the entity row of the same key.
constexpr char kSpeed[] = "speed";

// The defaults describe a single writable value. The mask is given for bit rows and the resolver
// for game object rows; a read-only row must spell out every argument before the last one.
constexpr PropertyRow R(const char* key, uint32_t offset, uint32_t type, uint32_t count = 1,
                        uint32_t mask = 0, uint32_t resolver = 0, bool writable = true) {
    return PropertyRow{key, offset, type, count, mask, resolver, writable};
}

// Offsets are bytes into MonsterPlacement and must follow its layout; "walk_time" at 256 is
// walkTime, for example. The static asserts in MonsterRecords.h pin only some of these fields, so
// a moved field such as phase needs its row checked by hand. Row order is also the order in which
// GetPropertyName lists the keys.
constexpr PropertyRow kPlacementRows[kPlacementRowCount] = {
    R("spawn_speed", 88, PropertyRow::kFloat),
    R("state", 224, PropertyRow::kInt32),
    R("time_left", 232, PropertyRow::kFloat),
    R("level", 80, PropertyRow::kInt32),
    R("dir", 100, PropertyRow::kInt32),
    R("radius", 124, PropertyRow::kFloat),
    R("axis", 128, PropertyRow::kFloats, 3),
    R("phase", 140, PropertyRow::kFloat),
    R("attack_dist", 104, PropertyRow::kFloat),
    R("attack_time", 108, PropertyRow::kFloats, 2),
    R("bluff_time", 116, PropertyRow::kFloats, 2),
    R("walk_time", 256, PropertyRow::kFloats, 2),
    R("walk_wait", 264, PropertyRow::kFloats, 2),
    R("walk_state", 228, PropertyRow::kInt32),
    R("walk_left", 236, PropertyRow::kFloat),
    R("sit_time", 272, PropertyRow::kFloats, 2),
    R("wait_time", 280, PropertyRow::kFloats, 2),
    R("pos_lerp", 144, PropertyRow::kFloat),
    R("decor", 220, PropertyRow::kByte, 1, 0, 0, false),
    R("live", 84, PropertyRow::kByte),
    R("tag", 156, PropertyRow::kText, 0, 0, 0, false),
};

// Offsets are bytes into the game's entity, not into the placement. "turns" and "blend" share the
// word at 0x48C and differ only by mask, 0x1000 and 0x80. Model and texture rows name the game
// routine that looks the object up by name.
constexpr PropertyRow kEntityRows[kEntityRowCount] = {
    R("facing", 0x588, PropertyRow::kInt32),
    R("hard", 0x4E4, PropertyRow::kFloat),
    R("speed", 0x224, PropertyRow::kFloat),
    R("speed_min", 0x234, PropertyRow::kFloat),
    R("speed_max", 0x238, PropertyRow::kFloat),
    R("accel", 0x248, PropertyRow::kFloat),
    R("gravity", 0x22C, PropertyRow::kFloat),
    R("fall_speed", 0x230, PropertyRow::kFloat),
    R("velocity", 0x1AC, PropertyRow::kFloat),
    R("vert_velocity", 0x1B4, PropertyRow::kFloat),
    R("height", 0x220, PropertyRow::kFloat),
    R("move_state", 0x17C, PropertyRow::kInt32),
    R("x", 0x124, PropertyRow::kFloat),
    R("y", 0x128, PropertyRow::kFloat),
    R("z", 0x12C, PropertyRow::kFloat),
    R("pitch", 0x250, PropertyRow::kFloat),
    R("yaw", 0x254, PropertyRow::kFloat),
    R("roll", 0x258, PropertyRow::kFloat),
    R("pitch_to", 0x268, PropertyRow::kFloat),
    R("yaw_to", 0x26C, PropertyRow::kFloat),
    R("turns", 0x48C, PropertyRow::kBits, 1, 0x1000),
    R("scale", 0x25C, PropertyRow::kFloats, 3),
    R("model", 0x274, PropertyRow::kGameObject, 1, 0, WorldAddresses::kModelByName),
    R("texture", 0x278, PropertyRow::kGameObject, 1, 0, GraphicsGame::kTextureByName),
    R("model2", 0x284, PropertyRow::kGameObject, 1, 0, WorldAddresses::kModelByName),
    R("texture2", 0x288, PropertyRow::kGameObject, 1, 0, GraphicsGame::kTextureByName),
    R("blend", 0x48C, PropertyRow::kBits, 1, 0x80),
};

// Error messages print the mod's key through %s, so a null or unreadable key is replaced by an
// empty text first.
const char* Shown(const char* text) {
    size_t length = 0;
    return Memory::IsCommittedText(text, 256, length) ? text : "";
}

bool IsSpeed(const char* key) {
    size_t length = 0;
    // The readability check must come first, since strcmp would read the mod's pointer blindly.
    // The match is exact, so "Speed" is not this key.
    return Memory::IsCommittedText(key, 256, length) && std::strcmp(key, kSpeed) == 0;
}

// The record and row a key names on a living monster: the entity's rows first, then its
// placement's. Null for "speed" (its own rule) and for a key no row has.
const PropertyRow* RowFor(GameEntity* entity, const char* key, void*& record) {
    size_t length = 0;
    if (!Memory::IsCommittedText(key, 256, length)) return nullptr;
    // No key is in both tables now; one added to both would be answered from the entity and hide
    // the placement's.
    if (const PropertyRow* row = PropertyRow::Find(kEntityRows, kEntityRowCount, key)) {
        record = entity;
        return row;
    }
    // Set before the search, so record can be non-null while the row is null. Callers must judge
    // success by the row.
    record = LivingMonsters::PlacementOf(entity);
    return PropertyRow::Find(kPlacementRows, kPlacementRowCount, key);
}

// Takes a value of kind 3 with at least one number and uses the first. The entity must stand on a
// placement, since its spawn speed is written in every case.
int WriteSpeed(ModHandle* handle, GameEntity* entity, const PropertyValue& value) {
    if (value.kind != 3 || value.count < 1) {
        return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                             "'speed' is one number, and was given %s",
                             value.kind == 3 ? "none" : "something else");
    }
    LivingMonsters::PlacementOf(entity)->spawnSpeed = value.floats[0];
    const MonsterSpecies::Row* species = MonsterSpecies::Of(entity);
    // Some species move by the entity's own speed and would not react to the spawn speed alone.
    // Writing 2.5 to such a monster sets both fields; for another species the entity's speed stays
    // as it was.
    if (species != nullptr && species->usesEntitySpeed) {
        entity->speed = value.floats[0];
    }
    return 1;
}

// The lookup for placements in a room, where there may be no entity: it searches the placement
// rows alone, so entity keys and "speed" give null.
const PropertyRow* PlacementRow(const char* key) {
    size_t length = 0;
    if (!Memory::IsCommittedText(key, 256, length)) return nullptr;
    return PropertyRow::Find(kPlacementRows, kPlacementRowCount, key);
}

}  // namespace

namespace MonsterOps {

int OXEL_CALL GetProperty(ModHandle* handle, int index, const char* key, PropertyValue* out) {
    return Operation::Run("a mod's call of GetProperty", handle, 0, LastError::Clear, [&] {
        GameEntity* entity = LivingMonsters::At(index);
        if (entity == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND,
                                 "there is no monster %d to read '%s' off", index, Shown(key));
        }
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetProperty was given nowhere to put '%s'", Shown(key));
        }
        if (IsSpeed(key)) {
            PropertyValue value{};
            value.kind = 3;
            value.count = 1;
            value.floats[0] = LivingMonsters::PlacementOf(entity)->spawnSpeed;
            // The mod's pointer is checked for the whole record before the copy, so a bad one
            // gives 0 instead of a fault in the game. This case sets no error text.
            if (!RangeCommitted(out, sizeof value, Access::kWritableMask)) return 0;
            std::memcpy(out, &value, sizeof value);
            return 1;
        }
        void* record = nullptr;
        const PropertyRow* row = RowFor(entity, key, record);
        if (row == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND,
                                 "a monster has no property called '%s'", Shown(key));
        }
        // RowFor has already matched the key, so the table handed over is that one row, with the
        // record its offset belongs to.
        return PropertyTable::Get(record, row, 1, key, out);
    });
}

int OXEL_CALL SetProperty(ModHandle* handle, int index, const char* key,
                          const PropertyValue* value) {
    return Operation::Run("a mod's call of SetProperty", handle, 0, LastError::Clear, [&] {
        GameEntity* entity = LivingMonsters::At(index);
        if (entity == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND,
                                 "there is no monster %d to write '%s' on", index, Shown(key));
        }
        PropertyValue given{};
        // The whole record must be readable, not just its kind, because all of it is copied next.
        // From there on the work uses the copy, so kind, count and numbers belong together even if
        // the mod's record changes.
        if (value == nullptr || !Memory::IsCommitted(value, sizeof given)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "SetProperty was given no value for '%s'", Shown(key));
        }
        std::memcpy(&given, value, sizeof given);
        if (IsSpeed(key)) return WriteSpeed(handle, entity, given);
        void* record = nullptr;
        const PropertyRow* row = RowFor(entity, key, record);
        if (row == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND,
                                 "a monster has no property called '%s'", Shown(key));
        }
        // An answer other than 1 from the row's write is reported as a bad argument, naming the
        // key. SetPlacedProperty hands the same answer back without a message.
        if (PropertyRow::Write(record, row, &given) == 1) return 1;
        return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "'%s' would not take that value",
                             row->key);
    });
}

int OXEL_CALL HasProperty(ModHandle* handle, int index, const char* key) {
    return Operation::Run("a mod's call of HasProperty", handle, 0, LastError::Clear, [&] {
        GameEntity* entity = LivingMonsters::At(index);
        if (entity == nullptr) return 0;
        void* record = nullptr;
        // The conditional covers the whole "or", so either half gives 1. The record is required by
        // RowFor but not used here.
        return IsSpeed(key) || RowFor(entity, key, record) != nullptr ? 1 : 0;
    });
}

int OXEL_CALL GetPropertyCount(ModHandle* handle) {
    return Operation::Run("a mod's call of GetPropertyCount", handle, 0, LastError::Clear,
                          [] { return kPropertyCount; });
}

const char* OXEL_CALL GetPropertyName(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of GetPropertyName", handle, "", LastError::Clear,
                          [&]() -> const char* {
                              if (index < 0 || index >= kPropertyCount) return "";
                              // Placement keys come first, then entity keys, then "speed": index 0
                              // is "spawn_speed", 20 is "tag", 21 is "facing", 47 is "blend" and
                              // 48 is "speed". A mod that stores indices depends on this order, so
                              // a row inserted in either table shifts the names after it.
                              if (index < static_cast<int>(kPlacementRowCount)) {
                                  return kPlacementRows[index].key;
                              }
                              const int entity = index - static_cast<int>(kPlacementRowCount);
                              if (entity < static_cast<int>(kEntityRowCount)) {
                                  return kEntityRows[entity].key;
                              }
                              return kSpeed;
                          });
}

int OXEL_CALL GetPlacedCount(ModHandle* handle, int room) {
    return Operation::Run("a mod's call of GetPlacedCount", handle, 0, LastError::Clear,
                          [&] { return static_cast<int>(LivingMonsters::PlacedCount(room)); });
}

int OXEL_CALL GetPlaced(ModHandle* handle, int room, int index, MonsterInfo* out) {
    return Operation::Run("a mod's call of GetPlaced", handle, 0, LastError::Clear, [&] {
        // The index counts the room's placements, not the living monsters that Get and GetProperty
        // count, so the two must not be mixed.
        const MonsterPlacement* placement = LivingMonsters::PlacedAt(room, index);
        if (placement == nullptr || out == nullptr) return 0;
        // The write's answer is reduced to 1 or 0, so a mod sees success or failure and no other
        // number.
        return ModRecord::Write(out, MonsterInfos::OfPlacement(placement, index)) != 0 ? 1 : 0;
    });
}

int OXEL_CALL GetPlacedProperty(ModHandle* handle, int room, int index, const char* key,
                                PropertyValue* out) {
    return Operation::Run("a mod's call of GetPlacedProperty", handle, 0, LastError::Clear, [&] {
        MonsterPlacement* placement = LivingMonsters::PlacedAt(room, index);
        const PropertyRow* row = PlacementRow(key);
        // A missing placement and an unknown key give the same 0 with no message, unlike
        // GetProperty, which sets an error for each.
        if (placement == nullptr || row == nullptr) return 0;
        return PropertyTable::Get(placement, row, 1, key, out);
    });
}

int OXEL_CALL SetPlacedProperty(ModHandle* handle, int room, int index, const char* key,
                                const PropertyValue* value) {
    return Operation::Run("a mod's call of SetPlacedProperty", handle, 0, LastError::Clear, [&] {
        MonsterPlacement* placement = LivingMonsters::PlacedAt(room, index);
        const PropertyRow* row = PlacementRow(key);
        PropertyValue given{};
        // All checks stand before the copy and the write, so a refused call leaves the placement
        // untouched.
        if (placement == nullptr || row == nullptr || value == nullptr ||
            !Memory::IsCommitted(value, sizeof given)) {
            return 0;
        }
        std::memcpy(&given, value, sizeof given);
        return PropertyRow::Write(placement, row, &given);
    });
}

}  // namespace MonsterOps
