// Exceptions on Windows: the vectored handler that hands each exception to the crash report
// as the loader's own record, and the call with a fault guard, a structured exception frame
// placed with mingw's __try1/__except1. An accepted exception unwinds the frames above the
// guard's, takes the guard's frame off the chain and jumps back into CallGuarded.
#include <atomic>

#include "platform/Platform.h"
#include "platform/win32/Win32.h"

#include <excpt.h>

namespace Platform {

namespace {

std::atomic<FaultRoutine> faultRoutine{nullptr};

LONG CALLBACK OnException(EXCEPTION_POINTERS* pointers) {
    const FaultRoutine routine = faultRoutine.load();
    if (routine == nullptr) return EXCEPTION_CONTINUE_SEARCH;
    if (pointers == nullptr || pointers->ExceptionRecord == nullptr ||
        pointers->ContextRecord == nullptr) {
        routine(nullptr);
        return EXCEPTION_CONTINUE_SEARCH;
    }
    const EXCEPTION_RECORD& exception = *pointers->ExceptionRecord;
    const CONTEXT& context = *pointers->ContextRecord;
    FaultRecord record{};
    record.code = exception.ExceptionCode;
    record.address = reinterpret_cast<uintptr_t>(exception.ExceptionAddress);
    record.parameterCount = exception.NumberParameters;
    if (exception.NumberParameters >= 1) record.parameters[0] = exception.ExceptionInformation[0];
    if (exception.NumberParameters >= 2) record.parameters[1] = exception.ExceptionInformation[1];
    record.eax = context.Eax;
    record.ebx = context.Ebx;
    record.ecx = context.Ecx;
    record.edx = context.Edx;
    record.esi = context.Esi;
    record.edi = context.Edi;
    record.esp = context.Esp;
    record.ebp = context.Ebp;
    routine(&record);
    return EXCEPTION_CONTINUE_SEARCH;
}

// One guard's state, a local of CallGuarded: its frame's registration record is pushed
// below it, so the registration a handler is called for belongs to the innermost state that
// lies above that record.
struct GuardState {
    void* jump[5];  // __builtin_setjmp's buffer
    FaultFilter accept;
    GuardedRoutine routine;
    void* context;
    GuardState* outer;
};

thread_local GuardState* innermostGuard = nullptr;

constexpr DWORD kUnwinding = 0x2 | 0x4;  // EH_UNWINDING | EH_EXIT_UNWIND

struct Registration {
    Registration* prev;
    void* handler;
};

EXCEPTION_DISPOSITION __cdecl OnGuardedException(EXCEPTION_RECORD* exception, void* frame,
                                                 CONTEXT*, void*) {
    if ((exception->ExceptionFlags & kUnwinding) != 0) return ExceptionContinueSearch;
    GuardState* guard = innermostGuard;
    while (guard != nullptr &&
           reinterpret_cast<uintptr_t>(guard) < reinterpret_cast<uintptr_t>(frame)) {
        guard = guard->outer;
    }
    if (guard == nullptr || guard->accept == nullptr || !guard->accept(exception->ExceptionCode)) {
        return ExceptionContinueSearch;
    }
    // The frames above this one (the dispatcher's among them) are unwound, this one taken
    // off the chain, and the guarded call ends where CallGuarded set its jump.
    RtlUnwind(frame, nullptr, exception, nullptr);
    Registration* next = static_cast<Registration*>(frame)->prev;
    __asm__ __volatile__("movl %0, %%fs:0" : : "r"(next) : "memory");
    __builtin_longjmp(guard->jump, 1);
}

// Between __try1 and __except1 the stack pointer is 8 bytes lower than the compiler knows:
// only a call without arguments runs there, and this function keeps its frame pointer.
__attribute__((noinline)) void RunInnermost() {
    GuardState* guard = innermostGuard;
    guard->routine(guard->context);
}

}  // namespace

FaultHandlerHandle AddFaultHandler(FaultRoutine routine) {
    if (routine == nullptr) return nullptr;
    faultRoutine = routine;
    return AddVectoredExceptionHandler(1, &OnException);
}

void RemoveFaultHandler(FaultHandlerHandle handle) {
    if (handle == nullptr) return;
    RemoveVectoredExceptionHandler(handle);
    faultRoutine = nullptr;
}

__attribute__((noinline, optimize("no-omit-frame-pointer"))) bool CallGuarded(
    GuardedRoutine routine, void* context, FaultFilter accept) {
    GuardState guard{};
    guard.accept = accept;
    guard.routine = routine;
    guard.context = context;
    guard.outer = innermostGuard;
    if (__builtin_setjmp(guard.jump) != 0) {
        innermostGuard = guard.outer;
        return false;
    }
    innermostGuard = &guard;
    __try1(&OnGuardedException)
    RunInnermost();
    __except1
    innermostGuard = guard.outer;
    return true;
}

uint32_t CurrentThreadId() {
    return GetCurrentThreadId();
}

void SleepBriefly() {
    Sleep(1);
}

}  // namespace Platform
