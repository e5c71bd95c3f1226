// Bonus types: the table read in place, definitions queued until the game has its table and
// no level is up, types added through the game's grow routine and zeroed at their owner's
// unload. The defined-type list names types by id, so a type is "still there" only while the
// table holds a type of that id.
#include "world/bonuses/BonusTypes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/crash/Guard.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "graphics/shared/GraphicsGame.h"
#include "world/access/BonusTable.h"
#include "world/access/World.h"
#include "world/bonuses/BonusGame.h"
#include "world/bonuses/BonusHooks.h"
#include "world/bonuses/BonusPlacements.h"
#include "world/bonuses/BonusText.h"

namespace {

// A definition with its eight texts owned, so a queued one outlives the mod's call.
struct Definition {
    ModHandle* owner = nullptr;
    // The text pointers in this copy still lead into the mod's memory and may be dead once a
    // queued definition runs. After Own has filled the strings below, only the mask and the
    // numbers in it are read.
    BonusTypeDefinition given{};
    std::string id, base, name, model, texture, icon, takeSound, useSound;
};

// Holds the id rather than an index or address. Each use looks the id up again, so an entry whose
// record is gone yields a negative index and then null from At.
struct Defined {
    std::string id;
    ModHandle* owner;
};

// Filled by Define while the table has no types yet, and emptied by RunPending.
std::vector<Definition> pending;
std::vector<Defined> defined;
// Indices of records DropMod has zeroed. ChooseSlot takes them from the back, so the last one
// freed is the first one reused.
std::vector<int32_t> freeIndices;

constexpr PropertyRow R(const char* key, uint32_t offset, uint32_t type, uint32_t count = 1,
                        uint32_t mask = 0, uint32_t resolver = 0, bool writable = true) {
    return PropertyRow{key, offset, type, count, mask, resolver, writable};
}

// Offsets count from the start of BonusType and must follow its layout: name fills 64 bytes from
// 0x00, so res_id starts at 0x40 and texture at 0x80. The flags row covers the whole word at 0xDC,
// and the four kBits rows after it each show one masked bit of that same word. A row added here
// needs kRowCount raised with it.
constexpr PropertyRow kRows[BonusTypes::kRowCount] = {
    R("name", 0x00, PropertyRow::kText, 64, 0, 0, false),
    R("res_id", 0x40, PropertyRow::kText, 64, 0, 0, false),
    R("texture", 0x80, PropertyRow::kGameObject, 1, 0, GraphicsGame::kTextureByName),
    R("model", 0x88, PropertyRow::kGameObject, 1, 0, WorldAddresses::kModelByName),
    R("icon", 0x8C, PropertyRow::kGameObject, 1, 0, GraphicsGame::kTextureByName),
    R("sound_take", 0xD4, PropertyRow::kGameObject, 1, 0, WorldAddresses::kSoundByName),
    R("sound_use", 0xD8, PropertyRow::kGameObject, 1, 0, WorldAddresses::kSoundByName),
    R("glow_color", 0x90, PropertyRow::kFloats, 4),
    R("glow_color2", 0xA0, PropertyRow::kFloats, 4),
    R("light_color", 0xFC, PropertyRow::kFloats, 3),
    R("light_radius", 0x10C, PropertyRow::kFloat),
    R("bonus_light_radius", 0x110, PropertyRow::kFloat),
    R("pts_take", 0xB0, PropertyRow::kInt32),
    R("pts_out", 0xB4, PropertyRow::kInt32),
    R("time", 0xF8, PropertyRow::kFloat),
    R("burn_time", 0x114, PropertyRow::kFloat),
    R("train_idx", 0xF4, PropertyRow::kInt32),
    R("rocking_amp", 0xE0, PropertyRow::kFloat),
    R("rocking_speed", 0xE4, PropertyRow::kFloat),
    R("rocking_axis", 0xE8, PropertyRow::kFloats, 3),
    R("flags", 0xDC, PropertyRow::kInt32),
    R("is_totem", 0xDC, PropertyRow::kBits, 1, kTypeTotem),
    R("is_torch", 0xDC, PropertyRow::kBits, 1, kTypeTorch),
    R("makes_train", 0xDC, PropertyRow::kBits, 1, kTypeTrain),
    R("timer_is_mine", 0xDC, PropertyRow::kBits, 1, kTypeTimerMine),
};

// Returns false so that a caller can log and refuse in one statement. The format must hold exactly
// one %s, for the id.
bool Fails(const char* format, const char* id) {
    Log::Write(LogLevel::Error, format, id);
    return false;
}

// Resolves one given name into its resource word; false (logged) for a name the game lacks.
bool Resolve(const Definition& d, const std::string& name, uint32_t resolver, const char* what,
             void*& word) {
    // An empty name leaves the word alone, so a type with a base keeps the base's resource and one
    // without keeps null.
    if (name.empty()) return true;
    void* found = BonusGame::Lookup(resolver, name.c_str());
    if (found == nullptr) {
        Log::Write(LogLevel::Error, "Bonus '%s' asks for a %s the game has no '%s' for",
                   d.id.c_str(), what, name.c_str());
        return false;
    }
    word = found;
    return true;
}

// Copies only the groups whose bit is set in the mask, so a zero can be given on purpose: with
// OXEL_BONUS_PTS_TAKE set and ptsTake 0 the type gives 0, and without the bit it keeps the base's
// points.
void ApplyMasked(const BonusTypeDefinition& g, BonusType& type) {
    if (g.given & OXEL_BONUS_PTS_TAKE) type.ptsTake = g.ptsTake;
    if (g.given & OXEL_BONUS_PTS_OUT) type.ptsOut = g.ptsOut;
    if (g.given & OXEL_BONUS_TIME) type.time = g.time;
    if (g.given & OXEL_BONUS_GLOW) std::copy_n(g.glowColor, 4, type.glowColor);
    if (g.given & OXEL_BONUS_GLOW2) std::copy_n(g.glowColor2, 4, type.glowColor2);
    if (g.given & OXEL_BONUS_ROCKING) {
        type.rockingAmp = g.rockingAmp;
        type.rockingSpeed = g.rockingSpeed;
        std::copy_n(g.rockingAxis, 3, type.rockingAxis);
    }
    if (g.given & OXEL_BONUS_LIGHT) {
        std::copy_n(g.lightColor, 3, type.lightColor);
        type.lightRadius = g.lightRadius;
    }
    if (g.given & OXEL_BONUS_TRAIN) {
        type.trainIdx = g.trainIdx;
        // makesTrain 0 clears a train bit inherited from the base. Without the group's bit in the
        // mask the inherited one stays.
        type.flags = g.makesTrain != 0 ? type.flags | kTypeTrain : type.flags & ~kTypeTrain;
    }
    if (g.given & OXEL_BONUS_TIMER_MODE) {
        // Both bits go first, so nothing of the base's mode survives. With both inherited, mode 1
        // leaves only kTypeTotem, mode 2 sets both again, and any other value leaves neither.
        type.flags &= ~(kTypeTotem | kTypeTimerMine);
        if (g.timerMode == 1) type.flags |= kTypeTotem;
        if (g.timerMode == 2) type.flags |= kTypeTotem | kTypeTimerMine;
    }
}

// A slot for the new type: a freed index still inside the table, else a grown record.
BonusType* ChooseSlot() {
    if (!freeIndices.empty()) {
        // The index leaves the list whether or not At accepts it, and only one is tried per call
        // before the table is grown.
        const int32_t index = freeIndices.back();
        freeIndices.pop_back();
        if (BonusType* reused = BonusTypes::At(index)) return reused;
    }
    return BonusGame::GrowTable();
}

// Builds the whole record in a local and writes it to the table only after the last check, so a
// refused definition leaves no half-made type. ChooseSlot comes late for the same reason: it uses
// up a freed index or grows the table.
bool DefineBonusType(const Definition& d) {
    const char* id = d.id.c_str();
    // The detour must stand before the first defined type shares a texture, model or sound with
    // the game, since it is what clears those words before the game frees them.
    if (!BonusHooks::PlaceFreeResources()) return false;
    // Defined entries find their record by id alone, so two types with one id could not be told
    // apart.
    if (BonusTable::IndexOfId(id) >= 0) return Fails("A bonus of id '%s' is already known", id);
    BonusType type{};
    if (!d.base.empty()) {
        const int32_t base = BonusTable::IndexOfId(d.base.c_str());
        if (base < 0) {
            Log::Write(LogLevel::Error,
                       "Bonus '%s' is based on '%s', which is not one of the %d types the game "
                       "knows",
                       id, d.base.c_str(), BonusTable::Count());
            return false;
        }
        // Takes over everything, resources and flags included. The steps below then replace the
        // name, the id and whatever the definition gives.
        std::memcpy(&type, BonusTypes::At(base), sizeof type);
    } else {
        if (d.model.empty() && d.texture.empty()) {
            return Fails("Bonus '%s' is based on nothing, so it needs a model or a texture of its "
                         "own or it is drawn as nothing",
                         id);
        }
        const BonusType* first = BonusTypes::At(0);
        if (first == nullptr) return Fails("Bonus '%s' has no type to take a touch box from", id);
        // Nothing else in this function fills the touch box, so without the copy from type 0 it
        // would stay all zero.
        std::memcpy(type.touchBox, first->touchBox, sizeof type.touchBox);
    }
    // Falling back to the id keeps a based type from carrying the base's name, which the copy
    // above brought along.
    BonusText::Copy(type.name, sizeof type.name, d.name.empty() ? d.id : d.name);
    BonusText::Copy(type.resId, sizeof type.resId, d.id);
    if (!Resolve(d, d.model, WorldAddresses::kModelByName, "model", type.model) ||
        !Resolve(d, d.texture, GraphicsGame::kTextureByName, "texture", type.texture) ||
        !Resolve(d, d.icon, GraphicsGame::kTextureByName, "icon", type.icon) ||
        !Resolve(d, d.takeSound, WorldAddresses::kSoundByName, "sound", type.soundTake) ||
        !Resolve(d, d.useSound, WorldAddresses::kSoundByName, "sound", type.soundUse)) {
        return false;
    }
    // Must follow the copy of the base, or the base's numbers would overwrite the given ones.
    ApplyMasked(d.given, type);
    BonusType* slot = ChooseSlot();
    if (slot == nullptr) return Fails("The bonus table would not grow for '%s'", id);
    std::memcpy(slot, &type, sizeof type);
    defined.push_back(Defined{d.id, d.owner});
    return true;
}

// From here on an empty string means "not given": Define refuses an empty id, DefineBonusType
// starts from a zeroed record for an empty base, and Resolve skips an empty resource name.
Definition Own(ModHandle* owner, const BonusTypeDefinition& given) {
    Definition d;
    d.owner = owner;
    d.given = given;
    d.id = BonusText::FromMod(given.id);
    d.base = BonusText::FromMod(given.base);
    d.name = BonusText::FromMod(given.name);
    d.model = BonusText::FromMod(given.model);
    d.texture = BonusText::FromMod(given.texture);
    d.icon = BonusText::FromMod(given.icon);
    d.takeSound = BonusText::FromMod(given.takeSound);
    d.useSound = BonusText::FromMod(given.useSound);
    return d;
}

}  // namespace

namespace BonusTypes {

BonusType* At(int32_t index) { return reinterpret_cast<BonusType*>(BonusTable::TypeAt(index)); }

BonusType* Find(const char* text) {
    // Names are searched through the whole table before ids are tried, so a type named by the text
    // wins over an earlier one that has it as its res_id.
    const int32_t byName = BonusTable::IndexOfText(BonusTable::kNameOffset, text);
    return At(byName >= 0 ? byName : BonusTable::IndexOfId(text));
}

BonusType* DefinedBy(const ModHandle* owner, const char* id) {
    size_t length = 0;
    // The text has to be known readable and ended before the comparison with entry.id below runs
    // through it.
    if (!Memory::IsCommittedText(id, PropertyRow::kLookupNameBytes, length)) return nullptr;
    for (const Defined& entry : defined) {
        if (entry.owner == owner && entry.id == id) return At(BonusTable::IndexOfId(id));
    }
    return nullptr;
}

bool IsDefined(const BonusType* type) {
    // Needed for more than speed: an entry whose record is gone looks up as null, so a null
    // argument would compare equal to it and count as defined.
    if (type == nullptr) return false;
    for (const Defined& entry : defined) {
        if (At(BonusTable::IndexOfId(entry.id.c_str())) == type) return true;
    }
    return false;
}

const PropertyRow* Rows() { return kRows; }

int Define(ModHandle* owner, const BonusTypeDefinition& given) {
    Definition d = Own(owner, given);
    if (d.id.empty()) {
        Log::Write(LogLevel::Error, "A bonus type needs an id of its own");
        return 0;
    }
    if (World::HasLevel()) {
        Log::Write(LogLevel::Error, "Bonus '%s' cannot be defined while a level is loaded",
                   d.id.c_str());
        return 0;
    }
    // With the table loaded the result is the real one. A queued definition returns 1 before its
    // base and resource names have been looked up, and a later failure shows only in the log.
    if (BonusTable::Count() > 0) return DefineBonusType(d) ? 1 : 0;
    pending.push_back(std::move(d));
    return 1;
}

void RunPending() {
    if (pending.empty() || BonusTable::Count() == 0 || World::HasLevel()) return;
    std::vector<Definition> queued;
    // Taking the list out first leaves pending empty, so each definition is tried once. They run
    // in the order they were queued, which lets a later one be based on an earlier one.
    queued.swap(pending);
    // A failed definition has logged why; it is dropped.
    for (const Definition& d : queued) DefineBonusType(d);
}

void RefreshTypeTexture(const BonusType* type) {
    BonusPlacements::ForEachEntityOfType(type, [type](GameEntity* entity,
                                                      BonusPlacement* placement) {
        // Entities hold a texture pointer of their own, so changing the type does not reach them.
        // A placement with its own look keeps it.
        if (placement->ownLook == 0) {
            entity->texture = static_cast<GameTexture*>(type->texture);
        }
    });
}

void DropMod(const ModHandle* owner) {
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [owner](const Definition& d) { return d.owner == owner; }),
                  pending.end());
    // Runs backwards because erase shifts only the entries behind i, which have been visited. With
    // three entries, erasing number 1 moves number 2 into its place, and the loop goes on with 0.
    for (size_t i = defined.size(); i-- > 0;) {
        if (defined[i].owner != owner) continue;
        // Must be read before the record is zeroed, because the lookup goes by the res_id stored
        // in it.
        const int32_t index = BonusTable::IndexOfId(defined[i].id.c_str());
        if (BonusType* type = At(index)) {
            // Nothing of the level may point at the record once it is zeroed and handed on.
            BonusPlacements::RetireType(type);
            std::memset(type, 0, kBonusTypeSize);
            freeIndices.push_back(index);
        }
        defined.erase(defined.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Zeroed records stay in the table but are no longer known as free, so a definition after this
// grows the table instead of reusing them.
void Forget() {
    pending.clear();
    defined.clear();
    freeIndices.clear();
}

}  // namespace BonusTypes

namespace BonusDetours {

void FreeResources() {
    // A defined type's resources are the game's own, shared: the game must not free them twice.
    Guard::Run("zeroing the defined bonus types' resources", [] {
        for (const Defined& entry : defined) {
            BonusType* type = BonusTypes::At(BonusTable::IndexOfId(entry.id.c_str()));
            // The entry's type is no longer in the table, so there is nothing to clear.
            if (type == nullptr) continue;
            type->texture = nullptr;
            type->word84 = 0;
            type->model = nullptr;
            type->icon = nullptr;
            type->soundTake = nullptr;
            type->soundUse = nullptr;
        }
    });
    // The game's routine runs after the zeroing and outside the guarded block. It then finds null
    // words in the defined types and frees only what the other types hold.
    if (const BonusHooks::FreeRoutine original = BonusHooks::OriginalFreeResources()) original();
}

}  // namespace BonusDetours
