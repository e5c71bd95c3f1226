// Faults in the test build: one signal handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE and
// SIGTRAP turns each signal into the exception record Windows would make, runs the fault
// routine as the vectored handler would, then either jumps back to the innermost guard that
// accepts the code or passes the signal on to whatever handled it before.
// The handler runs on an alternate stack, so a stack overflow can still be reported; it is
// installed once and stays, forwarding every signal nobody here wants.
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "platform/Platform.h"
#include "platform/posix/PosixControl.h"

namespace {

// The Windows codes a signal stands for.
constexpr uint32_t kAccessViolation = 0xC0000005;
constexpr uint32_t kInPageError = 0xC0000006;
constexpr uint32_t kIllegalInstruction = 0xC000001D;
constexpr uint32_t kIntegerDivideByZero = 0xC0000094;
constexpr uint32_t kIntegerOverflow = 0xC0000095;
constexpr uint32_t kPrivilegedInstruction = 0xC0000096;
constexpr uint32_t kStackOverflow = 0xC00000FD;
constexpr uint32_t kFloatInvalid = 0xC0000090;
constexpr uint32_t kFloatDivideByZero = 0xC000008E;
constexpr uint32_t kBreakpoint = 0x80000003;
constexpr uint32_t kSingleStep = 0x80000004;

// The access of an access violation, as its first parameter says it.
constexpr uint32_t kRead = 0;
constexpr uint32_t kWrite = 1;
constexpr uint32_t kExecute = 8;
// The page-fault error code's write bit, as the kernel (and qemu) report it.
constexpr greg_t kPageFaultWrite = 2;

// A fault this close below the stack pointer (or just above it) is the stack running into
// its guard page: the way Linux shows what Windows calls a stack overflow.
constexpr uint32_t kOverflowReach = 64 * 1024;
constexpr uint32_t kOverflowSlack = 256;

constexpr size_t kAlternateStackSize = 64 * 1024;

// The context's register slots. The loader is i386 code; the native build of this layer
// (for the portable parsers' tools) reads the 64-bit registers' low halves instead.
#if defined(__x86_64__)
constexpr int kEax = REG_RAX, kEbx = REG_RBX, kEcx = REG_RCX, kEdx = REG_RDX;
constexpr int kEsi = REG_RSI, kEdi = REG_RDI, kEsp = REG_RSP, kEbp = REG_RBP, kEip = REG_RIP;
#else
constexpr int kEax = REG_EAX, kEbx = REG_EBX, kEcx = REG_ECX, kEdx = REG_EDX;
constexpr int kEsi = REG_ESI, kEdi = REG_EDI, kEsp = REG_ESP, kEbp = REG_EBP, kEip = REG_EIP;
#endif

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP};
constexpr size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];

struct GuardFrame {
    sigjmp_buf jump;
    Platform::FaultFilter accept;
    GuardFrame* outer;
};

std::once_flag installOnce;
struct sigaction previous[kSignalCount];
std::atomic<Platform::FaultRoutine> faultRoutine{nullptr};
// The clock a test fixed (PosixControl::FixClock), read by Milliseconds while set.
std::atomic<bool> clockFixed{false};
std::atomic<uint32_t> clockNow{0};
std::atomic<uint32_t> briefSleeps{0};
thread_local GuardFrame* innermostGuard = nullptr;
pthread_key_t alternateStackKey;

size_t SignalIndex(int signal) {
    for (size_t i = 0; i < kSignalCount; ++i) {
        if (kSignals[i] == signal) return i;
    }
    return 0;
}

uint32_t Register(const ucontext_t* context, int index) {
    return static_cast<uint32_t>(context->uc_mcontext.gregs[index]);
}

uint32_t CodeOf(int signal, const siginfo_t* info, const ucontext_t* context) {
    switch (signal) {
        case SIGSEGV: {
            // A general protection fault (a privileged instruction such as HLT) has no address.
            if (info->si_code == SI_KERNEL) return kPrivilegedInstruction;
            const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(info->si_addr));
            const uint32_t esp = Register(context, kEsp);
            if (address != Register(context, kEip) && address < esp + kOverflowSlack &&
                esp - address <= kOverflowReach) {
                return kStackOverflow;
            }
            return kAccessViolation;
        }
        case SIGBUS: return kInPageError;
        case SIGILL:
            return info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG
                       ? kPrivilegedInstruction
                       : kIllegalInstruction;
        case SIGFPE:
            if (info->si_code == FPE_INTDIV) return kIntegerDivideByZero;
            if (info->si_code == FPE_INTOVF) return kIntegerOverflow;
            if (info->si_code == FPE_FLTDIV) return kFloatDivideByZero;
            return kFloatInvalid;
        default: return info->si_code == TRAP_TRACE ? kSingleStep : kBreakpoint;
    }
}

Platform::FaultRecord RecordOf(int signal, const siginfo_t* info, const ucontext_t* context) {
    Platform::FaultRecord record{};
    record.code = CodeOf(signal, info, context);
    record.address = Register(context, kEip);
    if (record.code == kAccessViolation || record.code == kInPageError) {
        const auto accessed = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(info->si_addr));
        uint32_t access = kRead;
        if (accessed == record.address) {
            access = kExecute;
        } else if ((context->uc_mcontext.gregs[REG_ERR] & kPageFaultWrite) != 0) {
            access = kWrite;
        }
        record.parameterCount = 2;
        record.parameters[0] = access;
        record.parameters[1] = accessed;
    }
    record.eax = Register(context, kEax);
    record.ebx = Register(context, kEbx);
    record.ecx = Register(context, kEcx);
    record.edx = Register(context, kEdx);
    record.esi = Register(context, kEsi);
    record.edi = Register(context, kEdi);
    record.esp = Register(context, kEsp);
    record.ebp = Register(context, kEbp);
    return record;
}

// What would have happened without this handler: the earlier handler runs, or the process
// ends of the signal.
void PassOn(int signal, siginfo_t* info, void* context) {
    const struct sigaction& earlier = previous[SignalIndex(signal)];
    if ((earlier.sa_flags & SA_SIGINFO) != 0 && earlier.sa_sigaction != nullptr) {
        earlier.sa_sigaction(signal, info, context);
        return;
    }
    if (earlier.sa_handler != SIG_DFL && earlier.sa_handler != SIG_IGN) {
        earlier.sa_handler(signal);
        return;
    }
    // A fault ignored would only repeat, so an ignored one ends the process as well.
    struct sigaction standard{};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    raise(signal);
}

void OnSignal(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const auto* machine = static_cast<const ucontext_t*>(context);
    const Platform::FaultRecord record = RecordOf(signal, info, machine);
    if (Platform::FaultRoutine routine = faultRoutine.load()) routine(&record);
    GuardFrame* guard = innermostGuard;
    if (guard != nullptr && guard->accept != nullptr && guard->accept(record.code)) {
        siglongjmp(guard->jump, 1);
    }
    errno = savedErrno;
    PassOn(signal, info, context);
}

void FreeAlternateStack(void* stack) {
    stack_t none{};
    none.ss_flags = SS_DISABLE;
    sigaltstack(&none, nullptr);
    munmap(stack, kAlternateStackSize);
}

// Each thread that may fault under this layer's eyes gets its own alternate stack, freed
// when the thread ends. Asked of the system once a thread: every guarded call comes here.
thread_local bool stackPrepared = false;

void PrepareAlternateStack() {
    if (stackPrepared) return;
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0) return;
    if ((current.ss_flags & SS_DISABLE) == 0) {
        stackPrepared = true;
        return;
    }
    void* stack = mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (stack == MAP_FAILED) return;
    stack_t alternate{};
    alternate.ss_sp = stack;
    alternate.ss_size = kAlternateStackSize;
    if (sigaltstack(&alternate, nullptr) != 0) {
        munmap(stack, kAlternateStackSize);
        return;
    }
    pthread_setspecific(alternateStackKey, stack);
    stackPrepared = true;
}

void InstallHandlers() {
    std::call_once(installOnce, [] {
        pthread_key_create(&alternateStackKey, &FreeAlternateStack);
        struct sigaction action{};
        action.sa_sigaction = &OnSignal;
        // SA_NODEFER: a fault inside the report (a symbol lookup) reaches the handler again,
        // which passes it to the guard around that lookup.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &previous[i]);
    });
    PrepareAlternateStack();
}

}  // namespace

namespace Platform {

FaultHandlerHandle AddFaultHandler(FaultRoutine routine) {
    if (routine == nullptr) return nullptr;
    InstallHandlers();
    faultRoutine = routine;
    return reinterpret_cast<FaultHandlerHandle>(routine);
}

void RemoveFaultHandler(FaultHandlerHandle handle) {
    if (handle == nullptr) return;
    FaultRoutine expected = reinterpret_cast<FaultRoutine>(handle);
    faultRoutine.compare_exchange_strong(expected, nullptr);
}

bool CallGuarded(GuardedRoutine routine, void* context, FaultFilter accept) {
    InstallHandlers();
    GuardFrame frame;
    frame.accept = accept;
    frame.outer = innermostGuard;
    // The mask is not saved: the handler runs with SA_NODEFER and an empty sa_mask, so the
    // jump back finds it as it was, and saving it would cost a system call per guarded call
    // where a structured exception frame costs none.
    if (sigsetjmp(frame.jump, 0) != 0) {
        innermostGuard = frame.outer;
        return false;
    }
    innermostGuard = &frame;
    routine(context);
    innermostGuard = frame.outer;
    return true;
}

// Every operation a mod calls asks which thread it is on, so the id is asked of the system
// once a thread, as GetCurrentThreadId reads it from the thread's own block. A forked child's
// one thread has an id of its own, so the child forgets the one it inherited.
namespace {
thread_local uint32_t threadId = 0;
void ForgetThreadIdInChild() { threadId = 0; }
}  // namespace

uint32_t CurrentThreadId() {
    static const bool forgetsAtFork =
        pthread_atfork(nullptr, nullptr, &ForgetThreadIdInChild) == 0;
    (void)forgetsAtFork;
    if (threadId == 0) threadId = static_cast<uint32_t>(syscall(SYS_gettid));
    return threadId;
}

void SleepBriefly() {
    ++briefSleeps;
    const timespec pause{0, 1000 * 1000};
    nanosleep(&pause, nullptr);
}

uint32_t Milliseconds() {
    // No lock: the crash report reads the clock from inside a fault.
    if (clockFixed.load()) return clockNow.load();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

}  // namespace Platform

namespace PosixControl {

void FixClock(uint32_t now) {
    clockNow.store(now);
    clockFixed.store(true);
}

void FreeClock() { clockFixed.store(false); }

uint32_t BriefSleeps() { return briefSleeps.load(); }

}  // namespace PosixControl
