// The C++ side that the menu content routines call, each in the calling form its routine's
// code uses. Only MenuContentRoutines.cpp calls these.
#pragma once

#include <cstdint>

#include "GameMenus.h"

namespace Standin::MenuContents {

// These functions take over halfway through a routine whose opening bytes have already set up
// registers and pushed arguments. The parameter lists therefore follow what lies on the stack at
// that point, and some parameters go unread. The cdecl ones leave their arguments for the
// routine's own stack adjustment; the thiscall ones take the first in ECX and remove the rest.
// Each realigns the stack on entry, since the calling code promises only 4-byte alignment. A
// changed parameter or convention needs the matching change in the pushes and stack adjustments of
// the routine.
struct TableLine;

// Only AL carries the answer; the upper bytes of EAX mean nothing to a caller.
__attribute__((thiscall, force_align_arg_pointer)) uint8_t ParseElementBase(void* element,
                                                                           void* parser);
__attribute__((cdecl, force_align_arg_pointer)) uint32_t FinishItem(uint8_t* element, void* parser,
                                                                   void* textField);
__attribute__((cdecl, force_align_arg_pointer)) uint32_t FinishLogo(uint8_t* element, void* parser,
                                                                   const char* key, uint32_t zero);
// base is the whole EAX left by ParseElementBase, pushed without widening.
__attribute__((cdecl, force_align_arg_pointer)) uint32_t FinishList(uint8_t* element, void* parser,
                                                                   const GameMenu* menu,
                                                                   uint32_t base);
// The text stays the script block's own; null means the key is absent.
__attribute__((cdecl, force_align_arg_pointer)) const char* TableValue(void* parser,
                                                                      const char* key);
__attribute__((cdecl, force_align_arg_pointer)) uint32_t FinishTable(uint8_t* table, void* parser,
                                                                    const char* id);
__attribute__((thiscall, force_align_arg_pointer)) GameMenuGroup* FindGroup(GameMenu* menu,
                                                                           const char* name);
__attribute__((thiscall, force_align_arg_pointer)) GameMenuGroup* AddGroup(GameMenu* menu,
                                                                          const char* name);
__attribute__((cdecl, force_align_arg_pointer)) void AddToGroup(GameMenu* menu,
                                                               GameMenuGroup* group,
                                                               void* element);
// ECX holds the address of the argument slot, not the element itself. The returned array slot is
// already counted but not yet written.
__attribute__((thiscall, force_align_arg_pointer)) void** GrowTables(void** element,
                                                                    void*** tables,
                                                                    int32_t* count);
__attribute__((cdecl, force_align_arg_pointer)) void* FindItem(GameMenuGroup* groups, int32_t count,
                                                              const char* id);
__attribute__((cdecl, force_align_arg_pointer)) void SetCell(TableLine* lines, int32_t column,
                                                            int32_t line, const char* text);
// The line arrives multiplied by 9 because a 36-byte record is nine 4-byte words.
__attribute__((cdecl, force_align_arg_pointer)) void SetStyle(TableLine* lines, int32_t lineTimes9,
                                                             int32_t a, int32_t b);
__attribute__((cdecl, force_align_arg_pointer)) GameRecordArray* ParseImages(void* parser,
                                                                            const char* block);
__attribute__((cdecl, force_align_arg_pointer)) GameRecordArray* ParseAnimated(void* parser);
__attribute__((cdecl, force_align_arg_pointer)) GameRecordArray* ParseStatics(void* parser);
// Its three arguments stay pushed and are removed together with FinishModel's four, 28 bytes in
// all.
__attribute__((cdecl, force_align_arg_pointer)) void ClearEntry(void* entry, int32_t value,
                                                               uint32_t size);
__attribute__((cdecl, force_align_arg_pointer)) uint32_t FinishModel(uint8_t* entry, void* parser,
                                                                    const char* key, uint32_t zero);
__attribute__((cdecl, force_align_arg_pointer)) void* GrowModels(uint8_t** models, int32_t* count);

}  // namespace Standin::MenuContents
