// App_Shutdown. Its signature logs a text (PUSH 1 / PUSH text / CALL), then asks a second
// routine whether the game has anything left to release (CALL with two words, then TEST EAX /
// JE): here the first records the call and the second runs the test's observer and answers 0,
// so the routine always takes the branch and leaves through its own epilogue.
#include "ExitRoutines.h"

#include "standin/image/GameAddresses.h"
#include "standin/game/MainLoopArea.h"

namespace Standin {

namespace {

using X86::Reg;

struct ExitLedger {
    uint32_t calls = 0;
    std::function<void()> observer;
};

ExitLedger& Ledger() {
    static ExitLedger ledger;
    return ledger;
}

// The game's log line (level, text): the call begins here.
__attribute__((cdecl, force_align_arg_pointer)) void ExitBegins(uint32_t /*level*/,
                                                                const char* /*text*/) {
    ++Ledger().calls;
}

// (ledger, unused) -> 0: nothing left to release.
__attribute__((cdecl, force_align_arg_pointer)) uint32_t ExitReleases(ExitLedger* ledger,
                                                                      uint32_t) {
    if (ledger != nullptr && ledger->observer) ledger->observer();
    return 0;
}

// Where the JE that ends the signature (at 0x25) lands.
constexpr uint32_t kEpilogueOffset = 0x25 + 0x15;

Routine AppShutdown() {
    Routine routine;
    routine.name = "App_Shutdown";
    routine.address = kAppShutdownAddress;
    routine.pattern =
        "53 68 ?? ?? ?? ?? 6A 01 E8 ?? ?? ?? ?? 68 ?? ?? ?? ?? 68 ?? ?? ?? ?? 32 DB E8 ?? ?? ?? ?? "
        "83 C4 10 85 C0 74 15";
    routine.fills = {Fill::Address(kAppShutdownTextAddress), Fill::CallTo(&ExitBegins),
                     Fill::Raw({0, 0, 0, 0}), Fill::Pointer(&Ledger()),
                     Fill::CallTo(&ExitReleases)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // Something left to release: the game would release it here; then the same way out.
        code.JumpTo(kEpilogueOffset);
        code.At(kEpilogueOffset);
        code.Pop(Reg::Ebx);
        code.Ret();
    };
    return routine;
}

}  // namespace

std::vector<Routine> ExitRoutines() {
    return {AppShutdown()};
}

namespace GameExits {

uint32_t Count() { return Ledger().calls; }

void Observe(std::function<void()> observer) { Ledger().observer = std::move(observer); }

void Reset() {
    Ledger().calls = 0;
    Ledger().observer = nullptr;
}

}  // namespace GameExits

}  // namespace Standin
