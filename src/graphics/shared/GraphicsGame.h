// The game's addresses more than one graphics capability reaches, and the world with them:
// each is written here once. At the preferred base; shifted by the host's load delta before use.
#pragma once

#include <cstdint>

namespace GraphicsGame {

// A data word holding the game's texture-by-name routine: cdecl (name) -> GameTexture* or null.
constexpr uint32_t kTextureByName = 0x6912A4;

// The scene record (its light array, layer words and scene-state word lie inside it).
constexpr uint32_t kScene = 0x505AA8;
// The scene's projection matrix, 16 floats.
constexpr uint32_t kProjectionMatrix = 0x516C90;

// Matrix_Perspective: thiscall (float out[16]), stack (fov radians, aspect, near, far).
constexpr uint32_t kPerspectiveRoutine = 0x4080C0;

// The music player: two records of 276 bytes, the object its routines run on.
constexpr uint32_t kMusicPlayer = 0x5028A8;
constexpr uint32_t kMusicRecordSize = 276;
constexpr uint32_t kMusicRecordCount = 2;

}  // namespace GraphicsGame
