// The fixture of the texture tests that need no loader library: the stand-in game mapped,
// with a device its texture manager makes textures on.
#pragma once

#include <gtest/gtest.h>

#include "standin/MappedGame.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/game/GameRenderer.h"
#include "standin/textures/TextureRoutines.h"
#include "graphics/textures/TextureSnapshot.h"

class TextureGame : public MappedGame {
protected:
    void SetUp() override {
        MappedGame::SetUp();
        ASSERT_EQ(renderer.CreateDevice(), 0);
        Standin::Textures::UseDevice(renderer.Device());
        TextureSnapshot::Clear();
    }
    void TearDown() override {
        TextureSnapshot::Clear();
        Standin::Direct3D::Reset();
    }

    Standin::GameTexture* Load(const char* path) {
        return Standin::Textures::LoadOrFind(image, path);
    }

    Standin::GameRenderer renderer{Standin::Direct3D::Create()};
};
