// The loader's lock on Windows: a critical section on the heap, so the handle the caller
// keeps is just its address. Recursive, as critical sections are. A null handle is "no lock
// yet" (the log writes before it is opened): every call on it does nothing.
#include "platform/Platform.h"
#include "platform/win32/Win32.h"

#include <new>

namespace Platform {

namespace {

CRITICAL_SECTION* Section(LockHandle lock) {
    return static_cast<CRITICAL_SECTION*>(lock);
}

}  // namespace

LockHandle CreateLock(uint32_t spinCount) {
    auto* section = new (std::nothrow) CRITICAL_SECTION;
    if (section == nullptr) return nullptr;
    if (!InitializeCriticalSectionAndSpinCount(section, spinCount)) {
        delete section;
        return nullptr;
    }
    return section;
}

void EnterLock(LockHandle lock) {
    if (lock != nullptr) EnterCriticalSection(Section(lock));
}

void LeaveLock(LockHandle lock) {
    if (lock != nullptr) LeaveCriticalSection(Section(lock));
}

void DeleteLock(LockHandle lock) {
    if (lock == nullptr) return;
    DeleteCriticalSection(Section(lock));
    delete Section(lock);
}

}  // namespace Platform
