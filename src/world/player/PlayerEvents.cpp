/*
 * Turns changes in the player's state into events for subscribed mods. Poll reads lives, score and
 * the dead flag, compares them with the values kept from the last poll, and has Fire send one
 * event for each difference to the subscriptions of that kind. The kept values are replaced only
 * after the events are sent, because Fire takes the old lives and score from them.
 */
#include "world/player/PlayerEvents.h"

#include "world/access/World.h"
#include "world/player/PlayerGame.h"
#include "world/shared/ListenerList.h"

namespace {

struct Subscription {
    int32_t kind;
    PlayerEventFunction fn;
    void* user;
};

ListenerList<Subscription> subscriptions;

// What the last poll read; dead is -1 when it saw no player.
struct Seen {
    int32_t lives = 0;
    int32_t score = 0;
    int32_t dead = -1;
};
Seen last;

void Fire(int32_t kind, const Seen& now, int32_t killed) {
    const PlayerEvent event{sizeof(PlayerEvent), kind, now.lives, now.score,
                            last.lives,          last.score, killed};
    subscriptions.Dispatch(
        Listeners::Answers::None,
        [kind](const auto& entry) { return entry.payload.kind == kind && entry.payload.fn; },
        [&event](const auto& entry) {
            entry.payload.fn(&event, entry.payload.user);
            return 0;
        });
}

}  // namespace

namespace PlayerEvents {

uint32_t Subscribe(ModHandle* owner, int32_t kind, PlayerEventFunction fn, void* user) {
    return subscriptions.Add(owner, Subscription{kind, fn, user});
}

void OXEL_CALL DropSubscription(uint32_t id) { subscriptions.Remove(id); }

void DropMod(const ModHandle* mod) { subscriptions.DropMod(mod); }

void DropCode(const CodeRange& code) { subscriptions.DropCode(code); }

void Forget() {
    subscriptions.Clear();
    last = Seen{};
}

void Poll() {
    if (subscriptions.Empty()) {
        // Forgetting the player makes the next poll with a listener set a new baseline instead of
        // reporting changes from the unwatched time.
        last.dead = -1;
        return;
    }
    const GameEntity* player = World::FindPlayer();
    // Starting from the old values makes a counter that cannot be read count as unchanged.
    Seen now = last;
    if (const int32_t* lives = PlayerGame::Lives()) now.lives = *lives;
    if (const GameRun* run = PlayerGame::ScoringRun()) now.score = run->score;
    now.dead = player == nullptr ? -1 : ((player->stateFlags & PlayerGame::kDead) != 0 ? 1 : 0);
    // A player must be seen in two polls running, so his disappearance or return fires nothing.
    if (player != nullptr && last.dead != -1) {
        const int32_t killed = (player->stateFlags & PlayerGame::kKilled) != 0 ? 1 : 0;
        // Dying with lives going from 3 to 2 fires died first, then lives changed; both events
        // carry 2 as the new count and 3 as the old.
        if (now.dead != last.dead) {
            Fire(now.dead != 0 ? OXEL_PLAYER_DIED : OXEL_PLAYER_REVIVED, now, killed);
        }
        if (now.lives != last.lives) Fire(OXEL_PLAYER_LIVES_CHANGED, now, killed);
        if (now.score != last.score) Fire(OXEL_PLAYER_SCORE_CHANGED, now, killed);
    }
    last = now;
}

}  // namespace PlayerEvents
