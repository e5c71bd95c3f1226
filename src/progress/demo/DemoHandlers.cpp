// A handler's fault is its mod's; an exception it lets out costs that one call only.
#include "progress/demo/DemoHandlers.h"

#include <algorithm>
#include <vector>

#include "core/crash/Guard.h"
#include "core/mods/HandlerList.h"

namespace DemoHandlers {

namespace {

// One handler as the lists store it: the function under its own signature, and the user pointer
// handed back to it on every call.
template <typename Fn>
struct Registered {
    Fn fn;
    void* user;
};

// The three lists draw ids from this one counter, which is why Remove can look for an id without
// being told its kind.
HandlerIds ids;
HandlerList<Registered<DemoStateFunction>> stateHandlers;
HandlerList<Registered<DemoMoveChangedFunction>> moveHandlers;
HandlerList<Registered<DemoDriveFunction>> driveHandlers;
// The mods that currently ask for suppression, each held at most once.
std::vector<ModHandle*> suppressing;
State state;

// Removes the owner's entry with that id; false when the list holds no such entry.
template <typename List>
bool RemoveOwned(List& list, const ModHandle* owner, uint32_t id) {
    // Both id and owner must match, so a mod passing an id that belongs to another mod removes
    // nothing.
    return list.DropWhere([&](const auto& entry) {
               return entry.id == id && entry.owner == owner;
           }) > 0;
}

}  // namespace

// The cast to the kind's signature is unchecked: fn must really have the type that belongs to
// kind, or the later call goes through the wrong signature.
uint32_t Add(ModHandle* owner, Kind kind, void* fn, void* user) {
    switch (kind) {
        case Kind::State:
            return stateHandlers.Add(ids, owner, {reinterpret_cast<DemoStateFunction>(fn), user});
        case Kind::MoveChanged:
            return moveHandlers.Add(ids, owner,
                                    {reinterpret_cast<DemoMoveChangedFunction>(fn), user});
        case Kind::Drive:
            return driveHandlers.Add(ids, owner, {reinterpret_cast<DemoDriveFunction>(fn), user});
    }
    return 0;
}

// Tries the lists in turn and stops at the first hit; an id found in none of them is silently
// ignored.
void Remove(const ModHandle* owner, uint32_t id) {
    if (RemoveOwned(stateHandlers, owner, id)) return;
    if (RemoveOwned(moveHandlers, owner, id)) return;
    RemoveOwned(driveHandlers, owner, id);
}

bool Any(Kind kind) {
    switch (kind) {
        case Kind::State: return !stateHandlers.Empty();
        case Kind::MoveChanged: return !moveHandlers.Empty();
        case Kind::Drive: return !driveHandlers.Empty();
    }
    return false;
}

void CallState(int value, int32_t script) {
    stateHandlers.ForEachOverCopy([&](const auto& entry) {
        Guard::Run("a mod's demo state handler", [&] { entry.payload.fn(value, script, entry.payload.user); });
    });
}

void CallMoveChanged(int32_t script, int32_t move) {
    moveHandlers.ForEachOverCopy([&](const auto& entry) {
        Guard::Run("a mod's demo move handler", [&] { entry.payload.fn(script, move, entry.payload.user); });
    });
}

bool CallDrive(uint32_t a, uint32_t (&output)[3], uint32_t b) {
    // The loop runs over its own copy, so a handler may add or remove drive handlers while it is
    // called; such a change counts from the next step on.
    for (const auto& entry : driveHandlers.Copy()) {
        // Each handler gets fresh words taken from output, so what a declining handler scribbled
        // reaches neither the next handler nor the game.
        uint32_t words[3] = {output[0], output[1], output[2]};
        const int answer = Guard::Run("a mod's demo drive handler", 0, [&] {
            return entry.payload.fn(a, &words[0], &words[1], &words[2], b, entry.payload.user);
        });
        // Zero means the handler declined. The first nonzero answer wins, and the handlers after
        // it are not asked for this step.
        if (answer == 0) continue;
        std::copy(words, words + 3, output);
        return true;
    }
    return false;
}

// Requests don't stack: a mod that asks twice is still listed once, so a single call with on false
// withdraws it.
void Suppress(ModHandle* owner, bool on) {
    const auto found = std::find(suppressing.begin(), suppressing.end(), owner);
    if (on && found == suppressing.end()) suppressing.push_back(owner);
    if (!on && found != suppressing.end()) suppressing.erase(found);
}

// Holds as long as one mod still asks: if two mods suppress and one withdraws, this stays true.
bool Suppressed() { return !suppressing.empty(); }

State& Current() { return state; }

// The suppression request goes too, or a mod that is gone would keep suppression on with nobody
// left to withdraw it.
void DropMod(const ModHandle* owner) {
    stateHandlers.DropMod(owner);
    moveHandlers.DropMod(owner);
    driveHandlers.DropMod(owner);
    suppressing.erase(std::remove(suppressing.begin(), suppressing.end(), owner),
                      suppressing.end());
}

// Works on function addresses, so the suppression list, which holds owners and no code, is left as
// it is.
void DropCode(const CodeRange& code) {
    stateHandlers.DropCode(code);
    moveHandlers.DropCode(code);
    driveHandlers.DropCode(code);
}

void Forget() {
    stateHandlers.Clear();
    moveHandlers.Clear();
    driveHandlers.Clear();
    suppressing.clear();
    // Back to the defaults: not active, not broken, script and last move at -1.
    state = State{};
}

}  // namespace DemoHandlers
