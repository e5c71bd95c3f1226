// The game's script reader faulting under Add: a crash-class fault is reported, costs the
// read and nothing else; anything else (a breakpoint) is none of the guard's business and goes
// on as if there were no guard. Each case runs in a child process, the reader's body replaced
// there by one that faults.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <csignal>

#include "ChildProcess.h"
#include "DemoFixture.h"
#include "LogLines.h"

namespace {

__attribute__((thiscall, force_align_arg_pointer)) int32_t ReadsNowhere(void*, const char*) {
    return *static_cast<volatile int32_t*>(nullptr);
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t StopsAtABreakpoint(void*,
                                                                            const char*) {
    __asm__ __volatile__("int3");
    return 1;
}

// DemoScript_Read opens with MOV EAX,[ESP+4] and jumps to its body: the jump is sent to body.
bool ReplaceReaderBody(const Standin::GameImage& image, const void* body) {
    auto* jump = image.At<uint8_t>(Standin::kDemoScriptReadAddress) + 4;
    const long page = sysconf(_SC_PAGESIZE);
    auto* start = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(jump) &
                                          ~static_cast<uintptr_t>(page - 1));
    if (mprotect(start, static_cast<size_t>(page) * 2, PROT_READ | PROT_WRITE | PROT_EXEC) != 0) {
        return false;
    }
    const int32_t distance = static_cast<int32_t>(reinterpret_cast<uintptr_t>(body) -
                                                  reinterpret_cast<uintptr_t>(jump + 5));
    jump[0] = 0xE9;
    std::memcpy(jump + 1, &distance, sizeof distance);
    return true;
}

TEST_F(DemoTest, AReaderThatFaultsCostsTheReadAndIsReported) {
    const std::string path = modsOwn;
    const ChildEnd end = RunInChild([&] {
        if (!ReplaceReaderBody(Image(), reinterpret_cast<const void*>(&ReadsNowhere))) return 10;
        if (table.Add(first, path.c_str()) != -1) return 11;
        if (Error(first) != "1 the demo script '" + path + "' could not be read") return 12;
        if (List()->count != 2) return 13;
        if (LogLines::Holding(LinesFrom(), "access violation").empty()) return 14;
        return 0;
    });
    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.exitCode, 0);
}

TEST_F(DemoTest, AReaderStoppingAtABreakpointIsNotTheGuardsToCatch) {
    const std::string path = modsOwn;
    const ChildEnd end = RunInChild([&] {
        if (!ReplaceReaderBody(Image(), reinterpret_cast<const void*>(&StopsAtABreakpoint))) {
            return 10;
        }
        table.Add(first, path.c_str());
        return 0;
    });
    EXPECT_EQ(end.signal, SIGTRAP);
    EXPECT_EQ(end.exitCode, -1);
}

}  // namespace
