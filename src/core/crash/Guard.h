// The one wrapper around every way into the loader: a detour the game calls, an operation a
// mod calls, an export. Allocation can fail in a 32-bit game process, and a C++ exception
// that unwinds into the game's or a mod's frames ends the game; so whatever the body throws
// stops here, is logged, and the entry answers its failure value.
//
// The line logged is ERROR "Lost <what>: <reason>", <what> naming the work that was dropped
// ("a mod's call of GetLoaderDirectory", "the mods' updates of this frame") and <reason>
// being "out of memory" for std::bad_alloc, the exception's own text for any other
// std::exception, else "an exception of unknown type". Nothing here throws: when even that
// line cannot be written, a fixed text goes to the debugger output, and failing that the
// loss goes unrecorded.
//
//   const char* OXEL_CALL GetModId(ModHandle* handle) {
//       return Guard::Run("a mod's call of GetModId", "", [&] { return ...; });
//   }
//
// Work of a sequence whose later steps must run whatever an earlier one did (the frame pass,
// unloading a mod, the teardown) guards each step on its own.
#pragma once

#include <cstddef>
#include <type_traits>

namespace Guard {

// What was thrown, in words, held without allocating.
struct Reason {
    static constexpr size_t kSize = 160;
    char text[kSize];
};

// Inside a catch handler only: describes the exception being handled.
void Describe(Reason& reason) noexcept;
// Inside a catch handler only: describes it and logs "Lost <what>: <reason>".
void Report(const char* what) noexcept;

namespace Detail {
template <typename T>
struct Same {
    using Type = T;
};
}  // namespace Detail

// Runs body and answers what it returns; when it throws, logs the loss and answers failure.
template <typename Body>
std::invoke_result_t<Body&> Run(const char* what,
                                typename Detail::Same<std::invoke_result_t<Body&>>::Type failure,
                                Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        Report(what);
    }
    return failure;
}

// The same for work that answers nothing.
template <typename Body>
void Run(const char* what, Body&& body) noexcept {
    try {
        body();
    } catch (...) {
        Report(what);
    }
}

// For a caller that makes the loss a failure of its own with the reason in its own words:
// true when body ran to its end; else false with the reason, and nothing logged.
template <typename Body>
bool Attempt(Reason& reason, Body&& body) noexcept {
    try {
        body();
        return true;
    } catch (...) {
        Describe(reason);
    }
    return false;
}

}  // namespace Guard
