// The detours of the game state's four slots. Each reads its claim once, before the holder's
// routine runs, so a holder that gives its half back (or takes it again) from inside changes
// the next call, never this one. The game state a takeover runs on is kept for the RunGame
// operations; a takeover inside a takeover keeps the outer one's object for after it.
#include "StageSlots.h"

#include <array>
#include <cstring>

#include "StageClaims.h"
#include "StageGame.h"
#include "api/OxelHost.h"
#include "core/crash/Guard.h"
#include "core/game/HostModule.h"
#include "core/hooks/SlotPatch.h"
#include "core/memory/CommittedMemory.h"
#include "graphics/shared/DrawNesting.h"
#include "graphics/shared/GameRenderer.h"
#include "screens/input/InputCapability.h"

namespace StageSlots {

namespace {

using StageClaims::Half;

using StepRoutine = int32_t(__attribute__((thiscall))*)(void* state);
using UpdateRoutine = int32_t(__attribute__((thiscall))*)(void* state, float value);

// The table's entries, in the order they are written: the draw, the update, the third
// routine, the data read.
enum Entry : size_t { kDrawEntry = 0, kUpdateEntry = 1, kThirdEntry = 2, kDataReadEntry = 3 };

// One slot the game state's table must match before Place writes to it. Comparing the routine as
// well as the index means a table already changed by someone else is refused.
struct Expected {
    uint32_t index;      // the slot, counted in words
    uintptr_t routine;   // the game's routine it must hold, at the preferred base
};
// Place looks up each row by its own index, so the row order carries no meaning here. The indexes
// must stay the same as those in Slots(), or a slot would be overwritten without having been
// checked.
constexpr Expected kExpected[] = {{3, StageGame::kDrawAddress},
                                  {4, StageGame::kUpdateAddress},
                                  {8, StageGame::kThirdAddress},
                                  {1, StageGame::kDataReadAddress}};
// The highest slot used is 8, so nine words must be readable: 36 bytes with 4-byte pointers.
constexpr uint32_t kTableWords = 9;

// The game state each half's takeover runs on, while it runs.
std::array<void*, StageClaims::kHalfCount> objects{};

// Keeps the state of one half current while the holder's routine runs, then puts the previous one
// back. If a takeover on object A leads to another on object B, the inner scope stores B and its
// end brings A back.
class ObjectScope {
public:
    // Members are initialised in declaration order: slot_ is bound first, then was_ copies the old
    // pointer through it. Only after that does the body store the new state.
    ObjectScope(Half half, void* state)
        : slot_(objects[static_cast<size_t>(half)]), was_(slot_), inside_(half) {
        slot_ = state;
    }
    ~ObjectScope() { slot_ = was_; }
    // A copy would write the old pointer back a second time, possibly over a newer one.
    ObjectScope(const ObjectScope&) = delete;
    ObjectScope& operator=(const ObjectScope&) = delete;

private:
    // A reference into objects, so the destructor writes to the same element the constructor
    // changed.
    void*& slot_;
    void* was_;
    StageClaims::InsideScope inside_;
};

void* ObjectOf(Half half) { return objects[static_cast<size_t>(half)]; }

// Declared ahead because Slots() takes the detours' addresses while the detours reach Slots()
// through GameRoutine. The stack is realigned on entry, since the game's caller need not keep the
// alignment this compiler expects.
__attribute__((thiscall, force_align_arg_pointer)) int32_t DrawDetour(void* state);
__attribute__((thiscall, force_align_arg_pointer)) int32_t UpdateDetour(void* state, float value);
__attribute__((thiscall, force_align_arg_pointer)) int32_t ThirdDetour(void* state);
__attribute__((thiscall, force_align_arg_pointer)) int32_t DataReadDetour(void* state);

// Built on first use. The rows must follow the Entry order, because Original is asked by position:
// kThirdEntry is 2 and names the row for slot 8.
SlotPatch::Table<4>& Slots() {
    static SlotPatch::Table<4> table({{{3, reinterpret_cast<void*>(&DrawDetour)},
                                       {4, reinterpret_cast<void*>(&UpdateDetour)},
                                       {8, reinterpret_cast<void*>(&ThirdDetour)},
                                       {1, reinterpret_cast<void*>(&DataReadDetour)}}});
    return table;
}

// The caller must pick the type that fits the entry. A thiscall routine removes its own stack
// arguments, so calling the update without its float would unbalance the stack.
template <typename Routine>
Routine GameRoutine(Entry entry) {
    return reinterpret_cast<Routine>(Slots().Original(entry));
}

// Serves the three routines that take only the state; without a stored original the answer is 0.
int32_t GameStep(Entry entry, void* state) {
    const auto game = GameRoutine<StepRoutine>(entry);
    return game != nullptr ? game(state) : 0;
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t DrawDetour(void* state) {
    const StageClaims::Claim claim = StageClaims::Of(Half::Draw);
    if (claim.holder == nullptr) return GameStep(kDrawEntry, state);
    // The guard covers only this preparation; the holder's routine below runs outside it. When the
    // renderer, the scene or its word is missing, the states are left as they are and the mod
    // still draws.
    Guard::Run("the scene's states before a mod's draw", [] {
        const GameRenderer::View view = GameRenderer::Current();
        uint32_t word = 0;
        if (view.renderer != nullptr && StageGame::Scene() != nullptr &&
            StageGame::SceneState(word)) {
            GameRenderer::ApplySpriteStates(view.renderer, word);
        }
    });
    const DrawNesting::Scope nesting;
    // From here until the return, RunGameDraw called by the holder finds this state.
    const ObjectScope inside(Half::Draw, state);
    reinterpret_cast<OxelStageDrawFunction>(claim.fn)(claim.user);
    return 0;
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t UpdateDetour(void* state,
                                                                         float value) {
    const StageClaims::Claim claim = StageClaims::Of(Half::Update);
    if (claim.holder == nullptr) {
        // The update takes a float, so it cannot go through GameStep.
        const auto game = GameRoutine<UpdateRoutine>(kUpdateEntry);
        return game != nullptr ? game(state, value) : 0;
    }
    // The game's update polls the keyboard; the mod's stands in for it.
    Guard::Run("the keyboard poll before a mod's update", [] { InputCapability::PollKeyboard(); });
    const ObjectScope inside(Half::Update, state);
    // The holder gets the game's value unchanged, and its answer goes back to the game as the
    // update's result.
    return reinterpret_cast<OxelStageUpdateFunction>(claim.fn)(value, claim.user);
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t ThirdDetour(void* state) {
    const StageClaims::Claim claim = StageClaims::Of(Half::Third);
    if (claim.holder == nullptr) return GameStep(kThirdEntry, state);
    const ObjectScope inside(Half::Third, state);
    return reinterpret_cast<OxelStageStepFunction>(claim.fn)(claim.user);
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t DataReadDetour(void* state) {
    const StageClaims::Claim claim = StageClaims::Of(Half::DataRead);
    int32_t result = 0;
    if (claim.holder == nullptr) {
        result = GameStep(kDataReadEntry, state);
    } else {
        // Needed only for a holder.
        Guard::Run("the game's preparation of a mod's data read",
                   [] { StageGame::PrepareDataRead(); });
        const ObjectScope inside(Half::DataRead, state);
        result = reinterpret_cast<OxelStageStepFunction>(claim.fn)(claim.user);
    }
    // Reached on both paths and only after the routine has returned, so code running inside the
    // data read does not yet see this call's mark.
    StageClaims::MarkDataReadDone();
    return result;
}

// Calls the saved original instead of going through the slot, which would enter the detour again
// and run the holder inside itself. The inside check comes first because the stored object is only
// meaningful during a takeover.
bool RunInside(Half half, Entry entry, int32_t& result) {
    if (!StageClaims::Inside(half)) return false;
    result = GameStep(entry, ObjectOf(half));
    return true;
}

}  // namespace

// All checks come before the first write, so a refused table is left untouched. Calling this again
// while the detours are in place answers WrongSlots, since the slots no longer hold the game's
// routines.
Placed Place() {
    void* state = StageGame::GameStateObject();
    uint32_t table = 0;
    if (state == nullptr) return Placed::WrongObject;
    // The first word of the object is its function table's address, compared below with the
    // expected one moved by the load delta.
    std::memcpy(&table, state, sizeof table);
    if (table != HostModule::GameAddress(StageGame::kVtableAddress)) return Placed::WrongObject;
    void** slots = reinterpret_cast<void**>(static_cast<uintptr_t>(table));
    if (!Memory::IsCommitted(slots, kTableWords * sizeof(void*))) return Placed::WrongObject;
    for (const Expected& expected : kExpected) {
        if (reinterpret_cast<uintptr_t>(slots[expected.index]) !=
            HostModule::GameAddress(expected.routine)) {
            return Placed::WrongSlots;
        }
    }
    return Slots().Place(slots) ? Placed::Yes : Placed::NotWritten;
}

void Restore() { Slots().Restore(); }

bool IsPlaced() { return Slots().Patched() != nullptr; }

// Has its own body because of the float, but keeps RunInside's rule: result is written only inside
// an update takeover, and is 0 when no original is stored.
bool RunGameUpdate(float value, int32_t& result) {
    if (!StageClaims::Inside(Half::Update)) return false;
    const auto game = GameRoutine<UpdateRoutine>(kUpdateEntry);
    result = game != nullptr ? game(ObjectOf(Half::Update), value) : 0;
    return true;
}

bool RunGameDraw(int32_t& result) { return RunInside(Half::Draw, kDrawEntry, result); }
bool RunGameThird(int32_t& result) { return RunInside(Half::Third, kThirdEntry, result); }
bool RunGameDataRead(int32_t& result) {
    return RunInside(Half::DataRead, kDataReadEntry, result);
}

}  // namespace StageSlots
