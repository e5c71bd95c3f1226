// A static of the game's image at its fixed address (written for the preferred base), found
// where the running game has it and checked committed before it is handed out: once a frame
// for one read many times a frame, or at the call for one read seldom or named at run time.
// The bytes checked are T's, or as many as the caller reads of it (a record read up to a field).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/frame/CheckedThisFrame.h"
#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"

template <typename T>
class GameStatic {
public:
    explicit constexpr GameStatic(uintptr_t preferred, size_t size = sizeof(T))
        : preferred_(preferred), size_(size) {}

    // The static, or null when its bytes are not committed; checked at most once a frame.
    T* Get() {
        T* at = At(preferred_);
        return checked_.Check(at, size_) ? at : nullptr;
    }

    // Where the running game has the static at preferred; not checked.
    static T* At(uintptr_t preferred) {
        return reinterpret_cast<T*>(HostModule::GameAddress(preferred));
    }

    // The static at preferred, or null when its size bytes are not committed; checked at
    // every call.
    static T* Now(uintptr_t preferred, size_t size = sizeof(T)) {
        T* at = At(preferred);
        return Memory::IsCommitted(at, size) ? at : nullptr;
    }

private:
    uintptr_t preferred_;
    size_t size_;
    CheckedThisFrame checked_;
};
