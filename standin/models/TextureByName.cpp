/*
 * Answers a file name with a texture, the first listed one whose name matches exactly or else the
 * texture manager's load, after SetUp has bound an image.
 */
#include "TextureByName.h"

#include <cstring>

#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/textures/TextureRoutines.h"

namespace Standin {

namespace TextureByName {

namespace {

const GameImage* g_image = nullptr;
uint32_t g_calls = 0;

}  // namespace

void SetUp(const GameImage& image) {
    g_image = &image;
    g_calls = 0;
    *image.At<uint32_t>(kTextureByNamePointerAddress) =
        static_cast<uint32_t>(image.Address(kTextureByNameAddress));
}

GameTexture* Call(const char* name) {
    // Counted before the checks, so a call with a null or empty name still adds one.
    ++g_calls;
    if (g_image == nullptr || name == nullptr || name[0] == '\0') return nullptr;
    for (GameTexture* texture : Textures::List(*g_image)) {
        if (std::strcmp(texture->fileName, name) == 0) return texture;
    }
    return Textures::LoadOrFind(*g_image, name);
}

uint32_t Calls() { return g_calls; }

}  // namespace TextureByName

}  // namespace Standin
