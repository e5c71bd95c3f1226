// GetProperty, SetProperty, HasProperty, CountProperties and PropertyName: the seven model
// properties through the property engine. Writing one goes through the edit snapshot, so the mod's
// unload puts the old value back.
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/mods/PropertyRow.h"
#include "graphics/mmd/ModelOperations.h"
#include "graphics/mmd/ModelRegistry.h"

namespace {

// Lets mods read and write a game model's fields by key. A call that takes a model first resolves
// its id with ModelRegistry::Find and its key with RowOf, so PropertyTable is reached only with a
// live record and a known key. The rows drive everything else here: lookup, count, names and
// whether a write is allowed. Only centre and extents end in true, and EditSnapshot has a field
// for each, so a further writable row would need its old value saved there too.
constexpr PropertyRow kRows[] = {
    {"name", 4, PropertyRow::kText, 0, 0, 0, false},
    {"kind", 260, PropertyRow::kInt32, 0, 0, 0, false},
    {"verts", 272, PropertyRow::kInt32, 0, 0, 0, false},
    {"prims", 276, PropertyRow::kInt32, 0, 0, 0, false},
    {"refs", 292, PropertyRow::kInt32, 0, 0, 0, false},
    {"centre", 280, PropertyRow::kFloats, 3, 0, 0, true},
    {"extents", 296, PropertyRow::kFloats, 3, 0, 0, true},
};
// Taken from the array, so an added row reaches the lookup, CountProperties and PropertyName
// without another change.
constexpr size_t kRowCount = sizeof kRows / sizeof kRows[0];

// Null stands for both unreadable text and an unknown key. The text check comes first because Find
// has to read the mod's pointer to compare it.
const PropertyRow* RowOf(const char* key) {
    size_t length = 0;
    if (!Memory::IsCommittedText(key, PropertyRow::kTextReadBytes, length)) return nullptr;
    return PropertyRow::Find(kRows, kRowCount, key);
}

int OXEL_CALL GetProperty(ModHandle* handle, uint32_t id, const char* key, PropertyValue* out) {
    return Operation::Run("a mod's call of GetProperty", handle, 0, LastError::Clear, [&] {
        const ModelRecord* record = ModelRegistry::Find(id);
        if (record == nullptr || RowOf(key) == nullptr) return 0;
        return PropertyTable::Get(record->model, kRows, kRowCount, key, out);
    });
}

int OXEL_CALL SetProperty(ModHandle* handle, uint32_t id, const char* key,
                          const PropertyValue* value) {
    return Operation::Run("a mod's call of SetProperty", handle, 0, LastError::Clear, [&] {
        ModelRecord* record = ModelRegistry::Find(id);
        const PropertyRow* row = RowOf(key);
        // BeginEdit stands last because it changes the record: an unknown id or key, a read-only
        // row such as "refs" or an unreadable value ends the chain before a snapshot is taken.
        if (record == nullptr || row == nullptr || !row->writable ||
            !Memory::IsCommitted(value, sizeof *value) ||
            !ModelRecord::BeginEdit(*record, handle, EditOf::Properties)) {
            return 0;
        }
        return PropertyTable::Set(record->model, kRows, kRowCount, key, value);
    });
}

// Needs no model, since the rows are the same for all of them. Read-only rows answer 1 too, so a 1
// does not mean that SetProperty will accept the key.
int OXEL_CALL HasProperty(ModHandle* handle, const char* key) {
    return Operation::Run("a mod's call of HasProperty", handle, 0, LastError::Clear,
                          [&] { return RowOf(key) != nullptr ? 1 : 0; });
}

int OXEL_CALL CountProperties(ModHandle* handle) {
    return Operation::Run("a mod's call of CountProperties", handle, 0, LastError::Clear,
                          [] { return static_cast<int>(kRowCount); });
}

const char* OXEL_CALL PropertyName(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of PropertyName", handle, "", LastError::Clear,
                          [&]() -> const char* {
                              // With seven rows, 0 to 6 give a key, while -1 and 7 give "". The
                              // text has static storage, so the mod never frees it.
                              return index >= 0 && static_cast<size_t>(index) < kRowCount
                                         ? kRows[index].key
                                         : "";
                          });
}

}  // namespace

namespace ModelOperations {

void FillPropertySlots(MmdInterface& table) {
    table.GetProperty = &GetProperty;
    table.SetProperty = &SetProperty;
    table.HasProperty = &HasProperty;
    table.CountProperties = &CountProperties;
    table.PropertyName = &PropertyName;
}

}  // namespace ModelOperations
