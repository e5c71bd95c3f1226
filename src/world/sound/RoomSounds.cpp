// A room's sounds: read, changed and added in place, with the room's array backed up at a
// mod's first change to it. A backup belongs to the level it was taken in: in another level
// it is dropped, never written into whatever room now has that index.
#include <cstring>
#include <vector>

#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "world/access/World.h"
#include "world/shared/ModRecord.h"
#include "world/shared/StampedBackups.h"
#include "world/sound/SoundGame.h"
#include "world/sound/SoundOperations.h"

namespace {

using SoundGame::RoomSoundElement;

// The bytes stay empty when the room had no sounds or its array was not mapped; the count is put
// back even then.
struct ArrayCopy {
    int32_t count = 0;
    std::vector<uint8_t> bytes;
};

// Built on first use and shared by the operations and by RoomSoundBackups below.
StampedBackups<int32_t, ArrayCopy>& Backups() {
    static StampedBackups<int32_t, ArrayCopy> backups;
    return backups;
}

// A negative room is the current one.
int32_t Resolve(int32_t room) { return room < 0 ? World::CurrentRoomIndex() : room; }

// Expects an index that has been through Resolve; one that is still negative gives null and never
// reaches World.
RoomBody* BodyOf(int32_t room) { return room < 0 ? nullptr : World::RoomBodyAt(room); }

// A count outside 1 to kMaxRoomSounds reads as 0, so a room with a nonsensical count looks empty
// instead of sending a reader past its array.
int32_t CountOf(const RoomBody& body) {
    return body.soundCount >= 1 && body.soundCount <= SoundGame::kMaxRoomSounds ? body.soundCount
                                                                               : 0;
}

RoomSoundElement* Elements(const RoomBody& body) {
    return reinterpret_cast<RoomSoundElement*>(body.sounds);
}

// Checks the array from its start through the wanted element: index 4 needs five elements mapped.
// The sum is done in 64 bits so that index + 1 cannot overflow.
RoomSoundElement* ElementAt(const RoomBody* body, int32_t index) {
    if (body == nullptr || index < 0 || index >= CountOf(*body) || body->sounds == nullptr ||
        !Memory::IsCommittedArray(Elements(*body), int64_t{index} + 1, sizeof(RoomSoundElement))) {
        return nullptr;
    }
    return Elements(*body) + index;
}

// Callers pass the room as the mod gave it, so the message shows -1 when the mod asked for the
// current room.
int NoSuchSound(ModHandle* handle, int room, int index) {
    return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "room %d has no sound %d", room, index);
}

// The element keeps the sound as a 32-bit word, so the pointer is narrowed on the way in;
// GetRoomSound widens it again. The record's size word has no place in the element.
void Write(RoomSoundElement& element, const RoomSoundInfo& info) {
    element.sound = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(info.sound));
    element.a = info.a;
    element.b = info.b;
    element.value = info.value;
}

// Before a change of the room: once per mod, room and level.
void TakeBackup(ModHandle* owner, int32_t room, const RoomBody& body) {
    // A second save would record the mod's own earlier change as the original.
    if (Backups().Holds(owner, room)) return;
    ArrayCopy copy;
    // The bounded count sizes the copy, so a nonsensical count is saved as 0 with no bytes.
    copy.count = CountOf(body);
    const size_t length = static_cast<size_t>(copy.count) * sizeof(RoomSoundElement);
    if (body.sounds != nullptr && copy.count > 0 && Memory::IsCommitted(body.sounds, length)) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(body.sounds);
        copy.bytes.assign(bytes, bytes + length);
    }
    Backups().SaveFirst(owner, room, copy);
}

}  // namespace

namespace SoundOps {

// A room that cannot be found answers 0, the same as a room without sounds.
int OXEL_CALL GetRoomSoundCount(ModHandle* handle, int room) {
    return Operation::Run("a mod's call of GetRoomSoundCount", handle, 0, LastError::Clear,
                          [&]() -> int {
                              const RoomBody* body = BodyOf(Resolve(room));
                              return body != nullptr ? CountOf(*body) : 0;
                          });
}

int OXEL_CALL GetRoomSound(ModHandle* handle, int room, int index, RoomSoundInfo* out) {
    return Operation::Run("a mod's call of GetRoomSound", handle, 0, LastError::Clear,
                          [&]() -> int {
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetRoomSound was given nowhere to put it");
        }
        // The element is looked up afresh on each call, since adding a sound may move the array.
        const RoomSoundElement* element = ElementAt(BodyOf(Resolve(room)), index);
        if (element == nullptr) return NoSuchSound(handle, room, index);
        RoomSoundInfo info{sizeof info,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(element->sound)),
                           element->a, element->b, element->value};
        return ModRecord::Write(out, info) != 0 ? 1 : 0;
    });
}

int OXEL_CALL SetRoomSound(ModHandle* handle, int room, int index, const RoomSoundInfo* in) {
    return Operation::Run("a mod's call of SetRoomSound", handle, 0, LastError::Clear,
                          [&]() -> int {
        RoomSoundInfo info{};
        // The minimum is the whole record: a shorter one would leave zeros in the fields it lacks,
        // and Write would put those into the game.
        if (!ModRecord::Read(in, sizeof(RoomSoundInfo), info)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "SetRoomSound was given nothing to write");
        }
        // Resolved once, so the change and its backup name the same room: with room 7 current,
        // calls for -1 and for 7 share one backup.
        const int32_t resolved = Resolve(room);
        RoomBody* body = BodyOf(resolved);
        RoomSoundElement* element = ElementAt(body, index);
        if (element == nullptr) return NoSuchSound(handle, room, index);
        // Comes after the lookup, so a refused call saves nothing, and before the write, so the
        // copy holds the values from before the change.
        TakeBackup(handle, resolved, *body);
        Write(*element, info);
        return 1;
    });
}

int OXEL_CALL AddRoomSound(ModHandle* handle, int room, const RoomSoundInfo* in) {
    return Operation::Run("a mod's call of AddRoomSound", handle, 0, LastError::Clear,
                          [&]() -> int {
        const int32_t resolved = Resolve(room);
        RoomBody* body = BodyOf(resolved);
        // Whether the append routine can be called is settled before the backup, so a call that
        // cannot work leaves no backup behind.
        if (body == nullptr || !SoundGame::AppendMapped()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "there is no room %d to put a sound in", room);
        }
        RoomSoundInfo info{};
        // Unlike SetRoomSound, which accepts a null sound, adding requires one.
        if (!ModRecord::Read(in, sizeof(RoomSoundInfo), info) || info.sound == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "a room sound is a sound standing somewhere, and none was named");
        }
        // Has to precede the append, which gets the addresses of both the count and the array
        // pointer and may change either.
        TakeBackup(handle, resolved, *body);
        // The old count is the new sound's index: with 3 sounds in the room, the added one is
        // answered as 3. It is read first because the append works on the same count.
        const int32_t before = CountOf(*body);
        RoomSoundElement* added = SoundGame::AppendRoomSound(*body);
        if (added == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "the room would not take another sound");
        }
        Write(*added, info);
        return before;
    });
}

}  // namespace SoundOps

namespace RoomSoundBackups {

// Copies the saved bytes over the array the room has now, which need not be the one they were read
// from. Putting the old count back is what removes added sounds: a room that went from 3 to 5
// counts 3 again, and the array itself is not shrunk. A room that is gone, or whose array is null
// or unmapped, is skipped whole, so count and bytes stay in step.
void Restore(const ModHandle* owner) {
    Backups().Restore(owner, [](int32_t room, const ArrayCopy& copy) {
        RoomBody* body = BodyOf(room);
        if (body == nullptr || body->sounds == nullptr) return;
        if (!copy.bytes.empty() && !Memory::IsCommitted(body->sounds, copy.bytes.size())) return;
        if (!copy.bytes.empty()) std::memcpy(body->sounds, copy.bytes.data(), copy.bytes.size());
        body->soundCount = copy.count;
    });
}

// Drops the backups without writing to a room, so whatever should be put back must go through
// Restore first.
void Forget() { Backups().Forget(); }

}  // namespace RoomSoundBackups
