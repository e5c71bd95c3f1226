// The replaced poll. The game calls it through its import slot on its own thread, once a key;
// it answers from the press table first and from the game's poll otherwise. The game's input
// object is checked once a sweep of its keys, not once a key: the check walks some 15 KB of
// the game's memory, and the game polls 256 keys a frame.
#include "KeyboardPoll.h"

#include <climits>

#include "GameInput.h"
#include "KeyPresses.h"
#include "core/crash/Guard.h"
#include "core/hooks/SlotPatch.h"

namespace KeyboardPoll {

namespace {

using PollRoutine = uint32_t(__attribute__((stdcall))*)(int32_t virtualKey);

SlotPatch::Patch patch;

// Without the game's poll every key is up. Standing in for a missing routine keeps the test
// off the path the game takes 256 times a frame.
__attribute__((stdcall)) uint32_t NoGamePoll(int32_t) { return 0; }

// The game's poll: kept past a refused restore, dropped only with the patch.
PollRoutine gamePoll = &NoGamePoll;

// The last key of the sweep under way that the loader answered. The game polls its keys in
// rising order once a frame, so a key no higher than the last one starts a new sweep, and the
// object is checked anew; the loader's frame pass checks anew too, for a game that polls a few
// rising keys a frame. A key passed to the game's poll breaks the sweep, so the next answered
// key checks anew.
int lastKey = INT_MAX;

// A key a mod presses or holds, or any key while something swallows.
__attribute__((force_align_arg_pointer, noinline)) uint32_t AnswerTaken(int32_t virtualKey) {
    if (virtualKey <= lastKey) GameInput::BeginFrameCheck();
    lastKey = virtualKey;
    return Guard::Run("a key the game polled", 0u, [&] {
        KeyPresses& presses = KeyPresses::Process();
        // The object is read only for a key whose answer its mode decides.
        const bool mode = presses.ModeMatters(virtualKey) &&
                          GameInput::KeyboardMode(GameInput::FrameObject());
        return presses.AnswerPoll(virtualKey, mode, HaveGamePoll(),
                                  [](int key) { return gamePoll(key); });
    });
}

// Nothing pressed, held or swallowed, as on almost every frame, the game's own answer is
// passed on with no more than a test: this path neither throws nor keeps anything on the
// stack that needs aligning, so it goes without the guard and the realignment. It is the
// game's 256 calls a frame: it reads no object and only marks the sweep broken.
__attribute__((stdcall)) uint32_t Poll(int32_t virtualKey) {
    if (!KeyPresses::Process().Idle()) return AnswerTaken(virtualKey);
    lastKey = INT_MAX;
    return GamePoll(virtualKey);
}

}  // namespace

bool Take() {
    void** slot = GameInput::KeyboardPollSlot();
    if (patch.slot != nullptr) {
        // Left by an earlier boot to a later owner: while that owner's routine is there it
        // still calls ours. Once the game's own is back, the slot is taken anew.
        if (slot != patch.slot || *slot != patch.original) return true;
        patch = SlotPatch::Patch{};
        gamePoll = &NoGamePoll;
    }
    if (slot == nullptr || *slot == nullptr) return false;
    if (!SlotPatch::Place(patch, slot, reinterpret_cast<void*>(&Poll))) return false;
    gamePoll = reinterpret_cast<PollRoutine>(patch.original);
    return true;
}

bool Taken() { return patch.slot != nullptr; }



uint32_t GamePoll(int virtualKey) {
    return gamePoll(virtualKey) & 0xFFFFu;
}

bool HaveGamePoll() { return gamePoll != &NoGamePoll; }

void Restore() {
    if (SlotPatch::Restore(patch)) gamePoll = &NoGamePoll;
}

}  // namespace KeyboardPoll
