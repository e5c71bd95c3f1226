// The fixture of tests that drive the real loader library with a sample mod and the game's
// screen: the mod's archive in the mods folder, then boot, the game's device with a renderer
// of the test's back buffer and its fonts loaded, and the menus registered on the loading
// screen, where the mod is loaded. Everything of the device goes again after the test.
#pragma once

#include <memory>
#include <string>

#include "standin/direct3d/Direct3D.h"
#include "standin/fonts/GameFonts.h"
#include "standin/game/GameRenderer.h"
#include "LoaderSession.h"
#include "standin/stage/LoadingRoutines.h"
#include "standin/render/Renderer2D.h"
#include "standin/textures/TextureRoutines.h"

class ScreenSession : public LoaderSession {
protected:
    explicit ScreenSession(std::string modId) : modId_(std::move(modId)) {}

    void SetUp() override {
        Standin::Direct3D::Reset();
        LoaderSession::SetUp();
        if (HasFatalFailure()) return;
        const std::string name = modId_ + ".oxel";
        const auto bytes =
            Standin::GameFolder::ReadFile(std::string(VESTREL_SAMPLE_MODS) + "/" + name);
        ASSERT_TRUE(bytes.has_value());
        ASSERT_TRUE(folder.WriteModsFile(name, *bytes));
    }
    void TearDown() override {
        Standin::GameFonts::Unload(image);
        if (game != nullptr) {
            Standin::Renderer::Detach(image);
            game->ReleaseDevice();
            game->ReleaseDirect3D();
        }
        LoaderSession::TearDown();
        Standin::Direct3D::Reset();
    }

    void StartGame(int32_t width = 640, int32_t height = 480) {
        ASSERT_TRUE(starter.Boot());
        game = std::make_unique<Standin::GameRenderer>(
            starter.HookD3d8(Standin::Direct3D::Create()));
        ASSERT_EQ(game->CreateDevice(), D3d8Interface::kOk);
        Standin::Textures::UseDevice(game->Device());
        Standin::Renderer::Attach(image, game->Device(), width, height);
        ASSERT_TRUE(Standin::GameFonts::Load(image, game->Device()));
        using MenuRegisterAll = uint32_t(__attribute__((thiscall))*)(void*, uint32_t, uint32_t);
        static char menus[64];
        Standin::LoadingScreen::Show(image);
        reinterpret_cast<MenuRegisterAll>(image.Address(Standin::kMenuRegisterAllAddress))(
            menus, 0, 0);
        Standin::LoadingScreen::Hide(image);
    }

    std::unique_ptr<Standin::GameRenderer> game;

private:
    std::string modId_;
};
