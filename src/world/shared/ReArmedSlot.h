// A routine pointer in the game's data that the loader stands in for and that the game may
// write again (a level load resets it): a frame callback re-arms it, saving the game's new
// routine by the swap's rule, and disarming puts the game's back only while ours is there.
#pragma once

#include <cstdint>

class ReArmedSlot {
public:
    // Points the slot (a game global, checked writable whenever it is written) at ours.
    // False when the slot cannot be reached.
    bool Arm(uintptr_t* slot, uintptr_t ours);
    // The frame's step: writes ours again when the game replaced it. False when not armed
    // or the slot cannot be reached.
    bool ReArm();
    // The game's routine back while the slot holds ours; the slot is forgotten either way.
    void Disarm();

    bool Armed() const { return slot_ != nullptr; }
    // The game's routine as last seen in the slot before ours.
    uintptr_t Saved() const { return saved_; }

private:
    uintptr_t* slot_ = nullptr;
    uintptr_t ours_ = 0;
    uintptr_t saved_ = 0;
};
