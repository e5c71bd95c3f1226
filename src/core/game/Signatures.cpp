// Resolution of the signature table. A matching build costs one comparison per row; only a
// row missing from its expected address is searched for, and a search gives up at the second
// match, since two matches identify nothing.
#include "core/game/Signatures.h"

#include <string>
#include <vector>

#include "core/game/HostModule.h"
#include "core/game/Pattern.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"

namespace {

struct State {
    uintptr_t addresses[SignatureTable::kRowCount] = {};
    bool resolved = false;
};

State& Table() {
    static State state;
    return state;
}

// The shifted expected address, when the pattern matches there. Only committed memory is
// compared, and the whole pattern must lie in it: a tail past the region is not read.
uintptr_t AtExpectedAddress(const Signature& row, const Pattern& pattern) {
    const uintptr_t candidate =
        static_cast<uintptr_t>(row.expectedAddress) + static_cast<uintptr_t>(HostModule::Delta());
    const auto* bytes = reinterpret_cast<const uint8_t*>(candidate);
    if (!Memory::IsCommitted(bytes, pattern.Length()) || !pattern.MatchesAt(bytes)) return 0;
    return candidate;
}

}  // namespace

namespace Signatures {

bool Resolve(size_t row) {
    if (row >= SignatureTable::kRowCount) return false;
    const Signature& signature = SignatureTable::kRows[row];
    uintptr_t& address = Table().addresses[row];
    address = 0;

    Pattern pattern;
    std::string reason;
    if (!pattern.Parse(signature.pattern, reason)) {
        Log::Write(LogLevel::Error, "%s: the signature is malformed: %s", signature.name,
                   reason.c_str());
        return false;
    }
    if (const uintptr_t expected = AtExpectedAddress(signature, pattern)) {
        address = expected;
        Log::Write(LogLevel::Info, "  %-18s 0x%08X  (at the expected address)", signature.name,
                   static_cast<unsigned>(address));
        return true;
    }

    const std::vector<const uint8_t*> matches = HostModule::FindInCode(pattern);
    if (matches.empty()) {
        Log::Write(LogLevel::Error,
                   "%s: the signature matches nowhere in the executable; this is not the build "
                   "Vestrel was reversed against",
                   signature.name);
        return false;
    }
    if (matches.size() > 1) {
        Log::Write(LogLevel::Error,
                   "%s: the signature matches more than once, so it cannot identify the "
                   "routine; the signature needs to be made more specific",
                   signature.name);
        return false;
    }
    address = reinterpret_cast<uintptr_t>(matches[0]);
    Log::Write(LogLevel::Warn, "  %-18s 0x%08X  (found by scanning, expected 0x%08X)",
               signature.name, static_cast<unsigned>(address),
               static_cast<unsigned>(signature.expectedAddress + HostModule::Delta()));
    return true;
}

bool ResolveAll() {
    State& table = Table();
    if (table.resolved) return true;
    if (!HostModule::Done()) {
        Log::Write(LogLevel::Error, "Symbol resolution needs the host module first");
        return false;
    }
    Log::Write(LogLevel::Info, "Resolving game symbols:");
    bool all = true;
    for (size_t row = 0; row < SignatureTable::kRowCount; ++row) {
        if (!Resolve(row)) all = false;
    }
    table.resolved = all;
    return all;
}

bool IsResolved() { return Table().resolved; }

uintptr_t Resolved(size_t row) {
    return row < SignatureTable::kRowCount ? Table().addresses[row] : 0;
}

}  // namespace Signatures
