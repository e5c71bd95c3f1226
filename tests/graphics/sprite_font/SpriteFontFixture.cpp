// The sprite font fixture: the game's fonts and the capability around each test, and the
// test's own textures in the game's list.
#include "SpriteFontFixture.h"

#include <algorithm>

namespace SpriteFontTest {

namespace Device8 = D3d8Interface::Device8;

void SpriteFontFixture::SetUp() {
    RenderFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the lines below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    TextureSnapshot::Clear();
    Standin::FontDraws::Reset();
    *image.At<Standin::GameTexture*>(Standin::kTexManagerAddress) = nullptr;
}

void SpriteFontFixture::TearDown() {
    // Goes first, while the game's fonts are still loaded, because uninstalling points drawn-over
    // game fonts back at their own data.
    SpriteFontCapability::Uninstall();
    BeforePresentList::Clear();
    // Textures a test already released are passed over, as Release ignores whatever is not in the
    // list.
    for (const auto& texture : textures_) Release(reinterpret_cast<::GameTexture*>(texture.get()));
    TextureSnapshot::Clear();
    Standin::GameFonts::Unload(image);
    Standin::Renderer::Detach(image);
    RenderFixture::TearDown();
}

void SpriteFontFixture::Install(int32_t width, int32_t height, bool withRender) {
    if (withRender) {
        Start(width, height);
    } else {
        // Start is skipped here, so the renderer has to be attached by hand.
        Standin::Renderer::Attach(image, game->Device(), width, height);
    }
    ASSERT_TRUE(Standin::GameFonts::Load(image, game->Device()));
    ASSERT_TRUE(SpriteFontCapability::Install());
}

::GameTexture* SpriteFontFixture::Texture(int32_t width, int32_t height) {
    auto texture = std::make_unique<Standin::GameTexture>();
    texture->tag = Standin::kGameTextureTag;
    texture->width = width;
    texture->height = height;
    texture->references = 1;
    // A size of zero or less gives a listed record without a device texture.
    if (width > 0 && height > 0) {
        Direct3D::Invoke<int32_t>(game->Device(), Device8::CreateTexture,
                                  static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                  1u, 0u, 21u, 1u, &texture->deviceTexture);
    }
    auto*& head = *image.At<Standin::GameTexture*>(Standin::kTexManagerAddress);
    texture->next = head;
    if (head != nullptr) head->previous = texture.get();
    head = texture.get();
    // Moving the pointer leaves the record at its address, so the links made above stay valid when
    // the vector grows.
    textures_.push_back(std::move(texture));
    return reinterpret_cast<::GameTexture*>(textures_.back().get());
}

void SpriteFontFixture::Release(::GameTexture* handle) {
    auto* texture = reinterpret_cast<Standin::GameTexture*>(handle);
    auto*& head = *image.At<Standin::GameTexture*>(Standin::kTexManagerAddress);
    const std::vector<Standin::GameTexture*> list = Standin::Textures::List(image);
    // Compares addresses only, so a second release changes nothing.
    if (std::find(list.begin(), list.end(), texture) == list.end()) return;
    if (texture->previous != nullptr) {
        texture->previous->next = texture->next;
    } else {
        head = texture->next;
    }
    if (texture->next != nullptr) texture->next->previous = texture->previous;
    // Only the links go: textures_ still owns the record, so a handle kept in a glyph does not
    // dangle.
    texture->next = texture->previous = nullptr;
}

const Standin::FontData* SpriteFontFixture::DataOf(int id) const {
    const SpriteFontList::ModFont* font = SpriteFontList::Find(static_cast<uint32_t>(id));
    return font != nullptr ? reinterpret_cast<const Standin::FontData*>(font->Data()) : nullptr;
}

int SpriteFontFixture::LetterFont(ModHandle* mod, ::GameTexture** texture) {
    ::GameTexture* made = Texture(256, 32);
    if (texture != nullptr) *texture = made;
    const int id = Fonts().CreateFont(mod, "letters");
    // The grid has 256 / 16 = 16 columns and 32 / 16 = 2 rows, 32 cells for 26 letters. EXPECT is
    // used since ASSERT cannot return from a function with a result.
    EXPECT_EQ(Fonts().CutGrid(mod, id, made, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 16, 16, 0), 26);
    return id;
}

}  // namespace SpriteFontTest
