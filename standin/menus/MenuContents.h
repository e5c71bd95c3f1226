// What the game's menus hold beside their names: element groups, tables, model entries and
// the images, animated images and static texts, built by the game's element parsers and
// menu routines (Menu_AddElement, Menu_AddTable, the record and model parsers, the table
// routines) and let go when the game lets go of its menus. Element entries of a script:
//   $id ID_X  $group name  $sub_menu m  $box_menu b  $text t  $caption t  $pos x y
//   $size w h  $align n; a list's "$items { $item a $item b }"; a table's "$id t",
//   "$column title" per column and "$lines n". An entry without "$id" is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "MenuElementTables.h"
#include "standin/image/Routine.h"

namespace Standin {

struct GameMenu;
struct GameRecordArray;

// Menu_FindItemById, MenuItem_Parse, MenuLogo_Parse, MenuList_Parse, MenuTable_Parse,
// Menu_AddElement, Menu_AddTable, the table routines, the record parsers, ui_ModelParse and
// Menu_ModelsGrow.
std::vector<Routine> MenuContentRoutines();

namespace MenuContents {

// Slot 12 of the element tables: the entry the parser stands on read into the element.
uint8_t ParseOwn(void* element, void* parser);
// Blocks an element owns beyond itself (a list's items, a table's columns and lines), freed
// when the element is destroyed.
void ReleaseOwned(void* element, ElementKind kind);

// The player clicks the element on the menu: its click result names the element's id.
void Click(GameMenu* menu, const void* element);
// What the table routines left in a table.
std::string Cell(const void* table, int column, int line);
bool LineDots(const void* table, int line);
std::vector<int32_t> LineStyle(const void* table, int line);

// The next record parse (images, animated images or static texts) hands the array it built to
// answer and returns what answer gives back: an emptied array, one moved where nothing is
// committed, or the built one after the test has set the allocator up. Once.
void AnswerNextRecords(std::function<GameRecordArray*(GameRecordArray* built)> answer);

// Everything the menu holds is destroyed or freed and its fields cleared.
void Release(GameMenu* menu);

}  // namespace MenuContents

}  // namespace Standin
