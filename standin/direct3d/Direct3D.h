// The stand-in's Direct3D 8: an IDirect3D8 object, its devices and their textures, each a COM
// object whose first word points to a function table laid out as the real interface's (one
// stdcall routine a slot, slot numbers of platform/D3d8Interface.h). The tables are made
// once a process on a read-only page, as a system library's are, and never freed. The game's
// side calls through whatever the tables hold (Invoke), so a slot the loader replaced is
// reached first and the stand-in's own routine behind it. Devices record what they were
// asked to draw.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/D3d8Interface.h"
#include "standin/direct3d/SharedBytes.h"
#include "standin/direct3d/StateTable.h"

namespace Standin::Direct3D {

// A method called as the game calls it: through the object's function table as it is now.
template <typename Result, typename... Arguments>
Result Invoke(void* object, uint32_t slot, Arguments... arguments) {
    using Routine = Result(__attribute__((stdcall))*)(void*, Arguments...);
    return reinterpret_cast<Routine>((*static_cast<void***>(object))[slot])(object, arguments...);
}

enum class Interface { Direct3D8, Device8, Texture8 };

// D3DPRIMITIVETYPE values.
constexpr uint32_t kPointList = 1;
constexpr uint32_t kLineList = 2;
constexpr uint32_t kLineStrip = 3;
constexpr uint32_t kTriangleList = 4;
constexpr uint32_t kTriangleStrip = 5;
constexpr uint32_t kTriangleFan = 6;
// Vertices a primitive count of a type takes; 0 for an unknown type.
uint32_t VertexCount(uint32_t primitiveType, uint32_t primitiveCount);

using Matrix = std::array<float, 16>;  // row-major, row vectors

// D3DTRANSFORMSTATETYPE values the game sets.
constexpr uint32_t kViewTransform = 2;
constexpr uint32_t kProjectionTransform = 3;
constexpr uint32_t kWorldTransform = 256;

// D3DLIGHT8.
struct Light8 {
    uint32_t type;  // 1 point, 2 spot, 3 directional
    float diffuse[4], specular[4], ambient[4];
    float position[3], direction[3];
    float range, falloff, attenuation0, attenuation1, attenuation2, theta, phi;
};
static_assert(sizeof(Light8) == 104);

// D3DMATERIAL8.
struct Material8 {
    float diffuse[4], ambient[4], specular[4], emissive[4];
    float power;
};
static_assert(sizeof(Material8) == 68);

// The fixed-function state of a draw of untransformed vertices: transforms by
// D3DTRANSFORMSTATETYPE (identity when never set), the material and the lights enabled.
struct FixedFunction {
    std::map<uint32_t, Matrix> transforms;
    Material8 material{};
    std::map<uint32_t, Light8> lights;  // by index, as SetLight left them
    std::map<uint32_t, bool> enabled;   // LightEnable by index
    Matrix Transform(uint32_t which) const;
    // The lights in force: set and enabled, by index.
    std::vector<Light8> Enabled() const;
};

// A vertex or index buffer as the stand-in's game makes one: its bytes in memory, drawn
// through SetStreamSource / SetIndices and DrawIndexedPrimitive.
struct StreamBuffer {
    void* table;
    bool vertices;
    std::vector<uint8_t> bytes;
};
StreamBuffer* MakeBuffer(bool vertices, std::vector<uint8_t> bytes);
void FreeBuffer(StreamBuffer* buffer);
// Buffers made and not yet freed.
uint32_t LiveBuffers();

// A vertex or pixel shader a device made: its token stream and, for a vertex shader, its
// declaration, each up to and including its end word, as the device read them.
struct Shader {
    bool pixel = false;
    uint32_t handle = 0;
    std::vector<uint32_t> tokens;
    std::vector<uint32_t> declaration;
};
// A shader's constant registers, four floats each: 96 of a vertex shader, 8 of a pixel shader.
constexpr uint32_t kVertexConstants = 96;
constexpr uint32_t kPixelConstants = 8;
using Constants = std::vector<float>;

// One drawing call with the state in force when it was made.
struct Draw {
    uint32_t primitiveType = 0;
    uint32_t primitiveCount = 0;
    uint32_t stride = 0;
    SharedBytes vertices;
    SharedBytes indices;  // DrawIndexedPrimitiveUP only
    void* texture = nullptr;       // stage 0
    uint32_t vertexShader = 0;     // the FVF or shader handle
    // The shaders bound (null: the fixed-function pipeline) and their constants, shared with
    // the device until it changes them; the textures of stages 0 to 3 for a pixel shader.
    std::shared_ptr<const Shader> vertexProgram;
    std::shared_ptr<const Shader> pixelProgram;
    std::shared_ptr<const Constants> vertexConstants;
    std::shared_ptr<const Constants> pixelConstants;
    std::array<void*, 4> stageTextures{};
    // The device's tables as they were, shared with it until it changes a state.
    StateTable<uint32_t> renderStates;
    StateTable<std::pair<uint32_t, uint32_t>> stageStates;  // (stage, type) -> value
    // Transforms, material and lights, shared with the device until it changes one.
    std::shared_ptr<const FixedFunction> fixed;
};

// A Clear of the render target, made before the frame's draw of that index.
struct TargetClear {
    size_t beforeDraw = 0;
    uint32_t colour = 0;  // D3DCOLOR
    // D3DRECTs (x1, y1, x2, y2); none clears the whole target.
    std::vector<std::array<int32_t, 4>> rects;
};

// What one frame drew: every draw and target clear from the Present before it (or the
// device's creation or Reset) to the Present that showed it, with the back buffer's size.
struct FrameRecord {
    uint32_t number = 0;  // the device's presents, this one counted
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<TargetClear> clears;
    std::vector<Draw> draws;
};

// D3DERR_DEVICELOST while the window is away, D3DERR_DEVICENOTRESET once it is back and until
// a Reset succeeds.
enum class Cooperation { Operational, Lost, NotReset };

// What a device is and was asked; a test reads and shapes it.
struct DeviceRecord {
    void* direct3d = nullptr;
    uint32_t references = 0;
    uint32_t overReleases = 0;  // Release calls made after the count had reached 0
    Cooperation cooperation = Cooperation::Operational;
    uint32_t failResets = 0;  // so many coming Reset calls fail with D3DERR_INVALIDCALL
    uint32_t resets = 0;      // Reset calls that succeeded
    uint32_t scenes = 0;
    uint32_t presents = 0;
    uint32_t clears = 0;
    std::array<void*, 8> textures{};
    uint32_t vertexShader = 0;
    uint32_t pixelShader = 0;
    // The shaders made and not deleted, by handle; a loss of the device drops them all, as the
    // game must make them again after its Reset. Counts since the device was created.
    std::map<uint32_t, std::shared_ptr<const Shader>> shaders;
    uint32_t shadersMade = 0;
    uint32_t shadersDeleted = 0;
    uint32_t shadersDropped = 0;  // by losses and resets
    uint32_t shadersRefused = 0;
    uint32_t nextShader = 0;
    std::shared_ptr<const Constants> vertexConstants;
    std::shared_ptr<const Constants> pixelConstants;
    StateTable<uint32_t> renderStates;
    StateTable<std::pair<uint32_t, uint32_t>> stageStates;
    std::shared_ptr<const FixedFunction> fixed;
    // SetStreamSource(0, …) and SetIndices as they stand.
    void* stream = nullptr;
    uint32_t streamStride = 0;
    void* indices = nullptr;
    uint32_t baseVertex = 0;
    // Every draw since the device was made, for tests that look back over several frames. A
    // long session turns it off: it only grows, and each draw would cost more as it did.
    bool keepHistory = true;
    std::vector<Draw> draws;
    // The back buffer's size as the present parameters of the creation or last Reset gave it.
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    // EnableAutoDepthStencil of those parameters: depth testing is on from the start then.
    bool autoDepthStencil = false;
    // Only the frame being drawn and the last one presented are kept, so a long session holds
    // two frames, not all of them; a failed Present or a Reset drops the frame being drawn.
    FrameRecord drawing;
    std::optional<FrameRecord> presented;
};

struct TextureRecord {
    void* device = nullptr;
    uint32_t references = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    // Level 0's texels, four bytes each (B, G, R, A), rows pitch bytes apart: wider than the
    // row, as a real driver's often are.
    uint32_t pitch = 0;
    std::vector<uint8_t> texels;
    bool locked = false;
};

// Direct3DCreate8: a new IDirect3D8 object holding one reference.
void* Create();
// The next so many CreateDevice calls fail with D3DERR_INVALIDCALL.
void FailCreateDevice(uint32_t count);

// A managed A8R8G8B8 texture made on the device as the game makes one, its texels written
// through LockRect by fill(x, y, texel), texel being B, G, R, A; null when the device refuses.
void* MakeTexture(void* device, uint32_t width, uint32_t height,
                  const std::function<void(uint32_t x, uint32_t y, uint8_t* texel)>& fill);

// The records of stand-in objects; null for anything else.
DeviceRecord* Device(void* device);
TextureRecord* Texture(void* texture);
// The IDirect3D8 object's references.
uint32_t References(void* direct3d);

// The game's window loses focus: the device is lost. It comes back: the device waits for Reset.
void Lose(void* device);
void Regain(void* device);

// What a render state reads on a device that was never given it, as Direct3D 8 documents its
// defaults (0 for the rest).
uint32_t DefaultRenderState(const DeviceRecord& record, uint32_t state);

// The shaders live on a device, in handle order; none for an object that is not a device.
std::vector<std::shared_ptr<const Shader>> LiveShaders(void* device);

// The live function table of an interface (shared by every object of it), and the slots whose
// pointer is no longer the stand-in's own, as "IDirect3DDevice8 slot 14".
void** Table(Interface which);
std::vector<std::string> ReplacedSlots();
// How often the stand-in's own routine of a slot has run since the last Reset.
uint32_t Calls(Interface which, uint32_t slot);

// Every object freed, every count and injected failure cleared; the tables stay.
void Reset();

}  // namespace Standin::Direct3D
