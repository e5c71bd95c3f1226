// The ulk table called the way a mod calls it, with the loader inside the test program over
// the stand-in's models and device: models are ULK1 images laid out by the test writer and
// built through the real mmd table, and what a draw hands the device is read back from its
// draw record.
#pragma once

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "UlkWriter.h"
#include "core/hooks/D3d8.h"
#include "graphics/mmd/DeviceFixture.h"
#include "graphics/shared/DrawNesting.h"
#include "graphics/ulk/UlkCapability.h"

class UlkOnDevice : public ModelsOnDevice {
protected:
    // Handed to the loader's hook as the starter does, so the device is the loader's current
    // one, which the shader draw queue draws on.
    void* MakeDirect3D() override { return D3d8::Hook(Standin::Direct3D::Create()); }
    void TearDown() override {
        ModelsOnDevice::TearDown();
        D3d8::Unhook();
    }

    static const UlkInterface& U() { return UlkCapability::Table(); }

    // The arm: a base, an arm hanging from it with its pivot at x = 1, a hand from the arm
    // with its pivot at x = 2, and a part that is never drawn. Each drawn part is one triangle
    // of its own vertices; the hand and the base are "skin", the arm "metal", textured.
    static UlkWrite::Model Arm() {
        UlkWrite::Model m;
        m.head.name = "arm";
        m.head.scale = 2.5f;
        m.head.valueA = 7;
        m.head.valueB = 9;
        for (uint32_t i = 0; i < 6; ++i) m.head.values[i] = 100 + i;
        m.materials = {{"skin", "", 11, 1, 12, 0.5f}, {"metal", "textures/wall.tex", 21, 2, 22, 1.5f}};
        m.parts = {{"base", -1, {0, 0, 0}, 0},
                   {"arm", 0, {1, 0, 0}, 0},
                   {"hand", 1, {2, 0, 0}, 0},
                   {"ghost", 0, {0, 0, 0}, 2u}};
        m.points = {{"tip", {1, 2, 3, 4, 5, 6, 7}}};
        m.collisions = {{"hull", {8, 9, 10, 11, 12, 13, 0}}};
        const uint32_t colours[4] = {0xFF804020, 0x80FF8000, 0xFF402010, 0xFFFFFFFF};
        for (uint32_t part = 0; part < 4; ++part) {
            for (uint32_t corner = 0; corner < 3; ++corner) {
                UlkWrite::Vertex v;
                v.position[0] = float(part + (corner == 1 ? 1 : 0));
                v.position[1] = corner == 2 ? 1.0f : 0.0f;
                v.colour = colours[part];
                m.vertices.push_back(v);
                m.indices.push_back(part * 3 + corner);
            }
            m.submeshes.push_back({part, part == 1 ? 1u : 0u, part * 3, 3});
        }
        return m;
    }

    int32_t LoadArm(ModHandle* who, const char* name = "arm.ulk") {
        const std::vector<uint8_t> bytes = Arm().Build();
        return U().LoadModelFromMemory(who, name, bytes.data(), static_cast<int32_t>(bytes.size()));
    }

    // The mmd id of a part's first mesh.
    uint32_t MeshOf(ModHandle* who, int32_t model, int32_t part) {
        UlkPartInfo info{sizeof info};
        return U().GetPartInfo(who, model, part, &info) == 1 ? info.model : 0;
    }

    // The world matrix of each device draw from index first on, by the part it drew: the
    // arm's part p is the only one whose first vertex lies at x = p.
    std::map<int, std::array<float, 16>> WorldsByPart(size_t first) {
        std::map<int, std::array<float, 16>> worlds;
        for (size_t i = first; i < Device().draws.size(); ++i) {
            const Standin::Direct3D::Draw& draw = Device().draws[i];
            float x = -1.0f;
            if (draw.vertices.size() >= 4) std::memcpy(&x, draw.vertices.data(), 4);
            const auto m = draw.fixed->Transform(Standin::Direct3D::kWorldTransform);
            std::array<float, 16> out{};
            for (int k = 0; k < 16; ++k) out[k] = m[k];
            worlds[static_cast<int>(std::lround(x))] = out;
        }
        return worlds;
    }
};
