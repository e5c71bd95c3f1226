// The lighting operations called the way a mod calls them, with the loader inside the test
// program over the stand-in game: a level in the test's memory (its arrays and statics from
// the game's allocator, so the game's own routines can grow and free them), the game's scene,
// its model list and its append, add and destroy routines at their addresses.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "core/mods/ModHandle.h"
#include "graphics/mmd/ModelRegistry.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "standin/image/GameAddresses.h"
#include "standin/memory/Allocator.h"
#include "standin/models/GameModels.h"
#include "standin/world/level/LightingRoutines.h"
#include "world/access/FakeLevel.h"
#include "world/access/World.h"
#include "world/world/RoomLighting.h"

// One call that must fail: it answers 0 and leaves that code and text as the last error (a
// code of 0: the handle is refused, and the error is not touched).
struct Refusal {
    const char* what;
    int code;
    const char* text;
    std::function<int()> call;
};

inline void ExpectRefused(ModHandle* mod, std::initializer_list<Refusal> cases) {
    for (const Refusal& c : cases) {
        mod->lastErrorCode = -1;
        EXPECT_EQ(c.call(), 0) << c.what;
        if (c.code == 0) {
            EXPECT_EQ(mod->lastErrorCode, -1) << c.what;
            continue;
        }
        EXPECT_EQ(mod->lastErrorCode, c.code) << c.what;
        EXPECT_EQ(mod->lastErrorText, c.text) << c.what;
    }
}

class Lighting : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        ASSERT_TRUE(Boot::Run());
        Standin::GameModels::SetUp(Image());
        Standin::RoomStatics::Reset();
        ModelRegistry::Clear();
        mod = ModHandle::New();
        mod->id = "lights";
        other = ModHandle::New();
        other->id = "other";
        RoomLighting::FillSlots(table);
        game = std::make_unique<FakeLevel>(3);
        game->MakeCurrent(1);
        SceneCount() = 0;
    }
    void TearDown() override {
        RoomLighting::Forget();
        game.reset();
        ModHandle::Delete(mod);
        ModHandle::Delete(other);
        Shutdown::Run();
    }

    RoomBody& Body(int32_t room) { return game->entries[static_cast<size_t>(room)].body; }

    // count lights in the room from the game's allocator, light i at (i / 10, -i / 10) with
    // radius 0.1 and colour i.
    RoomLight* GiveLights(int32_t room, int32_t count) {
        auto* lights = static_cast<RoomLight*>(
            Standin::Allocator::Allocate(static_cast<uint32_t>(count) * 32, "Room", 1));
        for (int32_t i = 0; i < count; ++i) lights[i] = Light(i * 0.1f, -i * 0.1f, 0.1f, i);
        Body(room).lights = lights;
        Body(room).lightCount = count;
        return lights;
    }
    // The game's scene showing the first count lights of the room, as its own sort leaves it.
    void Show(int32_t room, int32_t count) {
        for (int32_t i = 0; i < count; ++i) SceneLights()[i] = Body(room).lights[i];
        SceneCount() = count;
    }

    static RoomLight Light(float x, float y, float radius, float colour) {
        RoomLight light{};
        light.colour[0] = light.colour[1] = light.colour[2] = colour;
        light.value = 0.5f;
        light.radius = radius;
        light.position[0] = x;
        light.position[1] = y;
        light.position[2] = 0.25f;
        return light;
    }
    static RoomLightRecord Record(const RoomLight& light) {
        RoomLightRecord record{};
        record.size = sizeof record;
        std::memcpy(&record.colour, &light, sizeof light);
        return record;
    }
    static bool Same(const RoomLight& a, const RoomLight& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }

    static uint8_t* Scene() { return Image().At<uint8_t>(Standin::kSceneAddress); }
    static RoomLight* SceneLights() {
        return reinterpret_cast<RoomLight*>(Scene() + GameScene::kLights);
    }
    static int32_t& SceneCount() {
        return *reinterpret_cast<int32_t*>(Scene() + GameScene::kLightCount);
    }

    static Standin::GameModelRecord* Model(int32_t index) {
        return Standin::GameModels::At(Image(), index);
    }
    static GameModel* GameModelOf(int32_t index) {
        return reinterpret_cast<GameModel*>(Model(index));
    }

    // A level freed and another loaded: the stamp moves on twice, as the detours move it.
    static void NextLevel() {
        World::RaiseLevelStamp();
        World::RaiseLevelStamp();
    }

    ModHandle* mod = nullptr;
    ModHandle* other = nullptr;
    WorldInterface table{};
    std::unique_ptr<FakeLevel> game;
};
