// The menu elements interface installed on the stand-in game, driven as mods drive it: its
// table called with handles made as the mod host makes them, the game's menus registered by
// its own Menu_RegisterAll, clicks taken by the game's menu frame. Each test starts from a
// freshly mapped game.
#pragma once

#include <string>
#include <vector>

#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/menus/GameMenus.h"
#include "standin/menus/MenuContents.h"
#include "core/GameFunctions.h"
#include "core/HostModule.h"
#include "core/ModFixture.h"
#include "core/Signatures.h"
#include "screens/menus/MenuInterface.h"
#include "screens/menus/MenuNavigationInterface.h"
#include "standin/RoutineProbe.h"

class MenuElementsTest : public ModFixture {
protected:
    void SetUp() override {
        ModFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(image.Map()) << image.Error();
        ASSERT_TRUE(HostModule::Check());
        ASSERT_TRUE(Signatures::ResolveAll());
        ASSERT_TRUE(GameFunctions::Bind());
        ASSERT_TRUE(ObjectsMenu::Install());
        ASSERT_TRUE(MenuNavigation::Install());
    }
    void TearDown() override {
        ModFixture::TearDown();
        MenuNavigation::Uninstall();
        ObjectsMenu::Uninstall();
        image.Unmap();
    }

    const MenuInterface& Menus() const { return ObjectsMenu::Table(); }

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

    Standin::GameImage image;
};
