// The menu elements as game code makes and uses them: each constructor, called at its game
// address, leaves a block of its kind's size from the tracked allocator holding the kind's
// function table and the fields it sets; slot 0 of that table draws (and is seen drawing),
// the destroy slot frees the block. Constructors keep the game's calling form and unlink the
// exception frames they link.
#include <array>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "standin/memory/Allocator.h"
#include "MappedGame.h"
#include "standin/menus/MenuElementTables.h"
#include "RoutineProbe.h"

namespace {

using namespace Standin;

// Builds menu elements of each kind and checks their bytes directly, using the sizes, table
// addresses and constructor addresses that TypeOf and ElementTypes supply. Elements come from
// MenuElementTables::Create and go back through Destroy, while Allocator::Find tells whether the
// block is live. The constructor probe differs: it works on memory owned by the test, so nothing
// is allocated or destroyed there. Drawing goes through the table found in the image, and the
// recorded draws are then compared with the elements while those still exist.
class MenuElements : public MappedGame {
protected:
    // Gives the mapped table address as a 32-bit number, the form in which an element stores it in
    // its first word.
    uint32_t TableAddress(ElementKind kind) const {
        return static_cast<uint32_t>(image.Address(TypeOf(kind).tableAddress));
    }
    const uint32_t* Slots(ElementKind kind) const {
        return image.At<uint32_t>(TypeOf(kind).tableAddress);
    }
};

// Offsets count bytes from the start of the element; memcpy avoids reading the raw block through a
// pointer of another type.
uint32_t WordAt(const void* element, uint32_t offset) {
    uint32_t word;
    std::memcpy(&word, static_cast<const uint8_t*>(element) + offset, sizeof(word));
    return word;
}

float FloatAt(const void* element, uint32_t offset) {
    float value;
    std::memcpy(&value, static_cast<const uint8_t*>(element) + offset, sizeof(value));
    return value;
}

// On 32-bit Windows fs:0 holds the head of the thread's list of exception frames, and 0xFFFFFFFF
// marks its end. The asm is volatile so that each call reads the head again instead of reusing an
// earlier value.
uint32_t ExceptionChain() {
    uint32_t chain;
    asm volatile("mov %%fs:0, %0" : "=r"(chain));
    return chain;
}

// A field a constructor sets beyond the cleared block.
struct SetField {
    uint32_t offset;
    enum { Float, Byte } type;
    // Holds the expected value for both types; a byte such as 1 converts exactly to 1.0f in the
    // comparison.
    float value;
};

struct Case {
    ElementKind kind;
    // Empty for kinds that get only the checks shared by the loop below.
    std::vector<SetField> fields;
};

TEST_F(MenuElements, EachConstructorBuildsItsKindInATrackedBlockOfItsSize) {
    const Case cases[] = {
        {ElementKind::Item, {{1464, SetField::Float, 0.0f}}},
        {ElementKind::Logo, {}},
        {ElementKind::TextButton, {}},
        {ElementKind::ImageButton,
         {{1896, SetField::Float, 1.0f}, {1900, SetField::Float, 1.0f},
          {1904, SetField::Float, 1.0f}}},
        {ElementKind::HotkeyButton, {{2488, SetField::Byte, 0}}},
        {ElementKind::CastleButton,
         {{2788, SetField::Float, 1.0f}, {2792, SetField::Float, 1.0f}}},
        {ElementKind::List, {}},
        {ElementKind::Slider, {{1532, SetField::Byte, 1}, {1534, SetField::Byte, 1}}},
        {ElementKind::Table, {}},
    };
    for (const Case& c : cases) {
        const ElementType& type = TypeOf(c.kind);
        SCOPED_TRACE(type.name);
        void* element = MenuElementTables::Create(image, c.kind);
        ASSERT_NE(element, nullptr);
        // The record is looked up while the element is live; after Destroy the pointer serves only
        // as a key that must no longer be found.
        const auto block = Allocator::Find(element);
        ASSERT_TRUE(block.has_value());
        EXPECT_EQ(block->size, type.size);
        EXPECT_EQ(WordAt(element, 0), TableAddress(c.kind));
        for (const SetField& field : c.fields) {
            if (field.type == SetField::Float) {
                EXPECT_EQ(FloatAt(element, field.offset), field.value) << field.offset;
            } else {
                EXPECT_EQ(static_cast<const uint8_t*>(element)[field.offset], field.value)
                    << field.offset;
            }
        }
        // The table kind is left out of the checks on the visible byte and the id; the other eight
        // must start visible with an empty id.
        if (c.kind != ElementKind::Table) {
            EXPECT_EQ(static_cast<const uint8_t*>(element)[kElementVisibleOffset], 1);
            EXPECT_EQ(static_cast<const char*>(element)[kElementIdOffset], '\0');
        }
        EXPECT_EQ(ExceptionChain(), 0xFFFFFFFFu) << "an exception frame stayed linked";
        MenuElementTables::Destroy(element);
        EXPECT_FALSE(Allocator::Find(element).has_value());
    }
    EXPECT_EQ(Allocator::LiveBlocks().size(), 0u);
    // One destroy per row must add up to the number of kinds, so a new kind also needs a row in
    // cases.
    EXPECT_EQ(MenuElementTables::Destroyed().size(), kElementKindCount);
}

TEST_F(MenuElements, ConstructorsKeepTheGameCallingForm) {
    for (const ElementType& type : ElementTypes()) {
        SCOPED_TRACE(type.name);
        // The 0xA5 fill stands for leftover heap contents; the last byte reading 0 shows that
        // clearing reaches the very end of the block.
        std::vector<uint8_t> block(type.size, 0xA5);
        const uint32_t element = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block.data()));
        const ProbeResult result =
            ProbeRoutine(image.Address(type.constructorAddress), element, {1, 2, 3, 4});
        // The constructor takes its object outside the stack, so all four pushed words, 16 bytes,
        // must remain. It must also return the object in EAX.
        EXPECT_TRUE(KeptCallingForm(result, 16));
        EXPECT_EQ(result.eax, element);
        // Nothing the constructor does not set is left as the heap had it.
        EXPECT_EQ(block[type.size - 1], 0);
    }
}

TEST_F(MenuElements, SlotZeroOfTheEightElementTablesDrawsAndIsSeenDrawing) {
    std::vector<void*> drawn;
    for (const ElementType& type : ElementTypes()) {
        if (type.kind == ElementKind::Table) continue;
        void* element = MenuElementTables::Create(image, type.kind);
        ASSERT_NE(element, nullptr);
        // Fetches the routine from the table in the image, the way a virtual call would, so a
        // wrong entry in slot 0 is caught.
        auto draw = reinterpret_cast<MenuElementTables::DrawRoutine>(
            static_cast<uintptr_t>(Slots(type.kind)[MenuElementTables::kDrawSlot]));
        // Arguments run from 0x1234 to 0x123B over the eight elements, which ties each recorded
        // draw to one call and fixes the order.
        draw(element, 0x1234 + static_cast<uint32_t>(drawn.size()));
        drawn.push_back(element);
    }
    const auto draws = MenuElementTables::Draws();
    ASSERT_EQ(draws.size(), 8u);
    for (size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].element, drawn[i]);
        EXPECT_EQ(draws[i].argument, 0x1234 + i);
        EXPECT_EQ(draws[i].table, WordAt(drawn[i], 0));
    }
    // Destroying waits until here because the loop above still reads each element's first word.
    for (void* element : drawn) MenuElementTables::Destroy(element);
    EXPECT_EQ(Allocator::LiveBlocks().size(), 0u);
}

}  // namespace
