// The C++ halves of the stand-in's animation routines, in the calling forms their machine code
// uses (AnimRoutines.cpp). Game code keeps the stack only 4-byte aligned, hence
// force_align_arg_pointer.
#pragma once

#include <cstdint>

#include "GameAnims.h"

namespace Standin::AnimCalls {

// LoadOrFindAnim's log line: (kind, format, path); the stand-in keeps no log of it.
__attribute__((cdecl, force_align_arg_pointer)) void NoteLoad(int32_t kind, const char* format,
                                                              const char* path);
// LoadOrFindAnim's search of the list whose head it is given in ECX.
__attribute__((thiscall, force_align_arg_pointer)) GameAnimRecord* Find(uint32_t* head,
                                                                       const char* path);
// LoadOrFindAnim for a path the list does not hold: the game's file read into a new record.
__attribute__((cdecl, force_align_arg_pointer)) GameAnimRecord* LoadNew(const char* path);
// The release routine: one reference given back; the last frees the record's sets.
__attribute__((cdecl, force_align_arg_pointer)) void Release(GameAnimRecord* anim);
// Anim_SetSequence.
__attribute__((cdecl, force_align_arg_pointer)) int32_t SetSequence(GameAnimRecord* anim,
                                                                    const char* name,
                                                                    EntityAnimBlock* block,
                                                                    const uint32_t* handed,
                                                                    int32_t zero);

}  // namespace Standin::AnimCalls
