// The three answer policies and the copy a dispatch walks.
#include <gtest/gtest.h>

#include <vector>

#include "world/shared/ListenerList.h"

namespace {

using Listeners::Answers;

// Made-up handles that serve only as owner keys, to tell one mod's listeners from another's.
ModHandle* const kModA = reinterpret_cast<ModHandle*>(0x1000);
ModHandle* const kModB = reinterpret_cast<ModHandle*>(0x2000);

// The answer is what the test's callback returns for this entry; fn is the address that a drop by
// code range goes by.
struct Listener {
    void* fn;
    int32_t answer;
};

struct Outcome {
    std::vector<int32_t> called;
    int32_t result;
};

// The first lambda lets every entry through, and the second notes the entry's answer before
// returning it. So the outcome shows both who was called and what the policy made of it.
Outcome Dispatch(const ListenerList<Listener>& list, Answers answers) {
    Outcome run{{}, 0};
    run.result = list.Dispatch(
        answers, [](const auto&) { return true; },
        [&run](const auto& entry) {
            run.called.push_back(entry.payload.answer);
            return entry.payload.answer;
        });
    return run;
}

TEST(ListenerList, EachPolicyStopsWhereItShould) {
    ListenerList<Listener> list;
    for (int32_t answer : {1, 0, 5, 0}) list.Add(kModA, Listener{nullptr, answer});
    struct Case {
        Answers answers;
        std::vector<int32_t> called;
        int32_t result;
    };
    // None calls all four and ignores their answers. FirstNonZero stops at the leading 1.
    // FirstZeroVetoes passes the 1, stops at the 0 and never reaches the 5.
    const Case cases[] = {
        {Answers::None, {1, 0, 5, 0}, 0},
        {Answers::FirstNonZero, {1}, 1},
        {Answers::FirstZeroVetoes, {1, 0}, 0},
    };
    for (const Case& c : cases) {
        const Outcome run = Dispatch(list, c.answers);
        EXPECT_EQ(run.called, c.called) << static_cast<int>(c.answers);
        EXPECT_EQ(run.result, c.result) << static_cast<int>(c.answers);
    }
}

TEST(ListenerList, WithoutAnAnswerEachPolicyHasItsDefault) {
    ListenerList<Listener> list;
    EXPECT_EQ(Dispatch(list, Answers::FirstNonZero).result, 0);
    EXPECT_EQ(Dispatch(list, Answers::FirstZeroVetoes).result, 1) << "nobody vetoed";
    list.Add(kModA, Listener{nullptr, 0});
    EXPECT_EQ(Dispatch(list, Answers::FirstNonZero).result, 0);
    // The entry added above has id 1; removing it leaves the 3 added next as the only listener.
    list.Remove(1);
    list.Add(kModA, Listener{nullptr, 3});
    // A dispatch without a veto answers 1, not the listener's own 3.
    EXPECT_EQ(Dispatch(list, Answers::FirstZeroVetoes).result, 1);
}

TEST(ListenerList, IdsRiseAndOwnersAndCodeAreDropped) {
    ListenerList<Listener> list;
    // Only its address matters: it stands for a function inside a library.
    static int inLibrary = 0;
    EXPECT_EQ(list.Add(kModA, Listener{nullptr, 1}), 1u);
    EXPECT_EQ(list.Add(kModB, Listener{&inLibrary, 2}), 2u);
    EXPECT_EQ(list.Add(kModA, Listener{nullptr, 3}), 3u);
    EXPECT_TRUE(list.Remove(1));
    EXPECT_FALSE(list.Remove(1));
    EXPECT_EQ(list.Add(kModB, Listener{nullptr, 4}), 4u) << "ids are not reused";
    EXPECT_EQ(list.DropMod(kModA), 1u);
    // A one-byte range that covers just that address. Ids 1 and 3 are gone by now, so id 2 is
    // dropped here and id 4, whose fn is null, remains.
    const CodeRange code{reinterpret_cast<uintptr_t>(&inLibrary),
                         reinterpret_cast<uintptr_t>(&inLibrary) + 1};
    EXPECT_EQ(list.DropCode(code), 1u);
    EXPECT_EQ(Dispatch(list, Answers::None).called, std::vector<int32_t>{4});
}

TEST(ListenerList, ADispatchWalksTheListAsItStoodWhenItBegan) {
    ListenerList<Listener> list;
    list.Add(kModA, Listener{nullptr, 1});
    list.Add(kModA, Listener{nullptr, 2});
    std::vector<int32_t> called;
    list.Dispatch(
        Answers::None, [](const auto&) { return true; },
        [&](const auto& entry) {
            called.push_back(entry.payload.answer);
            // The first listener changes the list during the walk: the removed second one is still
            // called and the new third one is not. Both changes show in the next dispatch.
            if (entry.payload.answer == 1) {
                list.Remove(2);
                list.Add(kModB, Listener{nullptr, 3});
            }
            return 0;
        });
    EXPECT_EQ(called, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Dispatch(list, Answers::None).called, (std::vector<int32_t>{1, 3}));
}

}  // namespace
