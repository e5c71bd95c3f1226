// The scene and the music the game state's frame leans on: the scene record with its
// scene-state word, what the game runs before its data read (a preparation without arguments
// and the scene's reset), the look-at and perspective matrix builders, the renderer's methods
// that take the projection, view and world matrices, and the music player's per-frame
// routine. Each builder computes the real matrix; what the routines were handed is kept for
// the tests.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

class GameImage;

// The matrix builders, the renderer's matrix methods and the routines run before the data
// read, and the music player's routine.
std::vector<Routine> SceneRoutines();

namespace Scene {

using Matrix = std::array<float, 16>;  // row-major, row vectors as Direct3D's

// The scene-state word the stand-in's scene holds.
constexpr uint32_t kSceneStateWord = 0x51;

struct Ledger {
    uint32_t prepares = 0;
    uint32_t resets = 0;
    const void* resetScene = nullptr;  // the scene the last reset was run on
    uint32_t musicPumps = 0;
    const void* musicPlayer = nullptr;  // what the last pump was run on
    // What the renderer's methods last received, and from which renderer.
    const void* renderer = nullptr;
    Matrix projection{};
    Matrix view{};
    Matrix world{};
    uint32_t projections = 0;
    uint32_t views = 0;
    uint32_t worlds = 0;
};
const Ledger& Seen();

// The scene record and the music player laid into a freshly mapped image; the ledger emptied.
void SetUp(const GameImage& image);

// The renderer's three matrix methods (+0x48 projection, +0x4C view, +0x50 world), each
// thiscall on the renderer with a pointer to 16 floats, for its function table.
void* SetProjectionMethod();
void* SetViewMethod();
void* SetWorldMethod();

// Direct3D's left-handed look-at and perspective matrices, as the game's builders make them.
Matrix LookAt(const float eye[3], const float at[3], const float up[3]);
Matrix Perspective(float fovRadians, float aspect, float zNear, float zFar);

}  // namespace Scene

}  // namespace Standin
