// A hook placed the first time something needs it, not at install: the first ask tries and
// keeps the outcome, every later ask answers it without trying again (a routine that would
// not take the hook is not patched at every call). The removal lets a later ask try afresh.
#pragma once

#include "core/hooks/Hook.h"

class LazyHook {
public:
    // place(hook) -> bool runs on the first ask only; its outcome is the answer from then on.
    template <typename Place>
    bool Ensure(Place&& place) {
        if (!tried_) {
            tried_ = true;
            placed_ = place(hook_);
        }
        return placed_;
    }

    bool Tried() const { return tried_; }
    bool Placed() const { return placed_; }
    Hook& Record() { return hook_; }

    // Takes the hook out and forgets the outcome.
    void Remove() {
        hook_.Remove();
        tried_ = false;
        placed_ = false;
    }

private:
    Hook hook_;
    bool tried_ = false;
    bool placed_ = false;
};
