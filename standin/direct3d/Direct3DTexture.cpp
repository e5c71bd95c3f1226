// The stand-in's IDirect3DTexture8: its references, its level and its one lock at a time.
#include "Direct3DObjects.h"

namespace Standin::Direct3D {

namespace {

// No other interface is ever answered, not even for the texture itself. The caller's pointer is
// set to null first, so a caller that ignores the result does not go on with a stale one, and no
// reference is taken.
__attribute__((stdcall)) Result TextureQueryInterface(void*, const void*, void** out) {
    Count(Interface::Texture8, Texture8::QueryInterface);
    if (out != nullptr) *out = nullptr;
    return D3d8::kNoInterface;
}

// Answers the count after the increment, or 0 when AsTexture does not recognise the pointer.
__attribute__((stdcall)) uint32_t TextureAddRef(void* object) {
    Count(Interface::Texture8, Texture8::AddRef);
    TextureObject* texture = AsTexture(object);
    return texture == nullptr ? 0 : ++texture->record.references;
}

__attribute__((stdcall)) uint32_t TextureRelease(void* object) {
    Count(Interface::Texture8, Texture8::Release);
    TextureObject* texture = AsTexture(object);
    // A count already at 0 stays there: it is unsigned, and one more decrement would wrap it to
    // 0xFFFFFFFF.
    if (texture == nullptr || texture->record.references == 0) return 0;
    // The last reference to the texture also gives back one on its device. The record is read
    // again on the next line, so it has to outlive this call.
    if (--texture->record.references == 0) ReleaseOf(texture->record.device);
    return texture->record.references;
}

__attribute__((stdcall)) Result TextureGetDevice(void* object, void** out) {
    Count(Interface::Texture8, Texture8::GetDevice);
    TextureObject* texture = AsTexture(object);
    if (texture == nullptr || out == nullptr) return D3d8::kInvalidCall;
    // The device pointer handed out carries its own reference, which the caller has to release.
    AddRefOf(texture->record.device);
    *out = texture->record.device;
    return D3d8::kOk;
}

__attribute__((stdcall)) uint32_t TextureGetType(void* object) {
    Count(Interface::Texture8, Texture8::GetType);
    return AsTexture(object) == nullptr ? 0 : kTextureResourceType;
}

__attribute__((stdcall)) uint32_t TextureGetLevelCount(void* object) {
    Count(Interface::Texture8, Texture8::GetLevelCount);
    return AsTexture(object) == nullptr ? 0 : 1;
}

// Level 0 whole (no rectangle); one lock at a time, as a real texture allows.
__attribute__((stdcall)) Result TextureLockRect(void* object, uint32_t level, LockedRect* out,
                                                const void* rect, uint32_t) {
    Count(Interface::Texture8, Texture8::LockRect);
    TextureObject* texture = AsTexture(object);
    if (texture == nullptr || out == nullptr || level != 0 || rect != nullptr ||
        texture->record.locked) {
        return D3d8::kInvalidCall;
    }
    // Set only once every check has passed, so a refused lock changes neither the flag nor the
    // caller's structure.
    texture->record.locked = true;
    // The caller writes straight into the record's texels. The pointer holds only while that
    // vector is not resized.
    out->pitch = static_cast<int32_t>(texture->record.pitch);
    out->bits = texture->record.texels.data();
    return D3d8::kOk;
}

// Only a locked level 0 can be unlocked; a second unlock in a row answers kInvalidCall.
__attribute__((stdcall)) Result TextureUnlockRect(void* object, uint32_t level) {
    Count(Interface::Texture8, Texture8::UnlockRect);
    TextureObject* texture = AsTexture(object);
    if (texture == nullptr || level != 0 || !texture->record.locked) return D3d8::kInvalidCall;
    texture->record.locked = false;
    return D3d8::kOk;
}

}  // namespace

// Fills only the slots named here; the others keep what the table already holds.
void PutTextureMethods(std::vector<void*>& table) {
    Put<Interface::Texture8, Texture8::QueryInterface>(table, &TextureQueryInterface);
    Put<Interface::Texture8, Texture8::AddRef>(table, &TextureAddRef);
    Put<Interface::Texture8, Texture8::Release>(table, &TextureRelease);
    Put<Interface::Texture8, Texture8::GetDevice>(table, &TextureGetDevice);
    Put<Interface::Texture8, Texture8::GetType>(table, &TextureGetType);
    Put<Interface::Texture8, Texture8::GetLevelCount>(table, &TextureGetLevelCount);
    Put<Interface::Texture8, Texture8::LockRect>(table, &TextureLockRect);
    Put<Interface::Texture8, Texture8::UnlockRect>(table, &TextureUnlockRect);
}

}  // namespace Standin::Direct3D
