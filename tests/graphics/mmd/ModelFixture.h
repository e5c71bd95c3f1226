// The mmd table called the way a mod calls it, the loader booted inside the test program over
// the stand-in game: its model list, its model files, LoadOrFindModel and Model_Release
// entered at their addresses (so the loader's detours run), the mesh routines and the model
// renderer. Every test starts from the game's three level models and a fresh registry.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/mods/ModHandle.h"
#include "graphics/mmd/MmdCapability.h"
#include "graphics/mmd/ModelRegistry.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "standin/image/GameAddresses.h"
#include "standin/memory/Allocator.h"
#include "standin/models/ModelRoutines.h"
#include "standin/models/GameModels.h"

class Models : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        ASSERT_TRUE(Boot::Run());
        Standin::GameModels::SetUp(Image());
        Standin::Models::SetUp(Image());
        ModelRegistry::Clear();
        mod = ModHandle::New();
        mod->id = "models";
        other = ModHandle::New();
        other->id = "other";
        liveBefore = Standin::Allocator::LiveBlocks().size();
        foreignBefore = Standin::Allocator::ForeignFrees();
    }
    void TearDown() override {
        Standin::Allocator::RefuseAt(0);
        Standin::Allocator::FillFresh(-1);
        Standin::Models::FailBuilds(0);
        MmdCapability::DropMod(*mod);
        MmdCapability::DropMod(*other);
        ModHandle::Delete(mod);
        ModHandle::Delete(other);
        Shutdown::Run();
    }

    static const MmdInterface& T() { return MmdCapability::Table(); }

    // The game's own calls, at the routines' addresses.
    static Standin::GameModelRecord* GameLoad(const char* path) {
        using Load = Standin::GameModelRecord*(__attribute__((cdecl))*)(const char*);
        return reinterpret_cast<Load>(Image().Address(Standin::kLoadOrFindModelAddress))(path);
    }
    static int GameRelease(Standin::GameModelRecord* model) {
        using Release = int(__attribute__((cdecl))*)(Standin::GameModelRecord*);
        return reinterpret_cast<Release>(Image().Address(Standin::kModelReleaseAddress))(model);
    }
    // The game lets a model go for good: every reference given back, then the last release.
    static void GameFree(Standin::GameModelRecord* model) {
        while (model->references > 0) GameRelease(model);
        GameRelease(model);
    }

    static Standin::GameModelRecord* Pool(int32_t index) {
        return Standin::GameModels::At(Image(), index);
    }
    static Standin::GameModelRecord* Game(uint32_t id) {
        const ModelRecord* record = ModelRegistry::Find(id);
        return record == nullptr ? nullptr
                                 : reinterpret_cast<Standin::GameModelRecord*>(record->model);
    }

    // Every frame's vertices, then indices, as GetVertices and GetIndices give them.
    std::vector<MeshVertex> Vertices(uint32_t id, int frame) {
        const int count = T().GetVertices(mod, id, frame, nullptr, 0);
        std::vector<MeshVertex> out(static_cast<size_t>(count > 0 ? count : 0));
        if (count > 0) T().GetVertices(mod, id, frame, out.data(), count);
        return out;
    }

    // A mesh of frames × 3 vertices and 3 indices, frame f's vertex v at (f, v, 0).
    struct Mesh {
        std::vector<MeshVertex> vertices;
        std::vector<uint16_t> indices;
        MeshDesc desc{};
        explicit Mesh(int32_t frames, int32_t perFrame = 3) {
            for (int32_t f = 0; f < frames; ++f) {
                for (int32_t v = 0; v < perFrame; ++v) {
                    MeshVertex vertex{};
                    vertex.position[0] = static_cast<float>(f);
                    vertex.position[1] = static_cast<float>(v);
                    vertex.u = 0.5f;
                    vertices.push_back(vertex);
                    indices.push_back(static_cast<uint16_t>(v));
                }
            }
            desc = MeshDesc{sizeof(MeshDesc), frames, perFrame, perFrame, 0, vertices.data(),
                            indices.data()};
        }
    };

    // The render data's 36-byte vertices, reached through its table as the game reaches them.
    static uint8_t* RenderVertices(Standin::GameModelRecord* model, int32_t& count) {
        auto* data = reinterpret_cast<Standin::RenderDataRecord*>(model->render);
        auto* const* table = reinterpret_cast<void* const*>(data->table);
        using VertexArray = uint8_t*(__attribute__((thiscall))*)(void*);
        count = data->vertexCount;
        return reinterpret_cast<VertexArray>(table[8])(data);
    }
    static std::vector<uint32_t> Colours(Standin::GameModelRecord* model) {
        int32_t count = 0;
        const uint8_t* vertices = RenderVertices(model, count);
        std::vector<uint32_t> colours(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) std::memcpy(&colours[i], vertices + 36 * i + 24, 4);
        return colours;
    }
    // The allocator as the test found it: nothing leaked, nothing freed that it did not hold.
    void ExpectNoLeakOrForeignFree(size_t extraLive = 0) {
        EXPECT_EQ(Standin::Allocator::LiveBlocks().size(), liveBefore + extraLive);
        EXPECT_EQ(Standin::Allocator::ForeignFrees(), foreignBefore);
    }

    ModHandle* mod = nullptr;
    ModHandle* other = nullptr;
    size_t liveBefore = 0;
    uint32_t foreignBefore = 0;
};
