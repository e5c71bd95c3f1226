// What the stand-in Direct3D's objects share: the objects' records, the one world that owns
// them, the helpers every interface's methods use, and the functions that put each part's
// methods into the interface tables. Only the stand-in's Direct3D files include this.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Direct3D.h"

namespace Standin::Direct3D {

namespace D3d8 = D3d8Interface;
namespace Direct3D8 = D3d8Interface::Direct3D8;
namespace Device8 = D3d8Interface::Device8;
namespace Texture8 = D3d8Interface::Texture8;

using Result = int32_t;
constexpr uint32_t kTextureResourceType = 3;  // D3DRTYPE_TEXTURE
// Bytes a texture's rows carry beyond their texels.
constexpr uint32_t kTexelRowPadding = 16;

struct Direct3DObject {
    void** table;
    uint32_t references = 1;
};

struct DeviceObject {
    void** table;
    DeviceRecord record;
};

struct TextureObject {
    void** table;
    TextureRecord record;
};

struct World {
    std::vector<std::unique_ptr<Direct3DObject>> direct3ds;
    std::vector<std::unique_ptr<DeviceObject>> devices;
    std::vector<std::unique_ptr<TextureObject>> textures;
    std::vector<std::unique_ptr<StreamBuffer>> buffers;
    uint32_t failCreateDevice = 0;
    // Calls a slot, by interface: counted on every call the game makes, so a plain array.
    std::array<std::array<uint32_t, Device8::kSlotCount>, 3> calls{};
};
static_assert(D3d8Interface::Direct3D8::kSlotCount <= Device8::kSlotCount &&
              D3d8Interface::Texture8::kSlotCount <= Device8::kSlotCount);

// D3DLOCKED_RECT.
struct LockedRect {
    int32_t pitch;
    void* bits;
};

World& TheWorld();
void Count(Interface which, uint32_t slot);
// The stand-in's own object behind a pointer, or null.
Direct3DObject* AsDirect3D(void* object);
DeviceObject* AsDevice(void* object);
TextureObject* AsTexture(void* object);
// A reference the stand-in takes or gives back itself; through the table, as a real
// runtime's objects call one another.
void AddRefOf(void* object);
void ReleaseOf(void* object);
// The back buffer's size (the first two words of D3DPRESENT_PARAMETERS) and whether it comes
// with a depth buffer (the ninth).
void TakeBackBufferSize(DeviceRecord& record, const void* parameters);
uint32_t DefaultStageState(uint32_t stage, uint32_t type);
// A draw recorded on the device (Direct3DDevice.cpp), with the state it was made in.
Result Record(void* object, uint32_t type, uint32_t count, uint32_t vertexCount,
              const void* vertices, uint32_t stride, const void* indices, size_t indexBytes);

constexpr uint8_t ArgumentsOf(Interface which, uint32_t slot) {
    switch (which) {
        case Interface::Direct3D8:
            return Direct3D8::kArguments[slot];
        case Interface::Device8:
            return Device8::kArguments[slot];
        default:
            return Texture8::kArguments[slot];
    }
}

// A stand-in method put in its slot, checked to take as many words as the interface's method:
// a stdcall routine that took more or fewer would leave the caller's stack off.
template <Interface kWhich, uint32_t kSlot, typename Result, typename... Arguments>
void Put(std::vector<void*>& table,
         Result(__attribute__((stdcall)) * routine)(void*, Arguments...)) {
    static_assert(sizeof...(Arguments) == ArgumentsOf(kWhich, kSlot));
    table[kSlot] = reinterpret_cast<void*>(routine);
}

// Each part's methods put into its interface's table.
void PutDirect3DMethods(std::vector<void*>& table);
void PutDeviceMethods(std::vector<void*>& table);
void PutFixedFunctionMethods(std::vector<void*>& table);
void PutTextureMethods(std::vector<void*>& table);

}  // namespace Standin::Direct3D
