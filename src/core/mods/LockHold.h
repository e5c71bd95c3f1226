// Holding one of the loader's locks for a scope, and the locks that live as long as the
// process: made at their first use (which the language makes safe from any thread) and never
// deleted, so a thread still inside a detour at exit never finds its lock gone.
#pragma once

#include "platform/Platform.h"

class LockHold {
public:
    explicit LockHold(Platform::LockHandle lock) : lock_(lock) { Platform::EnterLock(lock_); }
    ~LockHold() { Platform::LeaveLock(lock_); }
    LockHold(const LockHold&) = delete;
    LockHold& operator=(const LockHold&) = delete;

private:
    Platform::LockHandle lock_;
};

// Each caller keeps its own: `static const Platform::LockHandle lock = ProcessLock();`.
inline Platform::LockHandle ProcessLock() { return Platform::CreateLock(0); }
