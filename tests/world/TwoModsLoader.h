// The fixture of the camera, sound and particles tests: the loader booted inside the test
// program with the capability asked for available, and two mods' handles to call its table
// with ("other" for what a second mod does), both gone and the loader shut down afterwards.
#pragma once

#include "core/mods/Availability.h"
#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "standin/world/level/Level.h"

class TwoModsLoader : public InProcessLoader {
protected:
    // Boots the loader; before, setUpGame lays what the game has before the loader comes.
    void BootWith(const char* capability, void (*setUpGame)(const Standin::GameImage&) = nullptr) {
        mod = NewMod(capability);
        other = NewMod("other");
        if (setUpGame != nullptr) setUpGame(Image());
        ASSERT_TRUE(Boot::Run());
        ASSERT_TRUE(Availability::IsAvailable(capability));
    }
    void TearDown() override {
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

    ModHandle* mod = nullptr;
    ModHandle* other = nullptr;
};
