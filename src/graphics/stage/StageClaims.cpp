// The claims and flags, one set per process.
#include "StageClaims.h"

namespace StageClaims {

namespace {

struct State {
    Claim claims[kHalfCount];
    bool inside[kHalfCount] = {};
    bool dataReadDone = false;
};

// Built on the first call, so the state is ready even for a caller that runs while other statics
// are still being set up.
State& S() {
    static State state;
    return state;
}

// The same number is the half's place in the arrays and its bit in the flags, so the enum's values
// must stay 0 to 3 without gaps.
uint32_t IndexOf(Half half) { return static_cast<uint32_t>(half); }

}  // namespace

Claim Of(Half half) { return S().claims[IndexOf(half)]; }

bool Take(Half half, ModHandle* handle, void* fn, void* user, ModHandle*& holder) {
    Claim& claim = S().claims[IndexOf(half)];
    holder = claim.holder;
    if (claim.holder != nullptr && claim.holder != handle) return false;
    claim = Claim{handle, fn, user};
    holder = handle;
    return true;
}

void GiveBack(ModHandle* handle, uint32_t flags) {
    // A free claim has a null holder, which a null handle would match.
    if (handle == nullptr) return;
    for (uint32_t i = 0; i < kHalfCount; ++i) {
        Claim& claim = S().claims[i];
        // Flags 6 pass at i = 1 and i = 2, the draw and the third routine.
        if ((flags & (1u << i)) != 0 && claim.holder == handle) claim = Claim{};
    }
}

bool AnyTaken(uint32_t flags) {
    for (uint32_t i = 0; i < kHalfCount; ++i) {
        if ((flags & (1u << i)) != 0 && S().claims[i].holder != nullptr) return true;
    }
    return false;
}

void FreeCode(const CodeRange& code) {
    for (Claim& claim : S().claims) {
        if (code.Holds(claim.fn)) claim = Claim{};
    }
}

void FreeAll() {
    for (Claim& claim : S().claims) claim = Claim{};
}

bool Inside(Half half) { return S().inside[IndexOf(half)]; }

// When a routine runs inside itself, the outer scope keeps false and the inner one true; the inner
// end leaves the flag set, and only the outer end clears it.
InsideScope::InsideScope(Half half) : half_(half), was_(S().inside[IndexOf(half)]) {
    S().inside[IndexOf(half)] = true;
}

InsideScope::~InsideScope() { S().inside[IndexOf(half_)] = was_; }

bool DataReadDone() { return S().dataReadDone; }

void MarkDataReadDone() { S().dataReadDone = true; }

}  // namespace StageClaims
