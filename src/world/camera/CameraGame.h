// The game's camera object and the routines the camera interface calls or detours, at their
// fixed addresses. Each call answers false when its routine is not mapped; nothing here sets
// a mod's error.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/access/WorldRecords.h"

namespace CameraGame {

// Addresses at the preferred base.
constexpr uint32_t kCameraAddress = 0x6946E8;
constexpr uint32_t kTargetRecordPointerAddress = 0x6946DC;
constexpr uint32_t kLookAtPointerAddress = 0x6912EC;
constexpr uint32_t kUpdateAddress = 0x44D620;       // Camera_Update
constexpr uint32_t kPlaceAddress = 0x44D140;        // Camera_Place
constexpr uint32_t kFollowAddress = 0x44D0F0;
constexpr uint32_t kStartEffectAddress = 0x44D1B0;
constexpr uint32_t kStopEffectAddress = 0x44D220;
constexpr uint32_t kStartShakeAddress = 0x44CD30;
constexpr uint32_t kStopShakeAddress = 0x44CDB0;
constexpr uint32_t kParserAddress = 0x44C960;
constexpr uint32_t kFocusAddress = 0x4424D0;

// Where the camera's fields lie.
constexpr uint32_t kEye = 4;
constexpr uint32_t kTarget = 16;
constexpr uint32_t kUp = 28;
constexpr uint32_t kRoll = 64;
constexpr uint32_t kSecondPoint = 92;
constexpr uint32_t kState = 128;
constexpr uint32_t kFlagA = 160;
constexpr uint32_t kFlagB = 161;
constexpr uint32_t kEffect = 164;
// The camera as far as the loader reaches into it (rock_count's last byte).
constexpr size_t kReach = 216;

constexpr char kScriptPath[] = "scripts/camera.txt";

// The game's camera when its bytes are mapped, else null.
uint8_t* Camera();

// Fields of a camera the caller found.
inline float* Floats(uint8_t* camera, uint32_t offset) {
    return reinterpret_cast<float*>(camera + offset);
}

bool Follow(uint8_t* camera, const float point[3]);
bool Place(uint8_t* camera, const float point[3]);
bool StartEffect(uint8_t* camera, int32_t effect);
bool StopEffect(uint8_t* camera);
bool StartShake(uint8_t* camera);
bool StopShake(uint8_t* camera);
bool ParserMapped();
// The parser run over the script under the fault guard: false when it faulted.
bool ReadScript(uint8_t* camera);
bool FocusMapped();
void Focus(GameRun* run, float out[3]);
// The float the target record names, or false when there is none to read.
bool TargetValue(float& value);

// Each mapped routine's name for "%s is not reachable in this build".
bool Mapped(uint32_t preferred);

}  // namespace CameraGame
