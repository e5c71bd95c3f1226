// The game's menu elements: their nine kinds with the block size the game allocates for each,
// their function tables in the game's data (eight element tables and the table element's),
// and their constructors at the game's addresses. Slot 0 of an element table draws the
// element, slot 12 parses it, slot 13 destroys it; a table element destroys through slot 0.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

class GameImage;

enum class ElementKind : uint8_t {
    Item,
    Logo,
    TextButton,
    ImageButton,
    HotkeyButton,
    CastleButton,
    List,
    Slider,
    Table,
};

struct ElementType {
    ElementKind kind;
    const char* name;             // as menu scripts name it
    uint32_t size;                // the block the game allocates for one
    uint32_t constructorAddress;  // game address
    uint32_t tableAddress;        // game address of slot 0 of its function table
};

constexpr size_t kElementKindCount = 9;
const std::array<ElementType, kElementKindCount>& ElementTypes();
const ElementType& TypeOf(ElementKind kind);

// Fields every element but the table has, at the game's offsets.
constexpr uint32_t kElementVisibleOffset = 1812;  // bool
constexpr uint32_t kElementIdOffset = 1813;       // char[67]
constexpr uint32_t kElementIdCapacity = 67;

namespace MenuElementTables {

constexpr uint32_t kSlotCount = 14;
constexpr uint32_t kDrawSlot = 0;
constexpr uint32_t kParseSlot = 12;
constexpr uint32_t kDestroySlot = 13;
constexpr uint32_t kTableDestroySlot = 0;

// Slot 0: the element in ECX and one more register argument (EDX).
using DrawRoutine = void(__attribute__((fastcall)) *)(void* element, uint32_t argument);
// Slot 12: the element in ECX, the parser on the stack; non-zero when the entry was taken.
using ParseRoutine = uint8_t(__attribute__((thiscall)) *)(void* element, void* parser);
// Slot 13 (slot 0 of a table): the element in ECX, flags on the stack; flag 1 frees it.
using DestroyRoutine = void*(__attribute__((thiscall)) *)(void* element, uint32_t flags);

struct Draw {
    const void* element;
    uint32_t table;     // the element's function table when it was drawn
    uint32_t argument;  // the register argument it was drawn with
};

// Writes the function tables into a freshly mapped image; draws and destructions seen with
// an earlier image are forgotten.
void SetUp(const GameImage& image);

// Every element drawn through slot 0 of its own table, oldest first.
std::vector<Draw> Draws();
// Every element destroyed through its table, oldest first.
std::vector<const void*> Destroyed();

// An element as game code makes one: the tracked allocator's block of the kind's size, then
// its constructor. Null when the allocator refuses.
void* Create(const GameImage& image, ElementKind kind);
// Through the element's own table, freeing it.
void Destroy(void* element);

}  // namespace MenuElementTables

// The nine constructors.
std::vector<Routine> MenuElementRoutines();

}  // namespace Standin
