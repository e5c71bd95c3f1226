/*
 * Copies the camera's two flag bytes, its roll and its tuning values out of raw camera memory, and
 * writes them back when the mod that owns the copy is dropped. One table of names and offsets
 * drives both directions, so saving and restoring cover the same bytes. Snapshot has to run before
 * the write it protects, and while a copy is held its later calls change nothing.
 */
#include "world/camera/CameraBackup.h"

#include <cstring>

#include "core/mods/FirstChangeBackups.h"
#include "world/camera/CameraGame.h"

namespace CameraBackup {

namespace {

constexpr PropertyRow F(const char* key, uint32_t offset) {
    return PropertyRow{key, offset, PropertyRow::kFloat, 1, 0, 0, true};
}

// Offsets are bytes from the camera's start. The last row ends at 212 + 4 = 216, which is
// CameraGame::kReach, so a row further out needs a larger reach.
constexpr PropertyRow kRows[kRowCount] = {
    F("room_dist", 104),     F("lag_dist", 108),      F("follow_speed", 112),
    F("center_factor", 116), F("rock_amp", 120),      F("rock_speed", 124),
    F("zoom_time_in", 168),  F("zoom_time_out", 172), F("zoom_min_dist", 176),
    F("rotate_time", 188),   F("rotate_pause", 192),  F("rock_angle", 204),
    F("rock_time", 208),     {"rock_count", 212, PropertyRow::kInt32, 1, 0, 0, true},
};

struct Saved {
    uint8_t flagA = 0;
    uint8_t flagB = 0;
    float roll = 0.0f;
    // Raw four-byte images: the int row is copied bit for bit like the floats, with no conversion.
    uint32_t values[kRowCount] = {};
};

// One camera: the key names nothing more.
constexpr int kCamera = 0;
FirstChangeBackups<int, Saved> backup;

}  // namespace

const PropertyRow* Rows() { return kRows; }

void Snapshot(ModHandle* mod, uint8_t* camera) {
    // With a copy held, a second save would record values a mod has already changed.
    if (camera == nullptr || backup.Holds(kCamera)) return;
    Saved saved;
    saved.flagA = camera[CameraGame::kFlagA];
    saved.flagB = camera[CameraGame::kFlagB];
    std::memcpy(&saved.roll, camera + CameraGame::kRoll, sizeof saved.roll);
    for (size_t i = 0; i < kRowCount; ++i) {
        std::memcpy(&saved.values[i], camera + kRows[i].offset, sizeof saved.values[i]);
    }
    backup.SaveFirst(mod, kCamera, saved);
}

void DropMod(const ModHandle* mod, uint8_t* camera) {
    backup.Restore(mod, [camera](int, const Saved& saved) {
        if (camera == nullptr) return;
        camera[CameraGame::kFlagA] = saved.flagA;
        camera[CameraGame::kFlagB] = saved.flagB;
        std::memcpy(camera + CameraGame::kRoll, &saved.roll, sizeof saved.roll);
        for (size_t i = 0; i < kRowCount; ++i) {
            std::memcpy(camera + kRows[i].offset, &saved.values[i], sizeof saved.values[i]);
        }
    });
}

bool Held() { return backup.Holds(kCamera); }

void Forget() { backup.Forget(); }

}  // namespace CameraBackup
