// Taking the loader out of the game: the teardown of a booted loader, and the final
// release of the process-wide resources, which happens once.
#pragma once

namespace Shutdown {

// Does nothing unless booted; clears the booted flag as its last action.
void Run();
// Once per process: the crash report's handler removed and its symbol engine stopped, the
// log flushed and closed, the console freed, the log's lock deleted.
void Final();
// Whether the final step has run: the library is finished and boots no more.
bool Finished();

}  // namespace Shutdown
