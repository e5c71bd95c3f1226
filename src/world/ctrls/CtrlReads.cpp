// Reading the ctrls of the current room: counting, describing, finding by name and tag, their
// box, their ids.
#include <cmath>
#include <cstring>
#include <string_view>

#include "core/mods/Operation.h"
#include "core/text/ModText.h"
#include "world/access/World.h"
#include "world/ctrls/CtrlCall.h"
#include "world/ctrls/CtrlHolds.h"
#include "world/ctrls/CtrlIds.h"
#include "world/ctrls/CtrlOperations.h"
#include "world/shared/ModRecord.h"

namespace CtrlOps {

namespace {

// Answers questions about the current room's ctrls without changing the entities. CtrlWalk finds
// the entity for a number, or the number for a name, tag or id, and the fixed-size text fields are
// compared as bounded views. Get and GetBox build their answer in a zeroed local record with its
// size set and leave the copy into the mod's memory to ModRecord::Write. The calls that answer a
// number use -1 for nothing found, because 0 is the first ctrl.
constexpr size_t kNameBytes = 64;

// The entity's name or tag as the game keeps it: 64 bytes, not trusted to end.
std::string_view Field(const char (&field)[kNameBytes]) {
    // A field holding \"door\" has its zero at offset 4 and gives a view of 4; a field filled to
    // the last byte has none and gives all 64.
    const void* zero = std::memchr(field, 0, kNameBytes);
    return {field, zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - field)
                                   : kNameBytes};
}

// substr clips the name to the prefix's length, so \"door2\" is cut to \"door\" and matches it,
// while the shorter \"do\" stays as it is and fails.
bool NameBegins(const GameEntity& ctrl, const void* prefix) {
    const auto& wanted = *static_cast<const std::string_view*>(prefix);
    return Field(ctrl.name).substr(0, wanted.size()) == wanted;
}

// The whole tag has to be equal, case included; unlike a name, a tag is not matched by its
// beginning.
bool TagIs(const GameEntity& ctrl, const void* tag) {
    return Field(ctrl.tag) == *static_cast<const std::string_view*>(tag);
}

}  // namespace

int OXEL_CALL Count(ModHandle* handle) {
    return Operation::Run("a mod's call of Count", handle, 0, LastError::Clear,
                          [] { return CtrlWalk::Count(); });
}

int OXEL_CALL Get(ModHandle* handle, int index, CtrlInfo* out) {
    return Operation::Run("a mod's call of Get", handle, 0, LastError::Clear, [&]() -> int {
        GameEntity* entity = CtrlCall::Ctrl(handle, index, "there is no ctrl %d in this room");
        if (entity == nullptr) return 0;
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "Get was given nowhere to put it");
        }
        const int32_t room = World::CurrentRoomIndex();
        CtrlInfo info{};
        info.size = sizeof info;
        info.entityIndex = World::EntityIndexOf(room, entity);
        // This pointer, like the one for the tag below, leads into the entity itself. It is good
        // only as long as the entity is, its text changes with the entity's, and a full field has
        // no closing zero.
        info.name = entity->name;
        std::memcpy(info.position, entity->position, sizeof info.position);
        info.cellX = World::CellColumn(entity->position[0]);
        info.cellY = World::CellRow(entity->position[1]);
        info.hidden = (entity->flags & kEntityHidden) != 0 ? 1 : 0;
        info.tag = entity->tag;
        info.marked = entity->marked != 0 ? 1 : 0;
        // The id belongs to the pair of room body and block record, not to the entity or its
        // number, so it does not move when numbers do.
        info.id = CtrlIds::IdOf(World::RoomBodyAt(room), CtrlWalk::RecordOf(entity));
        return ModRecord::Write(out, info) != 0 ? 1 : 0;
    });
}

int OXEL_CALL FindByName(ModHandle* handle, const char* prefix, int start) {
    return Operation::Run("a mod's call of FindByName", handle, -1, LastError::Clear, [&] {
        std::string_view wanted;
        // Text that cannot be read answers -1 and sets no error here, whereas FindByTag reports a
        // null or unreadable tag.
        if (ModText::Read(prefix, kNameBytes, wanted) != ModText::Status::Read) return -1;
        return CtrlWalk::FindFrom(start, &NameBegins, &wanted);
    });
}

int OXEL_CALL FindByTag(ModHandle* handle, const char* tag) {
    return Operation::Run("a mod's call of FindByTag", handle, -1, LastError::Clear, [&]() -> int {
        std::string_view wanted;
        const ModText::Status status = ModText::Read(tag, kNameBytes, wanted);
        if (status == ModText::Status::Null || status == ModText::Status::Unreadable) {
            ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "FindByTag was given no tag to look for");
            return -1;
        }
        // Other failures to read the tag count as no match: -1, with no error set here.
        if (status != ModText::Status::Read) return -1;
        return CtrlWalk::FindFrom(0, &TagIs, &wanted);
    });
}

int OXEL_CALL GetBox(ModHandle* handle, int index, CtrlBox* out) {
    return Operation::Run("a mod's call of GetBox", handle, 0, LastError::Clear, [&]() -> int {
        GameEntity* entity = CtrlCall::Ctrl(handle, index, "there is no ctrl %d to read a box off");
        if (entity == nullptr) return 0;
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetBox was given nowhere to put it");
        }
        CtrlBox box{};
        box.size = sizeof box;
        std::memcpy(box.values, entity->mainBox.values, sizeof box.values);
        return ModRecord::Write(out, box) != 0 ? 1 : 0;
    });
}

int OXEL_CALL GetDriver(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of GetDriver", handle, 0, LastError::Clear, [&] {
        // A number without a ctrl and a ctrl nobody holds both answer 0.
        const CtrlHolds::Hold* hold = CtrlHolds::Of(CtrlWalk::At(index));
        return hold != nullptr ? hold->driver : 0;
    });
}

uint32_t OXEL_CALL IdOf(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of IdOf", handle, 0u, LastError::Clear, [&] {
        const GameEntity* entity = CtrlWalk::At(index);
        if (entity == nullptr) return 0u;
        return CtrlIds::IdOf(World::RoomBodyAt(World::CurrentRoomIndex()), CtrlWalk::RecordOf(entity));
    });
}

int OXEL_CALL IndexOfId(ModHandle* handle, uint32_t id) {
    return Operation::Run("a mod's call of IndexOfId", handle, -1, LastError::Clear, [&] {
        const CtrlIds::Entry* entry = CtrlIds::Find(id);
        // Numbers exist only for the current room, so an id from another room is known and still
        // answers -1.
        if (entry == nullptr || entry->room != World::RoomBodyAt(World::CurrentRoomIndex())) return -1;
        // The record may have no ctrl standing on it. StandingOn then gives null, which equals no
        // node of the walk, and IndexOf answers -1.
        return CtrlWalk::IndexOf(CtrlWalk::StandingOn(entry->record));
    });
}

int OXEL_CALL RoomOfId(ModHandle* handle, uint32_t id) {
    return Operation::Run("a mod's call of RoomOfId", handle, -1, LastError::Clear, [&] {
        const CtrlIds::Entry* entry = CtrlIds::Find(id);
        // Answers for any room of the level, not just the current one; -1 for an unknown id or a
        // room outside the level.
        return entry != nullptr ? CtrlWalk::IndexOfRoom(entry->room) : -1;
    });
}

}  // namespace CtrlOps
