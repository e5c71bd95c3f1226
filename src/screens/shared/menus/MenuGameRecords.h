// The game's menu objects and the routines of its menus, as the menu elements interface
// reaches them: where a menu keeps its elements, the click result it hands out, and the
// calling forms of the routines it calls. Offsets are the game's; the game owns every record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "GameMenuManager.h"

namespace MenuGame {

// What Menu_TakeClickResult copies out of a menu.
using ClickResult = GameClickResult;

#pragma pack(push, 1)

// A menu's images, animated images or static texts.
struct RecordArray {
    uint8_t* records;
    int32_t count;
};
// The game's layout holds where pointers are four bytes: the game and the i386 test build.
static_assert(sizeof(void*) != 4 || sizeof(RecordArray) == 8);

#pragma pack(pop)

// The menu object: its size and name as navigation knows them, and where it keeps its
// elements.
constexpr uint32_t kMenuSize = GameMenuLayout::kSize;
constexpr uint32_t kNameOffset = GameMenuLayout::kNameOffset;  // NUL-ended, up to 63 characters
constexpr uint32_t kNameSize = GameMenuLayout::kNameCapacity;
constexpr uint32_t kGroupsOffset = 76;      // array of groups
constexpr uint32_t kGroupCountOffset = 80;
constexpr uint32_t kTablesOffset = 84;      // array of table pointers
constexpr uint32_t kTableCountOffset = 88;
constexpr uint32_t kImagesOffset = 116;          // RecordArray*
constexpr uint32_t kAnimatedImagesOffset = 120;  // RecordArray*
constexpr uint32_t kModelsOffset = 124;          // array of model entries
constexpr uint32_t kModelCountOffset = 128;
constexpr uint32_t kStaticTextsOffset = 132;     // RecordArray*

// A menu element's id: NUL-ended, up to 66 characters.
constexpr uint32_t kElementIdOffset = 0x715;
constexpr uint32_t kElementIdSize = 67;

// An element group.
constexpr uint32_t kGroupSize = 268;
constexpr uint32_t kGroupElementsOffset = 260;  // array of element pointers
constexpr uint32_t kGroupElementCountOffset = 264;

constexpr uint32_t kModelEntrySize = 168;

// A table element.
constexpr uint32_t kTableLineCountOffset = 132;
constexpr uint32_t kTableColumnCountOffset = 148;

// Element function table slots.
constexpr uint32_t kParseSlot = 12;
constexpr uint32_t kDestroySlot = 13;
constexpr uint32_t kTableDestroySlot = 0;

// ---- Calling forms -----------------------------------------------------------------------

using FindItemById = void*(__attribute__((thiscall)) *)(void* menu, const char* id);
using FindByMenuId = void*(__attribute__((fastcall)) *)(void* manager, uint32_t zero,
                                                        const char* name);
using ParserCreate = void*(__attribute__((cdecl)) *)(const char* text, uint32_t flags);
using ParserDestroy = void(__attribute__((cdecl)) *)(void* parser);
using ParserEnter = uint8_t(__attribute__((cdecl)) *)(void* parser, const char* name);
using ParserStep = uint8_t(__attribute__((cdecl)) *)(void* parser);
using ParserLeave = void(__attribute__((cdecl)) *)(void* parser);
using Construct = void*(__attribute__((thiscall)) *)(void* element);
using ParseWithWord = uint8_t(__attribute__((thiscall)) *)(void* element, void* parser,
                                                           void* word);
using ParseWithParser = uint8_t(__attribute__((thiscall)) *)(void* element, void* parser);
using Destroy = void*(__attribute__((thiscall)) *)(void* element, uint32_t flags);
// Menu_AddElement and Menu_AddTable: what they leave in EAX is no result.
using AddElement = void(__attribute__((thiscall)) *)(void* menu, void* element);
using ParseRecords = RecordArray*(__attribute__((cdecl)) *)(void* parser, const char* block);
using ParseModel = uint8_t(__attribute__((cdecl)) *)(void* parser, void* entry);
using ModelsGrow = void*(__attribute__((cdecl)) *)(void* models, void* count);
using Realloc = void*(__attribute__((cdecl)) *)(void* block, uint32_t size, const char* source,
                                                uint32_t line);
using TableSetCell = void(__attribute__((thiscall)) *)(void* table, int column, int line,
                                                       const char* text);
using TableSetLineDots = void(__attribute__((thiscall)) *)(void* table, int line, int flag);
using TableSetLineStyle = void(__attribute__((thiscall)) *)(void* table, int line, int a, int b);

template <typename T>
T At(const uint8_t* record, uint32_t offset) {
    T value;
    __builtin_memcpy(&value, record + offset, sizeof value);
    return value;
}

}  // namespace MenuGame
