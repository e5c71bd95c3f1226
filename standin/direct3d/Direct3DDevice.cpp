// The stand-in's IDirect3DDevice8: its references, cooperation level, loss and reset, scenes,
// render and texture stage states, textures, and the draws it records.
#include "Direct3DObjects.h"
#include "Direct3DTables.h"
#include "Direct3DShaders.h"

namespace Standin::Direct3D {

namespace {

// Like the other routines here, it counts the call before checking anything, so Calls includes
// refused calls too.
__attribute__((stdcall)) Result DeviceQueryInterface(void*, const void*, void** out) {
    Count(Interface::Device8, Device8::QueryInterface);
    if (out != nullptr) *out = nullptr;
    return D3d8::kNoInterface;
}

__attribute__((stdcall)) uint32_t DeviceAddRef(void* object) {
    Count(Interface::Device8, Device8::AddRef);
    DeviceObject* device = AsDevice(object);
    return device == nullptr ? 0 : ++device->record.references;
}

// At the last reference the device gives back what it holds itself: the texture of each stage,
// then its Direct3D object. The record stays in the world's list, so a test can still read it and
// a further Release is counted in overReleases instead of wrapping the count.
__attribute__((stdcall)) uint32_t DeviceRelease(void* object) {
    Count(Interface::Device8, Device8::Release);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return 0;
    DeviceRecord& record = device->record;
    if (record.references == 0) {
        ++record.overReleases;
        return 0;
    }
    if (--record.references == 0) {
        for (void*& texture : record.textures) {
            if (texture != nullptr) ReleaseOf(texture);
            texture = nullptr;
        }
        ReleaseOf(record.direct3d);
    }
    return record.references;
}

// Lose makes this answer lost, Regain turns that into not reset, and only a successful DeviceReset
// brings it back to OK.
__attribute__((stdcall)) Result DeviceTestCooperativeLevel(void* object) {
    Count(Interface::Device8, Device8::TestCooperativeLevel);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    switch (device->record.cooperation) {
        case Cooperation::Lost:
            return D3d8::kDeviceLost;
        case Cooperation::NotReset:
            return D3d8::kDeviceNotReset;
        default:
            return D3d8::kOk;
    }
}

__attribute__((stdcall)) Result DeviceGetDirect3D(void* object, void** out) {
    Count(Interface::Device8, Device8::GetDirect3D);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || out == nullptr) return D3d8::kInvalidCall;
    // The caller receives a reference of its own and must release it; the device's reference from
    // its creation is separate.
    AddRefOf(device->record.direct3d);
    *out = device->record.direct3d;
    return D3d8::kOk;
}

// A refused Reset leaves bindings, states and cooperation as they were. The lost check comes
// first, so a lost device does not use up an injected failure: with failResets at 1, a Reset while
// lost leaves it at 1, the first Reset after Regain fails and takes it to 0, and the next one
// succeeds.
__attribute__((stdcall)) Result DeviceReset(void* object, void* parameters) {
    Count(Interface::Device8, Device8::Reset);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || parameters == nullptr) return D3d8::kInvalidCall;
    DeviceRecord& record = device->record;
    if (record.cooperation == Cooperation::Lost) return D3d8::kDeviceLost;
    if (record.failResets > 0) {
        --record.failResets;
        return D3d8::kInvalidCall;
    }
    // A reset device starts from its default state.
    for (void*& texture : record.textures) {
        if (texture != nullptr) ReleaseOf(texture);
        texture = nullptr;
    }
    // Emptying the tables is enough to restore the defaults: the Get methods fall back on
    // DefaultRenderState and DefaultStageState for whatever is not found.
    record.renderStates.clear();
    record.stageStates.clear();
    record.fixed.reset();
    record.stream = nullptr;
    record.indices = nullptr;
    record.vertexShader = 0;
    Shaders::Drop(record);
    // This also renews autoDepthStencil, so the default of ZENABLE after the Reset follows the new
    // parameters, not those of the creation.
    TakeBackBufferSize(record, parameters);
    // Only the unfinished frame goes; the last presented frame and the draw history stay readable
    // across a Reset.
    record.drawing = FrameRecord{};
    record.cooperation = Cooperation::Operational;
    ++record.resets;
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DevicePresent(void* object, const void*, const void*, void*,
                                              const void*) {
    Count(Interface::Device8, Device8::Present);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    DeviceRecord& record = device->record;
    // Taken out before the cooperation check, so that a failed Present discards the frame too. The
    // member is then assigned afresh, since a moved-from record would keep its old plain values.
    FrameRecord frame = std::move(record.drawing);
    record.drawing = FrameRecord{};
    // A device waiting for its Reset gets the same answer here as a lost one; TestCooperativeLevel
    // is what tells the two apart.
    if (record.cooperation != Cooperation::Operational) return D3d8::kDeviceLost;
    // Counted before it is copied, so the first frame shown is number 1, and failed presents leave
    // no gap in the numbers.
    ++record.presents;
    frame.number = record.presents;
    frame.width = record.backBufferWidth;
    frame.height = record.backBufferHeight;
    // The frame shown before gives its list's room to the next one, which draws as much.
    std::vector<Draw> room;
    // Must come before the new frame is assigned to presented, which would destroy the old list
    // and its storage.
    if (record.presented) room = std::move(record.presented->draws);
    // Destroys the old draws, and with them their hold on shared shaders, constants and state, but
    // keeps the vector's capacity.
    room.clear();
    record.presented = std::move(frame);
    record.drawing.draws = std::move(room);
    return D3d8::kOk;
}

// Levels, usage, format and pool are ignored: whatever is asked for, the texture has one level of
// four-byte texels. Out is cleared before the checks, so a refused call leaves null in it.
__attribute__((stdcall)) Result DeviceCreateTexture(void* object, uint32_t width, uint32_t height,
                                                    uint32_t, uint32_t, uint32_t, uint32_t,
                                                    void** out) {
    Count(Interface::Device8, Device8::CreateTexture);
    if (out != nullptr) *out = nullptr;
    if (AsDevice(object) == nullptr || out == nullptr || width == 0 || height == 0) {
        return D3d8::kInvalidCall;
    }
    auto texture = std::make_unique<TextureObject>();
    texture->table = Tables::Live(Interface::Texture8);
    texture->record.device = object;
    texture->record.references = 1;
    texture->record.width = width;
    texture->record.height = height;
    // A row of 64 texels takes 256 bytes plus the padding, so code that walks the texels must step
    // by pitch and not by width * 4.
    texture->record.pitch = width * 4 + kTexelRowPadding;
    texture->record.texels.assign(static_cast<size_t>(texture->record.pitch) * height, 0);
    AddRefOf(object);  // a resource keeps its device
    *out = texture.get();
    // The world owns the texture from here on; the reference count alone does not decide how long
    // its memory lasts.
    TheWorld().textures.push_back(std::move(texture));
    return D3d8::kOk;
}

// Scenes are counted but not paired: EndScene does not ask for an open one, and Record takes draws
// outside a scene as well.
__attribute__((stdcall)) Result DeviceBeginScene(void* object) {
    Count(Interface::Device8, Device8::BeginScene);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    ++device->record.scenes;
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceEndScene(void* object) {
    Count(Interface::Device8, Device8::EndScene);
    return AsDevice(object) == nullptr ? D3d8::kInvalidCall : D3d8::kOk;
}

// Each call on a known device is counted, but only one that clears the render target is kept in
// the frame; a clear of depth or stencil alone leaves nothing but the count.
__attribute__((stdcall)) Result DeviceClear(void* object, uint32_t count, const void* rects,
                                            uint32_t flags, uint32_t colour, float, uint32_t) {
    Count(Interface::Device8, Device8::Clear);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    DeviceRecord& record = device->record;
    ++record.clears;
    constexpr uint32_t kClearTarget = 1;  // D3DCLEAR_TARGET
    if ((flags & kClearTarget) != 0) {
        TargetClear clear;
        // The number of draws so far is the index of the next one: a clear after three draws gets
        // 3, so it falls between draws 2 and 3, and one that opens the frame gets 0.
        clear.beforeDraw = record.drawing.draws.size();
        clear.colour = colour;
        // A D3DRECT is four 32-bit integers, the same layout as the array it is read as.
        const auto* rectangles = static_cast<const std::array<int32_t, 4>*>(rects);
        // With null rects the list stays empty, which means the whole target; count is not looked
        // at then.
        if (rectangles != nullptr) clear.rects.assign(rectangles, rectangles + count);
        record.drawing.clears.push_back(std::move(clear));
    }
    return D3d8::kOk;
}

// Any state number is accepted and kept. A change reaches later draws only, as each recorded draw
// has its own view of the table.
__attribute__((stdcall)) Result DeviceSetRenderState(void* object, uint32_t state, uint32_t value) {
    Count(Interface::Device8, Device8::SetRenderState);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    device->record.renderStates.Set(state, value);
    return D3d8::kOk;
}

// Reads back the value last set, else the default: CULLMODE (22) reads 3 until it is set, and
// ZENABLE (7) reads 1 or 0 depending on the present parameters.
__attribute__((stdcall)) Result DeviceGetRenderState(void* object, uint32_t state,
                                                     uint32_t* value) {
    Count(Interface::Device8, Device8::GetRenderState);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || value == nullptr) return D3d8::kInvalidCall;
    const auto found = device->record.renderStates.find(state);
    *value = found == device->record.renderStates.end()
                 ? DefaultRenderState(device->record, state)
                 : found->second;
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceGetTexture(void* object, uint32_t stage, void** out) {
    Count(Interface::Device8, Device8::GetTexture);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || out == nullptr || stage >= device->record.textures.size()) {
        return D3d8::kInvalidCall;
    }
    *out = device->record.textures[stage];
    // The caller gets its own reference to the bound texture; an empty stage answers OK with null.
    if (*out != nullptr) AddRefOf(*out);
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceSetTexture(void* object, uint32_t stage, void* texture) {
    Count(Interface::Device8, Device8::SetTexture);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || stage >= device->record.textures.size()) return D3d8::kInvalidCall;
    // Null is allowed and empties the stage. Any other pointer must be a known texture, because
    // AddRefOf calls through the object's first word.
    if (texture != nullptr && AsTexture(texture) == nullptr) return D3d8::kInvalidCall;
    void*& bound = device->record.textures[stage];
    // The new texture is referenced before the old one is released because they may be the same.
    // If the stage holds the only reference, the count goes 1, 2, 1; the other way round it would
    // touch 0 while the texture is still being bound.
    if (texture != nullptr) AddRefOf(texture);
    if (bound != nullptr) ReleaseOf(bound);
    bound = texture;
    return D3d8::kOk;
}

// An unset state depends on its stage: COLOROP (1) reads 4 on stage 0 and 1 on the others. The
// stage is not range-checked here, unlike in the texture methods.
__attribute__((stdcall)) Result DeviceGetTextureStageState(void* object, uint32_t stage,
                                                           uint32_t type, uint32_t* value) {
    Count(Interface::Device8, Device8::GetTextureStageState);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || value == nullptr) return D3d8::kInvalidCall;
    const auto found = device->record.stageStates.find({stage, type});
    *value = found == device->record.stageStates.end() ? DefaultStageState(stage, type)
                                                       : found->second;
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceSetTextureStageState(void* object, uint32_t stage,
                                                           uint32_t type, uint32_t value) {
    Count(Interface::Device8, Device8::SetTextureStageState);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    device->record.stageStates.Set({stage, type}, value);
    return D3d8::kOk;
}

// What both user-pointer draws keep.

__attribute__((stdcall)) Result DeviceDrawPrimitiveUP(void* object, uint32_t type, uint32_t count,
                                                      const void* vertices, uint32_t stride) {
    Count(Interface::Device8, Device8::DrawPrimitiveUP);
    // The vertex count follows from the primitives: two triangles are 6 vertices as a list and 4
    // as a strip. An unknown type or a count of 0 gives 0 vertices, which Record refuses.
    return Record(object, type, count, VertexCount(type, count), vertices, stride, nullptr, 0);
}

__attribute__((stdcall)) Result DeviceDrawIndexedPrimitiveUP(
    void* object, uint32_t type, uint32_t, uint32_t vertexCount, uint32_t count,
    const void* indices, uint32_t indexFormat, const void* vertices, uint32_t stride) {
    Count(Interface::Device8, Device8::DrawIndexedPrimitiveUP);
    constexpr uint32_t kIndex32 = 102;  // D3DFMT_INDEX32; else D3DFMT_INDEX16
    // VertexCount gives the number of indices here, as each index names one vertex: two listed
    // triangles take 6 indices, 12 bytes at 16 bits or 24 at 32. The number of vertices to copy
    // comes from the caller instead.
    const size_t indexBytes =
        static_cast<size_t>(VertexCount(type, count)) * (indexFormat == kIndex32 ? 4 : 2);
    // Checked here because Record takes null indices to mean a draw without any, and would accept
    // the call as such.
    if (indices == nullptr || indexBytes == 0) return D3d8::kInvalidCall;
    return Record(object, type, count, vertexCount, vertices, stride, indices, indexBytes);
}

}  // namespace

// Shared by the draw methods and kept outside the unnamed namespace so that other source files can
// call it. Each refusal comes before the draw is added to a list, so a refused draw leaves no
// trace. The cooperation level is not consulted: draws on a lost device are recorded too, until
// the failing Present discards their frame.
Result Record(void* object, uint32_t type, uint32_t count, uint32_t vertexCount,
              const void* vertices, uint32_t stride, const void* indices, size_t indexBytes) {
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || vertices == nullptr || stride == 0 || vertexCount == 0) {
        return D3d8::kInvalidCall;
    }
    DeviceRecord& record = device->record;
    Draw draw;
    draw.primitiveType = type;
    draw.primitiveCount = count;
    draw.stride = stride;
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    // The bytes are copied because the memory is the caller's, who may reuse it as soon as the
    // call returns. Four vertices of stride 28 copy 112 bytes.
    draw.vertices.assign(bytes, bytes + static_cast<size_t>(vertexCount) * stride);
    if (indices != nullptr) {
        const auto* indexData = static_cast<const uint8_t*>(indices);
        draw.indices.assign(indexData, indexData + indexBytes);
    }
    // Only the pointer is noted: no reference is taken and no texels are copied, so whoever reads
    // the draw later sees the texture as it is by then.
    draw.texture = record.textures[0];
    draw.vertexShader = record.vertexShader;
    // A shader deleted or dropped while still bound draws nothing, as a debug runtime refuses.
    if (!Shaders::Bind(record, draw)) return D3d8::kInvalidCall;
    draw.renderStates = record.renderStates;
    draw.stageStates = record.stageStates;
    draw.fixed = record.fixed;
    // The history gets its copy first, since the move below empties the draw.
    if (record.keepHistory) record.draws.push_back(draw);
    record.drawing.draws.push_back(std::move(draw));
    return D3d8::kOk;
}

// LiveTable passes the same table to PutFixedFunctionMethods next, before Tables::Lay, so the
// device's slots come from both. A new method needs its line here, or its slot keeps the
// unsupported routine.
void PutDeviceMethods(std::vector<void*>& table) {
    Put<Interface::Device8, Device8::QueryInterface>(table, &DeviceQueryInterface);
    Put<Interface::Device8, Device8::AddRef>(table, &DeviceAddRef);
    Put<Interface::Device8, Device8::Release>(table, &DeviceRelease);
    Put<Interface::Device8, Device8::TestCooperativeLevel>(table, &DeviceTestCooperativeLevel);
    Put<Interface::Device8, Device8::GetDirect3D>(table, &DeviceGetDirect3D);
    Put<Interface::Device8, Device8::Reset>(table, &DeviceReset);
    Put<Interface::Device8, Device8::Present>(table, &DevicePresent);
    Put<Interface::Device8, Device8::CreateTexture>(table, &DeviceCreateTexture);
    Put<Interface::Device8, Device8::BeginScene>(table, &DeviceBeginScene);
    Put<Interface::Device8, Device8::EndScene>(table, &DeviceEndScene);
    Put<Interface::Device8, Device8::Clear>(table, &DeviceClear);
    Put<Interface::Device8, Device8::SetRenderState>(table, &DeviceSetRenderState);
    Put<Interface::Device8, Device8::GetRenderState>(table, &DeviceGetRenderState);
    Put<Interface::Device8, Device8::GetTexture>(table, &DeviceGetTexture);
    Put<Interface::Device8, Device8::SetTexture>(table, &DeviceSetTexture);
    Put<Interface::Device8, Device8::GetTextureStageState>(table, &DeviceGetTextureStageState);
    Put<Interface::Device8, Device8::SetTextureStageState>(table, &DeviceSetTextureStageState);
    Put<Interface::Device8, Device8::DrawPrimitiveUP>(table, &DeviceDrawPrimitiveUP);
    Put<Interface::Device8, Device8::DrawIndexedPrimitiveUP>(table, &DeviceDrawIndexedPrimitiveUP);
}

}  // namespace Standin::Direct3D
