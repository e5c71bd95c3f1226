// The two pieces every interface table is built from: the operation prologue (tag, last
// error, nothing thrown to the mod) and the handler lists dispatched over a copy.
#include <new>
#include <stdexcept>

#include "ModFixture.h"
#include "core/mods/HandlerList.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"

namespace {

// Exercises two things: running a body on behalf of a mod handle, and keeping handlers in lists
// whose ids come from a counter the caller passes in. The operation tests hand in unusable
// handles, an earlier error and bodies that throw, then check the answer, the handle's error
// fields and the log. The list tests add, remove and drop entries, and let a handler edit the list
// it is being dispatched from.
class OperationTest : public ModFixture {};

TEST_F(OperationTest, AHandleWithoutTheTagGetsTheFailureAndTheBodyDoesNotRun) {
    bool ran = false;
    // Eight zeroed words give the tag check real memory to read, so this handle is refused for
    // what it holds; the null one has to be refused before any read.
    uint32_t notAHandle[8] = {};
    for (ModHandle* handle : {static_cast<ModHandle*>(nullptr),
                              reinterpret_cast<ModHandle*>(notAHandle)}) {
        EXPECT_EQ(Operation::Run("a mod's call of Probe", handle, -1, LastError::Clear,
                                 [&] { ran = true; return 1; }),
                  -1);
        // This form answers nothing, so the untouched flag is the only sign that it refused the
        // handle too.
        Operation::Run("a mod's call of Probe", handle, LastError::Keep, [&] { ran = true; });
    }
    EXPECT_FALSE(ran);
}

TEST_F(OperationTest, TheLastErrorIsClearedOnlyWhereTheInterfaceSaysSo) {
    ModHandle* mod = NewHandle("mod");
    ModError::Set(mod, static_cast<ApiError>(6), "earlier");
    EXPECT_EQ(Operation::Run("a mod's call of Probe", mod, 0, LastError::Keep, [] { return 7; }),
              7);
    EXPECT_EQ(mod->lastErrorCode, 6);
    EXPECT_EQ(mod->lastErrorText, "earlier");
    Operation::Run("a mod's call of Probe", mod, LastError::Clear, [] {});
    EXPECT_EQ(mod->lastErrorCode, 0);
    EXPECT_EQ(mod->lastErrorText, "");
}

TEST_F(OperationTest, WhatTheBodyThrowsIsLoggedAndAnsweredWithTheFailure) {
    ModHandle* mod = NewHandle("mod");
    EXPECT_EQ(Operation::Run("a mod's call of Probe", mod, -1, LastError::Keep,
                             []() -> int { throw std::bad_alloc(); }),
              -1);
    // With no value to answer, the log line is the only trace of this exception.
    Operation::Run("a mod's call of Poke", mod, LastError::Keep,
                   [] { throw std::runtime_error("the table is gone"); });
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(LogLines::Holding(lines, "Lost a mod's call of Probe: out of memory").size(), 1u);
    EXPECT_EQ(LogLines::Holding(lines, "Lost a mod's call of Poke: the table is gone").size(), 1u);
}

class HandlerListTest : public ModFixture {};

TEST_F(HandlerListTest, IdsComeFromTheSharedCounterAndARemovalFindsItsEntryOnce) {
    HandlerIds ids;
    HandlerList<int> first;
    HandlerList<int> second;
    ModHandle* mod = NewHandle("mod");
    EXPECT_EQ(first.Add(ids, mod, 10), 1u);
    // The second list takes id 2 from the same counter, which leaves the first with 1 and 3. That
    // is why Remove(2) on the first finds nothing, although the id is in use.
    EXPECT_EQ(second.Add(ids, mod, 20), 2u);
    EXPECT_EQ(first.Add(ids, mod, 30), 3u);
    EXPECT_FALSE(first.Remove(2));
    EXPECT_TRUE(first.Remove(1));
    EXPECT_FALSE(first.Remove(1));
    ASSERT_EQ(first.Size(), 1u);
    EXPECT_EQ(first.Entries()[0].payload, 30);
    // Ids are never reused.
    EXPECT_EQ(first.Add(ids, mod, 40), 4u);
}

TEST_F(HandlerListTest, ADispatchSeesTheListAsItStoodWhenItBegan) {
    HandlerIds ids;
    HandlerList<int> list;
    ModHandle* mod = NewHandle("mod");
    list.Add(ids, mod, 1);
    const uint32_t second = list.Add(ids, mod, 2);
    list.Add(ids, mod, 3);
    std::vector<int> seen;
    list.ForEachOverCopy([&](const HandlerList<int>::Entry& entry) {
        seen.push_back(entry.payload);
        // The first handler removes the second and adds a fourth: neither shows in this pass.
        if (entry.payload == 1) {
            list.Remove(second);
            list.Add(ids, mod, 4);
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    seen.clear();
    // A new pass takes a new copy, so both edits show now: 2 is gone and 4 runs last.
    list.ForEachOverCopy([&](const HandlerList<int>::Entry& entry) { seen.push_back(entry.payload); });
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 4}));
}

TEST_F(HandlerListTest, DroppingAModTakesOnlyItsEntriesAndIsSafeTwice) {
    HandlerIds ids;
    HandlerList<int> list;
    ModHandle* mod = NewHandle("mod");
    ModHandle* other = NewHandle("other");
    // Even numbers go to mod and odd ones to other, so the drop takes 0, 2 and 4 and leaves 1, 3
    // and 5 in the order they were added.
    for (int i = 0; i < 6; ++i) list.Add(ids, i % 2 == 0 ? mod : other, i);
    EXPECT_EQ(list.DropMod(mod), 3u);
    EXPECT_EQ(list.DropMod(mod), 0u);
    std::vector<int> left;
    for (const auto& entry : list.Entries()) left.push_back(entry.payload);
    EXPECT_EQ(left, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(list.DropMod(NewHandle("never registered")), 0u);
}

}  // namespace
