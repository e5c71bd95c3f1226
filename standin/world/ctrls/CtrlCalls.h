// What the ctrl routines' machine code (CtrlRoutines.cpp) calls: the routines' C++ bodies,
// each of the routine's own calling form.
#pragma once

#include <cstdint>

#include "standin/world/level/LevelRecords.h"

namespace Standin::Ctrls::Bodies {

__attribute__((cdecl, force_align_arg_pointer)) void ParseFile(RoomBody* room, RoomCell* grid,
                                                               const char* text);
__attribute__((cdecl, force_align_arg_pointer)) GameEntity* BringToLife(RoomBody* room,
                                                                        void* record);
__attribute__((cdecl, force_align_arg_pointer)) void FreeRecord(void* record);
__attribute__((cdecl, force_align_arg_pointer)) int32_t Think(GameEntity* entity);
__attribute__((cdecl, force_align_arg_pointer)) int32_t Touch(GameEntity* entity,
                                                              GameEntity* toucher, int32_t word);

}  // namespace Standin::Ctrls::Bodies
