// The teardown and the final step. Each later step undoes what boot made, in its own order.
#include "core/Shutdown.h"

#include "core/Availability.h"
#include "core/Boot.h"
#include "core/Log.h"

namespace {

bool finalDone = false;

}  // namespace

namespace Shutdown {

void Run() {
    if (!Boot::IsBooted()) return;
    Log::Write(LogLevel::Info, "Vestrel shutting down");
    Availability::Clear();
    Boot::ClearBooted();
}

bool Finished() { return finalDone; }

void Final() {
    if (finalDone) return;
    finalDone = true;
    Log::Close();
}

}  // namespace Shutdown
