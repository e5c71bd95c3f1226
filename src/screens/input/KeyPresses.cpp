// The press table's changes. Every change of an entry's swallow flag moves the swallow count
// with it, so the count never drifts from the table.
#include "KeyPresses.h"

#include <cstring>

KeyPresses& KeyPresses::Process() {
    static KeyPresses presses;
    return presses;
}

void KeyPresses::Press(ModHandle* owner, int key) {
    if (!InRange(key)) return;
    Entry& entry = entries_[key];
    if (entry.swallow) --swallowCount_;
    entry = Entry{owner, true, false, false, 0};
}

void KeyPresses::Hold(ModHandle* owner, int key, bool on, bool swallow) {
    if (!InRange(key)) return;
    Entry& entry = entries_[key];
    if (!on) {
        Free(entry);
        return;
    }
    if (entry.swallow != swallow) {
        if (swallow) {
            ++swallowCount_;
        } else {
            --swallowCount_;
        }
    }
    entry = Entry{owner, false, false, swallow, 0};
}

bool KeyPresses::TakeMouse(ModHandle* owner, bool take) {
    if (take) {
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
    if (keyboardMode) return;
    for (Entry& entry : entries_) {
        if (entry.owner == nullptr || !entry.oneShot) continue;
        if (entry.polled || ++entry.age >= 2) Free(entry);
    }
}

void KeyPresses::Clear() { *this = KeyPresses{}; }

void KeyPresses::Free(Entry& entry) {
    if (entry.owner == nullptr) return;
    if (entry.swallow) --swallowCount_;
    entry = Entry{};
}
