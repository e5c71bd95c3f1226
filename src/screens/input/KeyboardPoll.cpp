// The replaced poll. The game calls it through its import slot on its own thread, once a key;
// it answers from the press table first and from the game's poll otherwise. The game's input
// object is checked once a sweep of its keys, not once a key: the check walks some 15 KB of
// the game's memory, and the game polls 256 keys a frame.
#include "KeyboardPoll.h"

#include "core/Guard.h"
#include "core/SlotPatch.h"
#include "GameInput.h"
#include "KeyPresses.h"

namespace KeyboardPoll {

namespace {

using PollRoutine = uint32_t(__attribute__((stdcall))*)(int32_t virtualKey);

SlotPatch::Patch patch;
// The game's poll: kept past a refused restore, dropped only with the patch.
PollRoutine gamePoll = nullptr;

// The input object as checked for the sweep under way. The game polls its keys in rising
// order once a frame, so a key no higher than the last one starts a new sweep; the frame's end
// starts one too (EndFrame), for a game that polls a few rising keys a frame. The object may
// be freed between frames, never kept past them.
struct Sweep {
    bool checked = false;
    int lastKey = 0;
    uint8_t* object = nullptr;
};
Sweep sweep;

uint8_t* SweepObject(int key) {
    if (!sweep.checked || key <= sweep.lastKey) {
        sweep.object = GameInput::Object();
        sweep.checked = true;
    }
    sweep.lastKey = key;
    return sweep.object;
}

__attribute__((stdcall, force_align_arg_pointer)) uint32_t Poll(int32_t virtualKey) {
    return Guard::Run("a key the game polled", 0u, [&] {
        const bool mode = GameInput::KeyboardMode(SweepObject(virtualKey));
        return KeyPresses::Process().AnswerPoll(virtualKey, mode, gamePoll != nullptr,
                                                [](int key) { return gamePoll(key); });
    });
}

}  // namespace

bool Take() {
    void** slot = GameInput::KeyboardPollSlot();
    if (patch.slot != nullptr) {
        // Left by an earlier boot to a later owner: while that owner's routine is there it
        // still calls ours. Once the game's own is back, the slot is taken anew.
        if (slot != patch.slot || *slot != patch.original) return true;
        patch = SlotPatch::Patch{};
        gamePoll = nullptr;
    }
    if (slot == nullptr || *slot == nullptr) return false;
    if (!SlotPatch::Place(patch, slot, reinterpret_cast<void*>(&Poll))) return false;
    gamePoll = reinterpret_cast<PollRoutine>(patch.original);
    return true;
}

bool Taken() { return patch.slot != nullptr; }

void EndFrame() { sweep = Sweep{}; }

uint32_t GamePoll(int virtualKey) {
    return gamePoll != nullptr ? gamePoll(virtualKey) & 0xFFFFu : 0u;
}

bool HaveGamePoll() { return gamePoll != nullptr; }

void Restore() {
    sweep = Sweep{};
    if (SlotPatch::Restore(patch)) gamePoll = nullptr;
}

}  // namespace KeyboardPoll
