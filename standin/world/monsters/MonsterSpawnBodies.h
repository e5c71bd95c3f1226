// What the stand-in's monster spawn, kill and touch routines call once their game bytes have
// run (MonsterSpawns.cpp), each in the calling form the routine hands its arguments on in.
#pragma once

#include <cstdint>

#include "MonsterSpawns.h"

namespace Standin::MonsterSpawns::Bodies {

__attribute__((cdecl, force_align_arg_pointer)) void ParseSpawn(RoomBody* body,
                                                                const SpawnBlock* block);
__attribute__((cdecl, force_align_arg_pointer)) void SpawnPlacement(uint8_t* placement);
__attribute__((cdecl, force_align_arg_pointer)) int32_t Kill(GameEntity* entity,
                                                             uint8_t* placement);
template <int Species>
__attribute__((cdecl, force_align_arg_pointer)) int32_t Touch(GameEntity* monster,
                                                              GameEntity* toucher, int32_t word);
__attribute__((cdecl, force_align_arg_pointer)) int32_t FindKey(SpawnBlock* block, const char* key);
__attribute__((cdecl, force_align_arg_pointer)) int32_t ReadFloats(const SpawnBlock* block,
                                                                   float* out);

}  // namespace Standin::MonsterSpawns::Bodies
