// Which slots each hook group's absence leaves empty.
#include "ModelFixture.h"

#include <sys/mman.h>

#include <string>

#include "LogLines.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"

namespace {

using ModelHooks = Models;

// Writes one byte of the image's code, whose pages are read and execute only.
void Poke(uint8_t* at, uint8_t value) {
    const uintptr_t page = reinterpret_cast<uintptr_t>(at) & ~uintptr_t{0xFFF};
    ASSERT_EQ(mprotect(reinterpret_cast<void*>(page), 0x2000, PROT_READ | PROT_WRITE | PROT_EXEC),
              0);
    *at = value;
    ASSERT_EQ(mprotect(reinterpret_cast<void*>(page), 0x2000, PROT_READ | PROT_EXEC), 0);
}

// The slot at a 1-based place of the table.
const void* SlotAt(const MmdInterface& table, size_t slot) {
    const auto* words = reinterpret_cast<void* const*>(&table);
    return words[slot];
}

std::vector<size_t> EmptySlots(const MmdInterface& table) {
    std::vector<size_t> empty;
    for (size_t slot = 1; slot <= 69; ++slot) {
        if (SlotAt(table, slot) == nullptr) empty.push_back(slot);
    }
    return empty;
}

std::vector<size_t> Range(size_t first, size_t last) {
    std::vector<size_t> slots;
    for (size_t slot = first; slot <= last; ++slot) slots.push_back(slot);
    return slots;
}

TEST_F(ModelHooks, EveryHookInPlaceFillsEverySlot) {
    EXPECT_EQ(T().size, 280u);
    EXPECT_EQ(EmptySlots(T()), std::vector<size_t>{});
}

// Each case spoils one routine's bytes, the install runs again, and exactly the group's slots
// stay empty; the routine is put back afterwards.
TEST_F(ModelHooks, AHookGroupThatCannotBePlacedEmptiesItsSlotsOnly) {
    struct Case {
        const char* routine;
        uint32_t offset;  // the byte spoiled
        std::vector<size_t> empty;
        const char* logged;  // "" when the routine is merely not located
    };
    std::vector<size_t> drawHooks = {49, 50, 51};
    const std::vector<size_t> rest = Range(58, 69);
    drawHooks.insert(drawHooks.end(), rest.begin(), rest.end());
    const Case cases[] = {
        {"LoadOrFindModel", 0, {16, 17}, ""},
        {"Model_Release", 0, {16, 17}, ""},
        {"LoadOrFindAnim", 0, {27, 28, 39, 40}, ""},
        {"Scene_DrawModels", 0, {27, 28, 39, 40}, ""},
        // The renderer's address is a wildcard of the row: located, but not the prologue the
        // hook steals.
        {"Model_DrawNode", 2, drawHooks, "Cannot hook Model_DrawNode: "},
    };
    for (const Case& c : cases) {
        const size_t row = SignatureTable::RowOf(c.routine);
        auto* code = reinterpret_cast<uint8_t*>(Signatures::Resolved(row));
        ASSERT_NE(code, nullptr) << c.routine;
        MmdCapability::Uninstall();
        const uint8_t saved = code[c.offset];
        Poke(code + c.offset, static_cast<uint8_t>(saved ^ 0x5A));
        Signatures::Resolve(row);
        const size_t before =
            *c.logged ? LogLines::Holding(LogLines::FromDebugger(), c.logged).size() : 0;
        ASSERT_TRUE(MmdCapability::Install());
        EXPECT_EQ(EmptySlots(T()), c.empty) << c.routine;
        EXPECT_NE(T().WatchDraw, nullptr) << "filled whatever the draw hook";
        if (*c.logged) {
            EXPECT_EQ(LogLines::Holding(LogLines::FromDebugger(), c.logged).size(), before + 1)
                << c.routine;
        }
        MmdCapability::Uninstall();
        Poke(code + c.offset, saved);
        ASSERT_TRUE(Signatures::Resolve(row)) << c.routine;
        ASSERT_TRUE(MmdCapability::Install());
    }
    EXPECT_EQ(EmptySlots(T()), std::vector<size_t>{});
}

}  // namespace
