// The camera's own values: its record, points, flags, roll, tuning values, script, effects
// and shake. A change to the flags, the roll or a tuning value is backed up first.
#include <cstring>
#include <string_view>

#include "core/memory/RangeCommitted.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/mods/PropertyRow.h"
#include "core/text/ModText.h"
#include "world/access/World.h"
#include "world/camera/CameraBackup.h"
#include "world/camera/CameraGame.h"
#include "world/camera/CameraOperations.h"
#include "world/shared/ModPoint.h"
#include "world/shared/ModRecord.h"

namespace {

// The default text for a call that finds no camera. NoCamera falls back on it, and calls that need
// another wording, such as SetRoll and GetFocus, pass their own.
constexpr char kNoCamera[] = "there is no camera right now";

// The camera while a level with rooms is up, else null.
uint8_t* CurrentCamera() { return World::HasLevel() ? CameraGame::Camera() : nullptr; }

// Sets one error code for each "not now" case, whatever the wording. The text goes in as the
// argument of "%s", so a percent sign in it is printed and not read as a format. The result of
// ModError::Set becomes the return value of the calling operation.
int NoCamera(ModHandle* handle, const char* text = kNoCamera) {
    return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW, "%s", text);
}

// For routines or data whose address is not there. It carries a different code from NoCamera, so a
// mod can tell "try again later" from "this build does not have it".
int NotReachable(ModHandle* handle, const char* name) {
    return ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD, "%s is not reachable in this build",
                         name);
}

// Shared body of SetEye, SetTarget and SetUp. The offset picks the field and the name appears only
// in the error text. The camera is looked for before the point is checked, so a bad point with no
// camera up reports the missing camera.
int SetPoint(ModHandle* handle, const char* name, uint32_t offset, const float* point) {
    return Operation::Run("a mod's call of a camera setter", handle, 0, LastError::Clear, [&]() -> int {
        uint8_t* camera = CurrentCamera();
        if (camera == nullptr) return NoCamera(handle);
        if (!ModPoint::Readable(point)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%s was given nothing to write",
                                 name);
        }
        // Three floats, 12 bytes, go straight into the game's record. No CameraBackup::Snapshot is
        // taken here, unlike in SetRoll and SetFlag.
        std::memcpy(camera + offset, point, 3 * sizeof(float));
        return 1;
    });
}

// Follow and Place: the game's routine with the mod's point.
int AtPoint(ModHandle* handle, const char* name, uint32_t address, const float* point,
            bool (*call)(uint8_t*, const float*)) {
    // The address serves only for the Mapped check, while the call goes through the function
    // pointer. The two must therefore name the same routine, as the pairs in Follow and Place do.
    return Operation::Run("a mod's call of Follow or Place", handle, 0, LastError::Clear, [&]() -> int {
        uint8_t* camera = CurrentCamera();
        if (camera == nullptr) return NoCamera(handle);
        if (!ModPoint::Readable(point)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%s was given no point", name);
        }
        // Asked before the call so that an unmapped routine is never entered. It comes after the
        // camera and point checks, so their errors win when several things are wrong at once.
        if (!CameraGame::Mapped(address)) return NotReachable(handle, name);
        // The game reads the point as it is: a copy of ours, not the mod's memory.
        float copy[3];
        std::memcpy(copy, point, sizeof copy);
        // A false from the wrapper is reported like an unmapped address, so the mod gets 1 only
        // when the call itself answered true.
        return call(camera, copy) ? 1 : NotReachable(handle, name);
    });
}

// Shared body of SetFlagA and SetFlagB. Here the name is the whole label handed to Operation::Run,
// not a short name for an error text, so callers pass the full "a mod's call of ..." wording.
int SetFlag(ModHandle* handle, const char* name, uint32_t offset, int value) {
    return Operation::Run(name, handle, 0, LastError::Clear, [&]() -> int {
        uint8_t* camera = CurrentCamera();
        if (camera == nullptr) return NoCamera(handle);
        // Has to come before the write below, since a backup taken afterwards would hold the mod's
        // value instead of the game's.
        CameraBackup::Snapshot(handle, camera);
        // One byte is written, and any value but 0 becomes 1: both 5 and -1 are stored as 1.
        camera[offset] = value != 0 ? 1 : 0;
        return 1;
    });
}

// Shared body of StopEffect, StartShake and StopShake, the routines that take nothing but the
// camera. As in AtPoint, the address is only tested and the pointer is called, so both must belong
// to the same routine. The name shows up only in the "not reachable" text.
int RunRoutine(ModHandle* handle, const char* name, bool (*call)(uint8_t*), uint32_t address) {
    return Operation::Run("a mod's call of a camera effect", handle, 0, LastError::Clear, [&]() -> int {
        uint8_t* camera = CurrentCamera();
        if (camera == nullptr) return NoCamera(handle);
        if (!CameraGame::Mapped(address)) return NotReachable(handle, name);
        return call(camera) ? 1 : NotReachable(handle, name);
    });
}

}  // namespace

namespace CameraOps {

// A missing camera is an ordinary answer here, so 0 comes back without an error being set. It goes
// through CurrentCamera and so also answers 0 when a camera record exists but no level is up.
int OXEL_CALL HasCamera(ModHandle* handle) {
    return Operation::Run("a mod's call of HasCamera", handle, 0, LastError::Clear,
                          []() -> int { return CurrentCamera() != nullptr ? 1 : 0; });
}

// The record is put together in a local first and handed over in one go at the end, so a call that
// fails on the camera or on a null pointer leaves the mod's record as it was.
int OXEL_CALL Get(ModHandle* handle, CameraRecord* out) {
    return Operation::Run("a mod's call of Get", handle, 0, LastError::Clear, [&]() -> int {
        uint8_t* camera = CurrentCamera();
        if (camera == nullptr) return NoCamera(handle);
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "Get was given nowhere to put it");
        }
        // Zeroed first, so a member that is not filled below reaches the mod as 0 and not as
        // leftover stack bytes.
        CameraRecord record{};
        record.size = sizeof record;
        // The camera is a plain byte block with fields at fixed offsets, so each value is copied
        // out by memcpy, which needs neither alignment nor a matching type at that address.
        std::memcpy(record.eye, camera + CameraGame::kEye, sizeof record.eye);
        std::memcpy(record.target, camera + CameraGame::kTarget, sizeof record.target);
        std::memcpy(record.up, camera + CameraGame::kUp, sizeof record.up);
        std::memcpy(&record.roll, camera + CameraGame::kRoll, sizeof record.roll);
        std::memcpy(record.secondPoint, camera + CameraGame::kSecondPoint,
                    sizeof record.secondPoint);
        std::memcpy(&record.effect, camera + CameraGame::kEffect, sizeof record.effect);
        // The game's bytes are brought down to 0 or 1, so a mod may compare with 1 even if the
        // byte holds some other nonzero value.
        record.state = camera[CameraGame::kState] != 0 ? 1 : 0;
        record.flagA = camera[CameraGame::kFlagA] != 0 ? 1 : 0;
        record.flagB = camera[CameraGame::kFlagB] != 0 ? 1 : 0;
        // The mod's record goes through ModRecord::Write instead of a plain assignment, and
        // whatever nonzero result it gives is turned into 1.
        return ModRecord::Write(out, record) != 0 ? 1 : 0;
    });
}

// An array parameter is only a pointer in C++, so the [3] enforces nothing and null can arrive.
// SetPoint does the checking for all three setters.
int OXEL_CALL SetEye(ModHandle* handle, const float eye[3]) {
    return SetPoint(handle, "SetEye", CameraGame::kEye, eye);
}

int OXEL_CALL SetTarget(ModHandle* handle, const float target[3]) {
    return SetPoint(handle, "SetTarget", CameraGame::kTarget, target);
}

int OXEL_CALL SetUp(ModHandle* handle, const float up[3]) {
    return SetPoint(handle, "SetUp", CameraGame::kUp, up);
}

// Takes its value directly, so there is no argument to refuse: the only error set here is the
// missing camera.
int OXEL_CALL SetRoll(ModHandle* handle, float roll) {
    return Operation::Run("a mod's call of SetRoll", handle, 0, LastError::Clear, [&]() -> int {
        uint8_t* camera = CurrentCamera();
        if (camera == nullptr) return NoCamera(handle, "there is no camera to roll");
        // Keeps the old roll, so it must stay ahead of the memcpy that overwrites it.
        CameraBackup::Snapshot(handle, camera);
        std::memcpy(camera + CameraGame::kRoll, &roll, sizeof roll);
        return 1;
    });
}

// The address constant and the function must be changed together, because AtPoint tests the one
// and calls the other.
int OXEL_CALL Follow(ModHandle* handle, const float point[3]) {
    return AtPoint(handle, "Follow", CameraGame::kFollowAddress, point, &CameraGame::Follow);
}

int OXEL_CALL Place(ModHandle* handle, const float point[3]) {
    return AtPoint(handle, "Place", CameraGame::kPlaceAddress, point, &CameraGame::Place);
}

// Works from the run and the player, not from the camera record, so it never asks CurrentCamera.
// NoCamera is used only for its "not available now" code, with a text about the player.
int OXEL_CALL GetFocus(ModHandle* handle, float out[3]) {
    return Operation::Run("a mod's call of GetFocus", handle, 0, LastError::Clear, [&]() -> int {
        // Tested before anything else, unlike in the other operations. All 12 bytes must be
        // committed and writable, because the memcpy at the end writes straight into the mod's
        // memory.
        if (out == nullptr || !RangeCommitted(out, 3 * sizeof(float), Access::kWritableMask)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetFocus was given nowhere to put it");
        }
        GameRun* run = World::Run();
        if (run == nullptr || World::FindPlayer() == nullptr) {
            return NoCamera(handle, "there is no player to look at");
        }
        if (!CameraGame::FocusMapped()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD,
                                 "the focus is not reachable in this build");
        }
        // The focus is built in a local and then copied, so Focus is never handed the mod's
        // pointer.
        float point[3] = {0.0f, 0.0f, 0.0f};
        CameraGame::Focus(run, point);
        std::memcpy(out, point, sizeof point);
        return 1;
    });
}

int OXEL_CALL SetFlagA(ModHandle* handle, int value) {
    return SetFlag(handle, "a mod's call of SetFlagA", CameraGame::kFlagA, value);
}

int OXEL_CALL SetFlagB(ModHandle* handle, int value) {
    return SetFlag(handle, "a mod's call of SetFlagB", CameraGame::kFlagB, value);
}

// Asks CameraGame::Camera directly, not CurrentCamera, so tuning values can be read with no level
// up, as long as a camera record exists. SetProperty and Reload do the same.
int OXEL_CALL GetProperty(ModHandle* handle, const char* key, PropertyValue* out) {
    return Operation::Run("a mod's call of GetProperty", handle, 0, LastError::Clear,
                          [&]() -> int {
        uint8_t* camera = CameraGame::Camera();
        if (camera == nullptr) return NoCamera(handle, "there is no camera to read");
        if (key == nullptr || out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetProperty was given no key or nowhere to put it");
        }
        std::string_view name;
        // The order matters: the key is first read as bounded text, and only when that worked does
        // Find get to walk it. An unreadable key and an unknown one end in the same "not found"
        // error.
        if (ModText::Read(key, PropertyRow::kTextReadBytes, name) != ModText::Status::Read ||
            PropertyRow::Find(CameraBackup::Rows(), CameraBackup::kRowCount, key) == nullptr) {
            // The name is a view with a length and need not end in a zero, hence "%.*s" with the
            // size given as an int.
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "the camera has no '%.*s'",
                                 static_cast<int>(name.size()), name.data());
        }
        return PropertyTable::Get(camera, CameraBackup::Rows(), CameraBackup::kRowCount, key,
                                  out);
    });
}

// A key passes the same lookup as in GetProperty before a value is tried, so an unknown key gives
// "not found" and a known key with an unsuitable value gives "bad argument".
int OXEL_CALL SetProperty(ModHandle* handle, const char* key, const PropertyValue* value) {
    return Operation::Run("a mod's call of SetProperty", handle, 0, LastError::Clear,
                          [&]() -> int {
        uint8_t* camera = CameraGame::Camera();
        if (camera == nullptr) return NoCamera(handle, "there is no camera to write");
        // Must run before PropertyTable::Set further down, or the backup would already contain the
        // new value.
        CameraBackup::Snapshot(handle, camera);
        if (key == nullptr || value == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "SetProperty was given no key or no value");
        }
        std::string_view name;
        if (ModText::Read(key, PropertyRow::kTextReadBytes, name) != ModText::Status::Read ||
            PropertyRow::Find(CameraBackup::Rows(), CameraBackup::kRowCount, key) == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "the camera has no '%.*s'",
                                 static_cast<int>(name.size()), name.data());
        }
        // The key is known to exist by now, so a 0 from Set is reported as a matter of the value
        // and not of the key.
        if (PropertyTable::Set(camera, CameraBackup::Rows(), CameraBackup::kRowCount, key,
                               value) == 0) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "'%s' does not take that value",
                                 key);
        }
        return 1;
    });
}

// The count comes from the table and not from a camera, so it can be asked at any time.
int OXEL_CALL GetPropertyCount(ModHandle* handle) {
    return Operation::Run("a mod's call of GetPropertyCount", handle, 0, LastError::Clear,
                          []() -> int { return static_cast<int>(CameraBackup::kRowCount); });
}

// Valid indexes run from 0 to GetPropertyCount minus 1. Anything beyond gives an empty text, never
// null, and sets no error. The index is unsigned, so a -1 arrives as 4294967295 and gets the empty
// text too.
const char* OXEL_CALL GetPropertyName(ModHandle* handle, uint32_t index) {
    return Operation::Run("a mod's call of GetPropertyName", handle, "", LastError::Clear,
                          [&]() -> const char* {
                              return index < CameraBackup::kRowCount
                                         ? CameraBackup::Rows()[index].key
                                         : "";
                          });
}

// The parser is checked apart from the reading, which lets the mod tell a build without a
// reachable parser from a script that would not read.
int OXEL_CALL Reload(ModHandle* handle) {
    return Operation::Run("a mod's call of Reload", handle, 0, LastError::Clear, [&]() -> int {
        uint8_t* camera = CameraGame::Camera();
        if (camera == nullptr) return NoCamera(handle, "there is no camera to reload");
        if (!CameraGame::ParserMapped()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD,
                                 "the camera parser is not reachable in this build");
        }
        if (!CameraGame::ReadScript(camera)) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "%s would not read",
                                 CameraGame::kScriptPath);
        }
        return 1;
    });
}

// Gives 0 without an error when there is no camera. StartEffect takes only 1 to 3, so 0 cannot be
// mistaken for an effect it started, but it does not say whether a camera was there; HasCamera
// does.
int OXEL_CALL GetEffect(ModHandle* handle) {
    return Operation::Run("a mod's call of GetEffect", handle, 0, LastError::Clear, []() -> int {
        const uint8_t* camera = CurrentCamera();
        if (camera == nullptr) return 0;
        int32_t effect = 0;
        std::memcpy(&effect, camera + CameraGame::kEffect, sizeof effect);
        return effect;
    });
}

int OXEL_CALL StartEffect(ModHandle* handle, int effect) {
    return Operation::Run("a mod's call of StartEffect", handle, 0, LastError::Clear,
                          [&]() -> int {
        uint8_t* camera = CurrentCamera();
        if (camera == nullptr) return NoCamera(handle);
        // Refuses a number outside 1 to 3 before the game sees it: 0 and 4 both stop here with the
        // number in the message.
        if (effect < 1 || effect > 3) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "there is no camera effect %d",
                                 effect);
        }
        // There is no Mapped check beforehand as in RunRoutine; a false from the call itself is
        // what reports the effects as unreachable.
        if (!CameraGame::StartEffect(camera, effect)) {
            return ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD,
                                 "the camera effects are not reachable in this build");
        }
        return 1;
    });
}

int OXEL_CALL StopEffect(ModHandle* handle) {
    return RunRoutine(handle, "StopEffect", &CameraGame::StopEffect,
                      CameraGame::kStopEffectAddress);
}

int OXEL_CALL StartShake(ModHandle* handle) {
    return Operation::Register("a mod's call of StartShake", handle, 0, LastError::Clear, [&] {
        return RunRoutine(handle, "StartShake", &CameraGame::StartShake,
                          CameraGame::kStartShakeAddress);
    });
}

int OXEL_CALL StopShake(ModHandle* handle) {
    return RunRoutine(handle, "StopShake", &CameraGame::StopShake, CameraGame::kStopShakeAddress);
}

// The game's float is cut toward zero, so 2.9 comes back as 2 and 0.7 as 0. A value that could not
// be had is 0 as well, and no error is set.
int OXEL_CALL GetTargetValue(ModHandle* handle) {
    return Operation::Run("a mod's call of GetTargetValue", handle, 0, LastError::Clear,
                          []() -> int {
                              float value = 0.0f;
                              return CameraGame::TargetValue(value) ? static_cast<int>(value) : 0;
                          });
}

}  // namespace CameraOps
