// The stand-in's Direct3D 8: the world that owns its objects, the helpers its interfaces share,
// the interface tables laid from each part's methods, and what tests and the session ask of
// it. The interfaces' methods are in Direct3D8Object.cpp, Direct3DDevice.cpp,
// Direct3DFixedFunction.cpp and Direct3DTexture.cpp. Every object begins with its
// function-table pointer, as a COM object does.
#include "Direct3D.h"

#include <algorithm>
#include <memory>

#include "Direct3DObjects.h"
#include "Direct3DShaders.h"
#include "Direct3DTables.h"

namespace Standin::Direct3D {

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

namespace {

// The tables, laid the first time an object needs one.
void** LiveTable(Interface which) {
    static const bool laid = [] {
        std::vector<void*> routines[3] = {Tables::Unsupported(Interface::Direct3D8),
                                          Tables::Unsupported(Interface::Device8),
                                          Tables::Unsupported(Interface::Texture8)};
        PutDirect3DMethods(routines[0]);
        PutDeviceMethods(routines[1]);
        PutFixedFunctionMethods(routines[1]);
        PutTextureMethods(routines[2]);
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
