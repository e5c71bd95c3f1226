// The monsters table called the way a mod calls it, with the loader inside the test program
// over the stand-in game: its monster table read through the game's own data, grown through
// its own routine, its level loaded and its monsters made by the game's movement kinds.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/hooks/BytePatch.h"
#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "standin/image/GameAddresses.h"
#include "standin/world/level/Level.h"
#include "standin/world/level/LevelControlRoutines.h"
#include "standin/world/monsters/MonsterSpawns.h"
#include "standin/world/monsters/Monsters.h"
#include "world/monsters/MonstersCapability.h"

class MonstersTest : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        // The image stays mapped for the suite: each case starts with no monster table, as
        // the game does before it reads monster_res.txt.
        Standin::Monsters::SetUp(Image());
        Standin::MonsterSpawns::SetUp(Image());
        mod = NewMod("monster_mod");
        other = NewMod("other_mod");
        BeforeBoot();
        ASSERT_TRUE(Boot::Run());
        ASSERT_EQ(M().size, 240u);
        firstLine = LinesFrom().size();
    }
    void TearDown() override {
        if (Standin::Level::Loaded(Image())) Standin::Level::Free(Image());
        MonstersCapability::DropMod(*mod);
        MonstersCapability::DropMod(*other);
        ModHandle::Delete(mod);
        ModHandle::Delete(other);
        Shutdown::Run();
    }
    // What the game holds before the loader comes.
    virtual void BeforeBoot() {}

    static ModHandle* NewMod(const char* id) {
        ModHandle* handle = ModHandle::New();
        handle->id = id;
        return handle;
    }
    static const ::MonstersInterface& M() { return MonstersCapability::Table(); }

    static void ReadTable() { ASSERT_TRUE(Standin::Monsters::LoadTable(Image())); }
    static void LoadLevel() {
        ASSERT_TRUE(Standin::Level::Load(Image(), Standin::LevelControl::kKnownLevels[0]));
    }
    static void Frame() { RunFrame(); }
    static Standin::MonsterTypeRecord* Type(int index) {
        return &Standin::Monsters::Table(Image())[index];
    }
    // A byte of the jump keys' site, as the game's own code would hold it.
    static void SetSite(uint32_t offset, uint8_t byte) {
        ASSERT_TRUE(BytePatch::Write(Image().At<uint8_t>(Standin::kJumpKeysAddress + offset),
                                     &byte, 1));
    }

    ModHandle* mod = nullptr;
    ModHandle* other = nullptr;
};
