// The particles table's operations as its slots hold them: the pools and particles
// (ParticleOperations.cpp), handlers, marks, animations and text (ParticleExtras.cpp).
#pragma once

#include "api/OxelHost.h"

namespace ParticleOps {

int OXEL_CALL IsUp(ModHandle* handle);
int OXEL_CALL Count(ModHandle* handle, uint32_t kind);
int OXEL_CALL Capacity(ModHandle* handle, uint32_t kind);
void* OXEL_CALL At(ModHandle* handle, uint32_t kind, int n);
int OXEL_CALL KindOf(ModHandle* handle, void* particle);
void* OXEL_CALL Spawn(ModHandle* handle, const ParticleDesc* desc);
int OXEL_CALL Get(ModHandle* handle, void* particle, ParticleDesc* out);
int OXEL_CALL Set(ModHandle* handle, void* particle, const ParticleDesc* desc, uint32_t groups);
int OXEL_CALL Kill(ModHandle* handle, void* particle);
int OXEL_CALL KillAll(ModHandle* handle, uint32_t kind);
int OXEL_CALL OnStep(ModHandle* handle, void* particle, ParticleStepFunction fn, void* user);
int OXEL_CALL DropStepHandler(ModHandle* handle, void* particle);

int OXEL_CALL OnDraw(ModHandle* handle, ParticleDrawFunction fn, void* user);
int OXEL_CALL OnTrail(ModHandle* handle, ParticleTrailFunction fn, void* user);
int OXEL_CALL OnSpawn(ModHandle* handle, ParticleSpawnFunction fn, void* user);
int OXEL_CALL SetMark(ModHandle* handle, void* particle, uint32_t value);
uint32_t OXEL_CALL GetMark(ModHandle* handle, void* particle);
void* OXEL_CALL GetFont(ModHandle* handle);
int OXEL_CALL DrawText(ModHandle* handle, const char* text, const float at[3],
                       const float scale[2], float b, float c, const float vec[3], float d);
int OXEL_CALL AddAnimation(ModHandle* handle, GameTexture* const* frames, int count);
int OXEL_CALL GetFontSize(ModHandle* handle, float out[2]);

}  // namespace ParticleOps

namespace ParticleAnimations {
// The frames of an animation number in use (ParticleLayout's lookup).
bool Find(int32_t number, const void*& frames, int32_t& count);
// The mod's animations: every live particle of kinds 0 to 2 showing one loses it, then the slot
// is free again.
void DropMod(const ModHandle* owner);
void Forget();
}  // namespace ParticleAnimations
