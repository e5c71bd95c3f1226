// The guard's one body. No C++ exception may unwind through the platform's frame (a
// structured exception frame on Windows would be left on the thread's chain), so one thrown
// inside is caught here and thrown again outside.
#include "core/crash/GuardedCall.h"

#include "core/crash/CrashReport.h"
#include "platform/Platform.h"

namespace {

struct Call {
    CrashReport::GuardedRoutine routine;
    void* context;
    std::exception_ptr thrown;
};

void RunCaught(void* context) {
    auto* call = static_cast<Call*>(context);
    try {
        call->routine(call->context);
    } catch (...) {
        call->thrown = std::current_exception();
    }
}

bool Recoverable(uint32_t code) {
    return CrashReport::IsCrashCode(code) && code != CrashReport::kStackOverflow;
}

}  // namespace

namespace CrashReport {

bool GuardedCall(GuardedRoutine routine, void* context) {
    if (routine == nullptr) return true;
    Call call{routine, context, nullptr};
    const bool returned = Platform::CallGuarded(&RunCaught, &call, &Recoverable);
    if (call.thrown) std::rethrow_exception(call.thrown);
    return returned;
}

}  // namespace CrashReport
