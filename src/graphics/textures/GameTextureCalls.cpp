// Game routines are reached through the load delta; the device texture through its own
// function table, whose slots are checked to be there before one is called.
#include "GameTextureCalls.h"

#include <cstddef>

#include "GameTextureList.h"
#include "TextureSnapshot.h"
#include "core/crash/GuardedCall.h"
#include "core/game/HostModule.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/memory/CommittedMemory.h"
#include "core/memory/RangeCommitted.h"
#include "platform/D3d8Interface.h"

namespace GameTextureCalls {

namespace {

namespace Texture8 = D3d8Interface::Texture8;

// The row is found by name at compile time; the address itself is asked for on each call.
constexpr size_t kLoadOrFindRow = SignatureTable::RowOf("LoadOrFindTexture");

using LoadOrFindRoutine = GameTexture*(__attribute__((fastcall))*)(void* manager, uint32_t zero,
                                                                     const char* path,
                                                                     uint32_t a, uint32_t b);
using ConstructRoutine = void(__attribute__((thiscall))*)(GameTexture* texture);
using UploadRoutine = uint32_t(__attribute__((stdcall))*)(GameTexture* texture);
using ReleaseRoutine = void(__attribute__((fastcall))*)(void* manager, uint32_t zero,
                                                        GameTexture* texture);

using ComRelease = uint32_t(__attribute__((stdcall))*)(void* object);
// The device fills this in, so the field order must stay that of Direct3D's locked rectangle: the
// pitch, then the pointer.
struct LockedRect {
    int32_t pitch;
    uint8_t* bits;
};
using LockRectRoutine = int32_t(__attribute__((stdcall))*)(void* texture, uint32_t level,
                                                           LockedRect* locked, const void* rect,
                                                           uint32_t flags);
using UnlockRectRoutine = int32_t(__attribute__((stdcall))*)(void* texture, uint32_t level);

// With a delta of 0x10000, 0x400000 becomes 0x410000. A negative delta works too, because the
// unsigned addition wraps around.
void* GameAddress(uint32_t preferred) {
    return reinterpret_cast<void*>(preferred + static_cast<uintptr_t>(HostModule::Delta()));
}

// One byte is enough to tell that the page is there; it does not prove which routine lies at the
// address.
bool Mapped(const void* routine) { return routine != nullptr && Memory::IsCommitted(routine, 1); }

// This routine is located by signature, not by a fixed address. An unresolved row gives 0, hence a
// null pointer, which Mapped rejects.
void* LoadOrFindAddress() {
    return reinterpret_cast<void*>(Signatures::Resolved(kLoadOrFindRow));
}

// The slot of a COM object's function table, or null when the object or the table up to
// that slot is not there to read.
void* Method(void* object, uint32_t slot) {
    if (!Memory::IsCommitted(object, sizeof(void*))) return nullptr;
    void** table = *static_cast<void***>(object);
    // Slot 2 needs three words, 12 bytes with 4-byte pointers, so the slot itself is included.
    if (!Memory::IsCommitted(table, (slot + 1) * sizeof(void*))) return nullptr;
    return table[slot];
}

}  // namespace

bool HasLoadOrFind() { return Mapped(LoadOrFindAddress()); }
bool HasConstruct() { return Mapped(GameAddress(GameTextureAddresses::kTextureConstruct)); }
bool HasUpload() { return Mapped(GameAddress(GameTextureAddresses::kTextureUpload)); }
bool HasRelease() { return Mapped(GameAddress(GameTextureAddresses::kTextureRelease)); }

// The fastcall form puts the manager in ECX and the zero in EDX; the other three go on the stack.
// A null answer can also come from the game's routine itself.
GameTexture* LoadOrFind(const char* path, uint32_t a, uint32_t b) {
    void* manager = GameTextureList::Manager();
    if (!HasLoadOrFind() || manager == nullptr) return nullptr;
    return reinterpret_cast<LoadOrFindRoutine>(LoadOrFindAddress())(manager, 0, path, a, b);
}

// Makes no check of its own, so callers must have asked HasConstruct first.
void Construct(GameTexture* texture) {
    reinterpret_cast<ConstructRoutine>(GameAddress(GameTextureAddresses::kTextureConstruct))(
        texture);
}

// Callers ask HasUpload first. The arguments and the result travel in one struct because the
// guarded lambda captures nothing; result starts at 0, so a call that never finishes cannot look
// like a success.
bool Upload(GameTexture* texture) {
    struct Call {
        GameTexture* texture;
        uint32_t result;
    } call{texture, 0};
    const bool returned = CrashReport::GuardedCall<Call>(call, [](Call& upload) {
        upload.result = reinterpret_cast<UploadRoutine>(
            GameAddress(GameTextureAddresses::kTextureUpload))(upload.texture);
    });
    return returned && call.result != 0;
}

// True means the game's routine was called, not that the texture is gone: other references may
// remain.
bool ReleaseIfListed(GameTexture* texture) {
    void* manager = GameTextureList::Manager();
    if (!HasRelease() || manager == nullptr) return false;
    if (!TextureSnapshot::InListNow(texture) || !GameTextureList::IsTextureRecord(texture)) {
        return false;
    }
    reinterpret_cast<ReleaseRoutine>(GameAddress(GameTextureAddresses::kTextureRelease))(
        manager, 0, texture);
    return true;
}

// The pointer is cleared before the release, so the record never points at a texture already let
// go. It is cleared even when no Release method can be found.
void ReleaseDeviceTexture(GameTexture* texture) {
    void* device = texture->deviceTexture;
    texture->deviceTexture = nullptr;
    void* release = Method(device, Texture8::Release);
    if (release != nullptr) reinterpret_cast<ComRelease>(release)(device);
}

// The source must hold width * height * 4 bytes with no padding between rows, while the device's
// rows may be longer.
void CopyAlphaToDevice(GameTexture* texture, const uint8_t* rgba) {
    void* device = texture->deviceTexture;
    void* lock = Method(device, Texture8::LockRect);
    void* unlock = Method(device, Texture8::UnlockRect);
    // Both methods are needed before locking, otherwise a locked level could not be unlocked
    // again.
    if (lock == nullptr || unlock == nullptr) return;
    LockedRect locked{};
    // A negative result is a failure, so nothing is locked and there is nothing to undo. The null
    // rectangle asks for the whole level.
    if (reinterpret_cast<LockRectRoutine>(lock)(device, 0, &locked, nullptr, 0) < 0) return;
    const size_t width = static_cast<size_t>(texture->width);
    const size_t height = static_cast<size_t>(texture->height);
    // A zero or negative pitch becomes 0 and then fails the width test below for any texture with
    // a width.
    const size_t pitch = locked.pitch > 0 ? static_cast<size_t>(locked.pitch) : 0;
    // The last row counts only its pixels, since its padding may not be mapped. For 64 by 64 with
    // a pitch of 320, that is 320 * 63 + 256 = 20416 bytes.
    if (locked.bits != nullptr && pitch >= width * 4 &&
        RangeCommitted(locked.bits, pitch * (height - 1) + width * 4, Access::kWritableMask)) {
        for (size_t row = 0; row < height; ++row) {
            const uint8_t* from = rgba + row * width * 4;
            uint8_t* to = locked.bits + row * pitch;
            // Only the fourth byte of each pixel is written, so the device's colours stay: pixel 2
            // changes byte 11 of its row.
            for (size_t x = 0; x < width; ++x) to[x * 4 + 3] = from[x * 4 + 3];
        }
    }
    // Runs even when the size or memory check refused the copy, because the lock itself succeeded.
    reinterpret_cast<UnlockRectRoutine>(unlock)(device, 0);
}

}  // namespace GameTextureCalls
