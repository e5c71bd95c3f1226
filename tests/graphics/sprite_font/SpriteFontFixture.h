// What the sprite font tests start from: the render fixture's game (image, hooked Direct3D,
// device and renderer), the game's fonts loaded with their glyph texture, and the sprite_font
// capability installed with or without render before it. Textures are records of the test's
// own linked into the game's texture list, so the loader's texture check sees them and a
// test can take one out as the game does when it releases it.
#pragma once

#include <memory>
#include <vector>

#include "graphics/render/RenderFixture.h"
#include "graphics/render/RenderLists.h"
#include "graphics/sprite_font/SpriteFontCapability.h"
#include "graphics/sprite_font/SpriteFontList.h"
#include "graphics/sprite_font/SpriteFontQueue.h"
#include "graphics/textures/TextureSnapshot.h"
#include "standin/render/FontRoutines.h"
#include "standin/fonts/GameFonts.h"

namespace SpriteFontTest {

namespace Direct3D = Standin::Direct3D;
using RenderTest::Frame;

class SpriteFontFixture : public RenderTest::RenderFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The renderer of that back buffer and, when withRender, render installed first.
    void Install(int32_t width = 640, int32_t height = 480, bool withRender = true);

    const ::SpriteFontInterface& Fonts() const { return SpriteFontCapability::Table(); }
    // A texture of that pixel size in the game's list, with a device texture.
    ::GameTexture* Texture(int32_t width, int32_t height);
    // The game releasing it: out of its list.
    void Release(::GameTexture* texture);
    // The data the game reads for a font id; null for none.
    const Standin::FontData* DataOf(int id) const;
    // An own font of the mod with glyphs 'A' to 'Z' cut from a 16 x 16 grid of a 256 x 32
    // texture.
    int LetterFont(ModHandle* mod, ::GameTexture** texture = nullptr);

    const std::vector<Standin::FontDraws::Text>& Texts() const {
        return Standin::FontDraws::Texts();
    }

private:
    std::vector<std::unique_ptr<Standin::GameTexture>> textures_;
};

}  // namespace SpriteFontTest
