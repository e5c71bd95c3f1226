// The slot count: the six immediates of the game's inventory code, and past five slots the
// fifteen instructions moved onto the loader's array, seen in what the game's own code walks
// in the next frame; all or nothing when a row is not as expected or a write is refused; and
// the owner's unload putting the code back with the current inventory kept.
#include "InventoryFixture.h"

#include "core/hooks/BytePatch.h"

namespace {

TEST_F(InventoryTest, CountsOutsideOneToThirtyTwoAreRefusedAndChangeNothing) {
    for (int count : {0, 33, -1}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(v.SetSlotCount(first, count), 0);
        EXPECT_TRUE(Logged("[ERROR] An inventory of " + std::to_string(count) +
                           " is refused; 1 to 32 is what there is room for"));
        EXPECT_EQ(Code(), code);
        EXPECT_EQ(v.GetSlotCount(first), 5);
    }
}

TEST_F(InventoryTest, ThreeSlotsRewriteOnlyTheCountAndEmptyTheLastTwo) {
    for (int i = 0; i < 5; ++i) Name(i, std::string(1, static_cast<char>('A' + i)).c_str());
    ASSERT_EQ(v.SetSlotCount(first, 3), 1);
    EXPECT_EQ(SizeBytes(), Sizes(3));
    EXPECT_EQ(v.GetSlotCount(first), 3);
    EXPECT_STREQ(PlayerSlots()[2].name, "C");
    EXPECT_EQ(PlayerSlots()[3].name[0], 0);
    EXPECT_EQ(PlayerSlots()[4].name[0], 0);

    RunFrame();
    // The game's counted walks now stop at three, over the player's own slots.
    for (int row : {1, 4, 6, 8, 9}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Visits(row), Run(PlayerSlot(0), 3));
    }
    EXPECT_EQ(Standin::Inventory::Seen().firstFree, -1) << "the three are full";
    EXPECT_EQ(v.CountFilled(first), 3);
    EXPECT_EQ(v.FirstFreeSlot(first), -1);

    // Its owner's unload gives the game its five back; the slots it kept stay as they are.
    InventoryCapability::DropMod(*first);
    EXPECT_EQ(SizeBytes(), Sizes(5));
    EXPECT_EQ(Code(), code);
    EXPECT_STREQ(PlayerSlots()[2].name, "C");
}

TEST_F(InventoryTest, EightSlotsMoveTheGamesCodeOntoTheArray) {
    Name(0, "A");
    Name(1, "B");
    ASSERT_EQ(v.SetSlotCount(first, 8), 1);
    EXPECT_EQ(SizeBytes(), Sizes(8));
    EXPECT_NE(Code(), code);
    EXPECT_EQ(SlotName(0), "");  // one letter is not a name a mod is shown
    InventorySlotRecord record{};
    record.size = sizeof record;
    ASSERT_EQ(v.GetSlot(first, 31, &record), 1);
    EXPECT_EQ(v.GetSlot(first, 32, &record), 0);

    RunFrame();
    const std::vector<uintptr_t> walked = Visits(4);
    ASSERT_EQ(walked.size(), 8u);
    const uintptr_t array = walked[0];
    EXPECT_FALSE(array >= PlayerSlot(0) && array < PlayerSlot(5)) << "not the player's slots";
    for (int row : {1, 4, 6, 8, 9}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Visits(row), Run(array, 8));
    }
    for (int row : {3, 5, 7}) EXPECT_EQ(Visits(row), std::vector<uintptr_t>{array});
    // The player's slots were copied in before the code moved: slot 2 is the first free.
    EXPECT_EQ(Standin::Inventory::Seen().firstFree, 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(array + 96), "B");

    // The game's pick-up stores name, icon, sound and type into the array's slot 2.
    ASSERT_EQ(Standin::Inventory::Take(Image(), player, Type(2)), 1);
    EXPECT_EQ(SlotName(2), "Lamp");
    EXPECT_EQ(Visits(11), std::vector<uintptr_t>{array + 2 * 96});
    const auto* taken = reinterpret_cast<const Standin::InventorySlot*>(array + 2 * 96);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(taken->icon), 0x1002u);
    EXPECT_EQ(taken->type, Type(2));
    EXPECT_EQ(PlayerSlots()[2].name[0], 0) << "the player's own record is not used";

    // A later count of five keeps the array; the searches stop at five, the slots do not.
    ASSERT_EQ(v.FillSlot(first, 6, "key", 0.0f, 0), 1);
    EXPECT_EQ(v.FindSlot(first, "Key"), 6);
    ASSERT_EQ(v.SetSlotCount(second, 5), 1);
    EXPECT_EQ(v.FindSlot(first, "Key"), -1) << "slot 6 was emptied by the count";
    ASSERT_EQ(v.FillSlot(first, 6, "key", 0.0f, 0), 1);
    EXPECT_EQ(v.FindSlot(first, "Key"), -1) << "slot 6 lies past the count";
    EXPECT_EQ(SlotName(6), "Key");
    RunFrame();
    EXPECT_EQ(Visits(4), Run(array, 5));
}

// A write the system refuses part-way through leaves every byte of the game's code as it was,
// the count at five and no owner whose unload would write anything.
TEST_F(InventoryTest, ARefusedWriteAnywhereLeavesTheCodeAsItWas) {
    const struct {
        const char* what;
        uint32_t address;
    } refusals[] = {
        {"the first code row", 0x4303DD},
        {"a code row in the middle", 0x431708},
        {"the last code row", 0x444058},
        {"a size byte after every code row", 0x43170F},
    };
    Name(0, "Kept");
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        PosixControl::RefuseProtectionChangeAt(Image().At<uint8_t>(refusal.address));
        EXPECT_EQ(v.SetSlotCount(first, 8), 0);
        PosixControl::RefuseProtectionChangeAt(nullptr);
        EXPECT_EQ(Code(), code);
        EXPECT_EQ(v.GetSlotCount(first), 5);
        EXPECT_EQ(v.GetSlot(first, 5, nullptr), 0) << "indices stay below five";
        RunFrame();
        EXPECT_EQ(Visits(4), Run(PlayerSlot(0), 5));
        InventoryCapability::DropMod(*first);
        EXPECT_EQ(Code(), code);
        EXPECT_STREQ(PlayerSlots()[0].name, "Kept");
    }
    // Nothing was left half-done: the next try moves the code.
    ASSERT_EQ(v.SetSlotCount(first, 8), 1);
    EXPECT_EQ(SizeBytes(), Sizes(8));
}

TEST_F(InventoryTest, ASizeRowNotAsReversedStopsTheMoveBeforeAnyWrite) {
    uint8_t* tested = Image().At<uint8_t>(0x43052A);
    const uint8_t game = *tested, other = 0xF9;
    ASSERT_TRUE(BytePatch::Write(tested, &other, 1));
    const std::vector<uint8_t> changed = Code();
    EXPECT_EQ(v.SetSlotCount(first, 8), 0);
    EXPECT_TRUE(Logged("[ERROR] The inventory size at 0x0043052B is not where it was reversed"));
    EXPECT_EQ(Code(), changed) << "no code row was rewritten";
    EXPECT_EQ(v.GetSlotCount(first), 5);
    ASSERT_TRUE(BytePatch::Write(tested, &game, 1));

    uint8_t* row = Image().At<uint8_t>(0x444013);
    const uint8_t opcode = *row, nop = 0x90;
    ASSERT_TRUE(BytePatch::Write(row, &nop, 1));
    EXPECT_EQ(v.SetSlotCount(first, 8), 0);
    EXPECT_TRUE(Logged("[ERROR] The slots cannot be moved: 0x00444013 does not hold what it was "
                       "reversed as"));
    ASSERT_TRUE(BytePatch::Write(row, &opcode, 1));
    EXPECT_EQ(Code(), code);
}

// The owner's unload puts the game's code back after the first five slots of the array went
// back into the player's record: what he carries now is kept, save a slot whose type is gone.
TEST_F(InventoryTest, TheOwnersUnloadKeepsTheCurrentInventory) {
    ASSERT_EQ(v.FillSlot(first, 0, "key", 0.0f, 0), 1);
    ASSERT_EQ(v.SetSlotCount(first, 8), 1);
    ASSERT_EQ(v.FillSlot(first, 1, "torch", 0.0f, 1), 1);
    ASSERT_EQ(v.FillSlot(first, 3, "lamp", 0.0f, 0), 1);
    ASSERT_EQ(v.FillSlot(first, 6, "lamp", 0.0f, 0), 1);
    ASSERT_EQ(v.SwapSlots(first, 0, 2), 1);
    // The lamp's type is dropped in place, as a mod's defined type is at its unload.
    std::memset(Type(2), 0, kTypeSize);

    InventoryCapability::DropMod(*second);
    EXPECT_NE(Code(), code) << "only the owner's unload puts it back";
    InventoryCapability::DropMod(*first);
    EXPECT_EQ(Code(), code);
    EXPECT_EQ(SizeBytes(), Sizes(5));
    EXPECT_EQ(v.GetSlotCount(first), 5);
    const Standin::InventorySlot* slots = PlayerSlots();
    EXPECT_EQ(slots[0].name[0], 0);
    EXPECT_STREQ(slots[1].name, "Torch");
    EXPECT_EQ(slots[1].flags & 0x1u, 0x1u);
    EXPECT_STREQ(slots[2].name, "Key");
    EXPECT_EQ(slots[2].type, Type(0));
    EXPECT_EQ(slots[3].name[0], 0) << "its type record is gone";
    EXPECT_EQ(slots[3].type, nullptr);
    EXPECT_EQ(v.GetSlot(first, 6, nullptr), 0);

    RunFrame();
    EXPECT_EQ(Visits(4), Run(PlayerSlot(0), 5));
    EXPECT_EQ(Standin::Inventory::Seen().firstFree, 0);
}

}  // namespace
