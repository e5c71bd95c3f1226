// The shader table called the way a mod calls it, the loader booted inside the test program:
// the stand-in's IDirect3D8 handed to the loader's hook as the starter does, so the device it
// makes is the loader's current device and its losses, resets and releases reach the shaders
// through render's device events; mmd models of the stand-in's files to draw.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/hooks/D3d8.h"
#include "graphics/mmd/ModelFixture.h"
#include "graphics/shader/ShaderCapability.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/game/GameRenderer.h"
#include "standin/render/Renderer2D.h"
#include "standin/textures/TextureRoutines.h"

class ShaderOnDevice : public Models {
protected:
    void SetUp() override {
        Models::SetUp();
        Standin::Direct3D::Reset();
        game = std::make_unique<Standin::GameRenderer>(D3d8::Hook(Standin::Direct3D::Create()));
        ASSERT_EQ(game->CreateDevice(), D3d8Interface::kOk);
        ASSERT_EQ(D3d8::Device(), game->Device());
        Standin::Renderer::Attach(Image(), game->Device(), 640, 480);
        Standin::Textures::Reset(Image());
        Standin::Textures::UseDevice(game->Device());
        logFrom = LinesFrom().size();
    }
    void TearDown() override {
        ShaderCapability::DropMod(*mod);
        ShaderCapability::DropMod(*other);
        Models::TearDown();
        Standin::Renderer::Detach(Image());
        if (game->Device() != nullptr) game->ReleaseDevice();
        game->ReleaseDirect3D();
        D3d8::Unhook();
        Standin::Direct3D::Reset();
    }

    static const ShaderInterface& S() { return ShaderCapability::Table(); }
    Standin::Direct3D::DeviceRecord& Device() const {
        return *Standin::Direct3D::Device(game->Device());
    }
    uint32_t Calls(uint32_t slot) const {
        return Standin::Direct3D::Calls(Standin::Direct3D::Interface::Device8, slot);
    }
    // Every call the stand-in's device took, slot by slot: a refused operation changes none.
    std::vector<uint32_t> AllCalls() const {
        std::vector<uint32_t> calls;
        for (uint32_t slot = 0; slot < D3d8Interface::Device8::kSlotCount; ++slot) {
            calls.push_back(Calls(slot));
        }
        return calls;
    }
    // The loader's log lines since the test's start.
    std::vector<std::string> Logged() const { return LinesFrom(logFrom); }

    // The device's shader behind a record's handle; null when it has none.
    std::shared_ptr<const Standin::Direct3D::Shader> OnDevice(uint32_t handle) const {
        const auto it = Device().shaders.find(handle);
        return it == Device().shaders.end() ? nullptr : it->second;
    }

    std::unique_ptr<Standin::GameRenderer> game;
    size_t logFrom = 0;
};

// Token streams the stand-in's device takes.
namespace Streams {
// vs.1.1: mov oPos, v0; mov oD0, v2.
inline const std::vector<uint32_t> kVertex = {0xFFFE0101, 0x00000001, 0xC00F0000, 0x90E40000,
                                              0x00000001, 0xD00F0000, 0x90E40002, 0x0000FFFF};
// ps.1.1: mov r0, v0.
inline const std::vector<uint32_t> kPixel = {0xFFFF0101, 0x00000001, 0x800F0000, 0x90E40000,
                                             0x0000FFFF};
}  // namespace Streams
