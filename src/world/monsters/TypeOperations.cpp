// The type operations: reads of any type, definitions, and changes backed up at the first
// change of each type and type box.
#include <algorithm>
#include <cstring>

#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/mods/PropertyRow.h"
#include "graphics/shared/GraphicsGame.h"
#include "world/monsters/MonsterGame.h"
#include "world/monsters/MonsterOperations.h"
#include "world/monsters/MonsterTypes.h"

namespace {

// Answers mods' calls that read, define and change the game's monster types. Each call runs its
// body through Operation::Run, finds the type by name or index, and works on the game's own
// record. Properties go through one table that maps a key to a byte offset and value type, while
// the boxes are copied directly. The setters check their input, then back up, then write, and that
// order has to hold for the backup to contain the old values. The calls returning int answer 0 on
// failure, and the helpers that look up a type, key or box also set the error text.
constexpr size_t kRowCount = 13;

// The defaults describe a single writable value that needs no resolver, so plain float rows can
// stop after the type. The literal 0 fills the member between count and resolver.
constexpr PropertyRow R(const char* key, uint32_t offset, uint32_t type, uint32_t count = 1,
                        uint32_t resolver = 0, bool writable = true) {
    return PropertyRow{key, offset, type, count, 0, resolver, writable};
}

// Offsets are bytes into GameMonsterType and must follow its layout: part_color starts at 92 and
// its four floats take 16 bytes, ending at 108 where part_color_hard begins. The order of the rows
// is visible to mods through GetTypePropertyName. A new row needs kRowCount raised too, or the
// array will not compile.
constexpr PropertyRow kRows[kRowCount] = {
    R("name", 0, PropertyRow::kText, 0, 0, false),
    R("tex_easy", 64, PropertyRow::kGameObject, 1, GraphicsGame::kTextureByName),
    R("tex_hard", 68, PropertyRow::kGameObject, 1, GraphicsGame::kTextureByName),
    R("model", 72, PropertyRow::kGameObject, 1, WorldAddresses::kModelByName),
    R("animation", 76, PropertyRow::kGameObject, 1, MonsterAddresses::kAnimByName),
    R("speed_up", 80, PropertyRow::kFloat),
    R("speed", 84, PropertyRow::kFloat),
    R("vert_speed", 88, PropertyRow::kFloat),
    R("part_color", 92, PropertyRow::kFloats, 4),
    R("part_color_hard", 108, PropertyRow::kFloats, 4),
    R("jump", 208, PropertyRow::kFloat),
    R("jump_factor", 212, PropertyRow::kFloat),
    R("fall", 216, PropertyRow::kFloat),
};

// The model record has to start with this word before the bytes behind it are taken for a name.
constexpr uint32_t kModelTag = 0x2222;

// The result points into the model record itself and is no copy, so it is good only as long as
// that record is. A missing, unreadable or differently tagged model gives an empty text, never
// null.
const char* ModelNameOf(const GameMonsterType* type) {
    const auto* model = reinterpret_cast<const uint8_t*>(type->model);
    // Eight bytes cover the tag and the first four bytes of the name; the rest of the name is not
    // checked here.
    if (model == nullptr || !Memory::IsCommitted(model, 8)) return "";
    uint32_t tag = 0;
    std::memcpy(&tag, model, sizeof tag);
    return tag == kModelTag ? reinterpret_cast<const char*>(model + 4) : "";
}

// The answer is built in a local record and handed over in one write. The colours are copied by
// value, but type and modelName still point at the game's data, so later changes to the type show
// through the former.
int CopyInfo(const GameMonsterType* type, MonsterTypeInfo* out) {
    if (type == nullptr || out == nullptr) return 0;
    MonsterTypeInfo info{};
    info.size = sizeof info;
    info.type = type;
    info.speed = type->speed;
    info.speedUp = type->speedUp;
    info.vertSpeed = type->vertSpeed;
    std::copy_n(type->partColor, 4, info.partColor);
    std::copy_n(type->partColorHard, 4, info.partColorHard);
    info.modelName = ModelNameOf(type);
    return ModRecord::Write(out, info) != 0 ? 1 : 0;
}

const PropertyRow* RowOf(const char* key) {
    size_t length = 0;
    // The key comes from a mod, so it is checked as readable text within the 256 limit before it
    // is compared with the table.
    if (!Memory::IsCommittedText(key, 256, length)) return nullptr;
    return PropertyRow::Find(kRows, kRowCount, key);
}

// Used for error messages: a pointer that cannot be read is shown as an empty text, so reporting a
// bad argument does not itself read bad memory.
const char* Shown(const char* text) {
    size_t length = 0;
    return Memory::IsCommittedText(text, 256, length) ? text : "";
}

// The type of that name with the table's error when there is none: its index, or -1.
int32_t NamedType(ModHandle* handle, const char* name) {
    const int32_t index = MonsterTypes::IndexOf(name);
    if (index < 0) {
        ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "the game knows no monster called '%s'",
                      Shown(name));
    }
    return index;
}

// A null result means the error has already been set, so callers just return 0.
const PropertyRow* KeyedRow(ModHandle* handle, const char* key) {
    const PropertyRow* row = RowOf(key);
    if (row == nullptr) {
        ModError::Set(handle, OXEL_ERROR_NOT_FOUND,
                      "a monster definition has no property called '%s'", Shown(key));
    }
    return row;
}

// The number is used directly as an index into the type's boxes, so callers must test it before
// touching them.
bool BoxIndexOk(ModHandle* handle, int box) {
    if (box >= 0 && box <= 2) return true;
    ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%d is not one of the three boxes", box);
    return false;
}

}  // namespace

namespace MonsterOps {

int OXEL_CALL GetTypeCount(ModHandle* handle) {
    return Operation::Run("a mod's call of GetTypeCount", handle, 0, LastError::Clear,
                          [] { return static_cast<int>(MonsterTypes::Count()); });
}

int OXEL_CALL GetType(ModHandle* handle, int index, MonsterTypeInfo* out) {
    return Operation::Run("a mod's call of GetType", handle, 0, LastError::Clear,
                          [&] { return CopyInfo(MonsterTypes::At(index), out); });
}

int OXEL_CALL FindType(ModHandle* handle, const char* name, MonsterTypeInfo* out) {
    return Operation::Run("a mod's call of FindType", handle, 0, LastError::Clear, [&] {
        // An unknown name is an ordinary answer here, so no error text is set as NamedType would
        // do.
        return CopyInfo(MonsterTypes::At(MonsterTypes::IndexOf(name)), out);
    });
}

int OXEL_CALL DefineType(ModHandle* handle, const MonsterDefinition* definition) {
    return Operation::Run("a mod's call of DefineType", handle, 0, LastError::Clear, [&] {
        return MonsterTypes::DefineFromMod(handle, definition) ? 1 : 0;
    });
}

int OXEL_CALL GetTypeProperty(ModHandle* handle, const char* type, const char* key,
                              PropertyValue* out) {
    return Operation::Run("a mod's call of GetTypeProperty", handle, 0, LastError::Clear, [&] {
        // The type is looked up before the key, so when both are wrong the mod is told about the
        // type.
        const int32_t index = NamedType(handle, type);
        if (index < 0) return 0;
        const PropertyRow* row = KeyedRow(handle, key);
        if (row == nullptr) return 0;
        return PropertyTable::Get(MonsterTypes::At(index), row, 1, key, out);
    });
}

int OXEL_CALL SetTypeProperty(ModHandle* handle, const char* type, const char* key,
                              const PropertyValue* value) {
    return Operation::Run("a mod's call of SetTypeProperty", handle, 0, LastError::Clear, [&] {
        const int32_t index = NamedType(handle, type);
        if (index < 0) return 0;
        const PropertyRow* row = KeyedRow(handle, key);
        if (row == nullptr) return 0;
        PropertyValue given{};
        if (value == nullptr || !Memory::IsCommitted(value, sizeof given)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "SetTypeProperty was given no value for '%s'", row->key);
        }
        // From here on the local copy is used, so the checks, the write and the error message all
        // see the same value whatever happens to the mod's record.
        std::memcpy(&given, value, sizeof given);
        GameMonsterType* record = MonsterTypes::At(index);
        // A type this mod defined itself is its own to change, so it gets neither a backup nor a
        // resource note. The question is asked by the record's name, not by its index.
        const bool own = MonsterTypes::OwnsDefined(handle, record->name);
        // Must come before the write, or the backup would hold the changed value. It is made even
        // if the write is then refused.
        if (!own) MonsterTypes::BackUpType(handle, index);
        if (PropertyRow::Write(record, row, &given) == 1) {
            // Noted only after a successful write, and only for rows that hold a game object such
            // as a texture or model; a float like speed needs no note.
            if (!own && row->type == PropertyRow::kGameObject) {
                MonsterTypes::NoteResourceWrite(index, row->offset);
            }
            return 1;
        }
        // A name given for a resource gets its own error, as the cause is then the resource and
        // not the form of the value. The text is checked again because it is still the mod's
        // pointer; only the record around it was copied.
        if (row->type == PropertyRow::kGameObject && given.kind == 4) {
            size_t length = 0;
            const char* text =
                given.text != nullptr && Memory::IsCommittedText(given.text, 256, length)
                    ? given.text
                    : "";
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "the game will not load '%s' for '%s'",
                                 text, row->key);
        }
        return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "'%s' would not take that value",
                             row->key);
    });
}

int OXEL_CALL HasTypeProperty(ModHandle* handle, const char* type, const char* key) {
    return Operation::Run("a mod's call of HasTypeProperty", handle, 0, LastError::Clear, [&] {
        // RowOf is used and not KeyedRow, because a missing key is a valid answer to this question
        // and should set no error.
        return MonsterTypes::IndexOf(type) >= 0 && RowOf(key) != nullptr ? 1 : 0;
    });
}

int OXEL_CALL GetTypePropertyCount(ModHandle* handle) {
    return Operation::Run("a mod's call of GetTypePropertyCount", handle, 0, LastError::Clear,
                          [] { return static_cast<int>(kRowCount); });
}

const char* OXEL_CALL GetTypePropertyName(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of GetTypePropertyName", handle, "", LastError::Clear,
                          [&]() -> const char* {
                              // Valid indexes are 0 to 12, so 12 gives \"fall\" and 13 gives an
                              // empty text. A loop up to GetTypePropertyCount covers them all.
                              if (index < 0 || index >= static_cast<int>(kRowCount)) return "";
                              return kRows[index].key;
                          });
}

int OXEL_CALL GetTypeBox(ModHandle* handle, const char* type, int box, MonsterBox* out) {
    return Operation::Run("a mod's call of GetTypeBox", handle, 0, LastError::Clear, [&] {
        const int32_t index = NamedType(handle, type);
        // The box test runs only when the type was found, so at most one error is set.
        if (index < 0 || !BoxIndexOk(handle, box)) return 0;
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetTypeBox was given nowhere to put the box");
        }
        MonsterBox answer{};
        answer.size = sizeof answer;
        // The six values are copied out, so the mod can change its record without touching the
        // type.
        std::copy_n(MonsterTypes::At(index)->boxes[box].values, 6, answer.values);
        return ModRecord::Write(out, answer) != 0 ? 1 : 0;
    });
}

int OXEL_CALL SetTypeBox(ModHandle* handle, const char* type, int box, const MonsterBox* record) {
    return Operation::Run("a mod's call of SetTypeBox", handle, 0, LastError::Clear, [&] {
        const int32_t index = NamedType(handle, type);
        if (index < 0 || !BoxIndexOk(handle, box)) return 0;
        MonsterBox given{};
        // Read before the backup, so a bad record leaves both the type and its backup untouched.
        if (!ModRecord::Read(record, sizeof given, given)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "SetTypeBox was given no box to write");
        }
        // Saves the box while it still holds the old values; the copy below overwrites all six.
        MonsterTypes::BackUpBox(handle, index, box);
        std::copy_n(given.values, 6, MonsterTypes::At(index)->boxes[box].values);
        return 1;
    });
}

}  // namespace MonsterOps
