// The stage's four claims on the game state's frame (update, draw, third routine, data read):
// each held by one mod at a time with its routine and user word, each with the flag that is
// set while the holder's routine runs, and the flag that the game's data read has happened.
// Plain bookkeeping, free of the game. Game thread only.
#pragma once

#include <cstdint>

#include "core/hooks/CodeRange.h"

struct ModHandle;

namespace StageClaims {

enum class Half : uint32_t { Update = 0, Draw = 1, Third = 2, DataRead = 3 };
constexpr uint32_t kHalfCount = 4;
// The flag of each half in GiveBack and IsTaken: 1, 2, 4, 8.
constexpr uint32_t FlagOf(Half half) { return 1u << static_cast<uint32_t>(half); }
constexpr uint32_t kAllHalves = 15;

struct Claim {
    ModHandle* holder = nullptr;  // null: free
    void* fn = nullptr;
    void* user = nullptr;
};

// The claim as it stands now (a copy: the holder may give it back while its routine runs).
Claim Of(Half half);

// Takes the half for the handle, replacing its routine and user word when it holds it
// already. False, nothing changed, while another mod holds it; holder then names that mod.
bool Take(Half half, ModHandle* handle, void* fn, void* user, ModHandle*& holder);
// Frees each half named by flags that the handle holds.
void GiveBack(ModHandle* handle, uint32_t flags);
// Whether any half named by flags is held by anyone.
bool AnyTaken(uint32_t flags);
// Each claim whose routine lies in the code freed, whoever holds it.
void FreeCode(const CodeRange& code);
// Every claim freed.
void FreeAll();

// Whether the holder's routine of the half is running now.
bool Inside(Half half);
// The flag set for as long as it lives, and put back as it was (a routine may run inside
// itself).
class InsideScope {
public:
    explicit InsideScope(Half half);
    ~InsideScope();
    InsideScope(const InsideScope&) = delete;
    InsideScope& operator=(const InsideScope&) = delete;

private:
    Half half_;
    bool was_;
};

// The game has read its data (its own read or a mod's in its place). Never cleared: the game
// reads its data once a process.
bool DataReadDone();
void MarkDataReadDone();

}  // namespace StageClaims
