// The inventory table's slot operations, its one error, the chain and slot-emptied listeners
// fed by the game's own code and data, and the timer claims across a mod's unload.
#include "InventoryFixture.h"

#include "platform/posix/PosixControl.h"
#include "standin/image/GameAddresses.h"

namespace {

// Calls the inventory table as a mod would and checks the outcome in the player's slots, in the
// records handed back and in the events heard. The listeners are plain functions without a test
// object, so they append to these namespace-scope vectors, which SetUp empties because they
// outlive each test. Where the game has to act, a test writes the game's own values, such as the
// chain count or the frame time, and then runs frames; a listener must be registered before that.
std::vector<ChainEvent> chainEvents;
std::vector<SlotEmptiedEvent> emptiedEvents;
std::vector<std::string> emptiedNames;

void OXEL_CALL HearChain(const ChainEvent* event, void*) { chainEvents.push_back(*event); }
void OXEL_CALL HearEmptied(const SlotEmptiedEvent* event, void*) {
    emptiedEvents.push_back(*event);
    // Copies the text during the call, so the checks compare a string of their own whatever
    // becomes of the event afterwards.
    emptiedNames.push_back(event->name);
}

class InventoryOperations : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        chainEvents.clear();
        emptiedEvents.clear();
        emptiedNames.clear();
    }
    // A refused read is reported but does not stop the test; the caller then gets a zeroed value.
    PropertyValue Get(int slot, const char* key) {
        PropertyValue value{};
        EXPECT_EQ(v.GetProperty(first, slot, key, &value), 1) << key;
        return value;
    }
};

TEST_F(InventoryOperations, FillingFromATypeTakesItsFieldsAndTimerMode) {
    // The arguments are slot, res_id, time and timer mode. A time of 0 takes the type's own, here
    // 10. Mode 0 gives no timer, 1 a timer that runs at once, 2 a timer the mod counts itself.
    ASSERT_EQ(v.FillSlot(first, 0, "torch", 0.0f, 2), 1);
    InventorySlotRecord record{};
    record.size = sizeof record;
    ASSERT_EQ(v.GetSlot(first, 0, &record), 1);
    EXPECT_STREQ(record.name, "Torch");
    EXPECT_EQ(record.timeLeft, 10.0f) << "the type's time";
    EXPECT_EQ(record.timeTotal, 10.0f);
    EXPECT_EQ(record.hasTimer, 1);
    EXPECT_EQ(record.flag2, 1) << "the torch bit comes with the type's flags";
    EXPECT_EQ(record.ptsOut, 5);
    EXPECT_EQ(record.burnTime, 4.0f) << "a torch burns";
    EXPECT_EQ(Get(0, "timer_is_mine").intValue, 1);
    EXPECT_EQ(v.TimerRunning(first, 0), 0) << "mode 2: the mod's own timer";
    EXPECT_EQ(Get(0, "icon").intValue, 0x1001);

    // A time above 0 replaces the type's: 12.5 rather than the key's 30.
    ASSERT_EQ(v.FillSlot(first, 1, "key", 12.5f, 1), 1);
    EXPECT_EQ(v.TimerRunning(first, 1), 1);
    EXPECT_EQ(Get(1, "time_total").floats[0], 12.5f);
    EXPECT_EQ(Get(1, "burn_time").floats[0], 0.0f);
    ASSERT_EQ(v.FillSlot(first, 2, "lamp", 0.0f, 0), 1);
    // Mode 0 wins even though the lamp's type has a time of 20.
    EXPECT_EQ(Get(2, "has_timer").intValue, 0);

    EXPECT_EQ(v.FillSlot(first, 3, "Key", 0.0f, 0), 0) << "res_id, compared exactly";
    EXPECT_EQ(v.FillSlot(first, 5, "key", 0.0f, 0), 0) << "five slots without the move";
    EXPECT_EQ(v.CountFilled(first), 3);
    EXPECT_EQ(v.FirstFreeSlot(first), 3);
    // FindSlot goes by the type's name, "Lamp", where FillSlot goes by its res_id, "lamp"; a
    // prefix does not match.
    EXPECT_EQ(v.FindSlot(first, "Lamp"), 2);
    EXPECT_EQ(v.FindSlot(first, "Lam"), -1);
}

TEST_F(InventoryOperations, EachOperationRefusesAMissingOrEmptySlot) {
    ASSERT_EQ(v.FillSlot(first, 0, "key", 30.0f, 1), 1);
    ASSERT_EQ(v.FillSlot(first, 1, "lamp", 0.0f, 0), 1);
    PropertyValue value{};
    struct Case {
        const char* what;
        int answer;
        int expected;
    };
    // The calls run in this order while the array is built, before the first check. They have to
    // leave Key in slot 0 and Lamp in slot 1, since the moves further down start from there.
    // Swapping a slot with itself succeeds even when it is empty, while moving one onto itself is
    // refused.
    const Case cases[] = {
        {"ClearSlot of an empty slot", v.ClearSlot(first, 3), 0},
        {"SetTimeLeft of an empty slot", v.SetTimeLeft(first, 3, 1.0f), 0},
        {"SetIcon of an empty slot", v.SetIcon(first, 3, "wood"), 0},
        {"GetProperty of an empty slot", v.GetProperty(first, 3, "flags", &value), 0},
        {"HasProperty of an empty slot", v.HasProperty(first, 3, "flags"), 0},
        {"HasProperty with a key in another case", v.HasProperty(first, 0, "Flags"), 0},
        {"HasProperty of a named slot", v.HasProperty(first, 0, "timer_is_mine"), 1},
        {"TimerRunning of a slot past five", v.TimerRunning(first, 5), 0},
        {"GetPropertyCount", v.GetPropertyCount(first), 10},
        {"SwapSlots of a slot with itself", v.SwapSlots(first, 4, 4), 1},
        {"SwapSlots with a slot past five", v.SwapSlots(first, 0, 5), 0},
        {"MoveSlot from an empty slot", v.MoveSlot(first, 3, 4), 0},
        {"MoveSlot onto itself", v.MoveSlot(first, 0, 0), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.answer, c.expected) << c.what;
    EXPECT_STREQ(v.GetPropertyName(first, 9), "timer_is_mine");
    EXPECT_STREQ(v.GetPropertyName(first, 10), "");
    EXPECT_STREQ(v.GetPropertyName(nullptr, 0), "");
    // Checked before the taken-slot move, so it shows that the refusals above set no error.
    EXPECT_EQ(first->lastErrorCode, OXEL_ERROR_NONE);

    // The one error: a move onto a named slot.
    EXPECT_EQ(v.MoveSlot(first, 0, 1), 0);
    EXPECT_EQ(first->lastErrorCode, OXEL_ERROR_REFUSED);
    EXPECT_EQ(first->lastErrorText, "slot 1 is taken - swap them instead");
    // The successful move also clears the error left by the refused one.
    ASSERT_EQ(v.MoveSlot(first, 0, 4), 1);
    EXPECT_EQ(first->lastErrorCode, OXEL_ERROR_NONE);
    EXPECT_EQ(v.FindSlot(first, "Key"), 4);
    // A zero first byte of the name is what an emptied slot looks like in game memory.
    EXPECT_EQ(PlayerSlots()[0].name[0], 0);
    ASSERT_EQ(v.SwapSlots(first, 4, 1), 1);
    EXPECT_EQ(v.FindSlot(first, "Key"), 1);
    EXPECT_EQ(v.FindSlot(first, "Lamp"), 4);
}

TEST_F(InventoryOperations, TimeLeftStaysBetweenZeroAndTheTotal) {
    ASSERT_EQ(v.FillSlot(first, 0, "key", 0.0f, 1), 1);
    // The total is the key type's 30, so 100 is cut to 30, -1 is raised to 0 and 12 stays as
    // given.
    for (auto [given, kept] : {std::pair<float, float>{100.0f, 30.0f}, {-1.0f, 0.0f},
                               {12.0f, 12.0f}}) {
        ASSERT_EQ(v.SetTimeLeft(first, 0, given), 1);
        EXPECT_EQ(PlayerSlots()[0].timeLeft, kept) << given;
    }
}

TEST_F(InventoryOperations, AChainThatRunsOutIsHeardWithItsTotal) {
    ASSERT_NE(v.OnChainChanged(first, &HearChain, nullptr), 0u);
    // Without a callback there is nothing to register, and the id is 0.
    EXPECT_EQ(v.OnChainChanged(first, nullptr, nullptr), 0u);
    int32_t* count = Image().At<int32_t>(Standin::kChainCountAddress);
    int32_t* total = Image().At<int32_t>(Standin::kChainTotalAddress);
    for (auto [c, t] : {std::pair<int32_t, int32_t>{1, 100}, {2, 201}, {2, 201}, {3, 303},
                        {0, 0}}) {
        *count = c;
        *total = t;
        // One frame for each pair. Five frames give four events, because the repeated 2/201
        // changes nothing.
        RunFrame();
    }
    ASSERT_EQ(chainEvents.size(), 4u);
    // By the last frame the game's total is already 0, yet the ending event has to carry 303, the
    // total of the frame before; only that event has `ended` set.
    const int32_t counts[] = {1, 2, 3, 0}, totals[] = {100, 201, 303, 303}, ended[] = {0, 0, 0, 1};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(chainEvents[i].size, sizeof(ChainEvent));
        EXPECT_EQ(chainEvents[i].count, counts[i]) << i;
        EXPECT_EQ(chainEvents[i].total, totals[i]) << i;
        EXPECT_EQ(chainEvents[i].ended, ended[i]) << i;
    }
    ChainStateRecord state{};
    state.size = sizeof state;
    ASSERT_EQ(v.GetChainState(first, &state), 1);
    EXPECT_EQ(state.count, 0);
}

// The game's own timer walk empties a slot whose time ran out through Inventory_ClearSlot:
// the listener hears it as not used; a mod's ClearSlot goes through the same routine.
TEST_F(InventoryOperations, SlotsEmptiedByTheGameAreHeard) {
    ASSERT_NE(v.OnSlotEmptied(first, &HearEmptied, nullptr), 0u);
    EXPECT_TRUE(Logged("[INFO ] Inventory_ClearSlot hooked at 0x00431130, slots will report as "
                       "they empty"));
    ASSERT_EQ(v.FillSlot(first, 0, "key", 1.0f, 1), 1);
    // Mode 0, so the lamp stays in its slot while the key's time runs out, although both were
    // given one second.
    ASSERT_EQ(v.FillSlot(first, 2, "lamp", 1.0f, 0), 1);
    *Image().At<float>(Standin::kFrameTimeAddress) = 0.6f;
    // At 0.6 a frame the key has 0.4 left after this frame and goes below zero in the next, so the
    // event is due on the second frame and not before.
    RunFrame();
    EXPECT_TRUE(emptiedEvents.empty());
    RunFrame();
    ASSERT_EQ(emptiedEvents.size(), 1u);
    EXPECT_EQ(emptiedEvents[0].used, 0) << "its time ran out";
    EXPECT_EQ(emptiedEvents[0].slot, 0);
    EXPECT_EQ(emptiedNames[0], "Key");
    EXPECT_LE(emptiedEvents[0].timeLeft, 0.0f);
    EXPECT_EQ(emptiedEvents[0].ptsOut, 50);
    EXPECT_EQ(PlayerSlots()[0].name[0], 0);

    // The other mod clears the slot and the first mod's listener still hears it, this time as
    // used.
    ASSERT_EQ(v.ClearSlot(second, 2), 1);
    ASSERT_EQ(emptiedEvents.size(), 2u);
    EXPECT_EQ(emptiedEvents[1].used, 1);
    EXPECT_EQ(emptiedEvents[1].slot, 2);
    EXPECT_EQ(emptiedNames[1], "Lamp");
    *Image().At<float>(Standin::kFrameTimeAddress) = 0.0f;
}

TEST_F(InventoryOperations, AClaimedTimerIsKeptUntilReleasedOrItsModUnloads) {
    // Mode 1 starts the timer running, so the stop below is the claim's doing.
    ASSERT_EQ(v.FillSlot(first, 2, "key", 0.0f, 1), 1);
    EXPECT_EQ(v.ClaimTimer(first, 3, 0), 0) << "an empty slot";
    // The last argument is whether the timer should run. Stopped is held as bit 0x8 of the slot's
    // flags, set while the timer stands still.
    ASSERT_EQ(v.ClaimTimer(first, 2, 0), 1);
    EXPECT_EQ(v.TimerRunning(first, 2), 0);
    // Clears the bit behind the loader's back; the claim has to put it back on the next frame.
    PlayerSlots()[2].flags &= ~0x8u;
    RunFrame();
    EXPECT_EQ(PlayerSlots()[2].flags & 0x8u, 0x8u) << "set again by the frame";

    // A second claim by the same mod on the same slot replaces the first, so the frame now keeps
    // the bit clear.
    ASSERT_EQ(v.ClaimTimer(first, 2, 1), 1);
    EXPECT_EQ(v.TimerRunning(first, 2), 1);
    RunFrame();
    EXPECT_EQ(PlayerSlots()[2].flags & 0x8u, 0u);

    ASSERT_EQ(v.ClaimTimer(first, 2, 0), 1);
    InventoryCapability::DropMod(*first);
    EXPECT_EQ(PlayerSlots()[2].flags & 0x8u, 0x8u) << "the bit keeps its value at the unload";
    // The same clearing by hand that the frame undid earlier. That it now lasts shows the claim
    // itself is gone, not just that the bit was left alone.
    PlayerSlots()[2].flags &= ~0x8u;
    RunFrame();
    EXPECT_EQ(PlayerSlots()[2].flags & 0x8u, 0u) << "and is no longer kept";
}

// A mod polls its slots every frame until the player carries something. Once the frame has
// found the player and the game's res_id lookup, a call asks only about the mod's own record
// and, for a named slot, about the res_id it hands back.
TEST_F(InventoryOperations, SlotsPolledEveryFrameCostOnlyTheChecksOfWhatEachCallHandsBack) {
    // A type the game's lookup finds by the slot's name: its name is its res_id.
    AddType("gem", "gem", 0, 5.0f, 1);
    *Image().At<uint32_t>(kTypeTableAddress) =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(types.data()));
    *Image().At<int32_t>(kTypeCountAddress) = static_cast<int32_t>(types.size() / kTypeSize);
    // The other types would not do here: a slot filled from "key" is named "Key", which differs
    // from its res_id.
    ASSERT_EQ(v.FillSlot(first, 1, "gem", 0.0f, 0), 1);
    struct Case {
        const char* what;
        int slot;
        const char* resId;
        uint32_t queries;  // a call
    };
    // The empty slot costs one query for the record; the named one adds a second for its res_id.
    // Five rounds may therefore cost at most 5 and 10.
    for (const Case& c : {Case{"an empty slot", 0, "", 1}, Case{"a named slot", 1, "gem", 2}}) {
        RunFrame();
        alignas(64) InventorySlotRecord record{};  // on one page: one query
        record.size = sizeof record;
        // A first call outside the count, so that one-time work is not charged to the polled
        // calls.
        ASSERT_EQ(v.GetSlot(first, c.slot, &record), 1) << c.what;
        const uint32_t before = PosixControl::RegionQueries();
        for (int call = 0; call < 5; ++call) {
            // Wiped each round so that a res_id left from the previous call cannot pass the check;
            // the size has to be set again after it.
            record = InventorySlotRecord{};
            record.size = sizeof record;
            ASSERT_EQ(v.GetSlot(first, c.slot, &record), 1) << c.what;
            EXPECT_STREQ(record.resId, c.resId) << c.what;
            // IsUp has no allowance of its own in the limit below, so it has to fit within
            // GetSlot's queries.
            EXPECT_EQ(v.IsUp(first), 1) << c.what;
        }
        EXPECT_LE(PosixControl::RegionQueries() - before, 5 * c.queries) << c.what;
    }
}

}  // namespace
