// The first-change backup store: the first change kept (by any mod or by each), put back only
// for its owner and last first, and a backup of another level dropped unapplied.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "core/mods/FirstChangeBackups.h"

namespace {

// The two handles are made-up addresses that serve only as distinct owner identities, so nothing
// reached from these tests may dereference them.
ModHandle* const kModA = reinterpret_cast<ModHandle*>(0x1000);
ModHandle* const kModB = reinterpret_cast<ModHandle*>(0x2000);

using Backups = FirstChangeBackups<int, int>;
using First = Backups::First;
using Pairs = std::vector<std::pair<int, int>>;

// Shared by the tests and not reset between them, so each test moves it relative to its current
// value. It has to be nonzero whenever a test expects a stamped backup to be held.
uint32_t g_level = 1;
uint32_t Level() { return g_level; }

// Collects the callbacks in the order they arrive, so comparing the result checks the order of the
// undo as well as its keys and values.
Pairs Restore(Backups& backups, const ModHandle* owner) {
    Pairs restored;
    backups.Restore(owner, [&](int key, int saved) { restored.emplace_back(key, saved); });
    return restored;
}

// Mod A changes keys 1 and 2, then mod B changes 1 and 3: what each puts back at its unload.
TEST(FirstChangeBackups, EachOwnerPutsBackOnlyWhatIsStillItsOwnLastFirst) {
    // Key 1 tells the two modes apart. With OfAnyMod, A's backup of 10 blocks B's save of 11, so B
    // gives back only key 3. With OfEachMod, B keeps its own 11 and gives it back after key 3,
    // which it saved later.
    struct Case {
        First first;
        Pairs restoredByA;
        Pairs restoredByB;
    } cases[] = {
        {First::OfAnyMod, {{2, 20}, {1, 10}}, {{3, 30}}},
        {First::OfEachMod, {{2, 20}, {1, 10}}, {{3, 30}, {1, 11}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first == First::OfAnyMod ? "first of any mod" : "first of each mod");
        Backups backups(c.first);
        EXPECT_TRUE(backups.SaveFirst(kModA, 1, 10));
        EXPECT_FALSE(backups.SaveFirst(kModA, 1, 99)) << "a second change keeps the first value";
        EXPECT_TRUE(backups.SaveFirst(kModA, 2, 20));
        EXPECT_EQ(backups.SaveFirst(kModB, 1, 11), c.first == First::OfEachMod);
        EXPECT_TRUE(backups.SaveFirst(kModB, 3, 30));
        EXPECT_TRUE(backups.Holds(1));
        EXPECT_EQ(backups.Holds(kModB, 1), c.first == First::OfEachMod);
        EXPECT_FALSE(backups.Holds(kModB, 2));

        EXPECT_EQ(Restore(backups, kModA), c.restoredByA);
        EXPECT_TRUE(Restore(backups, kModA).empty()) << "put back once";
        EXPECT_FALSE(backups.Holds(kModA, 1));
        EXPECT_EQ(Restore(backups, kModB), c.restoredByB);
        EXPECT_EQ(backups.Size(), 0u);
    }
}

TEST(FirstChangeBackups, ABackupOfAnotherLevelIsDroppedNotPutBack) {
    Backups backups(First::OfEachMod, &Level);
    backups.SaveFirst(kModA, 1, 10);
    backups.SaveFirst(kModA, 2, 20);
    // Both backups carry the earlier level from here on: they no longer count as held, yet they
    // stay in the store until they are replaced or a restore drops them.
    ++g_level;
    EXPECT_FALSE(backups.Holds(kModA, 1));
    EXPECT_FALSE(backups.Holds(1));
    EXPECT_TRUE(backups.SaveFirst(kModA, 1, 30)) << "the stale backup of the key is replaced";
    // The two entries are the fresh backup of key 1 and the stale one of key 2, since Size also
    // counts stale entries.
    EXPECT_EQ(backups.Size(), 2u);
    EXPECT_EQ(Restore(backups, kModA), (Pairs{{1, 30}}));
    EXPECT_EQ(backups.Size(), 0u) << "the stale one went too";
}

TEST(FirstChangeBackups, AStaleBackupGoesToTheModThatChangesTheKeyNext) {
    Backups backups(First::OfAnyMod, &Level);
    backups.SaveFirst(kModA, 1, 10);
    EXPECT_FALSE(backups.SaveFirst(kModB, 1, 11));
    ++g_level;
    // The same call was refused one level earlier: only a current backup of another mod blocks a
    // save under OfAnyMod.
    EXPECT_TRUE(backups.SaveFirst(kModB, 1, 12));
    EXPECT_TRUE(Restore(backups, kModA).empty());
    EXPECT_EQ(Restore(backups, kModB), (Pairs{{1, 12}}));
}

TEST(FirstChangeBackups, NoLevelIsCurrentAtStampZero) {
    Backups backups(First::OfEachMod, &Level);
    // Saving and checking happen under the same stamp, so this shows that equal stamps are not
    // enough when the stamp is 0.
    g_level = 0;
    backups.SaveFirst(kModA, 1, 10);
    EXPECT_FALSE(backups.Holds(kModA, 1));
    EXPECT_TRUE(Restore(backups, kModA).empty());
    // Later tests in the same process share the level and would find no backup held at 0.
    g_level = 1;
}

TEST(FirstChangeBackups, WithoutAStampBackupsOutliveLevels) {
    Backups backups;
    backups.SaveFirst(kModA, 1, 10);
    ++g_level;
    EXPECT_TRUE(backups.Holds(kModA, 1));
    EXPECT_EQ(Restore(backups, kModA), (Pairs{{1, 10}}));
}

TEST(FirstChangeBackups, AllArePutBackLastFirstOrDroppedOrRenamed) {
    Backups backups;
    backups.SaveFirst(kModA, 1, 10);
    backups.SaveFirst(kModB, 2, 20);
    backups.SaveFirst(kModA, 3, 30);
    backups.SaveFirst(kModB, 4, 40);
    // Key 2 goes away; the keys after it move down one.
    backups.DropWhere([](int& key) {
        // The key comes by reference, so the predicate can rename an entry it keeps as well as
        // drop one by returning true. Here 30 moves from key 3 to 2 and 40 from key 4 to 3.
        if (key == 2) return true;
        if (key > 2) --key;
        return false;
    });
    EXPECT_FALSE(backups.Holds(4));
    Pairs all;
    // Owners play no part here: the entries of both mods come back in one reversed sequence, and
    // the return value counts them.
    EXPECT_EQ(backups.RestoreAll([&](int key, int saved) { all.emplace_back(key, saved); }), 3u);
    EXPECT_EQ(all, (Pairs{{3, 40}, {2, 30}, {1, 10}}));
    EXPECT_EQ(backups.Size(), 0u);

    backups.SaveFirst(kModA, 1, 10);
    backups.Forget();
    EXPECT_TRUE(Restore(backups, kModA).empty()) << "forgotten, nothing put back";
}

}  // namespace
