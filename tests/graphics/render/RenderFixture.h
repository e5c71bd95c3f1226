// What the render tests start from: the game image mapped with its render routines located as
// boot locates them, the game's Direct3D 8 object hooked and a device made, the renderer
// object attached with a back buffer of the test's size, and the render capability installed;
// frames are played the way the game's main loop plays them, and the device's record read back.
// Menu elements are records whose first word is one of the game's element tables, slot 0 of
// which the test fills with a draw routine of its own before the install patches it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/ModFixture.h"
#include "core/game/HostModule.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/hooks/D3d8.h"
#include "graphics/render/RenderCapability.h"
#include "graphics/render/RenderHooks.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/game/GameRenderer.h"
#include "standin/render/RenderRoutines.h"
#include "standin/render/Renderer2D.h"

namespace RenderTest {

namespace Direct3D = Standin::Direct3D;
using Frame = Standin::GameRenderer::Frame;

// A menu element as far as drawing goes: its table and, at +0x715, its id text.
struct Element {
    void** table;
    uint8_t body[0x715 - 4];
    char id[64];
};
static_assert(offsetof(Element, id) == 0x715);

// The draw routine the test puts in slot 0 of the first element table: it counts its calls
// and draws through the game's three 2-D pointers as an element would.
struct ElementLedger {
    std::vector<const Element*> drawn;
    uint32_t lastEdx = 0;
};
ElementLedger& Elements();
// The routine the fixture puts in slot 0 of the first element table.
void* ElementDrawRoutine();

class RenderFixture : public ModFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Installs with the back buffer of that size (the renderer attached first).
    void Start(int32_t width = 640, int32_t height = 480);

    const ::RenderInterface& Render() const { return RenderCapability::Table(); }
    ModHandle* Mod(const std::string& id) { return NewHandle(id); }

    Frame PlayFrame(void* menu = nullptr, const std::vector<void*>& elements = {}) {
        return game->PlayFrame(image, menu, elements);
    }
    Standin::Renderer::Record* Renderer() const { return Standin::Renderer::Current(image); }
    Direct3D::DeviceRecord& Device() const { return *Direct3D::Device(game->Device()); }

    // An element of the first element table, with that id text.
    Element MakeElement(const char* id) const;

    Standin::GameImage image;
    std::unique_ptr<Standin::GameRenderer> game;
};

// An address as a mod hands it in for a texture.
inline ::GameTexture* TextureHandle(const void* address) {
    return reinterpret_cast<::GameTexture*>(const_cast<void*>(address));
}

// The vertices of a recorded draw.
struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
std::vector<ScreenVertex> Vertices(const Direct3D::Draw& draw);

}  // namespace RenderTest
