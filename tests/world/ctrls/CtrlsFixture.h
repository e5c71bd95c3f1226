// The ctrls table called the way a mod calls it, with the loader inside the test program over
// the stand-in game: the ctrl level loaded through the game's own level load, its room files'
// blocks made into records and ctrls by the game's routines, its frames played by the game.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/mods/ModHandle.h"
#include "core/mods/ReleaseList.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "standin/image/GameAddresses.h"
#include "standin/world/ctrls/Ctrls.h"
#include "standin/world/level/Level.h"
#include "world/ctrls/CtrlsCapability.h"

using Standin::GameEntity;
using Standin::GameLevel;
using Standin::RoomBody;

class CtrlsTest : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        mod = NewMod("ctrl_mod");
        other = NewMod("other_mod");
        ASSERT_TRUE(Boot::Run());
        ASSERT_EQ(C().size, 156u);
        firstLine = LinesFrom().size();
    }
    void TearDown() override {
        Unload(mod);
        Unload(other);
        if (Standin::Level::Loaded(Image())) Standin::Level::Free(Image());
        ModHandle::Delete(mod);
        ModHandle::Delete(other);
        Shutdown::Run();
    }

    static ModHandle* NewMod(const char* id) {
        ModHandle* handle = ModHandle::New();
        handle->id = id;
        return handle;
    }
    // What the unload does for this capability: its drop, then the mod's release list.
    static void Unload(ModHandle* handle) {
        CtrlsCapability::DropMod(*handle);
        ReleaseList::ReleaseAll(handle->releases);
    }
    static const ::CtrlsInterface& C() { return CtrlsCapability::Table(); }

    static void LoadLevel() {
        ASSERT_TRUE(Standin::Level::Load(Image(), Standin::Ctrls::kCtrlLevelPath));
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) RunFrame();
    }
    // The current room's ctrl whose name begins so; its index.
    int Find(const char* name) const { return C().FindByName(mod, name, 0); }
    GameEntity* Entity(int index) const {
        std::vector<GameEntity*> ctrls;
        for (GameEntity* entity : Standin::Level::Entities(Image())) {
            if (entity->type == 4) ctrls.push_back(entity);
        }
        return index >= 0 && static_cast<size_t>(index) < ctrls.size() ? ctrls[index] : nullptr;
    }
    template <typename Record>
    Record* RecordOf(int index) const {
        GameEntity* entity = Entity(index);
        return entity != nullptr ? static_cast<Record*>(entity->placement) : nullptr;
    }

    ModHandle* mod = nullptr;
    ModHandle* other = nullptr;
};
