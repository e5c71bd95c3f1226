// The 32 capabilities in the order boot installs them, and the install step itself: each
// is installed unless skip.txt names it, and the availability list records the outcome.
#pragma once

#include <cstddef>

namespace Capabilities {

struct Row {
    const char* name;
    // Locates and verifies the capability's game routines, places its hooks and fills its
    // table. Null: this build has no install for it, so it is never available.
    bool (*install)();
    // Recorded available without a skip.txt lookup; its install, when it has one, runs
    // regardless and only hands over the table.
    bool alwaysAvailable;
};

constexpr size_t kCount = 32;
const Row (&Table())[kCount];

// Boot's install step over the whole table.
void InstallAll();

// INFO "All %zu subsystems are available", or WARN naming the unavailable ones in order.
void WriteSummary();

}  // namespace Capabilities
