// The C++ side of the menu content routines and the game's letting go of its menus. Every
// block a menu holds comes from the tracked allocator, as the game's do, so the loader's
// merges and frees through the game's routines meet the same bookkeeping.
#include "MenuContents.h"
#include "MenuContentCalls.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>

#include "standin/image/GameAddresses.h"
#include "standin/memory/Allocator.h"
#include "GameMenus.h"
#include "MenuElementTables.h"
#include "MenuParser.h"

namespace Standin {

namespace MenuContents {

namespace {

// Turns the parser's current script block into raw element, table, record and model memory,
// written by byte offset, and later takes that memory apart again. An element is parsed in two
// steps: ParseElementBase fills the shared fields, then the Finish function of its kind adds its
// own. Arrays grow by one entry at a time, and pointer and count change only once the new block is
// there. Ownership runs downwards from the menu, so Release destroys what an array lists before it
// frees the array. The one piece of state outside these objects is the pending answer that the
// next record parse uses up.
constexpr char kSource[] = ".\\menu_contents.cpp";

// Element fields the parsers fill.
constexpr uint32_t kSubMenuOffset = 20;
constexpr uint32_t kBoxMenuOffset = 84;
// The group name's 256 bytes end exactly where the rectangle starts: 404 + 256 = 660.
constexpr uint32_t kGroupOffset = 404;
constexpr uint32_t kRectOffset = 660;
// Anchor, centre and align are adjacent: two floats at 1464, two at 1472, then the flags at 1480.
constexpr uint32_t kAnchorOffset = 1464;
constexpr uint32_t kCentreOffset = 1472;
constexpr uint32_t kAlignOffset = 1480;
constexpr uint32_t kCaptionOffset = 1535;
constexpr uint32_t kTextOffset = 1880;
// The same offset as an item's text: the element's kind decides whether these bytes are characters
// or a pointer, so ReleaseOwned must be told the right kind.
constexpr uint32_t kListItemsOffset = 1880;
constexpr uint32_t kListCountOffset = 1884;
// 64 bytes of text; the other 8 stay zero.
constexpr uint32_t kListItemSize = 72;
// The table element.
constexpr uint32_t kTableIdOffset = 4;
constexpr uint32_t kTableVisibleLinesOffset = 124;
constexpr uint32_t kTableLineCountOffset = 132;
constexpr uint32_t kTableLinesOffset = 136;
constexpr uint32_t kTableColumnCountOffset = 148;
constexpr uint32_t kTableColumnsOffset = 152;
constexpr uint32_t kColumnSize = 80;
// Both the step from one column to the next and the capacity of a cell, so a cell holds 63
// characters and a terminator.
constexpr uint32_t kCellSize = 64;

}  // namespace

// A table's line record (36 bytes), as MenuTable_SetLineDots addresses it.
struct TableLine {
    // One block per line, owned by the line; null when the table has no columns.
    char* cells;        // +0   columns × 64 characters
    int32_t style[2];   // +4
    uint8_t unused[20];
    // Set by the signature code of MenuTable_SetLineDots, not by any function here; LineDots reads
    // it back.
    uint8_t dots;       // +32
    uint8_t pad[3];
};
// The routines' own code scales the line by this size, so the record can't grow. It also holds
// only with 4-byte pointers: 4 + 8 + 20 + 1 + 3 = 36.
static_assert(sizeof(TableLine) == 36);

// The raw block has room for the bookkeeping header, while CompleteAlloc is given the caller's
// size alone. Null on failure.
void* Tracked(uint32_t size) {
    void* block = Allocator::CompleteAlloc(Allocator::RawAlloc(size + sizeof(TrackedBlockHeader)),
                                           size, kSource, 1);
    // Callers rely on the zeros: unwritten cells read as empty strings and gaps in records stay 0.
    if (block != nullptr) std::memset(block, 0, size);
    return block;
}

// The block may be null, as for a menu's first group. The result can lie elsewhere, so pointers
// into the old array must not be kept. The added bytes aren't cleared here; callers fill or clear
// the new entry themselves.
void* Regrow(void* block, uint32_t size) {
    return Allocator::CompleteRealloc(Allocator::RawAlloc(size + sizeof(TrackedBlockHeader)),
                                      block, size, kSource, 2);
}

// Accepts null, because an element or menu that never received an array still goes through the
// same release code.
void Free(void* block) {
    if (block != nullptr) Allocator::Release(block);
}

// Falls back to the root when the parser is in no block, so entries at the top level can be read
// too.
const ScriptBlock* Here(const void* parser) {
    const ScriptBlock* current = MenuParser::Current(parser);
    return current != nullptr ? current : MenuParser::Root(parser);
}

// Looks at direct children only and answers the first of that name; later duplicates are ignored.
// A null block gives null, which lets lookups be chained onto Here without a test. The pointer
// leads into the script tree and lasts no longer than it.
const ScriptBlock* Child(const ScriptBlock* block, const char* name) {
    if (block == nullptr) return nullptr;
    for (const ScriptBlock& child : block->blocks) {
        if (child.name == name) return &child;
    }
    return nullptr;
}

// The capacity includes the terminator and must be at least 1. Longer text is cut: a 64-byte field
// keeps 63 characters. Bytes behind the terminator keep their old values.
void CopyText(uint8_t* field, size_t capacity, const std::string& text) {
    const size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(field, text.data(), length);
    field[length] = 0;
}

// Reading stops at the first thing that is no number: "10 20 x 30" gives {10, 20}, and an empty
// text gives none.
std::vector<float> Floats(const std::string& text) {
    std::istringstream in(text);
    std::vector<float> values;
    float value;
    while (in >> value) values.push_back(value);
    return values;
}

// Writes the smaller of count and the values at hand: with one value for a pair, the second float
// in the field stays as it was.
void PutFloats(uint8_t* field, const std::vector<float>& values, size_t count) {
    for (size_t i = 0; i < count && i < values.size(); ++i) {
        std::memcpy(field + 4 * i, &values[i], sizeof(float));
    }
}

// The fields every element kind but the table reads; false without an id.
bool ParseCommon(uint8_t* element, const ScriptBlock* entry) {
    // Tested before anything is written, so a refused element is left untouched.
    const ScriptBlock* id = Child(entry, "id");
    if (id == nullptr || id->value.empty()) return false;
    CopyText(element + kElementIdOffset, kElementIdCapacity, id->value);
    // A key missing from the script leaves its field unchanged. The capacities keep neighbours
    // apart: the sub menu's 64 bytes at 20 end at 84, where the box menu begins.
    const struct {
        const char* key;
        uint32_t offset;
        size_t capacity;
    } texts[] = {{"sub_menu", kSubMenuOffset, 64}, {"box_menu", kBoxMenuOffset, 64},
                 {"group", kGroupOffset, 256},     {"caption", kCaptionOffset, 257}};
    for (const auto& text : texts) {
        if (const ScriptBlock* block = Child(entry, text.key)) {
            CopyText(element + text.offset, text.capacity, block->value);
        }
    }
    if (const ScriptBlock* align = Child(entry, "align")) {
        const int32_t flags = std::atoi(align->value.c_str());
        std::memcpy(element + kAlignOffset, &flags, sizeof flags);
    }
    // Unlike the texts, position and size are written even when the script has neither: they
    // become zeros.
    std::vector<float> anchor = {0, 0};
    if (const ScriptBlock* pos = Child(entry, "pos")) anchor = Floats(pos->value);
    // Pads a short list with zeros and drops extra values, so both indices below exist: "5"
    // becomes {5, 0}.
    anchor.resize(2);
    PutFloats(element + kAnchorOffset, anchor, 2);
    std::vector<float> size = {0, 0};
    if (const ScriptBlock* block = Child(entry, "size")) size = Floats(block->value);
    size.resize(2);
    // Corners, not position and size: pos "10 20" with size "100 40" gives 10, 20, 110, 60, and
    // the centre below is 60, 40.
    const std::vector<float> rect = {anchor[0], anchor[1], anchor[0] + size[0],
                                     anchor[1] + size[1]};
    PutFloats(element + kRectOffset, rect, 4);
    PutFloats(element + kCentreOffset, {anchor[0] + size[0] / 2, anchor[1] + size[1] / 2}, 2);
    return true;
}

// ---- Parsers -----------------------------------------------------------------------------

// The shared start of the element parsers (thiscall, the element in ECX).
__attribute__((thiscall, force_align_arg_pointer)) uint8_t ParseElementBase(void* element,
                                                                           void* parser) {
    return ParseCommon(static_cast<uint8_t*>(element), Here(parser)) ? 1 : 0;
}

// MenuItem_Parse's rest: the item's text.
__attribute__((cdecl, force_align_arg_pointer)) uint32_t FinishItem(uint8_t* element,
                                                                   void* parser, void*) {
    if (const ScriptBlock* text = Child(Here(parser), "text")) {
        CopyText(element + kTextOffset, 64, text->value);
    }
    return 1;
}

// A logo reads nothing beyond the shared fields. The parameters are there only to match what the
// routine has pushed.
__attribute__((cdecl, force_align_arg_pointer)) uint32_t FinishLogo(uint8_t*, void*, const char*,
                                                                   uint32_t) {
    return 1;
}

// MenuList_Parse's rest: its items into 72-byte records. A list belongs to the menu it is
// parsed for, whose function table the game reads to reach it: a list parsed for what is no
// menu of the game's fails.
__attribute__((cdecl, force_align_arg_pointer)) uint32_t FinishList(uint8_t* element,
                                                                   void* parser,
                                                                   const GameMenu* menu,
                                                                   uint32_t base) {
    // Only the low byte is the shared parse's answer: a base of 0x12345600 is a failure although
    // it isn't zero.
    if ((base & 0xFF) == 0) return 0;
    if (menu == nullptr ||
        menu->vtable != reinterpret_cast<const void*>(Menus::Address(kMenuVtableAddress))) {
        return 0;
    }
    std::vector<std::string> items;
    if (const ScriptBlock* list = Child(Here(parser), "items")) {
        for (const ScriptBlock& item : list->blocks) {
            if (item.name == "item") items.push_back(item.value);
        }
    }
    // A list without items is valid; its pointer and count stay as they were and nothing is
    // allocated.
    if (items.empty()) return 1;
    auto* records = static_cast<uint8_t*>(
        Tracked(static_cast<uint32_t>(items.size()) * kListItemSize));
    if (records == nullptr) return 0;
    for (size_t i = 0; i < items.size(); ++i) {
        // Item 2 starts at byte 144. Its text is cut at 63 characters even though the record is 72
        // bytes long.
        CopyText(records + i * kListItemSize, 64, items[i]);
    }
    const int32_t count = static_cast<int32_t>(items.size());
    // From here the element owns the records, and ReleaseOwned frees them through this pointer.
    std::memcpy(element + kListItemsOffset, &records, sizeof records);
    std::memcpy(element + kListCountOffset, &count, sizeof count);
    return 1;
}

// MenuTable_Parse: the id the signature asked for, its columns and lines.
__attribute__((cdecl, force_align_arg_pointer)) const char* TableValue(void* parser,
                                                                      const char* key) {
    const ScriptBlock* block = Child(Here(parser), key);
    // Points into the script's own string, so FinishTable copies it into the table at once.
    return block != nullptr ? block->value.c_str() : nullptr;
}

__attribute__((cdecl, force_align_arg_pointer)) uint32_t FinishTable(uint8_t* table, void* parser,
                                                                    const char* id) {
    // A missing id and an empty one are both refused, before the table is touched.
    if (id == nullptr || *id == 0) return 0;
    CopyText(table + kTableIdOffset, 64, id);
    // Can't be null here: the id came from a child of this same block.
    const ScriptBlock* entry = Here(parser);
    std::vector<std::string> titles;
    // Each "column" block is one column, and its place in the script is the column number that
    // SetCell and Cell use.
    for (const ScriptBlock& block : entry->blocks) {
        if (block.name == "column") titles.push_back(block.value);
    }
    const ScriptBlock* linesBlock = Child(entry, "lines");
    // A missing block or a text that is no number means 0 lines, and then no line array is made.
    const int32_t lines = linesBlock != nullptr ? std::atoi(linesBlock->value.c_str()) : 0;
    const int32_t columns = static_cast<int32_t>(titles.size());
    if (columns > 0) {
        auto* records = static_cast<uint8_t*>(Tracked(columns * kColumnSize));
        for (int32_t c = 0; c < columns; ++c) CopyText(records + c * kColumnSize, 64, titles[c]);
        std::memcpy(table + kTableColumnsOffset, &records, sizeof records);
    }
    if (lines > 0) {
        auto* records = static_cast<TableLine*>(Tracked(lines * sizeof(TableLine)));
        // Without columns there is nothing to hold, so the cells pointers stay null; SetCell and
        // Cell test for that.
        for (int32_t l = 0; l < lines && columns > 0; ++l) {
            records[l].cells = static_cast<char*>(Tracked(columns * kCellSize));
        }
        std::memcpy(table + kTableLinesOffset, &records, sizeof records);
    }
    std::memcpy(table + kTableColumnCountOffset, &columns, sizeof columns);
    std::memcpy(table + kTableLineCountOffset, &lines, sizeof lines);
    // The visible count starts equal to the line count.
    std::memcpy(table + kTableVisibleLinesOffset, &lines, sizeof lines);
    return 1;
}

// ---- Menu routines -----------------------------------------------------------------------

// Menu_AddElement's search for the element's group, and the new group when there is none
// (thiscall, the menu in ECX).
__attribute__((thiscall, force_align_arg_pointer)) GameMenuGroup* FindGroup(GameMenu* menu,
                                                                           const char* name) {
    for (int32_t g = 0; g < menu->groupCount; ++g) {
        // Compares 255 characters because AddGroup stores no more: a group name of 300 characters
        // is kept as its first 255 and is still found by the full name.
        if (std::strncmp(reinterpret_cast<const char*>(menu->groups[g].unknown), name, 255) == 0) {
            return &menu->groups[g];
        }
    }
    return nullptr;
}

// Growing can move the array, so a group pointer obtained earlier must not be used after this
// call. On failure the menu keeps its old array and count.
__attribute__((thiscall, force_align_arg_pointer)) GameMenuGroup* AddGroup(GameMenu* menu,
                                                                          const char* name) {
    const uint32_t size = static_cast<uint32_t>(menu->groupCount + 1) * sizeof(GameMenuGroup);
    auto* groups = static_cast<GameMenuGroup*>(Regrow(menu->groups, size));
    if (groups == nullptr) return nullptr;
    GameMenuGroup& group = groups[menu->groupCount];
    // The regrown tail holds no defined values, and both AddToGroup and Release need a new group
    // to start with null elements and a count of 0.
    std::memset(&group, 0, sizeof group);
    CopyText(group.unknown, 256, name);
    menu->groups = groups;
    ++menu->groupCount;
    return &group;
}

// Keeps the pointer itself, without a copy or a search for duplicates; the menu then owns the
// element and Release destroys it. A null group means AddGroup failed, and the element then stays
// out of the menu.
__attribute__((cdecl, force_align_arg_pointer)) void AddToGroup(GameMenu*, GameMenuGroup* group,
                                                               void* element) {
    if (group == nullptr || element == nullptr) return;
    auto** elements = static_cast<void**>(
        Regrow(group->elements, static_cast<uint32_t>(group->count + 1) * sizeof(void*)));
    if (elements == nullptr) return;
    elements[group->count] = element;
    group->elements = elements;
    ++group->count;
}

// Menu_AddTable's growth of the menu's table array (thiscall on the element's slot).
__attribute__((thiscall, force_align_arg_pointer)) void** GrowTables(void** /*element*/,
                                                                    void*** tables,
                                                                    int32_t* count) {
    // With two tables the array grows to three pointers, 12 bytes.
    auto** grown = static_cast<void**>(
        Regrow(*tables, static_cast<uint32_t>(*count + 1) * sizeof(void*)));
    if (grown == nullptr) return nullptr;
    *tables = grown;
    // Answers the slot at the old count, then raises the count. The slot holds no defined value
    // until the caller stores the table, which must happen before Release walks the array.
    return &grown[(*count)++];
}

// Searches the groups in order and each group's elements in the order they were added, so of two
// elements with the same id the first is answered. The id must not be null.
__attribute__((cdecl, force_align_arg_pointer)) void* FindItem(GameMenuGroup* groups, int32_t count,
                                                              const char* id) {
    for (int32_t g = 0; g < count; ++g) {
        for (int32_t i = 0; i < groups[g].count; ++i) {
            auto* element = static_cast<uint8_t*>(groups[g].elements[i]);
            if (element != nullptr &&
                std::strcmp(reinterpret_cast<const char*>(element + kElementIdOffset), id) == 0) {
                return element;
            }
        }
    }
    return nullptr;
}

// ---- Table routines ----------------------------------------------------------------------

__attribute__((cdecl, force_align_arg_pointer)) void SetCell(TableLine* lines, int32_t column,
                                                            int32_t line, const char* text) {
    // Column and line aren't checked here; the routine's tests have already turned away cells
    // outside the table. A null text leaves the cell as it was.
    if (lines == nullptr || lines[line].cells == nullptr || text == nullptr) return;
    // Column 2 begins at byte 128 of the line's block.
    CopyText(reinterpret_cast<uint8_t*>(lines[line].cells) + column * kCellSize, kCellSize, text);
}

__attribute__((cdecl, force_align_arg_pointer)) void SetStyle(TableLine* lines, int32_t lineTimes9,
                                                             int32_t a, int32_t b) {
    if (lines == nullptr) return;
    TableLine& line = lines[lineTimes9 / 9];
    line.style[0] = a;
    line.style[1] = b;
}

// ---- Record and model parsers --------------------------------------------------------------

struct RecordSpec {
    const char* tag;
    uint32_t size;
    // The key an entry must have. The fill functions use this child without a null test, so a fill
    // may only rely on the key named here.
    const char* required;
    void (*fill)(uint8_t* record, const ScriptBlock& entry);
};

// Texture at 0, position at 4 and size at 16; bytes 12 to 15 and those from 24 on stay zero.
void FillImage(uint8_t* record, const ScriptBlock& entry) {
    const int32_t texture = std::atoi(Child(&entry, "texture")->value.c_str());
    std::memcpy(record, &texture, sizeof texture);
    if (const ScriptBlock* pos = Child(&entry, "pos")) PutFloats(record + 4, Floats(pos->value), 2);
    if (const ScriptBlock* size = Child(&entry, "size")) PutFloats(record + 16, Floats(size->value), 2);
}

// Here the position comes first, at 0, then the size at 8. Bytes 16 to 19 stay zero, and the
// animation number takes the last four of the 24.
void FillAnimated(uint8_t* record, const ScriptBlock& entry) {
    if (const ScriptBlock* pos = Child(&entry, "pos")) PutFloats(record, Floats(pos->value), 2);
    if (const ScriptBlock* size = Child(&entry, "size")) PutFloats(record + 8, Floats(size->value), 2);
    const int32_t animation = std::atoi(Child(&entry, "animation")->value.c_str());
    std::memcpy(record + 20, &animation, sizeof animation);
}

// The parts follow each other: 64 bytes of id, 1024 of text, then the position at 64 + 1024 =
// 1088. The id is optional and stays empty without one.
void FillStatic(uint8_t* record, const ScriptBlock& entry) {
    if (const ScriptBlock* id = Child(&entry, "id")) CopyText(record, 64, id->value);
    CopyText(record + 64, 1024, Child(&entry, "text")->value);
    if (const ScriptBlock* pos = Child(&entry, "pos")) PutFloats(record + 1088, Floats(pos->value), 2);
}

const RecordSpec kImages{"image", 40, "texture", &FillImage};
// The entries have the same tag as plain images; the name of the surrounding block tells the two
// apart.
const RecordSpec kAnimated{"image", 24, "animation", &FillAnimated};
const RecordSpec kStatics{"static", 1136, "text", &FillStatic};

// A new {records, count} from the block's entries; null when it has none or one lacks what
// the game requires of it.
GameRecordArray* ParseRecords(void* parser, const char* blockName, const RecordSpec& spec) {
    const ScriptBlock* block = Child(Here(parser), blockName);
    if (block == nullptr) return nullptr;
    std::vector<const ScriptBlock*> entries;
    for (const ScriptBlock& entry : block->blocks) {
        if (entry.name != spec.tag) continue;
        // One incomplete entry rejects the whole block. The pass ends before the first allocation,
        // so there is nothing to give back.
        if (Child(&entry, spec.required) == nullptr) return nullptr;
        entries.push_back(&entry);
    }
    if (entries.empty()) return nullptr;
    // The header and the records are two separate blocks, and both pass to the caller; Release
    // frees them one after the other.
    auto* array = static_cast<GameRecordArray*>(Tracked(sizeof(GameRecordArray)));
    auto* records = static_cast<uint8_t*>(Tracked(static_cast<uint32_t>(entries.size()) * spec.size));
    for (size_t i = 0; i < entries.size(); ++i) spec.fill(records + i * spec.size, *entries[i]);
    array->records = records;
    array->count = static_cast<int32_t>(entries.size());
    return array;
}

namespace {

// One slot shared by the three record parsers; it is empty while no answer is pending.
std::function<GameRecordArray*(GameRecordArray*)>& NextRecordsAnswer() {
    static std::function<GameRecordArray*(GameRecordArray*)> answer;
    return answer;
}

GameRecordArray* Answered(GameRecordArray* built) {
    auto answer = std::move(NextRecordsAnswer());
    // A moved-from function isn't sure to be empty, so it is cleared by hand. This happens before
    // the call, so an answer serves one parse and may itself set up the next.
    NextRecordsAnswer() = nullptr;
    // The answer gets what was built, which can be null, and its result goes to the game instead.
    // If it returns something else, the built records are its responsibility.
    return answer ? answer(built) : built;
}

}  // namespace

__attribute__((cdecl, force_align_arg_pointer)) GameRecordArray* ParseImages(void* parser,
                                                                            const char* block) {
    return Answered(ParseRecords(parser, block, kImages));
}
__attribute__((cdecl, force_align_arg_pointer)) GameRecordArray* ParseAnimated(void* parser) {
    return Answered(ParseRecords(parser, "images_anim", kAnimated));
}
__attribute__((cdecl, force_align_arg_pointer)) GameRecordArray* ParseStatics(void* parser) {
    return Answered(ParseRecords(parser, "static_text", kStatics));
}

// Applies to whichever of the three record parsers runs next, even one that finds no block. A
// second call before then replaces the first answer.
void AnswerNextRecords(std::function<GameRecordArray*(GameRecordArray* built)> answer) {
    NextRecordsAnswer() = std::move(answer);
}

// Stands in the place of a memset call, with the arguments in that order; only the low byte of
// value is used.
__attribute__((cdecl, force_align_arg_pointer)) void ClearEntry(void* entry, int32_t value,
                                                               uint32_t size) {
    std::memset(entry, value, size);
}

// A model entry: "$name" (required) into its first 64 bytes, "$pos x y z" behind it.
__attribute__((cdecl, force_align_arg_pointer)) uint32_t FinishModel(uint8_t* entry, void* parser,
                                                                    const char*, uint32_t) {
    const ScriptBlock* here = Here(parser);
    const ScriptBlock* name = Child(here, "name");
    if (name == nullptr || name->value.empty()) return 0;
    CopyText(entry, 64, name->value);
    // Three floats at bytes 64 to 75. Without "$pos" they keep the values the routine's clearing
    // gave them.
    if (const ScriptBlock* pos = Child(here, "pos")) PutFloats(entry + 64, Floats(pos->value), 3);
    return 1;
}

__attribute__((cdecl, force_align_arg_pointer)) void* GrowModels(uint8_t** models, int32_t* count) {
    // The routine allocates the first array before it calls this, so null here means that
    // allocation failed.
    if (*models == nullptr) return nullptr;
    constexpr uint32_t kEntry = 168;
    auto* grown = static_cast<uint8_t*>(
        Regrow(*models, static_cast<uint32_t>(*count + 1) * kEntry));
    if (grown == nullptr) return nullptr;
    *models = grown;
    // With a count of 2 the array has grown to 504 bytes and the new slot starts at 336.
    uint8_t* slot = grown + static_cast<size_t>(*count) * kEntry;
    std::memset(slot, 0, kEntry);
    // The slot counts from now on, whatever the caller then writes into it.
    ++*count;
    return slot;
}

// ---- The public side ---------------------------------------------------------------------

uint8_t ParseOwn(void* element, void* parser) {
    // The same parse as ParseElementBase, for C++ callers that don't use the thiscall form.
    return ParseCommon(static_cast<uint8_t*>(element), Here(parser)) ? 1 : 0;
}

// Frees what hangs from a list or a table, not the element itself; other kinds return without
// freeing anything. The pointers aren't cleared, so it must run only once for an element.
void ReleaseOwned(void* element, ElementKind kind) {
    auto* bytes = static_cast<uint8_t*>(element);
    if (kind == ElementKind::List) {
        void* items = nullptr;
        std::memcpy(&items, bytes + kListItemsOffset, sizeof items);
        Free(items);
        return;
    }
    if (kind != ElementKind::Table) return;
    TableLine* lines = nullptr;
    std::memcpy(&lines, bytes + kTableLinesOffset, sizeof lines);
    int32_t count = 0;
    std::memcpy(&count, bytes + kTableLineCountOffset, sizeof count);
    // The cells go first, because their pointers are stored in the line array freed next.
    for (int32_t l = 0; lines != nullptr && l < count; ++l) Free(lines[l].cells);
    Free(lines);
    void* columns = nullptr;
    std::memcpy(&columns, bytes + kTableColumnsOffset, sizeof columns);
    Free(columns);
}

void Click(GameMenu* menu, const void* element) {
    const auto* id = static_cast<const char*>(element) + kElementIdOffset;
    // The result points at the menu's name and the element's id without copying them, so both must
    // stay in place until the click is taken. A click still pending is overwritten.
    menu->click = GameClickResult{menu->name, id, nullptr, nullptr, 0};
}

// Null only when the table has no line array. The line number isn't checked, so callers must keep
// it from 0 to the line count less one.
const TableLine* LineOf(const void* table, int line) {
    const auto* bytes = static_cast<const uint8_t*>(table);
    const TableLine* lines = nullptr;
    std::memcpy(&lines, bytes + kTableLinesOffset, sizeof lines);
    return lines != nullptr ? &lines[line] : nullptr;
}

std::string Cell(const void* table, int column, int line) {
    const TableLine* record = LineOf(table, line);
    // A table without lines or columns reads as empty text. The column isn't checked against the
    // column count.
    return record != nullptr && record->cells != nullptr ? record->cells + column * kCellSize : "";
}

bool LineDots(const void* table, int line) {
    const TableLine* record = LineOf(table, line);
    return record != nullptr && record->dots != 0;
}

std::vector<int32_t> LineStyle(const void* table, int line) {
    const TableLine* record = LineOf(table, line);
    // Two values in the order SetStyle got them, or an empty vector when the table has no lines.
    return record != nullptr ? std::vector<int32_t>{record->style[0], record->style[1]}
                             : std::vector<int32_t>{};
}

// Empties the menu but doesn't free the menu object, which may lie inside the manager.
void Release(GameMenu* menu) {
    if (menu == nullptr) return;
    for (int32_t g = 0; g < menu->groupCount; ++g) {
        GameMenuGroup& group = menu->groups[g];
        // Must come before the group's array is freed, since that array holds the only pointers
        // this loop has to the elements.
        for (int32_t i = 0; i < group.count; ++i) MenuElementTables::Destroy(group.elements[i]);
        Free(group.elements);
    }
    Free(menu->groups);
    for (int32_t t = 0; t < menu->tableCount; ++t) MenuElementTables::Destroy(menu->tables[t]);
    Free(menu->tables);
    for (GameRecordArray* array : {menu->images, menu->animatedImages, menu->staticTexts}) {
        if (array == nullptr) continue;
        Free(array->records);
        Free(array);
    }
    // Model entries lie in this block by value, so one call frees them together.
    Free(menu->models);
    // With pointers and counts back at zero, a second Release finds nothing to free and the menu
    // can be filled again.
    menu->groups = nullptr;
    menu->groupCount = 0;
    menu->tables = nullptr;
    menu->tableCount = 0;
    menu->images = menu->animatedImages = menu->staticTexts = nullptr;
    menu->models = nullptr;
    menu->modelCount = 0;
}

}  // namespace MenuContents

}  // namespace Standin
