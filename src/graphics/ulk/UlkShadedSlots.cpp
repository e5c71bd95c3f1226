// The ulk table's shaded draws: a model, or the whole queue, handed to the shader draw queue
// as DrawItems. An item's constants point into the loader's copy its setting holds, which
// outlives the one call that reads them.
#include <cstring>
#include <vector>

#include "graphics/shader/ShaderDrawQueue.h"
#include "graphics/ulk/UlkDrawQueue.h"
#include "graphics/ulk/UlkSlots.h"

namespace {

using UlkSlots::WithModel;

DrawItem Item(uint32_t model, uint32_t colour, int32_t blend, const float* world,
              const UlkDrawQueue::ShaderSetting& shader) {
    DrawItem item{};
    item.size = sizeof(DrawItem);
    item.model = static_cast<int32_t>(model);
    item.colour = colour;
    item.blend = blend;
    std::memcpy(item.world, world, sizeof item.world);
    if (shader.constants != nullptr) item.constants = shader.constants->data();
    item.firstConstant = shader.first;
    item.constantCount = shader.count;
    return item;
}

int OXEL_CALL DrawModelShaded(ModHandle* handle, int32_t number, const float* world) {
    return WithModel("a mod's call of DrawModelShaded", handle, number, 0, [&](UlkModel& model) {
        UlkMath::Matrix w;
        if (!UlkSlots::WorldOf(world, w)) return 0;
        // Held here so a change of the queue shader while drawing cannot free the constants.
        const UlkDrawQueue::ShaderSetting shader = UlkDrawQueue::Shader();
        std::vector<DrawItem> items;
        for (size_t p = 0; p < model.parts.size(); ++p) {
            const UlkPart& part = model.parts[p];
            if (!UlkDrawQueue::Drawable(part)) continue;
            const UlkMath::Matrix pw = UlkMath::PartWorld(model, static_cast<int32_t>(p), w);
            for (const int32_t mesh : part.meshes) {
                if (!UlkSlots::InRange(mesh, model.meshes.size())) continue;
                items.push_back(Item(model.meshes[mesh].modelId, UlkDrawQueue::ColourOf(model, part),
                                     part.layer, pw.data(), shader));
            }
        }
        return ShaderDrawQueue::Draw(items.data(), static_cast<int>(items.size()));
    });
}

int OXEL_CALL DrawQueuedShaded(ModHandle* handle) {
    const int drawn = Operation::Run("a mod's call of DrawQueuedShaded", handle, 0,
                                     LastError::Clear, [] {
        if (UlkDrawQueue::Count() == 0) return 0;
        // Taken out first: what the draw does cannot reach the records it reads.
        const std::vector<ModelDraw> records = UlkDrawQueue::Records();
        const std::vector<UlkDrawQueue::ShaderSetting> settings = UlkDrawQueue::Settings();
        UlkDrawQueue::Empty();
        std::vector<DrawItem> items;
        items.reserve(records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            const ModelDraw& r = records[i];
            UlkMath::Matrix world = DrawMath::Identity();
            if ((r.flags & OXEL_DRAW_MATRIX) != 0) {
                std::memcpy(world.data(), r.matrix, sizeof r.matrix);
            } else {
                std::memcpy(&world[12], r.position, sizeof r.position);
            }
            const UlkDrawQueue::ShaderSetting none;
            items.push_back(Item(r.model, r.colour, r.layer, world.data(),
                                 i < settings.size() ? settings[i] : none));
        }
        return ShaderDrawQueue::Draw(items.data(), static_cast<int>(items.size()));
    });
    UlkSlots::EmptyForStranger(handle);
    return drawn;
}

}  // namespace

namespace UlkSlots {

void FillShadedSlots(UlkInterface& table) {
    table.DrawModelShaded = &DrawModelShaded;
    table.DrawQueuedShaded = &DrawQueuedShaded;
}

}  // namespace UlkSlots
