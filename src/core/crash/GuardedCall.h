// The call with a fault guard, the one the whole loader uses wherever a fault must cost only
// the call that made it (a mod's menu callback, reading a save or a demo the game may have
// freed): the crash classes end the call, except a stack overflow, which no frame can
// recover from and so goes on to end the process. The crash report is written first.
#pragma once

#include <exception>

namespace CrashReport {

using GuardedRoutine = void (*)(void* context);

// Runs routine(context). False when a crash-class exception other than a stack overflow was
// raised in it and caught; every other exception goes on as without the guard. A C++
// exception the routine throws leaves as it came, once the guard is gone.
bool GuardedCall(GuardedRoutine routine, void* context);

// The same for a call record and the routine that runs it: a menu subscriber's record and
// the menu interface's call of that subscriber, or any other pair.
template <typename Record>
bool GuardedCall(Record& record, void (*call)(Record&)) {
    struct Bound {
        Record* record;
        void (*call)(Record&);
    } bound{&record, call};
    return GuardedCall(
        [](void* context) {
            auto* pair = static_cast<Bound*>(context);
            pair->call(*pair->record);
        },
        &bound);
}

}  // namespace CrashReport
