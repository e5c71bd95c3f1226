// The bonuses table called the way a mod calls it, with the loader inside the test program
// over the stand-in game: its bonus table read through the game's own data, its level loaded,
// freed and entered through its own routines, and its bonus entities touched through the
// routine pointers they hold, so the loader's detours run where the game calls.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "standin/world/bonuses/Bonuses.h"
#include "standin/world/level/Level.h"
#include "standin/world/level/LevelControlRoutines.h"
#include "world/access/World.h"
#include "world/bonuses/BonusesCapability.h"

class BonusesTest : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        Standin::Bonuses::SetUp(Image());
        mod = NewMod("bonus_mod");
        other = NewMod("other_mod");
        ASSERT_TRUE(Boot::Run());
        ASSERT_EQ(B().size, 148u);
        firstLine = LinesFrom().size();
    }
    void TearDown() override {
        if (Standin::Level::Loaded(Image())) Standin::Level::Free(Image());
        BonusesCapability::DropMod(*mod);
        BonusesCapability::DropMod(*other);
        ModHandle::Delete(mod);
        ModHandle::Delete(other);
        Shutdown::Run();
    }

    static ModHandle* NewMod(const char* id) {
        ModHandle* handle = ModHandle::New();
        handle->id = id;
        return handle;
    }
    static const ::BonusesInterface& B() { return BonusesCapability::Table(); }

    static void ReadTable() { ASSERT_TRUE(Standin::Bonuses::LoadTable(Image())); }
    static void LoadLevel() {
        ASSERT_TRUE(Standin::Level::Load(Image(), Standin::LevelControl::kKnownLevels[0]));
    }
    // The game's frame: its frame callbacks run (the loader's per-frame steps among them).
    static void Frame() { RunFrame(); }

    static BonusTypeDefinition Definition(const char* id, const char* base = "b_bonus") {
        BonusTypeDefinition definition{};
        definition.size = sizeof definition;
        definition.id = id;
        definition.base = base;
        return definition;
    }
    static BonusPlacementRequest Request(const char* typeId, int cx, int cy,
                                         const char* tag = "") {
        BonusPlacementRequest request{};
        request.size = sizeof request;
        request.typeId = typeId;
        request.cx = cx;
        request.cy = cy;
        request.tag = tag;
        return request;
    }

    static Standin::GameEntity* Player() { return Standin::Level::Run(Image())->player; }
    // The current room's entity standing on the placement, or null.
    static Standin::GameEntity* EntityOn(const void* placement) {
        for (Standin::GameEntity* entity : Standin::Level::Entities(Image())) {
            if (entity->placement == placement) return entity;
        }
        return nullptr;
    }
    // Placement n of the current room.
    static Standin::BonusPlacementRecord* PlacementOf(int n) {
        const auto& body = Standin::Level::Object(Image())->currentRoom->body;
        auto* const* placements = reinterpret_cast<void* const*>(uintptr_t{body.placements});
        return n < body.placementCount ? static_cast<Standin::BonusPlacementRecord*>(placements[n])
                                       : nullptr;
    }
    static int PlacementCount() {
        return Standin::Level::Object(Image())->currentRoom->body.placementCount;
    }
    // The player touches the entity: its touch routine, as the game calls it.
    static int Touch(Standin::GameEntity* entity) {
        return Standin::Bonuses::TouchEntity(entity, Player());
    }

    ModHandle* mod = nullptr;
    ModHandle* other = nullptr;
};
