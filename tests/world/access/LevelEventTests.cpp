// The level subscriptions: who hears which kind, what the event carries, and a dispatch that
// walks a copy while handlers subscribe and release.
#include <gtest/gtest.h>

#include <vector>

#include "world/access/LevelEvents.h"

namespace {

// Made-up addresses that this file never dereferences. They only have to differ, so that dropping
// the subscriptions of one mod can be told from dropping those of the other.
ModHandle* const kModA = reinterpret_cast<ModHandle*>(0x1000);
ModHandle* const kModB = reinterpret_cast<ModHandle*>(0x2000);

struct Heard {
    int tag;
    LevelEvent event;
};
std::vector<Heard> heard;

// Copies the event, so a test can read it after the dispatch has returned, and turns the user word
// back into the number that Tag packed into it.
void OXEL_CALL Record(const LevelEvent* event, void* user) {
    heard.push_back(Heard{static_cast<int>(reinterpret_cast<intptr_t>(user)), *event});
}

uint32_t releaseDuringDispatch = 0;
// Changes the list from inside a dispatch: it drops the id in releaseDuringDispatch and subscribes
// Record with the word 99. Each further dispatch drops the same id again and adds one more 99.
void OXEL_CALL ReleaseAnother(const LevelEvent* event, void* user) {
    Record(event, user);
    World::DropLevelSubscription(releaseDuringDispatch);
    World::SubscribeLevel(kModB, event->kind, &Record, reinterpret_cast<void*>(99));
}

class LevelEvents : public ::testing::Test {
protected:
    void SetUp() override {
        // Subscriptions and heard both outlive a test, and the counts below start from none.
        World::ForgetLevelSubscriptions();
        heard.clear();
    }
    void TearDown() override { World::ForgetLevelSubscriptions(); }
    static void* Tag(int tag) { return reinterpret_cast<void*>(static_cast<intptr_t>(tag)); }
};

TEST_F(LevelEvents, EachSubscriberHearsItsKindInOrderWithItsUserWord) {
    const uint32_t first = World::SubscribeLevel(kModA, 2, &Record, Tag(1));
    World::SubscribeLevel(kModB, 0, &Record, Tag(2));
    World::SubscribeLevel(kModB, 2, &Record, Tag(3));
    // A null handler is never heard: of the four calls only tags 1 and 3 answer to kind 2.
    World::SubscribeLevel(kModA, 2, nullptr, Tag(4));
    EXPECT_GE(first, 1u);
    World::FireLevelEvent(2, 4, 5, 1, 7, 8);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].tag, 1);
    EXPECT_EQ(heard[1].tag, 3);
    const LevelEvent& event = heard[0].event;
    EXPECT_EQ(event.size, 28u);
    EXPECT_EQ(event.kind, 2);
    EXPECT_EQ(event.a, 4);
    EXPECT_EQ(event.b, 5);
    EXPECT_EQ(event.c, 1);
    EXPECT_EQ(event.d, 7);
    EXPECT_EQ(event.e, 8);
}

TEST_F(LevelEvents, ReleasesAndUnloadsTakeSubscriptionsOut) {
    const uint32_t a = World::SubscribeLevel(kModA, 0, &Record, Tag(1));
    World::SubscribeLevel(kModA, 1, &Record, Tag(2));
    World::SubscribeLevel(kModB, 0, &Record, Tag(3));
    World::DropLevelSubscription(a);
    // Dropping an id twice must not take another subscription with it; tag 3 still hears the event
    // below.
    World::DropLevelSubscription(a);
    World::FireLevelEvent(0, -1, 0, -1, -1, -1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].tag, 3);
    World::DropLevelSubscriptions(kModA);
    World::DropLevelSubscriptions(kModA);
    EXPECT_EQ(World::LevelSubscriptionCount(), 1u);
    // A range of one byte at the start of Record. The last subscription is matched by its
    // handler's address, without its mod being named.
    const auto code = CodeRange{reinterpret_cast<uintptr_t>(&Record),
                                reinterpret_cast<uintptr_t>(&Record) + 1};
    World::DropLevelCode(code);
    EXPECT_EQ(World::LevelSubscriptionCount(), 0u);
}

TEST_F(LevelEvents, TheDispatchWalksACopyWhileHandlersChangeTheList) {
    // Subscribed first, so it runs before the subscription it releases. The other way round,
    // Record would have heard the event before the release and the copy would go untested.
    World::SubscribeLevel(kModA, 1, &ReleaseAnother, Tag(1));
    releaseDuringDispatch = World::SubscribeLevel(kModA, 1, &Record, Tag(2));
    World::FireLevelEvent(1, -1, 0, -1, -1, -1);
    // The released one was in the copy and still heard this event; the added one was not.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].tag, 2);
    heard.clear();
    // This dispatch copies the changed list: ReleaseAnother and the 99 added last time. The 99
    // added during this one misses it again, so two are heard and not three.
    World::FireLevelEvent(1, -1, 0, -1, -1, -1);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].tag, 1);
    EXPECT_EQ(heard[1].tag, 99);
}

}  // namespace
