// The press table's changes. Every change of an entry moves the counts with it, so they never
// drift from the table.
#include "KeyPresses.h"

#include <cstring>

// Keeps one entry for each key a mod can press or hold, beside a single mouse claim and the
// previous frame's states. Press, Hold, DropMod and Age change entries through Set, directly or by
// Free, so the counts move in the same step. The mouse claim has no entry, so TakeMouse and
// DropMod adjust the swallow count themselves.
void KeyPresses::Press(ModHandle* owner, int key) {
    if (!InRange(key)) return;
    Set(entries_[key], Entry{owner, true, false, false, 0});
}

void KeyPresses::Hold(ModHandle* owner, int key, bool on, bool swallow) {
    if (!InRange(key)) return;
    Entry& entry = entries_[key];
    if (!on) {
        Free(entry);
        return;
    }
    Set(entry, Entry{owner, false, false, swallow, 0});
}

bool KeyPresses::TakeMouse(ModHandle* owner, bool take) {
    if (take) {
        // A second take fails even for the mod that already holds the mouse, so one claim never
        // counts twice.
        if (mouseHolder_ != nullptr || owner == nullptr) return false;
        mouseHolder_ = owner;
        ++swallowCount_;
        return true;
    }
    if (owner == nullptr || mouseHolder_ != owner) return false;
    mouseHolder_ = nullptr;
    --swallowCount_;
    return true;
}

void KeyPresses::DropMod(const ModHandle* owner) {
    if (owner == nullptr) return;
    if (mouseHolder_ == owner) {
        mouseHolder_ = nullptr;
        --swallowCount_;
    }
    for (Entry& entry : entries_) {
        if (entry.owner == owner) Free(entry);
    }
}

void KeyPresses::RememberStates(const uint8_t* keyStates, const uint8_t* mouseStates) {
    std::memcpy(previous_.data(), keyStates, kPressKeys);
    previous_[kPressKeys] = 0;
    std::memcpy(previous_.data() + kFirstMouseButton, mouseStates + kFirstMouseButton,
                kKeys - kFirstMouseButton);
}

void KeyPresses::Age(bool keyboardMode) {
    if (keyboardMode || oneShotCount_ == 0) return;
    for (Entry& entry : entries_) {
        if (entry.owner == nullptr || !entry.oneShot) continue;
        // An unpolled press goes from age 0 to 1 on the first pass and stays; the second makes it
        // 2 and frees it.
        if (entry.polled || ++entry.age >= 2) Free(entry);
    }
}

void KeyPresses::Clear() { *this = KeyPresses{}; }

void KeyPresses::Set(Entry& entry, const Entry& now) {
    const auto count = [this](const Entry& which, uint32_t step) {
        if (which.owner == nullptr) return;
        takenCount_ += step;
        if (which.oneShot) oneShotCount_ += step;
        if (which.swallow) swallowCount_ += step;
    };
    // The old entry must be counted out before it is overwritten. Unsigned wraparound makes the
    // step a subtraction: 3 + 0xFFFFFFFF gives 2.
    count(entry, ~0u);  // less one
    entry = now;
    count(entry, 1u);
}
