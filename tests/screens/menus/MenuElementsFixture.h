// The menu elements interface installed on the stand-in game, driven as mods drive it: its
// table called with handles made as the mod host makes them, the game's menus registered by
// its own Menu_RegisterAll, clicks taken by the game's menu frame. Each test starts from a
// freshly mapped game.
#pragma once

#include <string>
#include <vector>

#include "core/ModFixture.h"
#include "core/game/GameFunctions.h"
#include "core/game/HostModule.h"
#include "core/game/Signatures.h"
#include "screens/box_menu/BoxMenuCapability.h"
#include "screens/objects_menu/ObjectsMenuCapability.h"
#include "standin/RoutineProbe.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/menus/GameMenus.h"
#include "standin/menus/MenuContents.h"

class MenuElementsTest : public ModFixture {
protected:
    void SetUp() override {
        ModFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(image.Map()) << image.Error();
        ASSERT_TRUE(HostModule::Check());
        ASSERT_TRUE(Signatures::ResolveAll());
        ASSERT_TRUE(GameFunctions::Bind());
        ASSERT_TRUE(ObjectsMenuCapability::Install());
        ASSERT_TRUE(BoxMenuCapability::Install());
    }
    void TearDown() override {
        ModFixture::TearDown();
        BoxMenuCapability::Uninstall();
        ObjectsMenuCapability::Uninstall();
        image.Unmap();
    }

    const MenuInterface& Menus() const { return ObjectsMenuCapability::Table(); }

    // The game registering its own menus ("main" and "options").
    void RegisterGameMenus() {
        ProbeRoutine(image.Address(Standin::kMenuRegisterAllAddress), 0x0BADCAFE,
                     {0x11111111, 0x22222222, 0x33333333, 0x44444444});
    }

    Standin::GameMenu* GameMenu(const char* name) { return Standin::Menus::Find(image, name); }

    // The player clicks the element on the menu on show, and the game takes the result.
    Standin::Menus::Frame ClickOn(const char* menu, void* element) {
        if (Standin::Menus::CurrentName(image) != menu) Standin::Menus::Enter(image, menu);
        Standin::MenuContents::Click(GameMenu(menu), element);
        return Standin::Menus::Update(image);
    }

    bool Logged(const std::string& line) const {
        for (const std::string& each : Lines()) {
            if (each == line) return true;
        }
        return false;
    }
    size_t CountLogged(const std::string& line) const {
        size_t count = 0;
        for (const std::string& each : Lines()) count += each == line ? 1 : 0;
        return count;
    }

    Standin::GameImage image;
};
