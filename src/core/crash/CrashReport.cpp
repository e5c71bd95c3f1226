// The vectored handler's report. It runs on the faulting thread, whatever that thread was
// doing: it allocates nothing, takes the log's lock only line by line, and writes one report
// at a time. A fault inside the report itself reaches the handler again on the same thread
// and is passed on untouched, to the guard around the symbol lookup or around the report.
#include "core/crash/CrashReport.h"

#include <atomic>
#include <cstring>

#include "core/crash/CrashText.h"
#include "core/log/Log.h"

namespace {

using CrashReport::kLocationSize;

struct CrashKind {
    uint32_t code;
    const char* text;
};

constexpr CrashKind kKinds[] = {
    {CrashReport::kAccessViolation, "access violation"},
    {CrashReport::kInPageError, "in-page error"},
    {CrashReport::kIllegalInstruction, "illegal instruction"},
    {CrashReport::kArrayBoundsExceeded, "array bounds exceeded"},
    {CrashReport::kIntegerDivideByZero, "integer divide by zero"},
    {CrashReport::kPrivilegedInstruction, "privileged instruction"},
    {CrashReport::kStackOverflow, "stack overflow"},
};

constexpr char kOutsideModules[] = "outside every loaded module";
constexpr uint32_t kScanWords = 256;
constexpr int kMaxReturnLines = 16;
// How long a second faulting thread waits for the first one's report, in milliseconds. A
// thread that faulted while holding the log's lock would otherwise stall a report forever.
// Counted by the clock, since a brief sleep lasts some 15 ms on Windows.
constexpr uint32_t kMaxWait = 10000;

Platform::FaultHandlerHandle handlerHandle = nullptr;
std::atomic<int> reportCount{0};
// The thread writing a report now; 0 when none is.
std::atomic<uint32_t> reporter{0};

// One report at a time. A thread that finds itself already reporting faulted inside its own
// report: it takes no turn, and the fault goes on.
class ReportTurn {
public:
    explicit ReportTurn(uint32_t self) {
        const uint32_t start = Platform::Milliseconds();
        for (;;) {
            uint32_t expected = 0;
            if (reporter.compare_exchange_strong(expected, self)) {
                owned_ = true;
                return;
            }
            if (expected == self) {
                reentered_ = true;
                return;
            }
            if (Platform::Milliseconds() - start >= kMaxWait) return;  // write anyway
            Platform::SleepBriefly();
        }
    }
    ~ReportTurn() {
        if (owned_) reporter = 0;
    }
    ReportTurn(const ReportTurn&) = delete;
    ReportTurn& operator=(const ReportTurn&) = delete;

    bool Reentered() const { return reentered_; }

private:
    bool owned_ = false;
    bool reentered_ = false;
};

// Counts this report in when fewer than the limit were written.
bool TakeReport() {
    int written = reportCount.load();
    do {
        if (written >= CrashReport::kMaxReports) return false;
    } while (!reportCount.compare_exchange_weak(written, written + 1));
    return true;
}

const char* AccessVerb(uint32_t access) {
    if (access == 0) return "read";
    if (access == 1) return "write";
    return "execute";
}

void WriteReturnAddresses(uint32_t esp) {
    const auto* top = reinterpret_cast<const void*>(static_cast<uintptr_t>(esp));
    const uintptr_t end = Platform::CommittedEnd(top, kScanWords * sizeof(uint32_t));
    if (end == 0) return;
    int lines = 0;
    char location[kLocationSize];
    for (uintptr_t at = esp; at + sizeof(uint32_t) <= end && lines < kMaxReturnLines;
         at += sizeof(uint32_t)) {
        uint32_t word = 0;
        std::memcpy(&word, reinterpret_cast<const void*>(at), sizeof word);
        if (word == 0 || !Platform::IsExecutable(reinterpret_cast<const void*>(uintptr_t{word})) ||
            !CrashReport::DescribeAddress(word, location)) {
            continue;
        }
        Log::Write(LogLevel::Error, "    called from 0x%08X  %s", word, location);
        ++lines;
    }
}

void WriteReport(void* context) {
    const Platform::FaultRecord& fault = *static_cast<const Platform::FaultRecord*>(context);
    char location[kLocationSize];
    if (!CrashReport::DescribeAddress(fault.address, location)) {
        std::memcpy(location, kOutsideModules, sizeof kOutsideModules);
    }
    Log::Separator();
    Log::Write(LogLevel::Error, "A %s at 0x%08X  %s", CrashReport::KindText(fault.code),
               fault.address, location);
    if (fault.code == CrashReport::kAccessViolation && fault.parameterCount >= 2) {
        Log::Write(LogLevel::Error, "  it tried to %s 0x%08X", AccessVerb(fault.parameters[0]),
                   fault.parameters[1]);
    }
    Log::Write(LogLevel::Error, "  eax=%08X ebx=%08X ecx=%08X edx=%08X", fault.eax, fault.ebx,
               fault.ecx, fault.edx);
    Log::Write(LogLevel::Error, "  esi=%08X edi=%08X esp=%08X ebp=%08X", fault.esi, fault.edi,
               fault.esp, fault.ebp);
    WriteReturnAddresses(fault.esp);
}

// A stack overflow leaves the thread a page or so of stack: the short report is built in
// static buffers, without printf, the symbol engine or the stack scan.
void WriteShortReport(const Platform::FaultRecord& fault) {
    static char location[kLocationSize];
    static char message[kLocationSize + 64];
    static char line[sizeof message + 64];
    if (!CrashReport::DescribeModule(fault.address, location)) {
        std::memcpy(location, kOutsideModules, sizeof kOutsideModules);
    }
    Log::SeparatorSpare();
    CrashText::Appender(message, sizeof message)
        .Text("A stack overflow at 0x").Hex(fault.address, 8).Text("  ").Text(location);
    Log::WriteSpare(LogLevel::Error, message, line, sizeof line);
    const uint32_t rows[2][4] = {{fault.eax, fault.ebx, fault.ecx, fault.edx},
                                 {fault.esi, fault.edi, fault.esp, fault.ebp}};
    const char* const names[2][4] = {{"  eax=", " ebx=", " ecx=", " edx="},
                                      {"  esi=", " edi=", " esp=", " ebp="}};
    for (int row = 0; row < 2; ++row) {
        CrashText::Appender registers(message, sizeof message);
        for (int i = 0; i < 4; ++i) registers.Text(names[row][i]).Hex(rows[row][i], 8);
        Log::WriteSpare(LogLevel::Error, message, line, sizeof line);
    }
    Log::SeparatorSpare();
}

}  // namespace

namespace CrashReport {

bool IsCrashCode(uint32_t code) {
    for (const CrashKind& kind : kKinds) {
        if (kind.code == code) return true;
    }
    return false;
}

const char* KindText(uint32_t code) {
    for (const CrashKind& kind : kKinds) {
        if (kind.code == code) return kind.text;
    }
    return "exception";
}

void CrashHandler(const Platform::FaultRecord* fault) {
    if (fault == nullptr || !IsCrashCode(fault->code)) return;
    if (reportCount.load() >= kMaxReports) return;
    ReportTurn turn(Platform::CurrentThreadId());
    if (turn.Reentered() || !TakeReport()) return;
    if (fault->code == kStackOverflow) {
        WriteShortReport(*fault);
        return;
    }
    // A fault inside the report ends the report, not the turn: jumping past this frame
    // would leave the turn taken for good.
    Platform::FaultRecord record = *fault;
    Platform::CallGuarded(&WriteReport, &record, &IsCrashCode);
    Log::Separator();
}

void Install() {
    if (handlerHandle == nullptr) handlerHandle = Platform::AddFaultHandler(&CrashHandler);
}

void Remove() {
    if (handlerHandle == nullptr) return;
    Platform::RemoveFaultHandler(handlerHandle);
    handlerHandle = nullptr;
}

bool Installed() { return handlerHandle != nullptr; }

}  // namespace CrashReport
