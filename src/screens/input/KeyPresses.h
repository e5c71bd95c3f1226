// The keys mods press and hold on the player's behalf, the count of what swallows the player's
// own keys and clicks, and the key states of the previous frame. Pure logic over plain bytes:
// the game's key states and its poll are handed in, so the native benchmark links it as it is.
// Invariant: the swallow count is the number of entries with the swallow flag, plus one while a
// mod holds the mouse; the taken and one-shot counts are the entries with an owner and those of
// them that are one-shot presses.
#pragma once

#include <array>
#include <cstdint>

struct ModHandle;

class KeyPresses {
public:
    // Virtual keys 0 to 254 can be pressed; 256 to 263 are the mouse buttons.
    static constexpr int kPressKeys = 255;
    static constexpr int kKeys = 264;
    static constexpr int kFirstMouseButton = 256;
    // The poll's bit for a key that is down, and its whole answer for a pressed key: the
    // 16-bit state sign-extended, as the system's own poll gives it.
    static constexpr uint32_t kDownBit = 0x8000;
    static constexpr uint32_t kPressedAnswer = 0xFFFF8000u;

    struct Entry {
        ModHandle* owner = nullptr;  // null: free
        bool oneShot = false;
        bool polled = false;  // the game's poll has seen it
        bool swallow = false;
        uint8_t age = 0;      // ageing passes since it was made
    };

    // The table every part of the input capability shares.
    static KeyPresses& Process();

    // A one-shot press: seen by one poll of the game, or gone after two ageing passes.
    void Press(ModHandle* owner, int key);
    // on: held until released or until its mod unloads; off: freed whoever took it.
    void Hold(ModHandle* owner, int key, bool on, bool swallow);
    bool Taken(int key) const { return InRange(key) && entries_[key].owner != nullptr; }
    const Entry& At(int key) const { return entries_[key]; }

    // The mouse claim: taking succeeds only while nobody holds it, giving back only for its
    // holder; true when the claim changed.
    bool TakeMouse(ModHandle* owner, bool take);
    const ModHandle* MouseHolder() const { return mouseHolder_; }
    uint32_t SwallowCount() const { return swallowCount_; }

    // A mod's unload: its mouse claim, then every entry it owns.
    void DropMod(const ModHandle* owner);

    // The game polls one key through the replaced slot. keyboardMode is the input object's
    // mode byte; savedPoll(key) answers as the game's own poll (its low 16 bits are used).
    template <typename Poll>
    uint32_t AnswerPoll(int key, bool keyboardMode, bool haveSavedPoll, Poll&& savedPoll);
    // Nothing pressed, held or swallowed: every poll is the game's own answer. The game polls
    // every key every frame, so this is what the poll asks first.
    bool Idle() const { return takenCount_ == 0 && swallowCount_ == 0; }
    // Whether AnswerPoll's answer for key depends on keyboardMode: only for a key a mod
    // pressed or holds, or while something swallows.
    bool ModeMatters(int key) const {
        return swallowCount_ != 0 || (InRange(key) && entries_[key].owner != nullptr);
    }

    // The state bytes of keys 0 to 254 while the game leaves its keys to the loader: down when
    // pressed or held, or when the game's poll says so.
    template <typename Poll>
    void FillStates(uint8_t* keyStates, bool haveSavedPoll, Poll&& savedPoll) const;

    // The previous frame's states: keys 0 to 254 from keyStates, the mouse buttons from
    // mouseStates (indexed by key, 256 to 263); key 255 stays up.
    void RememberStates(const uint8_t* keyStates, const uint8_t* mouseStates);
    uint8_t Previous(int key) const {
        return key >= 0 && key < kKeys ? previous_[static_cast<unsigned>(key)] : 0;
    }

    // The ageing pass: one-shot presses the game polled are freed, others age and lapse at 2.
    // Nothing happens while the keyboard mode byte is set.
    void Age(bool keyboardMode);

    // Everything free, nothing swallowed, no previous states.
    void Clear();

private:
    static bool InRange(int key) { return key >= 0 && key < kPressKeys; }
    // Every change of an entry goes through here, so the counts follow the table.
    void Set(Entry& entry, const Entry& now);
    void Free(Entry& entry) { Set(entry, Entry{}); }

    std::array<Entry, kPressKeys> entries_{};
    std::array<uint8_t, kKeys> previous_{};
    ModHandle* mouseHolder_ = nullptr;
    uint32_t swallowCount_ = 0;
    uint32_t takenCount_ = 0;
    uint32_t oneShotCount_ = 0;
};

// Inline and constant-initialised: the poll asks for the table once a key, 256 times a frame.
inline KeyPresses& KeyPresses::Process() {
    static KeyPresses presses;
    return presses;
}

template <typename Poll>
uint32_t KeyPresses::AnswerPoll(int key, bool keyboardMode, bool haveSavedPoll,
                                Poll&& savedPoll) {
    // The left and right mouse buttons: a mod holding the player's clicks keeps them up.
    if (swallowCount_ != 0 && (key == 1 || key == 2)) return 0;
    if (!keyboardMode) {
        if (InRange(key) && entries_[key].owner != nullptr) {
            entries_[key].polled = true;
            return kPressedAnswer;
        }
        if (swallowCount_ != 0) return 0;
    }
    return haveSavedPoll ? static_cast<uint32_t>(savedPoll(key)) & 0xFFFFu : 0u;
}

template <typename Poll>
void KeyPresses::FillStates(uint8_t* keyStates, bool haveSavedPoll, Poll&& savedPoll) const {
    for (int key = 0; key < kPressKeys; ++key) {
        const bool down = entries_[key].owner != nullptr ||
                          (haveSavedPoll && (static_cast<uint32_t>(savedPoll(key)) & kDownBit) != 0);
        keyStates[key] = down ? 1 : 0;
    }
}
