/*
 * Turns the fixed addresses of the camera, its routines and the target record into checked
 * pointers and calls. Data is tested for committed memory before it is read, and a routine that
 * cannot be reached comes back as null and is not called. The routines' own results are dropped,
 * so true from a plain call means that the game's code ran, not that it did anything. Methods that
 * take a camera do not test it: the caller gets it from Camera() and checks for null first.
 */
#include "world/camera/CameraGame.h"

#include <cstring>

#include "core/crash/GuardedCall.h"
#include "core/game/GameRoutine.h"
#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"

namespace CameraGame {

namespace {

using PointRoutine = int32_t(__attribute__((thiscall)) *)(uint8_t* camera, const float* point);
using EffectRoutine = int32_t(__attribute__((thiscall)) *)(uint8_t* camera, int32_t effect);
using PlainRoutine = int32_t(__attribute__((thiscall)) *)(uint8_t* camera);
using ParserRoutine = int32_t(__attribute__((thiscall)) *)(uint8_t* camera, const char* path);
using FocusRoutine = void(__attribute__((thiscall)) *)(GameRun* run, float* out);

// The value fills bytes 12 to 15, the end of the 16-byte record checked below.
constexpr uint32_t kTargetValueOffset = 12;
constexpr size_t kTargetRecordSize = 16;

bool CallPlain(uint32_t address, uint8_t* camera) {
    const auto routine = GameRoutineAt<PlainRoutine>(address);
    if (routine == nullptr) return false;
    routine(camera);
    return true;
}

bool CallPoint(uint32_t address, uint8_t* camera, const float point[3]) {
    const auto routine = GameRoutineAt<PointRoutine>(address);
    if (routine == nullptr) return false;
    routine(camera, point);
    return true;
}

}  // namespace

// The whole 216-byte span is tested at once, so callers can use any field below kReach without a
// test of their own. Nothing is cached: each call translates and tests the address again.
uint8_t* Camera() {
    auto* camera = reinterpret_cast<uint8_t*>(HostModule::GameAddress(kCameraAddress));
    return Memory::IsCommitted(camera, kReach) ? camera : nullptr;
}

bool Mapped(uint32_t preferred) { return GameRoutineAt<const void*>(preferred) != nullptr; }

bool Follow(uint8_t* camera, const float point[3]) {
    return CallPoint(kFollowAddress, camera, point);
}

bool Place(uint8_t* camera, const float point[3]) {
    return CallPoint(kPlaceAddress, camera, point);
}

bool StartEffect(uint8_t* camera, int32_t effect) {
    const auto routine = GameRoutineAt<EffectRoutine>(kStartEffectAddress);
    if (routine == nullptr) return false;
    routine(camera, effect);
    return true;
}

bool StopEffect(uint8_t* camera) { return CallPlain(kStopEffectAddress, camera); }
bool StartShake(uint8_t* camera) { return CallPlain(kStartShakeAddress, camera); }
bool StopShake(uint8_t* camera) { return CallPlain(kStopShakeAddress, camera); }

bool ParserMapped() { return Mapped(kParserAddress); }

bool ReadScript(uint8_t* camera) {
    // The guarded body is a lambda turned into a plain function pointer by the unary plus, so it
    // cannot capture; the routine and the camera travel in this struct instead.
    struct Call {
        ParserRoutine parse;
        uint8_t* camera;
    } call{GameRoutineAt<ParserRoutine>(kParserAddress), camera};
    if (call.parse == nullptr) return false;
    // The game's parser falls over a script it cannot read; that costs this call only.
    return CrashReport::GuardedCall(call, +[](Call& c) { c.parse(c.camera, kScriptPath); });
}

bool FocusMapped() { return Mapped(kFocusAddress); }

void Focus(GameRun* run, float out[3]) {
    // With the routine unmapped, out keeps what it held, so a caller asks FocusMapped first.
    if (const auto focus = GameRoutineAt<FocusRoutine>(kFocusAddress)) focus(run, out);
}

bool TargetValue(float& value) {
    const auto* pointer =
        reinterpret_cast<const uint8_t* const*>(HostModule::GameAddress(kTargetRecordPointerAddress));
    // The order matters: the pointer's own bytes must be readable before it is followed, and the
    // record's before the copy. On false, value is left as it was.
    if (!Memory::IsCommitted(pointer, sizeof *pointer) || *pointer == nullptr ||
        !Memory::IsCommitted(*pointer, kTargetRecordSize)) {
        return false;
    }
    std::memcpy(&value, *pointer + kTargetValueOffset, sizeof value);
    return true;
}

}  // namespace CameraGame
