// The ulk table, the capability's install, a mod's drop and the uninstall.
#include "graphics/ulk/UlkCapability.h"

#include <cstddef>

#include "core/mods/ModApi.h"
#include "graphics/render/RenderCapability.h"
#include "graphics/shader/ShaderDrawQueue.h"
#include "graphics/ulk/UlkDrawQueue.h"
#include "graphics/ulk/UlkModels.h"
#include "graphics/ulk/UlkSlots.h"

namespace {

::UlkInterface table{};

constexpr uint32_t kTableSize = 116;
static_assert(sizeof(::UlkInterface) == kTableSize || sizeof(void*) != 4,
              "the ulk table's size word");

}  // namespace

namespace UlkCapability {

bool Install() {
    table = ::UlkInterface{};
    table.size = kTableSize;
    UlkSlots::FillModelSlots(table);
    UlkSlots::FillPoseSlots(table);
    UlkSlots::FillDrawSlots(table);
    UlkSlots::FillMaterialSlots(table);
    ModApi::SetTable(offsetof(OxelHost, ulk), &table);
    // Its shaded draws go through the shader draw queue, also without the shader capability.
    RenderCapability::JoinDeviceEvents("the shader draw queue's device event",
                                       &ShaderDrawQueue::OnDeviceEvent);
    return true;
}

// The table is kept, as the shader table is: with the list empty, every number names nothing.
void Uninstall() {
    UlkModels::Clear();
    UlkDrawQueue::Clear();
}

void DropMod(ModHandle& handle) {
    UlkModels::DropMod(&handle);
    UlkDrawQueue::DropMod(&handle);
}

const ::UlkInterface& Table() { return table; }

}  // namespace UlkCapability
