// Pixels are copied as they are: the game's buffers hold R, G, B, A like the mods' do, and
// the game's upload makes the card's order from them.
#include "TexturePixels.h"

#include <algorithm>
#include <cstring>

#include "GameTextureCalls.h"
#include "GameTextureList.h"
#include "PixelBackups.h"
#include "core/game/GameFunctions.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/memory/RangeCommitted.h"

namespace TexturePixels {

namespace {

// The narrowing to 32 bits loses nothing: the record size is small, and BufferBytes lets no pixel
// buffer exceed 4096 x 4096 x 4 = 67,108,864 bytes.
void* GameAlloc(size_t bytes) {
    return GameFunctions::Alloc(static_cast<uint32_t>(bytes), kTexManagerSource,
                                kTexManagerLine);
}

// A copy of the mod's pixels in a buffer of the game's allocator; null when the mod's
// memory cannot be read whole or there is no memory.
uint8_t* CopyOfModPixels(const uint8_t* rgba, size_t bytes) {
    // The range is checked before the allocation, so a refused buffer leaves nothing to free.
    if (rgba == nullptr || !RangeCommitted(rgba, bytes, Access::kReadMask)) return nullptr;
    auto* pixels = static_cast<uint8_t*>(GameAlloc(bytes));
    if (pixels != nullptr) std::memcpy(pixels, rgba, bytes);
    return pixels;
}

}  // namespace

size_t BufferBytes(int32_t width, int32_t height) {
    // Both sides are bounded before they are multiplied, so the product cannot overflow and also
    // fits the int32_t that GetPixels answers. A 256 x 128 texture gives 131,072; a side of 0 or
    // below gives 0, which callers take as a refusal.
    if (width < 1 || width > kMaxTextureSide || height < 1 || height > kMaxTextureSide) return 0;
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

GameTexture* Create(int32_t width, int32_t height, const uint8_t* rgba, bool flag,
                    bool keepAlpha) {
    const size_t bytes = BufferBytes(width, height);
    if (bytes == 0 || !GameTextureCalls::HasConstruct() || !GameTextureCalls::HasUpload()) {
        return nullptr;
    }
    void* manager = GameTextureList::Manager();
    if (manager == nullptr) return nullptr;
    auto* texture = static_cast<GameTexture*>(GameAlloc(kGameTextureSize));
    if (texture == nullptr) return nullptr;
    // The copy is made before the constructor runs, so a failure here has only raw memory to give
    // back.
    uint8_t* pixels = CopyOfModPixels(rgba, bytes);
    if (pixels == nullptr) {
        GameFunctions::Free(texture);
        return nullptr;
    }
    // The fields are set after the constructor, so nothing it writes to them can replace these
    // values.
    GameTextureCalls::Construct(texture);
    texture->tag = kGameTextureTag;
    texture->creationFlag = flag ? 1 : 0;
    texture->madeFromPixels = 1;
    texture->pixels = pixels;
    texture->keepAlpha = keepAlpha ? 1 : 0;
    texture->width = width;
    texture->height = height;
    // The upload needs the pixels and the size already in the record. The record is linked only
    // after it succeeds, so a failed one can be freed without taking it out of the game's list.
    if (!GameTextureCalls::Upload(texture)) {
        GameFunctions::Free(pixels);
        GameFunctions::Free(texture);
        Log::Write(LogLevel::Error, "A %dx%d texture would not be made", width, height);
        return nullptr;
    }
    // The game's upload makes every texel opaque.
    if (keepAlpha && texture->deviceTexture != nullptr) {
        GameTextureCalls::CopyAlphaToDevice(texture, pixels);
    }
    // The manager starts with the list's head pointer. It is taken by reference, so the assignment
    // below changes the game's own list: A, B becomes texture, A, B.
    GameTexture*& head = *static_cast<GameTexture**>(manager);
    // TextureSnapshot checks a record through its previous link. Without this back link the old
    // head would no longer count as linked, and each lookup of it would walk the list again.
    if (Memory::IsCommitted(head, kGameTextureSize)) head->previous = texture;
    texture->next = head;
    head = texture;
    return texture;
}

bool SetPixels(ModHandle* owner, GameTexture* texture, int32_t width, int32_t height,
               const uint8_t* rgba) {
    const size_t bytes = BufferBytes(width, height);
    if (bytes == 0 || !GameTextureCalls::HasUpload()) return false;
    uint8_t* fresh = CopyOfModPixels(rgba, bytes);
    if (fresh == nullptr) return false;
    uint8_t* const old = texture->pixels;
    const int32_t oldWidth = texture->width;
    const int32_t oldHeight = texture->height;
    // Read before the field is overwritten below: it decides whether the old buffer goes to the
    // backup, and the failure path needs it to restore the record.
    const uint8_t wasMadeFromPixels = texture->madeFromPixels;
    const bool firstChange = !PixelBackups::Has(texture);
    if (firstChange) {
        try {
            // The backup is added while the texture is still untouched, so if this throws, the
            // fresh copy is all there is to undo.
            PixelBackups::Add(owner, texture, wasMadeFromPixels != 0 ? old : nullptr, oldWidth,
                              oldHeight);
        } catch (...) {
            GameFunctions::Free(fresh);
            throw;
        }
    }
    texture->madeFromPixels = 1;
    GameTextureCalls::ReleaseDeviceTexture(texture);
    texture->width = width;
    texture->height = height;
    texture->pixels = fresh;
    if (GameTextureCalls::Upload(texture)) {
        // Exactly one place keeps the old buffer. On the first change of a texture made from
        // pixels the backup holds it, so it must not be freed; on a second change it is the copy
        // from the change before, which nothing else needs.
        const bool keptInBackup = firstChange && wasMadeFromPixels != 0;
        if (!keptInBackup && old != nullptr) GameFunctions::Free(old);
        return true;
    }
    // Nothing changed after all: the texture gets its own pixels back on the card too.
    texture->pixels = old;
    texture->width = oldWidth;
    texture->height = oldHeight;
    texture->madeFromPixels = wasMadeFromPixels;
    GameFunctions::Free(fresh);
    // Only a backup added by this call is dropped. Forget leaves the buffer alone, which matters
    // because the texture is using it again.
    if (firstChange) PixelBackups::Forget(texture);
    GameTextureCalls::ReleaseDeviceTexture(texture);
    GameTextureCalls::Upload(texture);
    return false;
}

int32_t GetPixels(const GameTexture* texture, void* buffer, int32_t length) {
    const size_t total = BufferBytes(texture->width, texture->height);
    if (texture->pixels == nullptr || total == 0) return 0;
    if (buffer == nullptr) return static_cast<int32_t>(total);
    if (length <= 0) return 0;
    // A 64 x 64 texture holds 16,384 bytes: a length of 1,000 copies the first 1,000, and a length
    // of 20,000 copies 16,384.
    const size_t count = std::min(static_cast<size_t>(length), total);
    if (!RangeCommitted(texture->pixels, count, Access::kReadMask) ||
        !RangeCommitted(buffer, count, Access::kWritableMask)) {
        return 0;
    }
    std::memcpy(buffer, texture->pixels, count);
    return static_cast<int32_t>(count);
}

}  // namespace TexturePixels
