// The game's tracked allocator and name assignment, called through their addresses with the
// game's calling forms: what the loader hands to the game must be live, tagged and sized
// right, and what it gives back must be released, never crash the game, and be counted when
// it was not the game's to free.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "standin/memory/Allocator.h"
#include "standin/image/GameAddresses.h"
#include "MappedGame.h"
#include "RoutineProbe.h"

namespace {

using namespace Standin;

using AllocRoutine = void*(__attribute__((cdecl))*)(uint32_t size, const char* source,
                                                      uint32_t line);
using FreeRoutine = void(__attribute__((cdecl))*)(void* block);
using ReallocRoutine = void*(__attribute__((cdecl))*)(void* block, uint32_t size,
                                                        const char* source, uint32_t line);
using AssignRoutine = void(__attribute__((thiscall))*)(char* buffer, const char* text);

// Drives the allocator and name routines through typed function pointers built from addresses in
// the mapped image. Results are checked from two sides: the Allocator class's list of live blocks
// and count of foreign frees, and the counters in the MemTracker record inside the image. Tests
// that loop over allocation cases call Allocator::Attach at the top of each round, since their
// expected counts start afresh there. The last test runs the same routines through ProbeRoutine,
// whose result also lets the stack and saved registers be checked.
class MemoryRoutines : public MappedGame {
protected:
    AllocRoutine Alloc() const {
        return reinterpret_cast<AllocRoutine>(image.Address(kMemAllocTrackedAddress));
    }
    FreeRoutine Free() const {
        return reinterpret_cast<FreeRoutine>(image.Address(kMemFreeTrackedAddress));
    }
    ReallocRoutine Realloc() const {
        return reinterpret_cast<ReallocRoutine>(image.Address(kMemReallocTrackedAddress));
    }
    AssignRoutine Assign() const {
        return reinterpret_cast<AssignRoutine>(image.Address(kNameBufferAssignAddress));
    }
    const MemTracker& Tracker() const { return *image.At<MemTracker>(kMemTrackerRecordAddress); }

    // Reads the two bytes that sit 0x118 (280) bytes in front of the pointer handed out. The copy
    // through memcpy needs no alignment, but the pointer must have at least 0x118 readable bytes
    // before it.
    static uint16_t TagOf(const void* block) {
        uint16_t tag;
        std::memcpy(&tag, static_cast<const uint8_t*>(block) - 0x118, sizeof(tag));
        return tag;
    }
};

TEST_F(MemoryRoutines, AllocHandsOutATaggedBlockRecordedWithSourceAndLine) {
    std::string source = "src/core/MenuTables.cpp";
    void* block = Alloc()(100, source.c_str(), 321);
    ASSERT_NE(block, nullptr);
    // The caller's string changes before the record is read, so an entry that had kept only the
    // pointer could not be relied on to show the old text.
    source = "changed after the call";
    // Filling the whole block before the checks shows that its 100 bytes are writable and that
    // using them disturbs neither the tag nor the record.
    std::memset(block, 0x5A, 100);

    const std::vector<LiveBlock> live = Allocator::LiveBlocks();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].block, block);
    EXPECT_EQ(live[0].size, 100u);
    EXPECT_EQ(live[0].source, "src/core/MenuTables.cpp");
    EXPECT_EQ(live[0].line, 321u);
    EXPECT_EQ(TagOf(block), 0xAFAF);
    EXPECT_EQ(Tracker().liveBlocks, 1u);
    EXPECT_EQ(Tracker().liveBytes, 100u);
}

// The tag alone lies 0x118 bytes before the block, and 0xFFFFFFF0 + 0x118 wraps in 32 bits to
// 0x108. A routine that missed the wrap would ask for a tiny block and hand it out as a huge one.
TEST_F(MemoryRoutines, AllocOfASizeTheHeaderCannotBeAddedToGivesNull) {
    EXPECT_EQ(Alloc()(0xFFFFFFF0u, "huge", 1), nullptr);
    EXPECT_TRUE(Allocator::LiveBlocks().empty());
}

// The sizes differ so the counters tell which block went: 16 + 32 bytes less the first leaves 32,
// while releasing the wrong one would leave 16.
TEST_F(MemoryRoutines, FreeReleasesOnlyTheBlockGiven) {
    void* first = Alloc()(16, "first", 1);
    void* second = Alloc()(32, "second", 2);
    Free()(first);
    const std::vector<LiveBlock> live = Allocator::LiveBlocks();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].block, second);
    EXPECT_EQ(Tracker().liveBlocks, 1u);
    EXPECT_EQ(Tracker().liveBytes, 32u);
    EXPECT_EQ(Allocator::ForeignFrees(), 0u);
}

TEST_F(MemoryRoutines, FreeOfNullDoesNothing) {
    void* kept = Alloc()(16, "kept", 1);
    Free()(nullptr);
    ASSERT_EQ(Allocator::LiveBlocks().size(), 1u);
    EXPECT_EQ(Allocator::LiveBlocks()[0].block, kept);
    EXPECT_EQ(Allocator::ForeignFrees(), 0u);
}

// Each round makes exactly one bad free next to one good block, so the expected results are the
// same for every row: one foreign free, and "kept" as the sole live block.
TEST_F(MemoryRoutines, FreeOfAForeignPointerIsCountedAndLeftAlone) {
    enum class Kind { Untagged, TaggedButNotOurs, FreedTwice };
    struct Case {
        const char* what;
        Kind kind;
        bool trackerPresent;
    };
    const Case cases[] = {
        {"untagged", Kind::Untagged, true},
        {"tagged but not handed out", Kind::TaggedButNotOurs, true},
        {"freed twice", Kind::FreedTwice, true},
        {"untagged, no tracker to check tags", Kind::Untagged, false},
    };
    for (const Case& c : cases) {
        // The "kept" block of the previous round is not freed, so the list and the foreign count
        // must restart here for the expected values of 1 to hold.
        Allocator::Attach(image.At<MemTracker>(kMemTrackerRecordAddress));
        *image.At<uint32_t>(kMemTrackerAddress) =
            c.trackerPresent ? static_cast<uint32_t>(image.Address(kMemTrackerRecordAddress)) : 0;
        void* kept = Alloc()(8, "kept", 1);
        std::vector<uint8_t> memory(0x200, 0x11);
        // Places the pointer so that its tag position, 0x118 bytes back, is the start of the
        // vector: the tag check reads owned memory, here 0x11 0x11.
        void* pointer = memory.data() + 0x118;
        // Makes the tag read as 0xAFAF, the value a real block carries, so the tag by itself must
        // not be enough for the pointer to be released.
        if (c.kind == Kind::TaggedButNotOurs) std::memcpy(memory.data(), "\xAF\xAF", 2);
        if (c.kind == Kind::FreedTwice) {
            pointer = Alloc()(8, "twice", 2);
            // This first free is a proper one and must not be counted; only the second, below,
            // brings the foreign count to 1.
            Free()(pointer);
        }
        // Copied after the tag is planted, so the comparison covers the planted bytes as well.
        const std::vector<uint8_t> before = memory;

        Free()(pointer);
        EXPECT_EQ(Allocator::ForeignFrees(), 1u) << c.what;
        EXPECT_EQ(memory, before) << c.what;
        ASSERT_EQ(Allocator::LiveBlocks().size(), 1u) << c.what;
        EXPECT_EQ(Allocator::LiveBlocks()[0].block, kept) << c.what;
    }
}

// The tracker pointer is cleared only after the allocation, so the block has its tag and record
// and just the free runs without a tracker.
TEST_F(MemoryRoutines, FreeWithoutATrackerStillReleasesTheGamesBlock) {
    void* block = Alloc()(16, "untracked", 1);
    *image.At<uint32_t>(kMemTrackerAddress) = 0;
    Free()(block);
    EXPECT_TRUE(Allocator::LiveBlocks().empty());
    EXPECT_EQ(Allocator::ForeignFrees(), 0u);
}

// The rows cover growing, shrinking, starting from null and keeping the size. Starting from null
// must act as a plain allocation, and an equal size must still give a new block.
TEST_F(MemoryRoutines, ReallocMovesTheContentsIntoANewlyTaggedBlock) {
    struct Case {
        uint32_t oldSize;  // 0: no old block
        uint32_t newSize;
    };
    for (const Case& c : {Case{64, 200}, Case{200, 64}, Case{0, 48}, Case{40, 40}}) {
        // Restarts the counts, as the block made in each round is left live at its end.
        Allocator::Attach(image.At<MemTracker>(kMemTrackerRecordAddress));
        void* old = nullptr;
        if (c.oldSize != 0) {
            old = Alloc()(c.oldSize, "old", 1);
            for (uint32_t i = 0; i < c.oldSize; ++i) {
                // Multiplying by 7 gives a different byte at each position of a block of up to 256
                // bytes, so contents copied to a shifted place would not match.
                static_cast<uint8_t*>(old)[i] = static_cast<uint8_t>(i * 7);
            }
        }
        void* block = Realloc()(old, c.newSize, "src/core/Grow.cpp", 99);
        ASSERT_NE(block, nullptr);
        // The game's realloc always moves the block, so a grown array never stays in place.
        if (old != nullptr) {
            EXPECT_NE(block, old) << c.oldSize;
        }
        // Writes the part that has no old contents, showing it belongs to the caller: 136 bytes
        // for 64 to 200, none for 200 to 64, and all 48 when there was no old block.
        std::memset(static_cast<uint8_t*>(block) + std::min(c.oldSize, c.newSize), 0,
                    c.newSize - std::min(c.oldSize, c.newSize));

        for (uint32_t i = 0; i < std::min(c.oldSize, c.newSize); ++i) {
            ASSERT_EQ(static_cast<uint8_t*>(block)[i], static_cast<uint8_t>(i * 7))
                << c.oldSize << " byte " << i;
        }
        const std::vector<LiveBlock> live = Allocator::LiveBlocks();
        ASSERT_EQ(live.size(), 1u) << c.oldSize;
        EXPECT_EQ(live[0].block, block);
        EXPECT_EQ(live[0].size, c.newSize);
        EXPECT_EQ(live[0].source, "src/core/Grow.cpp");
        EXPECT_EQ(live[0].line, 99u);
        EXPECT_EQ(TagOf(block), 0xAFAF);
        // Only the new size may remain; for 64 to 200, a total of 264 would mean the old block was
        // not taken off.
        EXPECT_EQ(Tracker().liveBytes, c.newSize);
        EXPECT_EQ(Allocator::ForeignFrees(), 0u);
    }
}

// The new block has to be obtained before the old one is released, otherwise a failed call would
// lose the caller's data. The 11 bytes copied are the ten characters and their terminator.
TEST_F(MemoryRoutines, ReallocThatCannotAllocateKeepsTheOldBlock) {
    void* old = Alloc()(16, "old", 1);
    std::memcpy(old, "still here", 11);
    EXPECT_EQ(Realloc()(old, 0xFFFFFFF0u, "huge", 2), nullptr);
    ASSERT_EQ(Allocator::LiveBlocks().size(), 1u);
    EXPECT_EQ(Allocator::LiveBlocks()[0].block, old);
    EXPECT_STREQ(static_cast<const char*>(old), "still here");
}

// The zeroed memory gives a tag of 0, so the block is not recognised. The call must return null
// without allocating, and the refusal counts as one foreign free.
TEST_F(MemoryRoutines, ReallocOfAForeignPointerIsCountedAndGivesNull) {
    std::vector<uint8_t> memory(0x200, 0);
    EXPECT_EQ(Realloc()(memory.data() + 0x118, 32, "foreign", 3), nullptr);
    EXPECT_EQ(Allocator::ForeignFrees(), 1u);
    EXPECT_TRUE(Allocator::LiveBlocks().empty());
}

TEST_F(MemoryRoutines, NameBufferAssignKeeps255CharactersAndTheTerminator) {
    struct Case {
        const char* what;
        std::string text;
        bool null;
        std::string expected;
    };
    const Case cases[] = {
        {"short", "Torch of Morvanth", false, "Torch of Morvanth"},
        {"empty", "", false, ""},
        {"exactly 255", std::string(255, 'a'), false, std::string(255, 'a')},
        {"256", std::string(256, 'b'), false, std::string(255, 'b')},
        {"300", std::string(299, 'c') + "d", false, std::string(255, 'c')},
        {"null", "", true, ""},
    };
    // The last row passes a null pointer in place of its text and must still leave an empty,
    // terminated name.
    for (const Case& c : cases) {
        // The name buffer and a guard after it that nothing may touch.
        std::array<char, 256 + 16> memory;
        // A non-zero fill makes a missing terminator show up as extra characters, and marks the 16
        // guard bytes at indexes 256 to 271.
        memory.fill('\x7F');
        Assign()(memory.data(), c.null ? nullptr : c.text.c_str());
        EXPECT_EQ(std::string(memory.data()), c.expected) << c.what;
        for (size_t i = 256; i < memory.size(); ++i) {
            ASSERT_EQ(memory[i], '\x7F') << c.what << " wrote past the buffer at " << i;
        }
    }
}

// Every routine leaves the stack as its calling form says (the caller cleans up after the
// cdecl ones, NameBuffer_Assign removes its one argument) and keeps EBX, ESI and EDI.
TEST_F(MemoryRoutines, CallingFormsKeepTheStackAndTheSavedRegisters) {
    const auto address = [](const void* pointer) {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
    };
    const char* source = "src/core/Probe.cpp";
    // The second argument carries the object pointer for the thiscall routine and is 0 for the
    // cdecl ones; the braces hold the four stack words, padded with zeros. The allocated block
    // goes on to the realloc probe, and that result to the free probe, so the order of these calls
    // matters.
    const ProbeResult allocated =
        ProbeRoutine(image.Address(kMemAllocTrackedAddress), 0, {24, address(source), 5, 0});
    void* block = reinterpret_cast<void*>(allocated.eax);
    ASSERT_NE(block, nullptr);
    const ProbeResult grown = ProbeRoutine(image.Address(kMemReallocTrackedAddress), 0,
                                           {address(block), 48, address(source), 6});
    ASSERT_NE(grown.eax, 0u);
    const ProbeResult freed =
        ProbeRoutine(image.Address(kMemFreeTrackedAddress), 0, {grown.eax, 0, 0, 0});
    const ProbeResult freedNull =
        ProbeRoutine(image.Address(kMemFreeTrackedAddress), 0, {0, 0, 0, 0});
    std::vector<uint8_t> foreign(0x200, 0);
    const ProbeResult freedForeign = ProbeRoutine(image.Address(kMemFreeTrackedAddress), 0,
                                                  {address(foreign.data() + 0x118), 0, 0, 0});
    char name[256];
    const ProbeResult assigned = ProbeRoutine(image.Address(kNameBufferAssignAddress),
                                              address(name), {address("Lantern"), 0, 0, 0});
    // Reuses the buffer that already holds "Lantern", so the empty name checked at the end proves
    // that a null text clears an earlier one.
    const ProbeResult assignedNull = ProbeRoutine(image.Address(kNameBufferAssignAddress),
                                                  address(name), {0, 0, 0, 0});

    struct Row {
        const char* what;
        ProbeResult result;
        // Bytes of the four pushed words still on the stack at return: 4 * 4 = 16 when the routine
        // removes none, 12 when it removes its one argument.
        uint32_t stackLeft;
    };
    for (const Row& row : {Row{"Mem_AllocTracked", allocated, 16},
                           Row{"Mem_ReallocTracked", grown, 16},
                           Row{"Mem_FreeTracked", freed, 16},
                           Row{"Mem_FreeTracked(null)", freedNull, 16},
                           Row{"Mem_FreeTracked(foreign)", freedForeign, 16},
                           Row{"NameBuffer_Assign", assigned, 12},
                           Row{"NameBuffer_Assign(null)", assignedNull, 12}}) {
        EXPECT_TRUE(KeptCallingForm(row.result, row.stackLeft)) << row.what;
    }
    EXPECT_TRUE(Allocator::LiveBlocks().empty());
    // Only the foreign pointer counts; the null free and the release of the grown block do not.
    EXPECT_EQ(Allocator::ForeignFrees(), 1u);
    EXPECT_STREQ(name, "");
}

}  // namespace
