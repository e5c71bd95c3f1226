// First-change backups: one per owner and key within a level, restored last first by their
// owner, and dropped unapplied once another level was loaded.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "world/access/World.h"
#include "world/shared/StampedBackups.h"

namespace {

// Checks a store of saved values through its answers, its size and the pairs a restore hands out.
// Both owners are made-up addresses with no object behind them, so they can serve only as
// identities. The level stamp is shared by the whole program, so the cases raise it and never
// expect a particular value.
ModHandle* const kModA = reinterpret_cast<ModHandle*>(0x1000);
ModHandle* const kModB = reinterpret_cast<ModHandle*>(0x2000);

using Backups = StampedBackups<int, int>;

// Collects pairs in the order the callback receives them, so comparing the vector checks the order
// as well as the values.
std::vector<std::pair<int, int>> RestoreAll(Backups& backups, ModHandle* owner) {
    std::vector<std::pair<int, int>> restored;
    backups.Restore(owner, [&](int key, int saved) { restored.emplace_back(key, saved); });
    return restored;
}

TEST(StampedBackups, TheFirstChangeIsKeptAndRestoredByItsOwnerOnly) {
    Backups backups;
    EXPECT_TRUE(backups.SaveFirst(kModA, 1, 10));
    EXPECT_FALSE(backups.SaveFirst(kModA, 1, 11)) << "the second change keeps the first value";
    EXPECT_TRUE(backups.SaveFirst(kModA, 2, 20));
    EXPECT_TRUE(backups.SaveFirst(kModB, 1, 12)) << "each owner keeps its own";
    EXPECT_TRUE(backups.Holds(kModA, 1));
    // Key 2 was saved last and comes back first; key 1 brings 10, not the refused 11.
    EXPECT_EQ(RestoreAll(backups, kModA), (std::vector<std::pair<int, int>>{{2, 20}, {1, 10}}));
    EXPECT_TRUE(RestoreAll(backups, kModA).empty()) << "restored once";
    EXPECT_EQ(backups.Size(), 1u);
}

TEST(StampedBackups, ABackupFromAnotherLevelIsDroppedNotApplied) {
    Backups backups;
    backups.SaveFirst(kModA, 1, 10);
    World::RaiseLevelStamp();  // the level is freed
    World::RaiseLevelStamp();  // and another loaded
    EXPECT_FALSE(backups.Holds(kModA, 1));
    backups.SaveFirst(kModA, 2, 20);
    EXPECT_EQ(RestoreAll(backups, kModA), (std::vector<std::pair<int, int>>{{2, 20}}));
    // Two backups were held and one pair was handed out, so the restore also removed the stale
    // entry without calling back.
    EXPECT_EQ(backups.Size(), 0u) << "the stale one went too";
}

TEST(StampedBackups, AChangeInTheNextLevelReplacesTheStaleBackupOfItsKey) {
    Backups backups;
    backups.SaveFirst(kModA, 1, 10);
    World::RaiseLevelStamp();
    // A stale entry counts as absent, so the same owner and key is accepted again, and the size
    // stays 1.
    EXPECT_TRUE(backups.SaveFirst(kModA, 1, 30));
    EXPECT_EQ(backups.Size(), 1u);
    EXPECT_EQ(RestoreAll(backups, kModA), (std::vector<std::pair<int, int>>{{1, 30}}));
    backups.SaveFirst(kModB, 5, 50);
    backups.Forget();
    EXPECT_TRUE(RestoreAll(backups, kModB).empty());
}

}  // namespace
