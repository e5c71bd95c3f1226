// The ulk table's pose and colour slots: a part turned about its pivot or given a whole
// matrix, hidden, and coloured over the model's colour.
#include <cstring>

#include "graphics/ulk/UlkMath.h"
#include "graphics/ulk/UlkModels.h"
#include "graphics/ulk/UlkSlots.h"

namespace {

// Stores a mod's pose, visibility and colour choices in the loaded model and its parts, where they
// stay until another call changes them or the model goes. Nothing is drawn or rebuilt here.
// RotatePart and SetPartMatrix write the same pose field, so the last call wins, and posed tells
// whether that matrix applies. The constant is the colour value that stands for none set.
constexpr uint32_t kNoColour = 0xFFFFFFFFu;

using UlkSlots::WithModel;
using UlkSlots::WithPart;

int OXEL_CALL RotatePart(ModHandle* handle, int32_t number, int32_t index, const float* axis,
                         float angle) {
    return WithPart("a mod's call of RotatePart", handle, number, index, [&](UlkModel&, UlkPart& part) {
        if (!UlkSlots::ReadableFloats(axis, 3)) return 0;
        // The matrix is made afresh from axis and angle, so turns do not add up: two calls with
        // 0.1 leave a turn of 0.1, not 0.2.
        const UlkMath::Matrix pose = UlkMath::AxisAngle(axis, angle);
        std::memcpy(part.pose, pose.data(), sizeof part.pose);
        // The rotation is kept either way; a turn of 0 leaves the part as drawn unposed.
        part.posed = angle != 0.0f;
        return 1;
    });
}

int OXEL_CALL SetPartMatrix(ModHandle* handle, int32_t number, int32_t index,
                            const float* matrix) {
    return WithPart("a mod's call of SetPartMatrix", handle, number, index, [&](UlkModel&, UlkPart& part) {
        // All 16 floats must be readable before anything is copied, so a refused call keeps the
        // earlier pose.
        if (!UlkSlots::ReadableFloats(matrix, 16)) return 0;
        std::memcpy(part.pose, matrix, sizeof part.pose);
        part.posed = 1;
        return 1;
    });
}

int OXEL_CALL SetPartHidden(ModHandle* handle, int32_t number, int32_t index, int hidden) {
    return WithPart("a mod's call of SetPartHidden", handle, number, index, [&](UlkModel&, UlkPart& part) {
        // Only the live state changes; part.flags keeps what the file said, and ResetPose does not
        // bring the part back.
        part.hidden = hidden != 0;
        return 1;
    });
}

int OXEL_CALL ResetPose(ModHandle* handle, int32_t number) {
    return WithModel("a mod's call of ResetPose", handle, number, 0, [](UlkModel& model) {
        // Clearing the flag is enough: the old matrix stays in pose, unused until a later call
        // overwrites it. Hidden state and colours are not touched.
        for (UlkPart& part : model.parts) part.posed = 0;
        return 1;
    });
}

int OXEL_CALL SetModelColour(ModHandle* handle, int32_t number, uint32_t argb) {
    return WithModel("a mod's call of SetModelColour", handle, number, 0, [&](UlkModel& model) {
        model.colour = argb;
        return 1;
    });
}

int OXEL_CALL SetPartColour(ModHandle* handle, int32_t number, int32_t index, uint32_t argb) {
    return WithPart("a mod's call of SetPartColour", handle, number, index, [&](UlkModel&, UlkPart& part) {
        // Passing 0xFFFFFFFF is the same as clearing this one part's colour, since ResetColours
        // stores that very value.
        part.colour = argb;
        return 1;
    });
}

int OXEL_CALL ResetColours(ModHandle* handle, int32_t number) {
    return WithModel("a mod's call of ResetColours", handle, number, 0, [](UlkModel& model) {
        model.colour = kNoColour;
        for (UlkPart& part : model.parts) part.colour = kNoColour;
        return 1;
    });
}

}  // namespace

namespace UlkSlots {

void FillPoseSlots(UlkInterface& table) {
    table.RotatePart = &RotatePart;
    table.SetPartMatrix = &SetPartMatrix;
    table.SetPartHidden = &SetPartHidden;
    table.ResetPose = &ResetPose;
    table.SetModelColour = &SetModelColour;
    table.SetPartColour = &SetPartColour;
    table.ResetColours = &ResetColours;
}

}  // namespace UlkSlots
