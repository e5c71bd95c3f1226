// A mod's models drawn at once from inside a draw: one model (DrawModel, DrawAnimated), a
// list sorted so textures and colours change as seldom as possible (DrawModels), one model
// under a matrix of the mod's (DrawWithMatrix); the game's view and projection matrices; and
// a model's geometry for the shader draw queue (GetDrawInfo).
#pragma once

#include <cstdint>
#include <vector>

#include "api/OxelHost.h"

namespace ModelDrawing {

// What the shader draw queue draws a model with: its buffers and one range a material.
struct DrawRange {
    uint32_t firstIndex = 0;
    int32_t triangles = 0;
    void* texture = nullptr;  // IDirect3DTexture8*, null when untextured
};
struct DrawInfo {
    void* vertexBuffer = nullptr;
    void* indexBuffer = nullptr;
    int32_t vertexCount = 0;
    uint32_t stride = 36;
    std::vector<DrawRange> ranges;
};

// GetRoomModel and SetRoomModel (with the room models), DrawModel, DrawAnimated,
// GetViewMatrix and GetProjectionMatrix: filled in every case.
void FillSlots(MmdInterface& table);
// DrawWithMatrix and DrawModels: filled with the draw hooks only.
void FillDrawHookSlots(MmdInterface& table);

// False when the id is unknown or its render data cannot give a first range with triangles.
bool GetDrawInfo(uint32_t id, DrawInfo& info);

// The frames a draw's animation position falls between and the blend from the first to the
// second, wrapped into the frames the model has: a position past the last frame or below 0
// never names a frame the mesh lacks.
struct FramePair {
    int32_t a = 0;
    int32_t b = 0;
    float blend = 0.0f;
};
FramePair FramesAt(float position, int32_t frames);

}  // namespace ModelDrawing
