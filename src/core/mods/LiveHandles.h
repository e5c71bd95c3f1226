// The handles the loader has made and not yet destroyed. A mod may pass any value as its
// handle, and a record that merely begins with the tag is not one: only an address found here
// is read at all. A handle leaves the set only under its lock, so work done through With on a
// handle found there finishes before the handle can be destroyed, on whatever thread it runs.
#pragma once

#include "core/mods/LockHold.h"
#include "core/mods/ModHandle.h"

namespace LiveHandles {

// New's and Delete's: the handle joins the set (throws when memory runs out), or leaves it.
void Add(const ModHandle* handle);
void Remove(const ModHandle* handle);

namespace Detail {
Platform::LockHandle Lock();
// The caller holds the lock.
bool Holds(const ModHandle* handle);
}  // namespace Detail

// Runs work(handle) under the set's lock when the handle is in the set and still tagged; true
// when it ran. The lock is the loader's own, taken again by a nested call on the same thread.
template <typename Work>
bool With(const ModHandle* handle, Work&& work) {
    LockHold hold(Detail::Lock());
    if (!Detail::Holds(handle) || handle->tag != kModHandleTag) return false;
    // The set holds only what New made, which is never const.
    work(*const_cast<ModHandle*>(handle));
    return true;
}

}  // namespace LiveHandles
