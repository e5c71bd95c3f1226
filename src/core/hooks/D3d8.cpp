// The Direct3D 8 detours and the bookkeeping of the device's life. The detours run on the
// thread the game calls Direct3D on; each calls the saved routine its table patch keeps, so a
// detour left in a table that could not be put back still reaches the real method.
#include "core/hooks/D3d8.h"

#include "core/crash/Guard.h"
#include "core/hooks/SlotPatch.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "platform/D3d8Interface.h"

namespace {

namespace Direct3D8 = D3d8Interface::Direct3D8;
namespace Device8 = D3d8Interface::Device8;
namespace Texture8 = D3d8Interface::Texture8;

using Result = int32_t;
using ReleaseRoutine = uint32_t(__attribute__((stdcall)) *)(void* object);
using CreateDeviceRoutine = Result(__attribute__((stdcall)) *)(void* object, uint32_t adapter,
                                                               uint32_t deviceType, void* window,
                                                               uint32_t behaviour, void* parameters,
                                                               void** device);
using ResetRoutine = Result(__attribute__((stdcall)) *)(void* device, void* parameters);
using SetTextureRoutine = Result(__attribute__((stdcall)) *)(void* device, uint32_t stage,
                                                             void* texture);
using DrawPrimitiveUPRoutine = Result(__attribute__((stdcall)) *)(void* device, uint32_t type,
                                                                  uint32_t count,
                                                                  const void* vertices,
                                                                  uint32_t stride);
using GetDeviceRoutine = Result(__attribute__((stdcall)) *)(void* resource, void** device);

uint32_t __attribute__((stdcall, force_align_arg_pointer)) D3dReleaseHook(void* object);
Result __attribute__((stdcall, force_align_arg_pointer))
CreateDeviceHook(void* object, uint32_t adapter, uint32_t deviceType, void* window,
                 uint32_t behaviour, void* parameters, void** device);
uint32_t __attribute__((stdcall, force_align_arg_pointer)) ReleaseHook(void* device);
Result __attribute__((stdcall, force_align_arg_pointer)) ResetHook(void* device, void* parameters);
Result __attribute__((stdcall, force_align_arg_pointer))
SetTextureHook(void* device, uint32_t stage, void* texture);
Result __attribute__((stdcall, force_align_arg_pointer))
DrawPrimitiveUPHook(void* device, uint32_t type, uint32_t count, const void* vertices,
                    uint32_t stride);

// Entries of the two table patches, in the order their slots are replaced.
enum Direct3DEntry : size_t { kD3dRelease, kCreateDevice };
enum DeviceEntry : size_t { kRelease, kReset, kSetTexture, kDrawPrimitiveUP };

SlotPatch::Table<2> direct3dTable({{
    {Direct3D8::Release, reinterpret_cast<void*>(&D3dReleaseHook)},
    {Direct3D8::CreateDevice, reinterpret_cast<void*>(&CreateDeviceHook)},
}});
SlotPatch::Table<4> deviceTable({{
    {Device8::Release, reinterpret_cast<void*>(&ReleaseHook)},
    {Device8::Reset, reinterpret_cast<void*>(&ResetHook)},
    {Device8::SetTexture, reinterpret_cast<void*>(&SetTextureHook)},
    {Device8::DrawPrimitiveUP, reinterpret_cast<void*>(&DrawPrimitiveUPHook)},
}});

struct DeviceState {
    void* direct3d = nullptr;  // the hooked IDirect3D8 object
    void* device = nullptr;
    uint32_t incarnation = 0;
    D3d8::EventSink sink = nullptr;
    bool lost = false;
    bool skipNextDraw = false;
    uint32_t warnedIncarnation = 0;  // the incarnation the older-texture warning was written in
};

DeviceState state;

template <typename Routine, size_t N>
Routine Saved(const SlotPatch::Table<N>& table, size_t entry) {
    return reinterpret_cast<Routine>(table.Original(entry));
}

// The function table of a COM object, or null when the object or the table's first count
// slots cannot be read.
void** TableOf(void* object, uint32_t count) {
    if (!Memory::IsCommitted(object, sizeof(void*))) return nullptr;
    void** table = *static_cast<void***>(object);
    return Memory::IsCommitted(table, count * sizeof(void*)) ? table : nullptr;
}

// The table of an object the starter hands over, when it can be one: every slot leads to
// committed memory. A pointer to anything else is never written through.
void** Direct3DTableOf(void* object) {
    void** table = TableOf(object, Direct3D8::kSlotCount);
    if (table == nullptr) return nullptr;
    for (uint32_t slot = 0; slot < Direct3D8::kSlotCount; ++slot) {
        if (!Memory::IsCommitted(table[slot], 1)) return nullptr;
    }
    return table;
}

void Raise(DeviceEvent event, void* device) {
    if (state.sink != nullptr) state.sink(event, device);
}

// ---- IDirect3D8 --------------------------------------------------------------------------------

uint32_t __attribute__((stdcall, force_align_arg_pointer)) D3dReleaseHook(void* object) {
    const auto release = Saved<ReleaseRoutine>(direct3dTable, kD3dRelease);
    if (release == nullptr) return 0;
    const uint32_t count = release(object);
    if (count == 0 && object == state.direct3d) {
        Guard::Run("removing the Direct3D 8 hooks as the object went", [] { D3d8::Unhook(); });
    }
    return count;
}

void DeviceCreated(void* device) {
    void** table = TableOf(device, Device8::kSlotCount);
    // A device that shares the hooked table keeps the replacement already there.
    if (table != nullptr && table != deviceTable.Patched()) D3d8::UnhookDevice();
    if (table == nullptr || !deviceTable.Place(table)) {
        Log::Write(LogLevel::Warn, "d3d8: the device was not hooked, its events are lost");
        return;
    }
    state.device = device;
    state.lost = false;
    // A draw the older device was to skip is not the new one's.
    state.skipNextDraw = false;
    ++state.incarnation;
    Log::Write(LogLevel::Info, "d3d8: device %p created, incarnation %u", device,
               state.incarnation);
    Raise(OXEL_DEVICE_CREATED, device);
}

Result __attribute__((stdcall, force_align_arg_pointer))
CreateDeviceHook(void* object, uint32_t adapter, uint32_t deviceType, void* window,
                 uint32_t behaviour, void* parameters, void** device) {
    const auto create = Saved<CreateDeviceRoutine>(direct3dTable, kCreateDevice);
    if (create == nullptr) return D3d8Interface::kInvalidCall;
    const Result result =
        create(object, adapter, deviceType, window, behaviour, parameters, device);
    if (D3d8Interface::Failed(result) || !Memory::IsCommitted(device, sizeof(void*)) ||
        *device == nullptr) {
        return result;
    }
    void* created = *device;
    Guard::Run("following the new Direct3D 8 device", [&] { DeviceCreated(created); });
    return result;
}

// ---- IDirect3DDevice8 --------------------------------------------------------------------------

uint32_t __attribute__((stdcall, force_align_arg_pointer)) ReleaseHook(void* device) {
    const auto release = Saved<ReleaseRoutine>(deviceTable, kRelease);
    if (release == nullptr) return 0;
    if (device == nullptr || device != state.device) return release(device);
    const uint32_t count = release(device);
    if (count != 0) return count;
    Guard::Run("the Direct3D 8 device's release", [&] {
        Log::Write(LogLevel::Info, "d3d8: device released");
        D3d8::UnhookDevice();
        Raise(OXEL_DEVICE_RELEASED, device);
    });
    return 0;
}

Result __attribute__((stdcall, force_align_arg_pointer)) ResetHook(void* device, void* parameters) {
    const auto reset = Saved<ResetRoutine>(deviceTable, kReset);
    if (reset == nullptr) return D3d8Interface::kInvalidCall;
    if (device == nullptr || device != state.device) return reset(device, parameters);
    if (!state.lost) {
        state.lost = true;
        Guard::Run("the Direct3D 8 device's loss", [&] {
            Log::Write(LogLevel::Info, "d3d8: device lost");
            Raise(OXEL_DEVICE_LOST, device);
        });
    }
    const Result result = reset(device, parameters);
    // A failed reset leaves the device lost: a retry reports no second loss.
    if (D3d8Interface::Failed(result)) return result;
    state.lost = false;
    Guard::Run("the Direct3D 8 device's reset", [&] {
        Log::Write(LogLevel::Info, "d3d8: device reset");
        Raise(OXEL_DEVICE_RESET, device);
    });
    return result;
}

// Whether texture was made on a device other than the current one. Asking takes a reference
// on its device, given back at once.
bool FromOlderDevice(void* texture) {
    void** table = TableOf(texture, Texture8::GetDevice + 1);
    if (table == nullptr) return false;
    void* owner = nullptr;
    const auto getDevice = reinterpret_cast<GetDeviceRoutine>(table[Texture8::GetDevice]);
    if (D3d8Interface::Failed(getDevice(texture, &owner)) || owner == nullptr) return false;
    void** ownerTable = TableOf(owner, Device8::Release + 1);
    if (ownerTable != nullptr) {
        reinterpret_cast<ReleaseRoutine>(ownerTable[Device8::Release])(owner);
    }
    return owner != state.device;
}

Result __attribute__((stdcall, force_align_arg_pointer))
SetTextureHook(void* device, uint32_t stage, void* texture) {
    const auto setTexture = Saved<SetTextureRoutine>(deviceTable, kSetTexture);
    if (setTexture == nullptr) return D3d8Interface::kInvalidCall;
    if (stage == 0) {
        state.skipNextDraw = false;
        // The first device's textures are never older than it.
        if (texture != nullptr && state.incarnation > 1 && device == state.device &&
            Guard::Run("testing a texture's device", false,
                       [&] { return FromOlderDevice(texture); })) {
            if (state.warnedIncarnation != state.incarnation) {
                state.warnedIncarnation = state.incarnation;
                Log::Write(LogLevel::Warn,
                           "d3d8: a texture from an older device was dropped rather than drawn"
                           " - the mod that made it has to load it again on "
                           "OXEL_DEVICE_CREATED");
            }
            state.skipNextDraw = true;
            texture = nullptr;
        }
    }
    return setTexture(device, stage, texture);
}

Result __attribute__((stdcall, force_align_arg_pointer))
DrawPrimitiveUPHook(void* device, uint32_t type, uint32_t count, const void* vertices,
                    uint32_t stride) {
    const auto draw = Saved<DrawPrimitiveUPRoutine>(deviceTable, kDrawPrimitiveUP);
    if (draw == nullptr) return D3d8Interface::kInvalidCall;
    if (state.skipNextDraw && device != nullptr && device == state.device) {
        state.skipNextDraw = false;
        return D3d8Interface::kOk;
    }
    return draw(device, type, count, vertices, stride);
}

}  // namespace

namespace D3d8 {

void* Hook(void* direct3d8) {
    if (direct3d8 == nullptr || direct3d8 == state.direct3d) return direct3d8;
    void** table = Direct3DTableOf(direct3d8);
    // Another table hooked before gets its routines back first, and the object it belongs to
    // is hooked no longer; one that cannot be put back keeps this one from being hooked,
    // since the saved routines are that table's.
    if (table != nullptr && table != direct3dTable.Patched() && direct3dTable.Restore()) {
        state.direct3d = nullptr;
    }
    if (table == nullptr || !direct3dTable.Place(table)) {
        Log::Write(LogLevel::Warn, "d3d8: Direct3D8 was not hooked, device events are lost");
        return direct3d8;
    }
    state.direct3d = direct3d8;
    Log::Write(LogLevel::Info, "d3d8: Direct3D8 %p hooked", direct3d8);
    return direct3d8;
}

void UnhookDevice() {
    deviceTable.Restore();
    state.device = nullptr;
    state.lost = false;
    state.skipNextDraw = false;
}

void Unhook() {
    UnhookDevice();
    direct3dTable.Restore();
    state.direct3d = nullptr;
}

void* Device() { return state.device; }

uint32_t Incarnation() { return state.incarnation; }

bool IsLost() { return state.lost; }

void SetEventSink(EventSink sink) { state.sink = sink; }

}  // namespace D3d8
