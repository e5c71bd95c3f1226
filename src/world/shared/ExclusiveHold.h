// Something only one mod holds at a time (a game routine it stands in for, a piece of the
// screen): another mod's take is refused, the holder's own take replaces what it held, and
// only the holder can give it back.
#pragma once

struct ModHandle;

template <typename Held>
class ExclusiveHold {
public:
    // False, with the holder in *holder when asked, when another mod holds it.
    bool Take(ModHandle* mod, const Held& held, ModHandle** holder = nullptr) {
        if (holder_ != nullptr && holder_ != mod) {
            if (holder != nullptr) *holder = holder_;
            return false;
        }
        holder_ = mod;
        held_ = held;
        return true;
    }

    // False when mod is not the holder (nothing held, or another mod's).
    bool GiveBack(const ModHandle* mod) {
        if (holder_ == nullptr || holder_ != mod) return false;
        holder_ = nullptr;
        held_ = Held{};
        return true;
    }

    // A mod's unload: what it holds goes back; safe for a mod that holds nothing.
    void DropMod(const ModHandle* mod) { GiveBack(mod); }
    void Clear() {
        holder_ = nullptr;
        held_ = Held{};
    }

    ModHandle* Holder() const { return holder_; }
    // What the holder holds; null when nobody does.
    const Held* Current() const { return holder_ != nullptr ? &held_ : nullptr; }

private:
    ModHandle* holder_ = nullptr;
    Held held_{};
};
