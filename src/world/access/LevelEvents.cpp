/*
 * One list holds the subscriptions of every event kind, so firing filters by kind, and entries
 * leave it by id, by owning mod, by code range or all together.
 */
#include "world/access/LevelEvents.h"

#include "world/shared/ListenerList.h"

namespace {

struct LevelSubscription {
    int32_t kind;
    LevelEventFunction fn;
    void* user;
};

ListenerList<LevelSubscription> subscriptions;

constexpr uint32_t kLevelEventSize = sizeof(LevelEvent);
static_assert(kLevelEventSize == 28, "LevelEvent");

}  // namespace

namespace World {

uint32_t SubscribeLevel(ModHandle* owner, int32_t kind, LevelEventFunction handler, void* user) {
    return subscriptions.Add(owner, LevelSubscription{kind, handler, user});
}

void FireLevelEvent(int32_t kind, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
    const LevelEvent event{kLevelEventSize, kind, a, b, c, d, e};
    subscriptions.Dispatch(
        Listeners::Answers::None,
        [kind](const auto& entry) {
            // SubscribeLevel stores a null handler as it comes, so it is this test that keeps one
            // from being called.
            return entry.payload.kind == kind && entry.payload.fn != nullptr;
        },
        [&event](const auto& entry) {
            // All handlers get the same event, which lives in this call's frame; one that needs it
            // later must copy it.
            entry.payload.fn(&event, entry.payload.user);
            return 0;
        });
}

void OXEL_CALL DropLevelSubscription(uint32_t id) { subscriptions.Remove(id); }

void DropLevelSubscriptions(const ModHandle* owner) { subscriptions.DropMod(owner); }

void DropLevelCode(const CodeRange& code) { subscriptions.DropCode(code); }

void ForgetLevelSubscriptions() { subscriptions.Clear(); }

size_t LevelSubscriptionCount() { return subscriptions.Size(); }

}  // namespace World
