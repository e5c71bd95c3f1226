// The exclusive hold, the routine swap over a fake record's slot, the slot re-armed from a
// frame callback and the lazy hook's single try.
#include <gtest/gtest.h>

#include <cstdint>

#include "world/shared/ExclusiveHold.h"
#include "world/shared/LazyHook.h"
#include "world/shared/ReArmedSlot.h"
#include "world/shared/RoutineSwap.h"

namespace {

// Tests four helpers that take something over and later hand it back: a hold with one owner, a
// routine swap in a slot, a swap renewed from a frame, and a hook that is tried once. They share
// one rule: undo only what is still ours, so another mod's hold or a newer routine of the game is
// left alone. The handles and routine addresses are made-up numbers that serve as identities; the
// tests only compare them.
ModHandle* const kModA = reinterpret_cast<ModHandle*>(0x1000);
ModHandle* const kModB = reinterpret_cast<ModHandle*>(0x2000);

constexpr uintptr_t kGame = 0x401000;
constexpr uintptr_t kOurs = 0x7000;
constexpr uintptr_t kGameLater = 0x402000;

TEST(ExclusiveHold, OnlyTheHolderRetakesOrGivesBack) {
    ExclusiveHold<int> hold;
    EXPECT_EQ(hold.Current(), nullptr);
    EXPECT_TRUE(hold.Take(kModA, 1));
    ModHandle* holder = nullptr;
    // A refused take reports who has the hold and leaves the held value as it was.
    EXPECT_FALSE(hold.Take(kModB, 2, &holder));
    EXPECT_EQ(holder, kModA);
    EXPECT_EQ(*hold.Current(), 1);
    EXPECT_TRUE(hold.Take(kModA, 3)) << "the holder's retake replaces";
    EXPECT_EQ(*hold.Current(), 3);
    EXPECT_FALSE(hold.GiveBack(kModB));
    EXPECT_EQ(hold.Holder(), kModA);
    EXPECT_TRUE(hold.GiveBack(kModA));
    EXPECT_FALSE(hold.GiveBack(kModA));
    EXPECT_TRUE(hold.Take(kModB, 4));
    hold.DropMod(kModA);
    EXPECT_EQ(hold.Holder(), kModB) << "another mod's unload leaves the hold";
    hold.DropMod(kModB);
    EXPECT_EQ(hold.Current(), nullptr);
}

TEST(RoutineSwap, SavesOnlyTheGamesRoutineAndPutsItBackOnlyOverOurs) {
    uintptr_t slot = kGame;
    uintptr_t saved = 0;
    RoutineSwap::Swap(slot, kOurs, saved);
    RoutineSwap::Swap(slot, kOurs, saved);
    EXPECT_EQ(slot, kOurs);
    EXPECT_EQ(saved, kGame) << "a second swap must not save ours as the game's";
    EXPECT_TRUE(RoutineSwap::PutBack(slot, kOurs, saved));
    EXPECT_EQ(slot, kGame);

    RoutineSwap::Swap(slot, kOurs, saved);
    slot = kGameLater;  // the game moved on
    // The slot no longer holds our routine, so putting back the saved one would overwrite the
    // game's newer choice.
    EXPECT_FALSE(RoutineSwap::PutBack(slot, kOurs, saved));
    EXPECT_EQ(slot, kGameLater);
}

TEST(ReArmedSlot, TheFrameWritesOursAgainAfterTheGameReplacedIt) {
    uintptr_t slot = kGame;
    ReArmedSlot armed;
    EXPECT_FALSE(armed.ReArm()) << "nothing armed";
    ASSERT_TRUE(armed.Arm(&slot, kOurs));
    EXPECT_EQ(slot, kOurs);
    // The slot already holds ours here, so ours must not be saved as the game's routine.
    EXPECT_TRUE(armed.ReArm());
    EXPECT_EQ(armed.Saved(), kGame);
    slot = kGameLater;
    EXPECT_TRUE(armed.ReArm());
    EXPECT_EQ(slot, kOurs);
    EXPECT_EQ(armed.Saved(), kGameLater) << "the game's newer routine is the one to put back";
    armed.Disarm();
    EXPECT_EQ(slot, kGameLater);
    EXPECT_FALSE(armed.Armed());

    // Disarming ended the first use, so the same object can be armed again.
    ASSERT_TRUE(armed.Arm(&slot, kOurs));
    slot = kGame;
    armed.Disarm();
    EXPECT_EQ(slot, kGame) << "not ours any more: left as the game wrote it";
    EXPECT_FALSE(armed.Arm(nullptr, kOurs));
}

TEST(LazyHook, TriesOnceAndKeepsTheOutcome) {
    LazyHook lazy;
    int tries = 0;
    const auto refuse = [&tries](Hook&) {
        ++tries;
        return false;
    };
    EXPECT_FALSE(lazy.Tried());
    EXPECT_FALSE(lazy.Ensure(refuse));
    EXPECT_FALSE(lazy.Ensure(refuse));
    EXPECT_EQ(tries, 1);
    EXPECT_TRUE(lazy.Tried());
    // Removing also forgets the outcome, so the next Ensure tries again and the count reaches 2.
    lazy.Remove();
    EXPECT_TRUE(lazy.Ensure([&tries](Hook&) {
        ++tries;
        return true;
    }));
    EXPECT_TRUE(lazy.Ensure(refuse)) << "the outcome is cached";
    EXPECT_EQ(tries, 2);
    EXPECT_TRUE(lazy.Placed());
}

}  // namespace
