// The type and point operations: reads of any type, changes to a mod's own types only.
#include <algorithm>
#include <cstring>

#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "graphics/mmd/ModelRegistry.h"
#include "graphics/shared/GraphicsGame.h"
#include "graphics/textures/TextureSnapshot.h"
#include "world/access/BonusTable.h"
#include "world/bonuses/BonusGame.h"
#include "world/bonuses/BonusOperations.h"
#include "world/bonuses/BonusPoints.h"
#include "world/bonuses/BonusTypes.h"
#include "world/shared/ModRecord.h"

namespace {

// Must equal the offset of the "texture" row in BonusTypes.cpp. If the two drift apart,
// SetTypeProperty still stores the texture but no longer refreshes the entities showing it.
constexpr uint32_t kTextureRow = 0x80;

// The type must not be null, which CopyInfo sees to.
BonusTypeInfo InfoOf(const BonusType* type) {
    BonusTypeInfo info{};
    info.size = sizeof info;
    info.type = type;
    // Points into the table's record and is no copy. Once the owner of a defined type unloads, the
    // record is zeroed and may be reused, so a mod should copy the text if it wants to keep it.
    info.resId = type->resId;
    info.ptsTake = type->ptsTake;
    info.ptsOut = type->ptsOut;
    info.time = type->time;
    info.burnTime = type->burnTime;
    // The test against zero turns a masked bit into 0 or 1, whatever the bit's position in the
    // word.
    info.isTotem = (type->flags & kTypeTotem) != 0;
    info.isTorch = (type->flags & kTypeTorch) != 0;
    info.makesTrain = (type->flags & kTypeTrain) != 0;
    info.trainIdx = type->trainIdx;
    std::copy_n(type->glowColor, 4, info.glowColor);
    std::copy_n(type->lightColor, 3, info.lightColor);
    info.lightRadius = type->lightRadius;
    info.bonusLightRadius = type->bonusLightRadius;
    // A type without a model reports id 0, and the registry is asked only about a real one.
    info.model = type->model != nullptr
                     ? ModelRegistry::IdOf(static_cast<GameModel*>(type->model), nullptr)
                     : 0;
    info.texture = TextureSnapshot::Resolve(type->texture);
    info.icon = TextureSnapshot::Resolve(type->icon);
    return info;
}

int CopyInfo(const BonusType* type, BonusTypeInfo* out) {
    if (type == nullptr) return 0;
    return ModRecord::Write(out, InfoOf(type)) != 0 ? 1 : 0;
}

// The texture or icon of a mod's own type, by the texture's name.
int SetLook(ModHandle* handle, const char* typeId, const char* name, bool icon) {
    if (name == nullptr) return 0;
    // Looked up by owner and id together, so the game's own types and those of other mods give
    // null and stay as they are.
    BonusType* type = BonusTypes::DefinedBy(handle, typeId);
    if (type == nullptr) return 0;
    void* texture = BonusGame::Lookup(GraphicsGame::kTextureByName, name);
    // The name is resolved before anything is written, so an unknown texture leaves the type with
    // its old look.
    if (texture == nullptr) return 0;
    // The refresh below hands entities only the texture, so a new icon is finished once it is
    // stored in the type.
    if (icon) {
        type->icon = texture;
        return 1;
    }
    type->texture = texture;
    // Must come after the assignment, because the refresh reads the texture back from the type.
    BonusTypes::RefreshTypeTexture(type);
    return 1;
}

}  // namespace

namespace BonusOps {

// Counts table records, including those zeroed when their mod unloaded, since the table never
// shrinks. An index below the count may therefore describe an empty type.
int OXEL_CALL GetTypeCount(ModHandle* handle) {
    return Operation::Run("a mod's call of GetTypeCount", handle, 0, LastError::Clear,
                          [] { return static_cast<int>(BonusTable::Count()); });
}

int OXEL_CALL GetType(ModHandle* handle, int index, BonusTypeInfo* out) {
    return Operation::Run("a mod's call of GetType", handle, 0, LastError::Clear,
                          [&] { return CopyInfo(BonusTypes::At(index), out); });
}

// The only operation here that also accepts a type's name. The others that take a typeId match the
// res_id alone, so a mod should go on with the resId it gets from this one.
int OXEL_CALL FindType(ModHandle* handle, const char* text, BonusTypeInfo* out) {
    return Operation::Run("a mod's call of FindType", handle, 0, LastError::Clear,
                          [&] { return CopyInfo(BonusTypes::Find(text), out); });
}

int OXEL_CALL DefineType(ModHandle* handle, const BonusTypeDefinition* definition) {
    return Operation::Run("a mod's call of DefineType", handle, 0, LastError::Clear, [&] {
        BonusTypeDefinition copy{};
        // This copies the record but not the texts it points at. Define takes those over itself
        // before it checks or queues anything.
        if (!CopyIn(definition, copy)) return 0;
        return BonusTypes::Define(handle, copy);
    });
}

int OXEL_CALL AddPoints(ModHandle* handle, int points, float* position) {
    return Operation::Run("a mod's call of AddPoints", handle, 0, LastError::Clear,
                          [&] { return BonusPoints::Add(points, position); });
}

int OXEL_CALL AddChainPoints(ModHandle* handle, int points, float* position) {
    return Operation::Run("a mod's call of AddChainPoints", handle, 0, LastError::Clear,
                          [&] { return BonusPoints::AddChained(points, position); });
}

// Shares SetLook with SetTypeIcon. The last argument picks the field, and only the texture reaches
// entities already standing in the room.
int OXEL_CALL SetTypeTexture(ModHandle* handle, const char* typeId, const char* texture) {
    return Operation::Run("a mod's call of SetTypeTexture", handle, 0, LastError::Clear,
                          [&] { return SetLook(handle, typeId, texture, false); });
}

int OXEL_CALL SetTypeIcon(ModHandle* handle, const char* typeId, const char* texture) {
    return Operation::Run("a mod's call of SetTypeIcon", handle, 0, LastError::Clear,
                          [&] { return SetLook(handle, typeId, texture, true); });
}

int OXEL_CALL GetTypeProperty(ModHandle* handle, const char* typeId, const char* key,
                              PropertyValue* out) {
    return Operation::Run("a mod's call of GetTypeProperty", handle, 0, LastError::Clear, [&] {
        // Reading works for any type in the table, so the lookup is by id alone, while
        // SetTypeProperty goes through DefinedBy.
        const BonusType* type = BonusTypes::At(BonusTable::IndexOfId(typeId));
        if (type == nullptr) return 0;
        return PropertyTable::Get(type, BonusTypes::Rows(), BonusTypes::kRowCount, key, out);
    });
}

int OXEL_CALL SetTypeProperty(ModHandle* handle, const char* typeId, const char* key,
                              const PropertyValue* value) {
    return Operation::Run("a mod's call of SetTypeProperty", handle, 0, LastError::Clear, [&] {
        BonusType* type = BonusTypes::DefinedBy(handle, typeId);
        if (type == nullptr || value == nullptr) return 0;
        if (PropertyTable::Set(type, BonusTypes::Rows(), BonusTypes::kRowCount, key, value) == 0) {
            return 0;
        }
        // Set has succeeded, so the key is known to be good, and this second search only tells
        // which row it was.
        const PropertyRow* row = PropertyRow::Find(BonusTypes::Rows(), BonusTypes::kRowCount, key);
        // Entities hold their own pointer to the texture, so only this row needs the refresh:
        // "texture" lies at 0x80 and triggers it, "icon" at 0x8C does not.
        if (row != nullptr && row->offset == kTextureRow && row->type == PropertyRow::kGameObject) {
            BonusTypes::RefreshTypeTexture(type);
        }
        return 1;
    });
}

int OXEL_CALL HasTypeProperty(ModHandle* handle, const char* typeId, const char* key) {
    return Operation::Run("a mod's call of HasTypeProperty", handle, 0, LastError::Clear, [&] {
        size_t length = 0;
        // All types share one row table, so the type only has to exist and the answer depends on
        // the key. The key must be readable text within 256 bytes before Find compares it.
        if (BonusTable::IndexOfId(typeId) < 0 || !Memory::IsCommittedText(key, 256, length)) {
            return 0;
        }
        return PropertyRow::Find(BonusTypes::Rows(), BonusTypes::kRowCount, key) != nullptr ? 1
                                                                                            : 0;
    });
}

int OXEL_CALL GetTypePropertyCount(ModHandle* handle) {
    return Operation::Run("a mod's call of GetTypePropertyCount", handle, 0, LastError::Clear,
                          [] { return static_cast<int>(BonusTypes::kRowCount); });
}

const char* OXEL_CALL GetTypePropertyName(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of GetTypePropertyName", handle, "", LastError::Clear,
                          [&]() -> const char* {
                              // With 25 rows the valid indices are 0, which gives "name", to 24,
                              // which gives "timer_is_mine". Anything else gives an empty text, so
                              // a caller can print the result unchecked.
                              if (index < 0 || index >= static_cast<int>(BonusTypes::kRowCount)) {
                                  return "";
                              }
                              return BonusTypes::Rows()[index].key;
                          });
}

}  // namespace BonusOps
