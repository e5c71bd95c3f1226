// What the stand-in's bonus routines call once their game bytes have run (Bonuses.cpp), each
// in the calling form the routine hands its arguments on in.
#pragma once

#include <cstdint>

#include "Bonuses.h"

namespace Standin::Bonuses::Bodies {

__attribute__((cdecl, force_align_arg_pointer)) int32_t OnTouch(GameEntity* bonus,
                                                                GameEntity* toucher,
                                                                BonusPlacementRecord* placement);
__attribute__((cdecl, force_align_arg_pointer)) GameEntity* Spawn(BonusPlacementRecord* placement);
__attribute__((cdecl, force_align_arg_pointer)) void Think(GameEntity* bonus);
__attribute__((cdecl, force_align_arg_pointer)) BonusTypeRecord* FindByResId(const char* id);
__attribute__((stdcall, force_align_arg_pointer)) BonusTypeRecord* Grow(BonusTypeRecord** table,
                                                                       int32_t* count);
// Returns what it was given (the caller's EDI, which the routine's own code clobbers).
__attribute__((thiscall, force_align_arg_pointer)) uint32_t FreeAll(void* table, uint32_t kept);
__attribute__((thiscall, force_align_arg_pointer)) void AddScore(GameRun* run, int32_t points,
                                                                 const float* position);
__attribute__((cdecl, force_align_arg_pointer)) void* CopyPlacement(const void* record,
                                                                    uint32_t size);
__attribute__((cdecl, force_align_arg_pointer)) void AddPlacement(RoomBody* body,
                                                                 void* placement);
__attribute__((cdecl, force_align_arg_pointer)) GameEntity* NewEntity();
__attribute__((thiscall, force_align_arg_pointer)) const void* ChainSoundFor(void* table,
                                                                          int32_t count);

}  // namespace Standin::Bonuses::Bodies
