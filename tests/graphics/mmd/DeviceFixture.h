// The model tests that draw: the game's renderer and a stand-in device made for each test,
// the stand-in's textures and scene draw on it, all given back afterwards.
#pragma once

#include <memory>

#include "ModelFixture.h"
#include "standin/models/SceneDrawRoutines.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/game/GameRenderer.h"
#include "standin/render/Renderer2D.h"
#include "standin/textures/TextureRoutines.h"

class ModelsOnDevice : public Models {
protected:
    void SetUp() override {
        Models::SetUp();
        Standin::Direct3D::Reset();
        game = std::make_unique<Standin::GameRenderer>(MakeDirect3D());
        ASSERT_EQ(game->CreateDevice(), D3d8Interface::kOk);
        Standin::Renderer::Attach(Image(), game->Device(), 640, 480);
        Standin::Textures::Reset(Image());
        Standin::Textures::UseDevice(game->Device());
        Standin::SceneDraw::SetUp(Image());
    }
    void TearDown() override {
        Models::TearDown();
        Standin::Renderer::Detach(Image());
        game->ReleaseDevice();
        game->ReleaseDirect3D();
        Standin::Direct3D::Reset();
    }

    // The IDirect3D8 the game makes its device with.
    virtual void* MakeDirect3D() { return Standin::Direct3D::Create(); }

    Standin::Direct3D::DeviceRecord& Device() const {
        return *Standin::Direct3D::Device(game->Device());
    }

    std::unique_ptr<Standin::GameRenderer> game;
};
