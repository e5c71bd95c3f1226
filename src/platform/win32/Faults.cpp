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
    // A handler that never changes an exception's outcome leaves the thread's last error too,
    // for whoever catches it after.
    const DWORD lastError = GetLastError();
    routine(&record);
    SetLastError(lastError);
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

// The thread's innermost guard, in a slot of the system's thread storage: the compiler's
// thread_local would allocate at a thread's first use, which may be inside a crash report.
// Taken when the handler is registered, so a report never takes it.
constexpr DWORD kNoSlot = TLS_OUT_OF_INDEXES;
std::atomic<DWORD> guardSlot{kNoSlot};

DWORD GuardSlot() {
    DWORD slot = guardSlot.load();
    if (slot != kNoSlot) return slot;
    const DWORD taken = TlsAlloc();
    if (taken == kNoSlot) return kNoSlot;
    if (!guardSlot.compare_exchange_strong(slot, taken)) {
        TlsFree(taken);  // another thread took one first
        return slot;
    }
    return taken;
}

// Given back when the library goes.
struct SlotRelease {
    ~SlotRelease() {
        const DWORD slot = guardSlot.exchange(kNoSlot);
        if (slot != kNoSlot) TlsFree(slot);
    }
} slotRelease;

GuardState* InnermostGuard() {
    const DWORD slot = guardSlot.load();
    return slot == kNoSlot ? nullptr : static_cast<GuardState*>(TlsGetValue(slot));
}

void SetInnermostGuard(DWORD slot, GuardState* guard) { TlsSetValue(slot, guard); }

constexpr DWORD kUnwinding = 0x2 | 0x4;  // EH_UNWINDING | EH_EXIT_UNWIND

struct Registration {
    Registration* prev;
    void* handler;
};

// RtlUnwind on x86 comes back with ebx, esi and edi as its own code left them, not as its
// caller had them; the C runtime's unwinder keeps them (and ebp) around the call, and so does
// this: the clobbers make the compiler save and restore them here.
__attribute__((noinline)) void UnwindAbove(void* frame, EXCEPTION_RECORD* exception) {
    using UnwindRoutine = void(WINAPI*)(void*, void*, EXCEPTION_RECORD*, void*);
    UnwindRoutine unwind = &RtlUnwind;
    __asm__ __volatile__(
        "pushl %%ebp\n\t"
        "pushl $0\n\t"   // the return value
        "pushl %2\n\t"   // the exception record
        "pushl $1f\n\t"  // where the unwind goes on: straight after the call
        "pushl %1\n\t"   // the frame to unwind to
        "call *%0\n"
        "1:\n\t"
        "popl %%ebp"
        : "+a"(unwind), "+c"(frame), "+d"(exception)
        :
        : "ebx", "esi", "edi", "memory", "cc");
}

EXCEPTION_DISPOSITION __cdecl OnGuardedException(EXCEPTION_RECORD* exception, void* frame,
                                                 CONTEXT*, void*) {
    if ((exception->ExceptionFlags & kUnwinding) != 0) return ExceptionContinueSearch;
    GuardState* guard = InnermostGuard();
    while (guard != nullptr &&
           reinterpret_cast<uintptr_t>(guard) < reinterpret_cast<uintptr_t>(frame)) {
        guard = guard->outer;
    }
    if (guard == nullptr || guard->accept == nullptr || !guard->accept(exception->ExceptionCode)) {
        return ExceptionContinueSearch;
    }
    // The frames above this one (the dispatcher's among them) are unwound, this one taken
    // off the chain, and the guarded call ends where CallGuarded set its jump.
    UnwindAbove(frame, exception);
    Registration* next = static_cast<Registration*>(frame)->prev;
    __asm__ __volatile__("movl %0, %%fs:0" : : "r"(next) : "memory");
    __builtin_longjmp(guard->jump, 1);
}

// Between __try1 and __except1 the stack pointer is 8 bytes lower than the compiler knows:
// only a call without arguments runs there, and this function keeps its frame pointer.
__attribute__((noinline)) void RunInnermost() {
    GuardState* guard = InnermostGuard();
    guard->routine(guard->context);
}

}  // namespace

FaultHandlerHandle AddFaultHandler(FaultRoutine routine) {
    if (routine == nullptr) return nullptr;
    GuardSlot();  // now, so the report's own guard finds it taken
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
    const DWORD slot = GuardSlot();
    // Without thread storage no handler could find the guard: the call runs unguarded.
    if (slot == kNoSlot) {
        routine(context);
        return true;
    }
    GuardState guard{};
    guard.accept = accept;
    guard.routine = routine;
    guard.context = context;
    guard.outer = static_cast<GuardState*>(TlsGetValue(slot));
    if (__builtin_setjmp(guard.jump) != 0) {
        SetInnermostGuard(slot, guard.outer);
        return false;
    }
    SetInnermostGuard(slot, &guard);
    __try1(&OnGuardedException)
    RunInnermost();
    __except1
    SetInnermostGuard(slot, guard.outer);
    return true;
}

uint32_t CurrentThreadId() {
    return GetCurrentThreadId();
}

void SleepBriefly() {
    Sleep(1);
}

uint32_t Milliseconds() {
    return GetTickCount();
}

}  // namespace Platform
