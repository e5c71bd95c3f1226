// The operations boxes and light triangles share, on either array: an element read, written
// over or appended, each with its own texts. A record crossing the mod boundary is its size
// word followed by the element's bytes as the game stores them.
#pragma once

#include <cstring>

#include "core/game/GameFunctions.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "world/shared/ModRecord.h"
#include "world/world/RoomArrays.h"
#include "world/world/RoomBackups.h"
#include "world/world/RoomPartSlots.h"

namespace RoomElements {

struct Texts {
    const char* get;         // the operations' names, for the guard's report
    const char* set;
    const char* add;
    const char* missing;     // code 1: room %d has no ... %d
    const char* nowhere;     // code 2 of the read
    const char* nothing;     // code 2 of the write
    const char* noRoom;      // code 3 of the append: there is no room %d ...
    const char* nothingToAdd;
    const char* cannotGrow;  // code 5: room %d keeps ... somewhere this cannot grow
    const char* refused;     // code 5: the room would not take another ...
};

// The record's element bytes, after its size word.
template <typename Record>
uint8_t* ElementOf(Record& record) {
    return reinterpret_cast<uint8_t*>(&record) + sizeof(uint32_t);
}

template <typename Record>
int Get(ModHandle* handle, int room, int n, Record* out, RoomArray array, const Texts& texts) {
    return Operation::Run(texts.get, handle, 0, LastError::Clear, [&]() -> int {
        const RoomBody* body = RoomPartSlots::Resolve(room).body;
        const uint8_t* element = body == nullptr ? nullptr : RoomArrays::Element(*body, array, n);
        if (element == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, texts.missing, room, n);
        }
        Record own{};
        own.size = sizeof own;
        std::memcpy(ElementOf(own), element, RoomArrays::ElementSize(array));
        if (ModRecord::Write(out, own) == 0) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%s", texts.nowhere);
        }
        return 1;
    });
}

template <typename Record>
int Set(ModHandle* handle, int room, int n, const Record* in, RoomArray array,
        const Texts& texts) {
    return Operation::Run(texts.set, handle, 0, LastError::Clear, [&]() -> int {
        const RoomPartSlots::Room resolved = RoomPartSlots::Resolve(room);
        uint8_t* element = resolved.body == nullptr ? nullptr
                                                    : RoomArrays::Element(*resolved.body, array, n);
        if (element == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, texts.missing, room, n);
        }
        Record given{};
        if (!ModRecord::Read(in, sizeof given, given)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%s", texts.nothing);
        }
        RoomBackups::TakeArray(array, handle, resolved.index, *resolved.body);
        std::memcpy(element, ElementOf(given), RoomArrays::ElementSize(array));
        return 1;
    });
}

// Answers the new element's index: 0 for a first one, so success is told by the last error.
template <typename Record>
int Add(ModHandle* handle, int room, const Record* in, RoomArray array, const Texts& texts) {
    return Operation::Run(texts.add, handle, 0, LastError::Clear, [&]() -> int {
        const RoomPartSlots::Room resolved = RoomPartSlots::Resolve(room);
        if (resolved.body == nullptr || !GameFunctions::ReallocLocated()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW, texts.noRoom, room);
        }
        Record given{};
        if (!ModRecord::Read(in, sizeof given, given)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%s", texts.nothingToAdd);
        }
        RoomBackups::TakeArray(array, handle, resolved.index, *resolved.body);
        int32_t index = 0;
        switch (RoomArrays::Append(*resolved.body, array, ElementOf(given), index)) {
            case RoomArrays::Grown::CannotGrow:
                return ModError::Set(handle, OXEL_ERROR_REFUSED, texts.cannotGrow, room);
            case RoomArrays::Grown::Refused:
                return ModError::Set(handle, OXEL_ERROR_REFUSED, "%s", texts.refused);
            case RoomArrays::Grown::Yes:
                break;
        }
        return index;
    });
}

}  // namespace RoomElements
