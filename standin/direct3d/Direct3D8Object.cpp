// The stand-in's IDirect3D8: its reference count, and the devices it creates.
#include "Direct3DObjects.h"
#include "Direct3DTables.h"

namespace Standin::Direct3D {

namespace {

// Knows no other interface, its own included; out is set to null so that a caller who ignores the
// result holds no stale pointer.
__attribute__((stdcall)) Result D3dQueryInterface(void*, const void*, void** out) {
    Count(Interface::Direct3D8, Direct3D8::QueryInterface);
    if (out != nullptr) *out = nullptr;
    return D3d8::kNoInterface;
}

__attribute__((stdcall)) uint32_t D3dAddRef(void* object) {
    Count(Interface::Direct3D8, Direct3D8::AddRef);
    Direct3DObject* d3d = AsDirect3D(object);
    return d3d == nullptr ? 0 : ++d3d->references;
}

// The count stops at 0 instead of wrapping. The object stays in the world's list even then, so
// AsDirect3D still recognises it until the world is cleared.
__attribute__((stdcall)) uint32_t D3dRelease(void* object) {
    Count(Interface::Direct3D8, Direct3D8::Release);
    Direct3DObject* d3d = AsDirect3D(object);
    if (d3d == nullptr || d3d->references == 0) return 0;
    return --d3d->references;
}

__attribute__((stdcall)) uint32_t D3dGetAdapterCount(void*) {
    Count(Interface::Direct3D8, Direct3D8::GetAdapterCount);
    return 1;
}

__attribute__((stdcall)) Result D3dCreateDevice(void* object, uint32_t adapter, uint32_t, void*,
                                                uint32_t, void* parameters, void** out) {
    Count(Interface::Direct3D8, Direct3D8::CreateDevice);
    if (out == nullptr) return D3d8::kInvalidCall;
    *out = nullptr;
    World& world = TheWorld();
    if (AsDirect3D(object) == nullptr || adapter != 0 || parameters == nullptr) {
        return D3d8::kInvalidCall;
    }
    // Only a call whose arguments passed uses up an injected failure: after FailCreateDevice(2),
    // two well-formed calls fail and the third makes a device.
    if (world.failCreateDevice > 0) {
        --world.failCreateDevice;
        return D3d8::kInvalidCall;
    }
    auto device = std::make_unique<DeviceObject>();
    // Create laid the tables before it made the object recognised above, so the device's table can
    // be taken directly.
    device->table = Tables::Live(Interface::Device8);
    device->record.direct3d = object;
    device->record.references = 1;
    TakeBackBufferSize(device->record, parameters);
    AddRefOf(object);  // a device keeps its Direct3D object
    *out = device.get();
    // Moving the owner leaves the object where it is, so the pointer just handed out stays valid.
    world.devices.push_back(std::move(device));
    return D3d8::kOk;
}

}  // namespace

// Sets only the slots answered here; the rest keep what Tables::Unsupported put there.
void PutDirect3DMethods(std::vector<void*>& table) {
    Put<Interface::Direct3D8, Direct3D8::QueryInterface>(table, &D3dQueryInterface);
    Put<Interface::Direct3D8, Direct3D8::AddRef>(table, &D3dAddRef);
    Put<Interface::Direct3D8, Direct3D8::Release>(table, &D3dRelease);
    Put<Interface::Direct3D8, Direct3D8::GetAdapterCount>(table, &D3dGetAdapterCount);
    Put<Interface::Direct3D8, Direct3D8::CreateDevice>(table, &D3dCreateDevice);
}

}  // namespace Standin::Direct3D
