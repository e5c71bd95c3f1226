// What the stage reaches of the game besides the game state's function table: the game
// state's getter, the scene record and its scene-state word, the two routines run before a
// mod's data read, the look-at and perspective matrix builders and the music player's
// routine. Each is checked to be mapped before it is read or called; none is detoured.
#pragma once

#include <cstdint>

#include "graphics/shared/GraphicsGame.h"

namespace StageGame {

// Game addresses at the preferred base.
constexpr uintptr_t kGetterAddress = 0x41D7B0;
constexpr uintptr_t kVtableAddress = 0x4CBBAC;
constexpr uintptr_t kDataReadAddress = 0x41D390;
constexpr uintptr_t kDrawAddress = 0x41D440;
constexpr uintptr_t kUpdateAddress = 0x41D450;
constexpr uintptr_t kThirdAddress = 0x41D540;
constexpr uintptr_t kSceneStateAddress = 0x516C28;
constexpr uintptr_t kPrepareAddress = 0x402B70;
constexpr uintptr_t kSceneResetAddress = 0x4085B0;
constexpr uintptr_t kLookAtAddress = 0x408170;
constexpr uintptr_t kMusicPumpAddress = 0x4028A0;

// The game state object the getter answers; null when the getter or its object is not there.
void* GameStateObject();

// The scene record, null when it is not mapped; its scene-state word, false when not mapped.
void* Scene();
bool SceneState(uint32_t& word);

// What the game runs before its data read: the preparation, then the scene's reset. Each
// routine that is not mapped is left out.
void PrepareDataRead();

// The game's matrices; false, out untouched, when the builder is not mapped.
bool LookAt(float out[16], const float eye[3], const float at[3], const float up[3]);
bool Perspective(float out[16], float fovRadians, float aspect, float zNear, float zFar);

// The music player routine on its object; false when either is not mapped.
bool PumpMusic(int32_t& result);

}  // namespace StageGame
