// The monsters table called the way a mod calls it, with the loader inside the test program
// over the stand-in game: its type table read through the game's own data, its monster level
// loaded (the room files' monster blocks read through Monster_ParseSpawn) and its entities
// thinking and touching through the routine pointers they hold, so the loader's detours and
// relays run where the game calls them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "standin/image/GameAddresses.h"
#include "standin/memory/Allocator.h"
#include "standin/world/level/Level.h"
#include "standin/world/monsters/MonsterSpawns.h"
#include "standin/world/monsters/Monsters.h"
#include "world/monsters/MonstersCapability.h"

class MonsterSpawnTest : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        Standin::Monsters::SetUp(Image());
        Standin::MonsterSpawns::SetUp(Image());
        ASSERT_TRUE(Standin::Monsters::LoadTable(Image()));
        mod = NewMod("monster_mod");
        other = NewMod("other_mod");
        ASSERT_TRUE(Boot::Run());
        ASSERT_EQ(M().size, 240u);
        firstLine = LinesFrom().size();
    }
    void TearDown() override {
        DropBoth();
        ModHandle::Delete(mod);
        ModHandle::Delete(other);
        Shutdown::Run();
        if (Standin::Level::Loaded(Image())) Standin::Level::Free(Image());
    }
    void DropBoth() {
        if (mod != nullptr && !dropped) MonstersCapability::DropMod(*mod);
        if (other != nullptr) MonstersCapability::DropMod(*other);
        dropped = true;
    }

    static ModHandle* NewMod(const char* id) {
        ModHandle* handle = ModHandle::New();
        handle->id = id;
        return handle;
    }
    static const ::MonstersInterface& M() { return MonstersCapability::Table(); }

    // The monster level, its first room current.
    static void LoadMonsterLevel() {
        ASSERT_TRUE(Standin::Level::Load(Image(), Standin::MonsterSpawns::kMonsterLevelPath));
    }
    // The plain level: no room file names a monster.
    static void LoadPlainLevel() { ASSERT_TRUE(Standin::Level::Load(Image(), "levels/one.lvl")); }
    // The game's frame: the loader's frame callbacks, then every entity thinks and the player
    // meets what stands near him.
    static void Frame() { RunFrame(); }

    static Standin::GameEntity* Player() { return Standin::Level::Run(Image())->player; }
    // The first entity of the current room whose placement is named so, or null.
    static Standin::GameEntity* Named(const char* name) {
        for (Standin::GameEntity* entity : Standin::Level::Entities(Image())) {
            const auto* placement =
                static_cast<const Standin::MonsterPlacementRecord*>(entity->placement);
            if (placement != nullptr && placement->placementClass == 10 &&
                std::strcmp(placement->name, name) == 0) {
                return entity;
            }
        }
        return nullptr;
    }
    static Standin::MonsterPlacementRecord* PlacementOf(const Standin::GameEntity* entity) {
        return static_cast<Standin::MonsterPlacementRecord*>(entity->placement);
    }
    // The living monster index of the entity, as the table numbers them.
    static int IndexOf(const Standin::GameEntity* entity) {
        int index = 0;
        for (const Standin::GameEntity* other : Standin::Level::Entities(Image())) {
            const auto* placement =
                static_cast<const Standin::MonsterPlacementRecord*>(other->placement);
            if (placement == nullptr || placement->placementClass != 10 || placement->live == 0 ||
                other->taken != 0) {
                continue;
            }
            if (other == entity) return index;
            ++index;
        }
        return -1;
    }
    static uintptr_t ThinkOf(const char* species) {
        return Standin::Monsters::ThinkOf(Image(), species);
    }
    static uintptr_t TouchOf(int species) {
        return Image().Address(Standin::kMonsterTouchAddresses[species]);
    }
    // Whether a routine pointer leads into the loader (anywhere outside the game's image).
    static bool IntoLoader(uintptr_t routine) {
        return routine != 0 &&
               (routine < Image().Base() || routine >= Image().Base() + Standin::kImageSize);
    }

    // A 292-byte monster placement of the game's own making, handed straight to the spawn.
    static Standin::MonsterPlacementRecord* GamePlacement(const char* name, int cx, int cy) {
        auto* placement = static_cast<Standin::MonsterPlacementRecord*>(
            Standin::Allocator::Allocate(sizeof(Standin::MonsterPlacementRecord), "Test", 1));
        std::memset(placement, 0, sizeof *placement);
        placement->placementClass = 10;
        std::snprintf(placement->name, sizeof placement->name, "%s", name);
        placement->position[0] = cx * 0.1f - 2.0f + 0.05f;
        placement->position[1] = 1.45f - cy * 0.1f - 0.05f;
        placement->position[2] = 0.2f;
        placement->live = 1;
        placement->dir = 1;
        return placement;
    }

    // The room's adder at its address: the placement becomes the current room's last.
    static void AddToCurrentRoom(void* placement) {
        using Add = void(__attribute__((cdecl))*)(void* body, void* placement);
        reinterpret_cast<Add>(Image().Address(Standin::kPlacementAddAddress))(
            &Standin::Level::Object(Image())->currentRoom->body, placement);
    }

    std::string LastError() const { return mod->lastErrorText; }
    int LastCode() const { return mod->lastErrorCode; }

    ModHandle* mod = nullptr;
    ModHandle* other = nullptr;
    bool dropped = false;
};
