// The loader booted inside the test program over the stand-in's animations and level, two mod
// handles made as the mod host makes them, and the mmd table's animation slots called the way
// a mod calls them. Each test boots and shuts the loader down itself.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "core/mods/ModHandle.h"
#include "graphics/mmd/MmdCapability.h"
#include "graphics/mmd/MmdSlots.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "standin/memory/Allocator.h"
#include "standin/models/GameAnims.h"
#include "standin/world/level/Level.h"
#include "standin/world/level/LevelControlRoutines.h"

class AnimSession : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        Standin::GameAnims::SetUp(Image());
        first = ModHandle::New();
        second = ModHandle::New();
        first->id = "first";
        second->id = "second";
        ASSERT_TRUE(Boot::Run());
        ASSERT_EQ(table.size, 280u);
    }
    void TearDown() override {
        if (Standin::Level::Loaded(Image())) Standin::Level::Free(Image());
        Animations::DropMod(first);
        Animations::DropMod(second);
        ModHandle::Delete(first);
        ModHandle::Delete(second);
        Shutdown::Run();
        Standin::Allocator::RefuseAt(0);
        PosixControl::Reset();
    }

    Standin::GameAnimRecord* GameLoads(const char* path) {
        return Standin::GameAnims::LoadOrFind(Image(), path);
    }
    uint32_t IdOf(const char* path) { return table.FindAnim(first, path); }
    // The mod's unload as the mod host runs it; the animations' own step again after it, which
    // must change nothing more.
    static void Unload(ModHandle* handle) {
        ModHandle::Unload(handle);
        Animations::DropMod(handle);
    }
    std::string Error(ModHandle* handle) const { return handle->lastErrorText; }

    const MmdInterface& table = MmdCapability::Table();
    ModHandle* first = nullptr;
    ModHandle* second = nullptr;
};
