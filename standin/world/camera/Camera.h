// The game's camera: its object at its address, the routines that update, place, aim, shake and
// script it, the game's own look-at routine behind the look-at pointer, and the camera's part
// in a frame. Each frame with a level up the game updates the camera through Camera_Update at
// its address (so a detour runs), sets up its view through the look-at pointer as it stands and
// builds the scene's projection through Matrix_Perspective; the view and projection then place
// what the frame draws of the world. What the routines were asked is kept for the tests.
#pragma once

#include <cstdint>
#include <string>

#include "standin/stage/SceneRoutines.h"

namespace Standin {

class GameImage;

#pragma pack(push, 1)
struct GameCamera {
    uint32_t game0;
    float eye[3];          // +4
    float target[3];       // +16
    float up[3];           // +28
    uint8_t game1[24];
    float roll;            // +64
    uint8_t game2[24];
    float second[3];       // +92: where the player stands
    float roomDist;        // +104: how far behind the player the eye stays
    float lagDist;         // +108: how high above
    float followSpeed;     // +112
    float centerFactor;    // +116
    float rockAmp;         // +120: the shake's reach
    float rockSpeed;       // +124
    uint8_t state;         // +128: non-zero once the camera has followed the player
    uint8_t game3[31];
    uint8_t flagA;         // +160
    uint8_t flagB;         // +161
    uint8_t game4[2];
    int32_t effect;        // +164
    float zoomTimeIn;      // +168
    float zoomTimeOut;     // +172
    float zoomMinDist;     // +176
    uint8_t game5[8];
    float rotateTime;      // +188
    float rotatePause;     // +192
    uint8_t game6[8];
    float rockAngle;       // +204
    float rockTime;        // +208
    int32_t rockCount;     // +212: frames of shake left
};
#pragma pack(pop)
static_assert(sizeof(GameCamera) == 216, "the camera as the loader reads it");

namespace Camera {

// The game's field of view, near and far planes for its scene.
constexpr float kFov = 0.8f;
constexpr float kAspect = 640.0f / 480.0f;
constexpr float kNear = 0.1f;
constexpr float kFar = 100.0f;
// Frames a shake lasts.
constexpr int32_t kShakeFrames = 30;

struct Ledger {
    uint32_t updates = 0;       // Camera_Update bodies run
    uint32_t places = 0;        // Camera_Place bodies run
    float placedAt[3] = {};
    uint32_t follows = 0;
    uint32_t shakes = 0;        // shakes started
    uint32_t scriptReads = 0;   // the parser's completed reads
    std::string script;         // the file the parser was last given
    uint32_t lookAts = 0;       // the game's look-at routine's runs
    float lookedFrom[3] = {};   // the eye it was last given
    Scene::Matrix view{};       // the view it built
    Scene::Matrix projection{}; // the scene's projection when the frame used it
    uint32_t framesViewed = 0;  // frames whose world was placed by the camera
};
const Ledger& Seen();

GameCamera* Object(const GameImage& image);
// The camera's defaults, the look-at pointer at the game's routine, the ledger emptied.
void SetUp(const GameImage& image);
// The next read of the camera script falls over inside the parser (a fault, as the game's
// parser has on a script it cannot read).
void FaultNextScriptRead();
// Game_FrameTick's part: the camera updated through Camera_Update while a level is up.
void Tick();
// The frame's part, between Render_Begin and Render_Present: the view through the look-at
// pointer and the projection through Matrix_Perspective; false without a level.
bool SetUpView(const GameImage& image);
// A point of the world where the frame's view and projection put it, in back-buffer pixels;
// false when it lies behind the eye.
bool Project(const float point[3], float& x, float& y);

}  // namespace Camera

}  // namespace Standin
