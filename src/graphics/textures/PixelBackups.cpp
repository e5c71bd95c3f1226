// Restoring a texture swaps its buffer back and uploads it; when the upload fails the
// mod's pixels stay on it, uploaded once more, so the texture never ends up without any.
#include "PixelBackups.h"

#include "GameTextureCalls.h"
#include "GameTextureList.h"
#include "TextureSnapshot.h"
#include "core/game/GameFunctions.h"
#include "core/mods/FirstChangeBackups.h"

namespace PixelBackups {

namespace {

struct OldPixels {
    uint8_t* pixels;
    int32_t width;
    int32_t height;
};

FirstChangeBackups<GameTexture*, OldPixels>& Backups() {
    static FirstChangeBackups<GameTexture*, OldPixels> backups;
    return backups;
}

void FreeBuffer(uint8_t* pixels) {
    if (pixels != nullptr) GameFunctions::Free(pixels);
}

void Restore(GameTexture* texture, const OldPixels& backup) {
    uint8_t* modPixels = texture->pixels;
    const int32_t modWidth = texture->width;
    const int32_t modHeight = texture->height;
    GameTextureCalls::ReleaseDeviceTexture(texture);
    texture->pixels = backup.pixels;
    texture->width = backup.width;
    texture->height = backup.height;
    // A texture read from a file is read from it again.
    if (backup.pixels == nullptr) texture->madeFromPixels = 0;
    if (GameTextureCalls::Upload(texture)) {
        FreeBuffer(modPixels);
        return;
    }
    texture->madeFromPixels = 1;
    texture->pixels = modPixels;
    texture->width = modWidth;
    texture->height = modHeight;
    FreeBuffer(backup.pixels);
    GameTextureCalls::ReleaseDeviceTexture(texture);
    GameTextureCalls::Upload(texture);
}

}  // namespace

bool Has(const GameTexture* texture) { return Backups().Holds(const_cast<GameTexture*>(texture)); }

void Add(ModHandle* owner, GameTexture* texture, uint8_t* oldPixels, int32_t oldWidth,
         int32_t oldHeight) {
    Backups().SaveFirst(owner, texture, OldPixels{oldPixels, oldWidth, oldHeight});
}

void Forget(const GameTexture* texture) {
    Backups().DropWhere([texture](GameTexture* key) { return key == texture; });
}

void DropMod(const ModHandle* owner) {
    Backups().Restore(owner, [](GameTexture* texture, const OldPixels& backup) {
        if (GameTextureCalls::HasUpload() && GameTextureList::IsTextureRecord(texture) &&
            TextureSnapshot::InListNow(texture)) {
            Restore(texture, backup);
        } else {
            FreeBuffer(backup.pixels);
        }
    });
}

void Clear() { Backups().Forget(); }

}  // namespace PixelBackups
