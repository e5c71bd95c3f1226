// The ulk table's material slots: a material's tint multiplied into the colours of its
// vertices, and a material's texture swapped in every mesh that draws it. Both reach the
// meshes through the mmd table, so each asks at its call that the slots it needs are there.
#include <vector>

#include "graphics/mmd/MmdCapability.h"
#include "graphics/textures/TextureSnapshot.h"
#include "graphics/ulk/UlkSlots.h"

namespace {

constexpr uint32_t kNoTint = 0xFFFFFFFFu;

using UlkSlots::WithModel;

// The mmd table while installed, else null.
const MmdInterface* Mmd() {
    const MmdInterface& mmd = MmdCapability::Table();
    return mmd.size != 0 ? &mmd : nullptr;
}

// Alpha stays the vertex's; each colour channel is scaled by the tint's.
uint32_t Tinted(uint32_t colour, uint32_t tint) {
    uint32_t out = colour & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t channel = ((colour >> shift) & 0xFF) * ((tint >> shift) & 0xFF) / 255;
        out |= channel << shift;
    }
    return out;
}

int OXEL_CALL TintModel(ModHandle* handle, int32_t number, int32_t index, uint32_t tint) {
    return WithModel("a mod's call of TintModel", handle, number, 0, [&](UlkModel& model) {
        const MmdInterface* mmd = Mmd();
        if (!UlkSlots::InRange(index, model.materials.size()) || mmd == nullptr ||
            mmd->ColourModel == nullptr) {
            return 0;
        }
        model.materials[index].tint = tint;
        for (const UlkMesh& mesh : model.meshes) {
            // Always from the file's colours, so tints never compound.
            std::vector<uint32_t> colours = mesh.colours;
            bool changed = false;
            for (size_t v = 0; v < colours.size() && v < mesh.vertexMaterials.size(); ++v) {
                const uint16_t m = mesh.vertexMaterials[v];
                if (m >= model.materials.size() || model.materials[m].tint == kNoTint) continue;
                colours[v] = Tinted(colours[v], model.materials[m].tint);
                changed = true;
            }
            if (changed || tint == kNoTint) {
                mmd->ColourModel(handle, mesh.modelId, colours.data(),
                                 static_cast<int>(colours.size()));
            }
        }
        return 1;
    });
}

// The mesh's ranges read back and added again, each with its material's texture as it now is.
bool Retexture(ModHandle* handle, const MmdInterface& mmd, UlkModel& model, UlkMesh& mesh) {
    std::vector<MaterialInfo> ranges(mesh.rangeMaterials.size());
    for (size_t j = 0; j < ranges.size(); ++j) {
        ranges[j].size = sizeof(MaterialInfo);
        if (mmd.GetMaterial(handle, mesh.modelId, static_cast<int>(j), &ranges[j]) == 0) {
            return false;
        }
    }
    mmd.ClearMaterials(handle, mesh.modelId);
    for (size_t j = 0; j < ranges.size(); ++j) {
        const int32_t m = mesh.rangeMaterials[j];
        GameTexture* texture = UlkSlots::InRange(m, model.materials.size())
                                   ? model.materials[m].texture
                                   : nullptr;
        mmd.AddMaterial(handle, mesh.modelId, ranges[j].firstIndex, ranges[j].triangles, texture);
    }
    const int32_t first = mesh.rangeMaterials.front();
    mesh.texture =
        UlkSlots::InRange(first, model.materials.size()) ? model.materials[first].texture : nullptr;
    return true;
}

int OXEL_CALL SetMaterialTexture(ModHandle* handle, int32_t number, int32_t index,
                                 GameTexture* texture) {
    return WithModel("a mod's call of SetMaterialTexture", handle, number, 0,
                     [&](UlkModel& model) {
        const MmdInterface* mmd = Mmd();
        if (!UlkSlots::InRange(index, model.materials.size()) || mmd == nullptr ||
            mmd->AddMaterial == nullptr || mmd->GetMaterial == nullptr ||
            mmd->ClearMaterials == nullptr) {
            return 0;
        }
        model.materials[index].texture =
            texture != nullptr ? TextureSnapshot::Resolve(texture) : nullptr;
        int rebuilt = 0;
        for (UlkMesh& mesh : model.meshes) {
            bool draws = false;
            for (const int32_t m : mesh.rangeMaterials) draws = draws || m == index;
            if (draws && Retexture(handle, *mmd, model, mesh)) rebuilt = 1;
        }
        return rebuilt;
    });
}

}  // namespace

namespace UlkSlots {

void FillMaterialSlots(UlkInterface& table) {
    table.TintModel = &TintModel;
    table.SetMaterialTexture = &SetMaterialTexture;
}

}  // namespace UlkSlots
