// Restoring a texture swaps its buffer back and uploads it; when the upload fails the
// mod's pixels stay on it, uploaded once more, so the texture never ends up without any.
#include "PixelBackups.h"

#include <vector>

#include "GameTextureCalls.h"
#include "GameTextureList.h"
#include "TextureSnapshot.h"
#include "core/game/GameFunctions.h"

namespace PixelBackups {

namespace {

struct PixelBackup {
    const ModHandle* owner;
    GameTexture* texture;
    uint8_t* oldPixels;
    int32_t oldWidth;
    int32_t oldHeight;
};

std::vector<PixelBackup>& Backups() {
    static std::vector<PixelBackup> backups;
    return backups;
}

void FreeBuffer(uint8_t* pixels) {
    if (pixels != nullptr) GameFunctions::Free(pixels);
}

void Restore(const PixelBackup& backup) {
    GameTexture* texture = backup.texture;
    uint8_t* modPixels = texture->pixels;
    const int32_t modWidth = texture->width;
    const int32_t modHeight = texture->height;
    GameTextureCalls::ReleaseDeviceTexture(texture);
    texture->pixels = backup.oldPixels;
    texture->width = backup.oldWidth;
    texture->height = backup.oldHeight;
    // A texture read from a file is read from it again.
    if (backup.oldPixels == nullptr) texture->madeFromPixels = 0;
    if (GameTextureCalls::Upload(texture)) {
        FreeBuffer(modPixels);
        return;
    }
    texture->madeFromPixels = 1;
    texture->pixels = modPixels;
    texture->width = modWidth;
    texture->height = modHeight;
    FreeBuffer(backup.oldPixels);
    GameTextureCalls::ReleaseDeviceTexture(texture);
    GameTextureCalls::Upload(texture);
}

}  // namespace

bool Has(const GameTexture* texture) {
    for (const PixelBackup& backup : Backups()) {
        if (backup.texture == texture) return true;
    }
    return false;
}

void Add(ModHandle* owner, GameTexture* texture, uint8_t* oldPixels, int32_t oldWidth,
         int32_t oldHeight) {
    Backups().push_back(PixelBackup{owner, texture, oldPixels, oldWidth, oldHeight});
}

void Forget(const GameTexture* texture) {
    auto& backups = Backups();
    for (auto it = backups.begin(); it != backups.end(); ++it) {
        if (it->texture == texture) {
            backups.erase(it);
            return;
        }
    }
}

void DropMod(const ModHandle* owner) {
    auto& backups = Backups();
    for (size_t i = 0; i < backups.size();) {
        if (backups[i].owner != owner) {
            ++i;
            continue;
        }
        const PixelBackup backup = backups[i];
        backups.erase(backups.begin() + static_cast<std::ptrdiff_t>(i));
        if (GameTextureCalls::HasUpload() && GameTextureList::IsTextureRecord(backup.texture) &&
            TextureSnapshot::InListNow(backup.texture)) {
            Restore(backup);
        } else {
            FreeBuffer(backup.oldPixels);
        }
    }
}

void Clear() { Backups().clear(); }

}  // namespace PixelBackups
