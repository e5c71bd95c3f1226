// The stand-in's IDirect3D8 object, devices and textures: reference counts, device loss and
// reset as the real ones behave towards a game, and the records of what a device was asked
// to draw. Every object begins with its function-table pointer, as a COM object does.
#include "Direct3D.h"

#include <algorithm>
#include <memory>

#include "Direct3DShaders.h"
#include "Direct3DTables.h"

namespace Standin::Direct3D {

namespace {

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

World& TheWorld() {
    static World world;
    return world;
}

void Count(Interface which, uint32_t slot) {
    ++TheWorld().calls[static_cast<size_t>(which)][slot];
}

Direct3DObject* AsDirect3D(void* object) {
    for (auto& owned : TheWorld().direct3ds) {
        if (owned.get() == object) return owned.get();
    }
    return nullptr;
}

DeviceObject* AsDevice(void* object) {
    for (auto& owned : TheWorld().devices) {
        if (owned.get() == object) return owned.get();
    }
    return nullptr;
}

TextureObject* AsTexture(void* object) {
    for (auto& owned : TheWorld().textures) {
        if (owned.get() == object) return owned.get();
    }
    return nullptr;
}

// A reference the stand-in takes or gives back itself; through the table, as a real
// runtime's objects call one another.
void AddRefOf(void* object) { Invoke<uint32_t>(object, 1); }
void ReleaseOf(void* object) { Invoke<uint32_t>(object, 2); }

// The back buffer's size (the first two words of D3DPRESENT_PARAMETERS) and whether it comes
// with a depth buffer (the ninth).
void TakeBackBufferSize(DeviceRecord& record, const void* parameters) {
    const auto* words = static_cast<const uint32_t*>(parameters);
    record.backBufferWidth = words[0];
    record.backBufferHeight = words[1];
    record.autoDepthStencil = words[8] != 0;
}

}  // namespace

uint32_t DefaultRenderState(const DeviceRecord& record, uint32_t state) {
    switch (state) {
        case 7: return record.autoDepthStencil ? 1 : 0;  // ZENABLE
        case 8: return 3;    // FILLMODE: solid
        case 9: return 2;    // SHADEMODE: Gouraud
        case 14: return 1;   // ZWRITEENABLE
        case 19: return 2;   // SRCBLEND: one
        case 20: return 1;   // DESTBLEND: zero
        case 22: return 3;   // CULLMODE: counter-clockwise
        case 23: return 4;   // ZFUNC: less or equal
        case 25: return 8;   // ALPHAFUNC: always
        case 137: return 1;  // LIGHTING
        case 171: return 1;  // BLENDOP: add
        default: return 0;
    }
}

namespace {

uint32_t DefaultStageState(uint32_t stage, uint32_t type) {
    switch (type) {
        case 1: return stage == 0 ? 4 : 1;  // COLOROP: modulate on stage 0, else disabled
        case 4: return stage == 0 ? 2 : 1;  // ALPHAOP: the first argument on stage 0
        case 2: case 5: return 2;           // COLORARG1, ALPHAARG1: the texture
        case 3: case 6: return 1;           // COLORARG2, ALPHAARG2: the current colour
        case 11: return stage;              // TEXCOORDINDEX
        case 13: case 14: return 1;         // ADDRESSU, ADDRESSV: wrap
        case 16: case 17: return 1;         // MAGFILTER, MINFILTER: point
        default: return 0;
    }
}

// ---- IDirect3D8 --------------------------------------------------------------------------------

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
    if (world.failCreateDevice > 0) {
        --world.failCreateDevice;
        return D3d8::kInvalidCall;
    }
    auto device = std::make_unique<DeviceObject>();
    device->table = Tables::Live(Interface::Device8);
    device->record.direct3d = object;
    device->record.references = 1;
    TakeBackBufferSize(device->record, parameters);
    AddRefOf(object);  // a device keeps its Direct3D object
    *out = device.get();
    world.devices.push_back(std::move(device));
    return D3d8::kOk;
}

// ---- IDirect3DDevice8 --------------------------------------------------------------------------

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
    AddRefOf(device->record.direct3d);
    *out = device->record.direct3d;
    return D3d8::kOk;
}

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
    record.renderStates.clear();
    record.stageStates.clear();
    record.fixed.reset();
    record.stream = nullptr;
    record.indices = nullptr;
    record.vertexShader = 0;
    Shaders::Drop(record);
    TakeBackBufferSize(record, parameters);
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
    FrameRecord frame = std::move(record.drawing);
    record.drawing = FrameRecord{};
    if (record.cooperation != Cooperation::Operational) return D3d8::kDeviceLost;
    ++record.presents;
    frame.number = record.presents;
    frame.width = record.backBufferWidth;
    frame.height = record.backBufferHeight;
    // The frame shown before gives its list's room to the next one, which draws as much.
    std::vector<Draw> room;
    if (record.presented) room = std::move(record.presented->draws);
    room.clear();
    record.presented = std::move(frame);
    record.drawing.draws = std::move(room);
    return D3d8::kOk;
}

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
    texture->record.pitch = width * 4 + kTexelRowPadding;
    texture->record.texels.assign(static_cast<size_t>(texture->record.pitch) * height, 0);
    AddRefOf(object);  // a resource keeps its device
    *out = texture.get();
    TheWorld().textures.push_back(std::move(texture));
    return D3d8::kOk;
}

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
        clear.beforeDraw = record.drawing.draws.size();
        clear.colour = colour;
        const auto* rectangles = static_cast<const std::array<int32_t, 4>*>(rects);
        if (rectangles != nullptr) clear.rects.assign(rectangles, rectangles + count);
        record.drawing.clears.push_back(std::move(clear));
    }
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceSetRenderState(void* object, uint32_t state, uint32_t value) {
    Count(Interface::Device8, Device8::SetRenderState);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    device->record.renderStates.Set(state, value);
    return D3d8::kOk;
}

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
    if (*out != nullptr) AddRefOf(*out);
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceSetTexture(void* object, uint32_t stage, void* texture) {
    Count(Interface::Device8, Device8::SetTexture);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || stage >= device->record.textures.size()) return D3d8::kInvalidCall;
    if (texture != nullptr && AsTexture(texture) == nullptr) return D3d8::kInvalidCall;
    void*& bound = device->record.textures[stage];
    if (texture != nullptr) AddRefOf(texture);
    if (bound != nullptr) ReleaseOf(bound);
    bound = texture;
    return D3d8::kOk;
}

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
    draw.vertices.assign(bytes, bytes + static_cast<size_t>(vertexCount) * stride);
    if (indices != nullptr) {
        const auto* indexData = static_cast<const uint8_t*>(indices);
        draw.indices.assign(indexData, indexData + indexBytes);
    }
    draw.texture = record.textures[0];
    draw.vertexShader = record.vertexShader;
    // A shader deleted or dropped while still bound draws nothing, as a debug runtime refuses.
    if (!Shaders::Bind(record, draw)) return D3d8::kInvalidCall;
    draw.renderStates = record.renderStates;
    draw.stageStates = record.stageStates;
    draw.fixed = record.fixed;
    if (record.keepHistory) record.draws.push_back(draw);
    record.drawing.draws.push_back(std::move(draw));
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceDrawPrimitiveUP(void* object, uint32_t type, uint32_t count,
                                                      const void* vertices, uint32_t stride) {
    Count(Interface::Device8, Device8::DrawPrimitiveUP);
    return Record(object, type, count, VertexCount(type, count), vertices, stride, nullptr, 0);
}

__attribute__((stdcall)) Result DeviceDrawIndexedPrimitiveUP(
    void* object, uint32_t type, uint32_t, uint32_t vertexCount, uint32_t count,
    const void* indices, uint32_t indexFormat, const void* vertices, uint32_t stride) {
    Count(Interface::Device8, Device8::DrawIndexedPrimitiveUP);
    constexpr uint32_t kIndex32 = 102;  // D3DFMT_INDEX32; else D3DFMT_INDEX16
    const size_t indexBytes =
        static_cast<size_t>(VertexCount(type, count)) * (indexFormat == kIndex32 ? 4 : 2);
    if (indices == nullptr || indexBytes == 0) return D3d8::kInvalidCall;
    return Record(object, type, count, vertexCount, vertices, stride, indices, indexBytes);
}

// ---- Fixed-function state and buffered draws ------------------------------------------------

// The device's fixed-function state, copied first when a draw still shares it.
FixedFunction& OwnFixed(DeviceRecord& record) {
    if (!record.fixed) {
        record.fixed = std::make_shared<const FixedFunction>();
    } else if (record.fixed.use_count() > 1) {
        record.fixed = std::make_shared<const FixedFunction>(*record.fixed);
    }
    return const_cast<FixedFunction&>(*record.fixed);
}

Matrix Multiplied(const Matrix& a, const Matrix& b) {
    Matrix out{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            for (int k = 0; k < 4; ++k) out[r * 4 + c] += a[r * 4 + k] * b[k * 4 + c];
        }
    }
    return out;
}

__attribute__((stdcall)) Result DeviceSetTransform(void* object, uint32_t which,
                                                   const float* matrix) {
    Count(Interface::Device8, Device8::SetTransform);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || matrix == nullptr) return D3d8::kInvalidCall;
    Matrix m;
    std::copy(matrix, matrix + 16, m.begin());
    OwnFixed(device->record).transforms[which] = m;
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceGetTransform(void* object, uint32_t which, float* matrix) {
    Count(Interface::Device8, Device8::GetTransform);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || matrix == nullptr) return D3d8::kInvalidCall;
    const Matrix m = device->record.fixed ? device->record.fixed->Transform(which)
                                          : FixedFunction{}.Transform(which);
    std::copy(m.begin(), m.end(), matrix);
    return D3d8::kOk;
}

// The transform becomes matrix × transform, as Direct3D 8 multiplies.
__attribute__((stdcall)) Result DeviceMultiplyTransform(void* object, uint32_t which,
                                                        const float* matrix) {
    Count(Interface::Device8, Device8::MultiplyTransform);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || matrix == nullptr) return D3d8::kInvalidCall;
    Matrix m;
    std::copy(matrix, matrix + 16, m.begin());
    FixedFunction& fixed = OwnFixed(device->record);
    fixed.transforms[which] = Multiplied(m, fixed.Transform(which));
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceSetMaterial(void* object, const Material8* material) {
    Count(Interface::Device8, Device8::SetMaterial);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || material == nullptr) return D3d8::kInvalidCall;
    OwnFixed(device->record).material = *material;
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceGetMaterial(void* object, Material8* material) {
    Count(Interface::Device8, Device8::GetMaterial);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || material == nullptr) return D3d8::kInvalidCall;
    *material = device->record.fixed ? device->record.fixed->material : Material8{};
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceSetLight(void* object, uint32_t index, const Light8* light) {
    Count(Interface::Device8, Device8::SetLight);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || light == nullptr) return D3d8::kInvalidCall;
    OwnFixed(device->record).lights[index] = *light;
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceLightEnable(void* object, uint32_t index, int32_t on) {
    Count(Interface::Device8, Device8::LightEnable);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    OwnFixed(device->record).enabled[index] = on != 0;
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceGetLightEnable(void* object, uint32_t index, int32_t* on) {
    Count(Interface::Device8, Device8::GetLightEnable);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || on == nullptr) return D3d8::kInvalidCall;
    *on = 0;
    if (device->record.fixed) {
        const auto found = device->record.fixed->enabled.find(index);
        *on = found != device->record.fixed->enabled.end() && found->second ? 1 : 0;
    }
    return D3d8::kOk;
}

bool IsBuffer(void* object, bool vertices) {
    for (const auto& owned : TheWorld().buffers) {
        if (owned.get() == object) return owned->vertices == vertices;
    }
    return false;
}

__attribute__((stdcall)) Result DeviceSetStreamSource(void* object, uint32_t stream, void* buffer,
                                                      uint32_t stride) {
    Count(Interface::Device8, Device8::SetStreamSource);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || stream != 0) return D3d8::kInvalidCall;
    if (buffer != nullptr && !IsBuffer(buffer, true)) return D3d8::kInvalidCall;
    device->record.stream = buffer;
    device->record.streamStride = stride;
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceSetIndices(void* object, void* buffer, uint32_t base) {
    Count(Interface::Device8, Device8::SetIndices);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    if (buffer != nullptr && !IsBuffer(buffer, false)) return D3d8::kInvalidCall;
    device->record.indices = buffer;
    device->record.baseVertex = base;
    return D3d8::kOk;
}

// The stream's vertices from the base vertex on, and the u16 indices the primitives use; a
// range outside either buffer is refused, as a debug runtime refuses it.
__attribute__((stdcall)) Result DeviceDrawIndexedPrimitive(void* object, uint32_t type,
                                                           uint32_t minIndex, uint32_t vertexCount,
                                                           uint32_t startIndex, uint32_t count) {
    Count(Interface::Device8, Device8::DrawIndexedPrimitive);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    const DeviceRecord& record = device->record;
    const auto* stream = static_cast<const StreamBuffer*>(record.stream);
    const auto* indices = static_cast<const StreamBuffer*>(record.indices);
    const uint32_t stride = record.streamStride;
    if (stream == nullptr || indices == nullptr || stride == 0) return D3d8::kInvalidCall;
    const uint64_t first = uint64_t{record.baseVertex} * stride;
    const uint64_t vertexBytes = uint64_t{minIndex + vertexCount} * stride;
    const uint64_t indexFirst = uint64_t{startIndex} * 2;
    const uint64_t indexBytes = uint64_t{VertexCount(type, count)} * 2;
    if (indexBytes == 0 || first + vertexBytes > stream->bytes.size() ||
        indexFirst + indexBytes > indices->bytes.size()) {
        return D3d8::kInvalidCall;
    }
    const uint8_t* vertexData = stream->bytes.data() + first;
    const uint8_t* indexData = indices->bytes.data() + indexFirst;
    return Record(object, type, count, minIndex + vertexCount, vertexData, stride, indexData,
                  static_cast<size_t>(indexBytes));
}

__attribute__((stdcall)) Result DeviceSetVertexShader(void* object, uint32_t handle) {
    Count(Interface::Device8, Device8::SetVertexShader);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    return Shaders::Set(device->record, false, handle);
}

__attribute__((stdcall)) Result DeviceCreateVertexShader(void* object, const uint32_t* declaration,
                                                         const uint32_t* tokens,
                                                         uint32_t* handle, uint32_t) {
    Count(Interface::Device8, Device8::CreateVertexShader);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    return Shaders::Create(device->record, false, declaration, tokens, handle);
}

__attribute__((stdcall)) Result DeviceDeleteVertexShader(void* object, uint32_t handle) {
    Count(Interface::Device8, Device8::DeleteVertexShader);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    return Shaders::Delete(device->record, false, handle);
}

__attribute__((stdcall)) Result DeviceSetVertexShaderConstant(void* object, uint32_t first,
                                                              const void* data, uint32_t count) {
    Count(Interface::Device8, Device8::SetVertexShaderConstant);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    return Shaders::SetConstants(device->record, false, first, data, count);
}

__attribute__((stdcall)) Result DeviceCreatePixelShader(void* object, const uint32_t* tokens,
                                                        uint32_t* handle) {
    Count(Interface::Device8, Device8::CreatePixelShader);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    return Shaders::Create(device->record, true, nullptr, tokens, handle);
}

__attribute__((stdcall)) Result DeviceSetPixelShader(void* object, uint32_t handle) {
    Count(Interface::Device8, Device8::SetPixelShader);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    return Shaders::Set(device->record, true, handle);
}

__attribute__((stdcall)) Result DeviceGetPixelShader(void* object, uint32_t* handle) {
    Count(Interface::Device8, Device8::GetPixelShader);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || handle == nullptr) return D3d8::kInvalidCall;
    *handle = device->record.pixelShader;
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceDeletePixelShader(void* object, uint32_t handle) {
    Count(Interface::Device8, Device8::DeletePixelShader);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    return Shaders::Delete(device->record, true, handle);
}

__attribute__((stdcall)) Result DeviceSetPixelShaderConstant(void* object, uint32_t first,
                                                             const void* data, uint32_t count) {
    Count(Interface::Device8, Device8::SetPixelShaderConstant);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    return Shaders::SetConstants(device->record, true, first, data, count);
}

__attribute__((stdcall)) Result DeviceGetVertexShader(void* object, uint32_t* handle) {
    Count(Interface::Device8, Device8::GetVertexShader);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || handle == nullptr) return D3d8::kInvalidCall;
    *handle = device->record.vertexShader;
    return D3d8::kOk;
}

// ---- IDirect3DTexture8 -------------------------------------------------------------------------

__attribute__((stdcall)) Result TextureQueryInterface(void*, const void*, void** out) {
    Count(Interface::Texture8, Texture8::QueryInterface);
    if (out != nullptr) *out = nullptr;
    return D3d8::kNoInterface;
}

__attribute__((stdcall)) uint32_t TextureAddRef(void* object) {
    Count(Interface::Texture8, Texture8::AddRef);
    TextureObject* texture = AsTexture(object);
    return texture == nullptr ? 0 : ++texture->record.references;
}

__attribute__((stdcall)) uint32_t TextureRelease(void* object) {
    Count(Interface::Texture8, Texture8::Release);
    TextureObject* texture = AsTexture(object);
    if (texture == nullptr || texture->record.references == 0) return 0;
    if (--texture->record.references == 0) ReleaseOf(texture->record.device);
    return texture->record.references;
}

__attribute__((stdcall)) Result TextureGetDevice(void* object, void** out) {
    Count(Interface::Texture8, Texture8::GetDevice);
    TextureObject* texture = AsTexture(object);
    if (texture == nullptr || out == nullptr) return D3d8::kInvalidCall;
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

// D3DLOCKED_RECT.
struct LockedRect {
    int32_t pitch;
    void* bits;
};

// Level 0 whole (no rectangle); one lock at a time, as a real texture allows.
__attribute__((stdcall)) Result TextureLockRect(void* object, uint32_t level, LockedRect* out,
                                                const void* rect, uint32_t) {
    Count(Interface::Texture8, Texture8::LockRect);
    TextureObject* texture = AsTexture(object);
    if (texture == nullptr || out == nullptr || level != 0 || rect != nullptr ||
        texture->record.locked) {
        return D3d8::kInvalidCall;
    }
    texture->record.locked = true;
    out->pitch = static_cast<int32_t>(texture->record.pitch);
    out->bits = texture->record.texels.data();
    return D3d8::kOk;
}

__attribute__((stdcall)) Result TextureUnlockRect(void* object, uint32_t level) {
    Count(Interface::Texture8, Texture8::UnlockRect);
    TextureObject* texture = AsTexture(object);
    if (texture == nullptr || level != 0 || !texture->record.locked) return D3d8::kInvalidCall;
    texture->record.locked = false;
    return D3d8::kOk;
}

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

// The tables, laid the first time an object needs one.
void** LiveTable(Interface which) {
    static const bool laid = [] {
        std::vector<void*> routines[3] = {Tables::Unsupported(Interface::Direct3D8),
                                          Tables::Unsupported(Interface::Device8),
                                          Tables::Unsupported(Interface::Texture8)};
        std::vector<void*>& d3d = routines[0];
        Put<Interface::Direct3D8, Direct3D8::QueryInterface>(d3d, &D3dQueryInterface);
        Put<Interface::Direct3D8, Direct3D8::AddRef>(d3d, &D3dAddRef);
        Put<Interface::Direct3D8, Direct3D8::Release>(d3d, &D3dRelease);
        Put<Interface::Direct3D8, Direct3D8::GetAdapterCount>(d3d, &D3dGetAdapterCount);
        Put<Interface::Direct3D8, Direct3D8::CreateDevice>(d3d, &D3dCreateDevice);
        std::vector<void*>& device = routines[1];
        Put<Interface::Device8, Device8::QueryInterface>(device, &DeviceQueryInterface);
        Put<Interface::Device8, Device8::AddRef>(device, &DeviceAddRef);
        Put<Interface::Device8, Device8::Release>(device, &DeviceRelease);
        Put<Interface::Device8, Device8::TestCooperativeLevel>(device, &DeviceTestCooperativeLevel);
        Put<Interface::Device8, Device8::GetDirect3D>(device, &DeviceGetDirect3D);
        Put<Interface::Device8, Device8::Reset>(device, &DeviceReset);
        Put<Interface::Device8, Device8::Present>(device, &DevicePresent);
        Put<Interface::Device8, Device8::CreateTexture>(device, &DeviceCreateTexture);
        Put<Interface::Device8, Device8::BeginScene>(device, &DeviceBeginScene);
        Put<Interface::Device8, Device8::EndScene>(device, &DeviceEndScene);
        Put<Interface::Device8, Device8::Clear>(device, &DeviceClear);
        Put<Interface::Device8, Device8::SetRenderState>(device, &DeviceSetRenderState);
        Put<Interface::Device8, Device8::GetRenderState>(device, &DeviceGetRenderState);
        Put<Interface::Device8, Device8::GetTexture>(device, &DeviceGetTexture);
        Put<Interface::Device8, Device8::SetTexture>(device, &DeviceSetTexture);
        Put<Interface::Device8, Device8::GetTextureStageState>(device, &DeviceGetTextureStageState);
        Put<Interface::Device8, Device8::SetTextureStageState>(device, &DeviceSetTextureStageState);
        Put<Interface::Device8, Device8::DrawPrimitiveUP>(device, &DeviceDrawPrimitiveUP);
        Put<Interface::Device8, Device8::DrawIndexedPrimitiveUP>(device,
                                                                 &DeviceDrawIndexedPrimitiveUP);
        Put<Interface::Device8, Device8::SetVertexShader>(device, &DeviceSetVertexShader);
        Put<Interface::Device8, Device8::GetVertexShader>(device, &DeviceGetVertexShader);
        Put<Interface::Device8, Device8::CreateVertexShader>(device, &DeviceCreateVertexShader);
        Put<Interface::Device8, Device8::DeleteVertexShader>(device, &DeviceDeleteVertexShader);
        Put<Interface::Device8, Device8::SetVertexShaderConstant>(device,
                                                                  &DeviceSetVertexShaderConstant);
        Put<Interface::Device8, Device8::CreatePixelShader>(device, &DeviceCreatePixelShader);
        Put<Interface::Device8, Device8::SetPixelShader>(device, &DeviceSetPixelShader);
        Put<Interface::Device8, Device8::GetPixelShader>(device, &DeviceGetPixelShader);
        Put<Interface::Device8, Device8::DeletePixelShader>(device, &DeviceDeletePixelShader);
        Put<Interface::Device8, Device8::SetPixelShaderConstant>(device,
                                                                 &DeviceSetPixelShaderConstant);
        Put<Interface::Device8, Device8::SetTransform>(device, &DeviceSetTransform);
        Put<Interface::Device8, Device8::GetTransform>(device, &DeviceGetTransform);
        Put<Interface::Device8, Device8::MultiplyTransform>(device, &DeviceMultiplyTransform);
        Put<Interface::Device8, Device8::SetMaterial>(device, &DeviceSetMaterial);
        Put<Interface::Device8, Device8::GetMaterial>(device, &DeviceGetMaterial);
        Put<Interface::Device8, Device8::SetLight>(device, &DeviceSetLight);
        Put<Interface::Device8, Device8::LightEnable>(device, &DeviceLightEnable);
        Put<Interface::Device8, Device8::GetLightEnable>(device, &DeviceGetLightEnable);
        Put<Interface::Device8, Device8::SetStreamSource>(device, &DeviceSetStreamSource);
        Put<Interface::Device8, Device8::SetIndices>(device, &DeviceSetIndices);
        Put<Interface::Device8, Device8::DrawIndexedPrimitive>(device,
                                                               &DeviceDrawIndexedPrimitive);
        std::vector<void*>& texture = routines[2];
        Put<Interface::Texture8, Texture8::QueryInterface>(texture, &TextureQueryInterface);
        Put<Interface::Texture8, Texture8::AddRef>(texture, &TextureAddRef);
        Put<Interface::Texture8, Texture8::Release>(texture, &TextureRelease);
        Put<Interface::Texture8, Texture8::GetDevice>(texture, &TextureGetDevice);
        Put<Interface::Texture8, Texture8::GetType>(texture, &TextureGetType);
        Put<Interface::Texture8, Texture8::GetLevelCount>(texture, &TextureGetLevelCount);
        Put<Interface::Texture8, Texture8::LockRect>(texture, &TextureLockRect);
        Put<Interface::Texture8, Texture8::UnlockRect>(texture, &TextureUnlockRect);
        Tables::Lay(routines);
        return true;
    }();
    (void)laid;
    return Tables::Live(which);
}

}  // namespace

uint32_t VertexCount(uint32_t primitiveType, uint32_t primitiveCount) {
    if (primitiveCount == 0) return 0;
    switch (primitiveType) {
        case kPointList:
            return primitiveCount;
        case kLineList:
            return primitiveCount * 2;
        case kLineStrip:
            return primitiveCount + 1;
        case kTriangleList:
            return primitiveCount * 3;
        case kTriangleStrip:
        case kTriangleFan:
            return primitiveCount + 2;
        default:
            return 0;
    }
}

void* Create() {
    auto d3d = std::make_unique<Direct3DObject>();
    d3d->table = LiveTable(Interface::Direct3D8);
    void* object = d3d.get();
    TheWorld().direct3ds.push_back(std::move(d3d));
    return object;
}

void FailCreateDevice(uint32_t count) { TheWorld().failCreateDevice = count; }

DeviceRecord* Device(void* device) {
    DeviceObject* object = AsDevice(device);
    return object == nullptr ? nullptr : &object->record;
}

TextureRecord* Texture(void* texture) {
    TextureObject* object = AsTexture(texture);
    return object == nullptr ? nullptr : &object->record;
}

uint32_t References(void* direct3d) {
    Direct3DObject* object = AsDirect3D(direct3d);
    return object == nullptr ? 0 : object->references;
}

void Lose(void* device) {
    DeviceRecord* record = Device(device);
    if (record == nullptr) return;
    record->cooperation = Cooperation::Lost;
    Shaders::Drop(*record);
}

void Regain(void* device) {
    DeviceRecord* record = Device(device);
    if (record != nullptr && record->cooperation == Cooperation::Lost) {
        record->cooperation = Cooperation::NotReset;
    }
}

void* MakeTexture(void* device, uint32_t width, uint32_t height,
                  const std::function<void(uint32_t x, uint32_t y, uint8_t* texel)>& fill) {
    constexpr uint32_t kFormatA8R8G8B8 = 21;
    constexpr uint32_t kPoolManaged = 1;
    void* texture = nullptr;
    if (D3d8::Failed(Invoke<Result>(device, Device8::CreateTexture, width, height, 1u, 0u,
                                    kFormatA8R8G8B8, kPoolManaged, &texture)) ||
        texture == nullptr) {
        return nullptr;
    }
    LockedRect locked{};
    if (D3d8::Failed(Invoke<Result>(texture, Texture8::LockRect, 0u, &locked,
                                    static_cast<const void*>(nullptr), 0u))) {
        Invoke<uint32_t>(texture, Texture8::Release);
        return nullptr;
    }
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch;
        for (uint32_t x = 0; x < width; ++x) fill(x, y, row + x * 4);
    }
    Invoke<Result>(texture, Texture8::UnlockRect, 0u);
    return texture;
}

Matrix FixedFunction::Transform(uint32_t which) const {
    const auto found = transforms.find(which);
    if (found != transforms.end()) return found->second;
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

std::vector<Light8> FixedFunction::Enabled() const {
    std::vector<Light8> on;
    for (const auto& [index, light] : lights) {
        const auto found = enabled.find(index);
        if (found != enabled.end() && found->second) on.push_back(light);
    }
    return on;
}

StreamBuffer* MakeBuffer(bool vertices, std::vector<uint8_t> bytes) {
    static void* table[4] = {};
    auto buffer = std::make_unique<StreamBuffer>(StreamBuffer{table, vertices, std::move(bytes)});
    StreamBuffer* made = buffer.get();
    TheWorld().buffers.push_back(std::move(buffer));
    return made;
}

void FreeBuffer(StreamBuffer* buffer) {
    auto& buffers = TheWorld().buffers;
    for (auto at = buffers.begin(); at != buffers.end(); ++at) {
        if (at->get() == buffer) {
            buffers.erase(at);
            return;
        }
    }
}

uint32_t LiveBuffers() { return static_cast<uint32_t>(TheWorld().buffers.size()); }

std::vector<std::shared_ptr<const Shader>> LiveShaders(void* device) {
    std::vector<std::shared_ptr<const Shader>> live;
    if (const DeviceRecord* record = Device(device)) {
        for (const auto& [handle, shader] : record->shaders) live.push_back(shader);
    }
    return live;
}

void** Table(Interface which) { return LiveTable(which); }

std::vector<std::string> ReplacedSlots() {
    LiveTable(Interface::Direct3D8);
    return Tables::Replaced();
}

uint32_t Calls(Interface which, uint32_t slot) {
    const auto& calls = TheWorld().calls[static_cast<size_t>(which)];
    return slot < calls.size() ? calls[slot] : 0;
}

void Reset() {
    World& world = TheWorld();
    world.direct3ds.clear();
    world.devices.clear();
    world.textures.clear();
    world.failCreateDevice = 0;
    world.calls = {};
}

}  // namespace Standin::Direct3D
