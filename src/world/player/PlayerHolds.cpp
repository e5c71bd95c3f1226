/*
 * Lets one holder at a time take over the player's think, death, each of his states and his moves.
 * For think and death a detour is written into the player entity's own function field, and the
 * game's routine is remembered so the detour can still call it. ReapplyDetours puts the detours
 * into whichever entity is now the player, while the Release functions restore the field and clear
 * the hold. Each driver, death or state take has a number, so a release entry left from an earlier
 * take cannot end a later one.
 */
#include "world/player/PlayerHolds.h"

#include <cstring>

#include "core/crash/Guard.h"
#include "world/access/World.h"
#include "world/player/PlayerGame.h"
#include "world/shared/ReArmedSlot.h"

namespace PlayerHolds {

namespace {

ExclusiveHold<Driver> driverHold;
ExclusiveHold<Death> deathHold;
ExclusiveHold<State> stateHolds[kStates];
ExclusiveHold<Move> moveHold;

// One counter serves all kinds of take. It is raised before use, so the first number is 1 and the
// initial 0 in the take fields matches no early take.
uint32_t takes = 0;
uint32_t driverTake = 0;
uint32_t deathTake = 0;
uint32_t stateTakes[kStates] = {};

// The slot each detour is armed in, and the game's routines as last seen in a player's slots:
// a detour that outlives its slot (the game copied the player) still has the game's to call.
struct Swapped {
    ReArmedSlot slot;
    const GameEntity* entity = nullptr;
    uintptr_t game = 0;
};
Swapped think;
Swapped kill;

uintptr_t ThinkAddress() { return reinterpret_cast<uintptr_t>(&ThinkDetour); }
uintptr_t KillAddress() { return reinterpret_cast<uintptr_t>(&KillDetour); }

bool Put(Swapped& swapped, GameEntity* player, uintptr_t* where, uintptr_t ours) {
    // The same player with an armed slot only needs re-arming; a new player entity has its own
    // field, so the slot is armed there afresh.
    const bool armed = swapped.entity == player && swapped.slot.Armed()
                           ? swapped.slot.ReArm()
                           : swapped.slot.Arm(where, ours);
    if (!armed) return false;
    swapped.entity = player;
    // Our own address must never be remembered as the game's routine, or the detour would call
    // itself without end. This can come up when the game copies an entity that already carries the
    // detour.
    if (swapped.slot.Saved() != 0 && swapped.slot.Saved() != ours) {
        swapped.game = swapped.slot.Saved();
    }
    return true;
}

// The game's routine back where the detour stands in the current player (and in the slot the
// detour was armed in, while it still holds it).
void PutBack(Swapped& swapped, uintptr_t GameEntity::*field, uintptr_t ours) {
    // The field is restored only while it still holds our detour, so a routine written there since
    // is left alone.
    if (GameEntity* player = World::FindPlayer(); player != nullptr && player->*field == ours) {
        player->*field = swapped.game;
    }
    swapped.slot.Disarm();
    swapped.entity = nullptr;
}

// A detour left in an entity that no slot knows of: the game's routine, or none.
void Neutralise(GameEntity* entity) {
    if (entity->think == ThinkAddress()) entity->think = think.game;
    if (entity->kill == KillAddress()) entity->kill = kill.game;
}

using GameThink = int32_t(__attribute__((cdecl)) *)(GameEntity* entity);
using GameKill = int32_t(__attribute__((cdecl)) *)(GameEntity* entity, int32_t argument);

int32_t RunGameThink(GameEntity* entity) {
    const uintptr_t saved = think.game;
    // With no routine remembered there is nothing to call, and 0 is answered.
    return saved != 0 ? reinterpret_cast<GameThink>(saved)(entity) : 0;
}

}  // namespace

ExclusiveHold<Driver>& DriverHold() { return driverHold; }
ExclusiveHold<Death>& DeathHold() { return deathHold; }
ExclusiveHold<State>& StateHold(int32_t state) { return stateHolds[state]; }
ExclusiveHold<Move>& MoveHold() { return moveHold; }

// The number given here is the one ReleaseDriverEntry must be passed to end this take.
uint32_t FirstDriverTake() { return driverTake = ++takes; }

uint32_t FirstDeathTake() { return deathTake = ++takes; }

uint32_t FirstStateTake(int32_t state) {
    stateTakes[state] = ++takes;
    // The state sits in the low two bits and the take above them: take 5 of state 2 gives 5 x 4 +
    // 2 = 22. A state number must therefore stay within 0 to 3.
    return (stateTakes[state] << 2) | static_cast<uint32_t>(state);
}

bool PutThinkDetour(GameEntity* player) {
    return Put(think, player, &player->think, ThinkAddress());
}

bool PutKillDetour(GameEntity* player) {
    return Put(kill, player, &player->kill, KillAddress());
}

void ReleaseDriver() {
    // PutBack disarms the slot but leaves think.game set, so a detour still standing in some other
    // entity can go on calling the game's think.
    PutBack(think, &GameEntity::think, ThinkAddress());
    driverHold.Clear();
}

void ReleaseDeath() {
    PutBack(kill, &GameEntity::kill, KillAddress());
    deathHold.Clear();
}

void ReleaseState(int32_t state) {
    if (state >= 0 && state < kStates) stateHolds[state].Clear();
}

void OXEL_CALL ReleaseDriverEntry(uint32_t take) {
    Guard::Run("releasing the player's driver", [&] {
        // A free hold or a different take number means this entry's take is already over, and a
        // newer driver must not be ended by it.
        if (driverHold.Holder() != nullptr && take == driverTake) ReleaseDriver();
    });
}

void OXEL_CALL ReleaseDeathEntry(uint32_t take) {
    Guard::Run("releasing the stand-in in front of the player's death", [&] {
        if (deathHold.Holder() != nullptr && take == deathTake) ReleaseDeath();
    });
}

void OXEL_CALL ReleaseStateEntry(uint32_t stateAndTake) {
    // Undoes FirstStateTake's packing: 22 gives state 22 & 3 = 2 and take 22 >> 2 = 5.
    const auto state = static_cast<int32_t>(stateAndTake & 3);
    if (stateHolds[state].Holder() != nullptr && (stateAndTake >> 2) == stateTakes[state]) {
        ReleaseState(state);
    }
}

void ReapplyDetours() {
    if (driverHold.Holder() == nullptr && deathHold.Holder() == nullptr) return;
    GameEntity* player = World::FindPlayer();
    // The holds survive a time without a player; the detours go in again on the first frame that
    // finds one.
    if (player == nullptr) return;
    if (driverHold.Holder() != nullptr) Put(think, player, &player->think, ThinkAddress());
    if (deathHold.Holder() != nullptr) Put(kill, player, &player->kill, KillAddress());
}

// Copies the fields out, so a handler gets the values of this moment and no pointer into the
// entity.
PlayerSnapshot SnapshotOf(const GameEntity& entity) {
    PlayerSnapshot snapshot{};
    snapshot.size = sizeof snapshot;
    snapshot.frameTime = entity.frameTime;
    std::memcpy(snapshot.position, entity.position, sizeof snapshot.position);
    std::memcpy(snapshot.oldPosition, entity.oldPosition, sizeof snapshot.oldPosition);
    snapshot.yawTo = entity.yawTo;
    snapshot.height = entity.height;
    snapshot.value178 = entity.value178;
    snapshot.moveState = entity.moveState;
    snapshot.dead = (entity.stateFlags & PlayerGame::kDead) != 0 ? 1 : 0;
    return snapshot;
}

// Ends the holds, then searches the player and the current room's entities for detours that were
// copied along with an entity. The remembered routines are cleared last, because Neutralise writes
// them back.
void Uninstall() {
    ReleaseDriver();
    ReleaseDeath();
    for (int32_t state = 0; state < kStates; ++state) ReleaseState(state);
    moveHold.Clear();
    if (GameEntity* player = World::FindPlayer()) Neutralise(player);
    const int32_t room = World::CurrentRoomIndex();
    // The walk ends at the first missing entity and is capped, so it finishes even if the room's
    // list does not.
    for (int32_t n = 0; n < kMaxEntityWalk; ++n) {
        GameEntity* entity = World::EntityAt(room, n);
        if (entity == nullptr) break;
        Neutralise(entity);
    }
    think = Swapped{};
    kill = Swapped{};
}

void DropMod(const ModHandle* mod) {
    // A free hold has a null holder, which a null mod would match; the second test keeps that from
    // touching the player's fields.
    if (driverHold.Holder() == mod && mod != nullptr) ReleaseDriver();
    if (deathHold.Holder() == mod && mod != nullptr) ReleaseDeath();
    if (moveHold.Holder() == mod) moveHold.Clear();
    for (ExclusiveHold<State>& hold : stateHolds) hold.DropMod(mod);
}

void DropCode(const CodeRange& code) {
    // Current is tested for null before its function is looked at, since a free hold has no
    // payload to read.
    if (const Driver* held = driverHold.Current(); held != nullptr && code.Holds(held->fn)) {
        ReleaseDriver();
    }
    if (const Death* held = deathHold.Current(); held != nullptr && code.Holds(held->fn)) {
        ReleaseDeath();
    }
    if (const Move* held = moveHold.Current(); held != nullptr && code.Holds(held->fn)) {
        moveHold.Clear();
    }
    for (int32_t state = 0; state < kStates; ++state) {
        const State* held = stateHolds[state].Current();
        if (held != nullptr && code.Holds(held->fn)) ReleaseState(state);
    }
}

// Runs in place of the player's think and picks by driver mode: the game's think alone, the mod's
// handler alone, the game's think followed by the handler, or neither.
int32_t __attribute__((cdecl)) ThinkDetour(GameEntity* entity) {
    return Guard::Run("the player's think", 0, [&]() -> int32_t {
        const Driver* held = driverHold.Current();
        // A detour can outlive its hold in a copied entity, so without a hold it must behave just
        // as the game's think would.
        if (held == nullptr || held->driver == OXEL_DRIVE_GAME) return RunGameThink(entity);
        switch (held->driver) {
            case OXEL_DRIVE_INSTEAD: {
                const PlayerSnapshot snapshot = SnapshotOf(*entity);
                // The snapshot is taken before the handler runs, so it shows the player as he was
                // before the handler moved him.
                if (held->fn != nullptr) held->fn(&snapshot, held->user);
                return 0;
            }
            case OXEL_DRIVE_AFTER: {
                const int32_t answer = RunGameThink(entity);
                // The game's think may have ended the hold.
                held = driverHold.Current();
                // The hold is read again because the old pointer may no longer be valid. The
                // entity is compared with the current player because the game's think may have
                // replaced him, and the handler is meant for the player only.
                if (held != nullptr && held->fn != nullptr && entity == World::FindPlayer()) {
                    const PlayerSnapshot snapshot = SnapshotOf(*entity);
                    held->fn(&snapshot, held->user);
                }
                return answer;
            }
            default:
                return 0;  // frozen: nothing runs
        }
    });
}

// Offers the death to the holder first. A non-zero answer stops it there; an answer of 0, or no
// holder, passes the call on to the game's routine with its argument unchanged.
int32_t __attribute__((cdecl)) KillDetour(GameEntity* entity, int32_t argument) {
    return Guard::Run("the player's kill", 0, [&]() -> int32_t {
        const Death* held = deathHold.Current();
        if (held != nullptr && held->fn != nullptr) {
            PlayerDeathEvent death{};
            death.size = sizeof death;
            death.argument = argument;
            const int32_t* lives = PlayerGame::Lives();
            // Lives are reported as 0 when the counter cannot be read, so 0 does not prove that
            // none are left.
            death.lives = lives != nullptr ? *lives : 0;
            std::memcpy(death.position, entity->position, sizeof death.position);
            if (held->fn(&death, held->user) != 0) return 0;
        }
        // Read only after the handler has run, and taken from kill.game, which stays set even if
        // the handler released the hold.
        const uintptr_t saved = kill.game;
        return saved != 0 ? reinterpret_cast<GameKill>(saved)(entity, argument) : 0;
    });
}

}  // namespace PlayerHolds
