// The ulk draw queue and the queue shader.
#include "graphics/ulk/UlkDrawQueue.h"

#include <cstring>

#include "core/memory/CommittedMemory.h"
#include "graphics/mmd/MmdCapability.h"
#include "graphics/shader/ShaderDrawQueue.h"

namespace {

// Turns the meshes of drawable parts into draw records that wait in one list until Flush hands
// them to mmd in a single call. A second list grows in step with it, so entry i of settings is the
// shader setting that record i was queued under; Queue fills both and Empty clears both. The
// current setting outlives a flush: it changes only through SetShader, or by the resets in DropMod
// and Clear.
constexpr uint32_t kNoColour = 0xFFFFFFFFu;

std::vector<ModelDraw> records;
std::vector<UlkDrawQueue::ShaderSetting> settings;
UlkDrawQueue::ShaderSetting shader;

}  // namespace

namespace UlkDrawQueue {

bool SetShader(const ModHandle* setter, const float* constants, int32_t first, int32_t count) {
    ShaderSetting next;
    next.first = first;
    next.count = count;
    next.setter = setter;
    // Count is bounded before first is compared with the remainder, so a huge first cannot
    // overflow a sum.
    if (constants != nullptr && count > 0) {
        // The block must end within the shader's registers, as DrawList requires of an item.
        if (count > ShaderDrawQueue::kVertexRegisters ||
            first > ShaderDrawQueue::kVertexRegisters - count ||
            !Memory::IsCommittedArray(constants, count, 16)) {
            return false;
        }
        // A register is four floats, so a count of 3 copies 12. Records already queued keep the
        // earlier block, since this makes a new one.
        next.constants = std::make_shared<const std::vector<float>>(constants, constants + count * 4);
    }
    shader = std::move(next);
    return true;
}

const ShaderSetting& Shader() { return shader; }

bool Drawable(const UlkPart& part) {
    return !part.hidden && (part.flags & kUlkPartNeverDrawn) == 0;
}

// A part colour of 0xFFFFFFFF cannot override the model's: with a model colour of 0xFF0000FF, such
// a part draws in 0xFF0000FF.
uint32_t ColourOf(const UlkModel& model, const UlkPart& part) {
    return part.colour != kNoColour ? part.colour : model.colour;
}

int Queue(const UlkModel& model, const UlkMath::Matrix& world) {
    int queued = 0;
    for (size_t p = 0; p < model.parts.size(); ++p) {
        const UlkPart& part = model.parts[p];
        if (!Drawable(part)) continue;
        const UlkMath::Matrix w = UlkMath::PartWorld(model, static_cast<int32_t>(p), world);
        for (const int32_t mesh : part.meshes) {
            if (mesh < 0 || static_cast<size_t>(mesh) >= model.meshes.size()) continue;
            ModelDraw draw{};
            draw.size = sizeof(ModelDraw);
            draw.model = model.meshes[mesh].modelId;
            draw.texture = model.meshes[mesh].texture;
            std::memcpy(draw.matrix, w.data(), sizeof draw.matrix);
            draw.flags = OXEL_DRAW_MATRIX;
            draw.layer = part.layer;
            draw.colour = ColourOf(model, part);
            records.push_back(draw);
            settings.push_back(shader);
            ++queued;
        }
    }
    return queued;
}

int Flush(ModHandle* handle) {
    const MmdInterface& mmd = MmdCapability::Table();
    int drawn = 0;
    if (!records.empty() && mmd.size != 0 && mmd.DrawModels != nullptr) {
        // Emptied first: what the draw does cannot reach records it is reading.
        const std::vector<ModelDraw> drawing = std::move(records);
        // A moved-from vector has no promised contents, so records is cleared explicitly, along
        // with its settings.
        Empty();
        drawn = mmd.DrawModels(handle, drawing.data(), static_cast<int>(drawing.size()));
    }
    // Also reached when mmd cannot draw, so waiting records are dropped, not kept for a later
    // flush. Anything queued during DrawModels goes too.
    Empty();
    return drawn;
}

int Count() { return static_cast<int>(records.size()); }
const std::vector<ModelDraw>& Records() { return records; }
const std::vector<ShaderSetting>& Settings() { return settings; }

void Empty() {
    records.clear();
    settings.clear();
}

void DropMod(const ModHandle* mod) {
    Empty();
    if (shader.setter == mod) shader = ShaderSetting{};
}

void Clear() {
    Empty();
    shader = ShaderSetting{};
}

}  // namespace UlkDrawQueue
