// Naming and logging what a guarded entry lost. Runs inside a catch handler, often because
// memory ran out, so it allocates nothing of its own and lets nothing escape.
#include "core/crash/Guard.h"

#include <cstring>
#include <exception>
#include <new>

#include "core/log/Log.h"
#include "platform/Platform.h"

namespace {

void Copy(Guard::Reason& reason, const char* text) {
    if (text == nullptr) text = "";
    const size_t length = strnlen(text, Guard::Reason::kSize - 1);
    std::memcpy(reason.text, text, length);
    reason.text[length] = '\0';
}

}  // namespace

namespace Guard {

void Describe(Reason& reason) noexcept {
    // The exception in flight is thrown again only to learn its type; rethrowing allocates
    // nothing.
    try {
        throw;
    } catch (const std::bad_alloc&) {
        Copy(reason, "out of memory");
    } catch (const std::exception& error) {
        Copy(reason, error.what());
    } catch (...) {
        Copy(reason, "an exception of unknown type");
    }
}

void Report(const char* what) noexcept {
    Reason reason;
    Describe(reason);
    try {
        Log::Write(LogLevel::Error, "Lost %s: %s", what != nullptr ? what : "work", reason.text);
    } catch (...) {
        try {
            Platform::DebugOutput("Vestrel lost work to an exception and could not log it\n");
        } catch (...) {
        }
    }
}

}  // namespace Guard
