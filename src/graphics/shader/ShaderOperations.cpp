// The operations: each checks what the mod hands in (bounded, readable whole, ended as the
// format says) before anything reaches the device, and answers 0 without a device.
#include "graphics/shader/ShaderOperations.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "core/hooks/D3d8.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "graphics/shader/ShaderDevice.h"
#include "graphics/shader/ShaderDrawQueue.h"
#include "graphics/shader/ShaderRecords.h"
#include "graphics/shader/ShaderSource.h"
#include "graphics/shader/ShaderTokens.h"
#include "platform/D3d8Interface.h"

namespace ShaderOps {

namespace {

namespace Device8 = D3d8Interface::Device8;

// Position, normal, diffuse colour and one pair of texture co-ordinates.
constexpr uint32_t kFixedFunctionFormat = 0x152;

namespace RenderState = D3d8Interface::RenderState;
namespace Blend = D3d8Interface::Blend;

// Every operation passes through here, either directly or by WithDevice, so a change to the
// arguments handed to Operation::Run reaches the whole table.
template <typename Body>
int Run(const char* what, ModHandle* handle, Body&& body) {
    return Operation::Run(what, handle, 0, LastError::Clear, body);
}

// The device is looked up inside the body, when the operation runs, and the body is never called
// with a null one. Bodies that leave the pointer unnamed use this only as a gate: Shader::Create
// fetches the device again for itself.
template <typename Body>
int WithDevice(const char* what, ModHandle* handle, Body&& body) {
    return Run(what, handle, [&]() -> int {
        void* device = D3d8::Device();
        return device != nullptr ? body(device) : 0;
    });
}

void RefuseStream() {
    Log::Write(LogLevel::Warn,
               "shader: a token stream without its end word 0x0000FFFF within %d words, or not "
               "readable up to it, was refused",
               ShaderTokens::kMaxTokens);
}

void RefuseDeclaration() {
    Log::Write(LogLevel::Warn,
               "shader: a declaration without its end word 0xFFFFFFFF within %d words, or not "
               "readable up to it, was refused",
               ShaderTokens::kMaxDeclarationWords);
}

// The declaration's words to keep: none for the default one; false when it is refused.
bool TakeDeclaration(const uint32_t* declaration, int& length) {
    // Zero is set first because a null declaration leaves it so with the answer true.
    // Shader::Create then stores no declaration, and CreateOnDevice puts the default one in its
    // place. A length of 0 with the answer false means a refusal, so callers must look at the
    // answer and not at the length.
    length = 0;
    if (declaration == nullptr) return true;
    length = ShaderTokens::DeclarationLength(declaration);
    if (length == 0) RefuseDeclaration();
    return length != 0;
}

// Expects tokens already measured, with count the length found and not the one the mod gave. The
// declaration is measured here, before a record is made, so a refused one does not use up an id.
int CreateVertex(ModHandle* handle, const uint32_t* declaration, const uint32_t* tokens,
                 int count) {
    int declarationLength = 0;
    if (!TakeDeclaration(declaration, declarationLength)) return 0;
    return Shader::Create(handle, false, tokens, count, declaration, declarationLength, false,
                          -1);
}

// The source's text when it is readable up to its zero within kMaxSource bytes.
bool ReadableSource(const char* source, std::string_view& text) {
    // An empty source is refused along with an unreadable one. The text is a view of the mod's own
    // memory and not a copy, so it must not be kept beyond the call.
    size_t length = 0;
    if (!Memory::IsCommittedText(source, kMaxSource, length) || length == 0) return false;
    text = std::string_view(source, length);
    return true;
}

// Shared by vertex and pixel constants: slot picks the device method and registers the limit, 96
// or 8. One register is four floats, hence 16 bytes each.
int SetConstants(ModHandle* handle, const char* what, uint32_t slot, int registers, int first,
                 const float* data, int count) {
    return WithDevice(what, handle, [&](void* device) -> int {
        // The order matters: count is bounded before it is subtracted, so registers - count cannot
        // go below 0, and first + count, which could overflow, is never formed. With 96 registers,
        // first 92 and count 4 pass because 92 is not above 92, while first 93 is refused. The
        // memory check comes last, so its size is at most 96 x 16 = 1536 bytes.
        if (data == nullptr || first < 0 || count <= 0 || count > registers ||
            first > registers - count ||
            !Memory::IsCommitted(data, static_cast<size_t>(count) * 16)) {
            return 0;
        }
        return ShaderDevice(device).Call(slot, -1, static_cast<uint32_t>(first), data,
                                         static_cast<uint32_t>(count)) >= 0
                   ? 1
                   : 0;
    });
}

}  // namespace

int OXEL_CALL HasDevice(ModHandle* handle) {
    return Run("a mod's call of HasDevice", handle,
               [&]() -> int { return D3d8::Device() != nullptr ? 1 : 0; });
}

int OXEL_CALL GetBuiltinVertexShader(ModHandle* handle, int variant) {
    // The device gate applies even to a shader made earlier: its id is answered only while there
    // is a device.
    return WithDevice("a mod's call of GetBuiltinVertexShader", handle, [&](void*) -> int {
        return variant == 0 ? Shader::Builtin(false, 0) : 0;
    });
}

int OXEL_CALL GetBuiltinPixelShader(ModHandle* handle, int type) {
    return WithDevice("a mod's call of GetBuiltinPixelShader", handle, [&](void*) -> int {
        // Type 1 is the textured stream and 2 the coloured one, matching the type column of
        // kBuiltins in ShaderRecords.cpp; the two must change together.
        return type == 1 || type == 2 ? Shader::Builtin(true, type) : 0;
    });
}

int OXEL_CALL CreateVertexShader(ModHandle* handle, const uint32_t* declaration,
                                 const uint32_t* tokens, int count) {
    return WithDevice("a mod's call of CreateVertexShader", handle, [&](void*) -> int {
        // From here on the length found in the stream is used and the mod's count is not, so the
        // record gets exactly the words that were checked.
        const int length = ShaderTokens::StreamLength(tokens, count);
        if (length == 0) {
            RefuseStream();
            return 0;
        }
        return CreateVertex(handle, declaration, tokens, length);
    });
}

int OXEL_CALL CreatePixelShader(ModHandle* handle, const uint32_t* tokens, int count) {
    return WithDevice("a mod's call of CreatePixelShader", handle, [&](void*) -> int {
        if (Operation::Unloading(handle)) return 0;
        const int length = ShaderTokens::StreamLength(tokens, count);
        if (length == 0) {
            RefuseStream();
            return 0;
        }
        // A pixel shader has no declaration, hence the null and 0.
        return Shader::Create(handle, true, tokens, length, nullptr, 0, false, -1);
    });
}

int OXEL_CALL DeleteVertexShader(ModHandle* handle, int id) {
    // Run and not WithDevice, because a record can be deleted while there is no device:
    // Shader::Delete then skips the device call and still erases it.
    return Run("a mod's call of DeleteVertexShader", handle,
               [&]() -> int { return Shader::Delete(handle, id, false) ? 1 : 0; });
}

int OXEL_CALL DeletePixelShader(ModHandle* handle, int id) {
    return Run("a mod's call of DeletePixelShader", handle,
               [&]() -> int { return Shader::Delete(handle, id, true) ? 1 : 0; });
}

int OXEL_CALL SetShaders(ModHandle* handle, int vertexId, int pixelId) {
    return WithDevice("a mod's call of SetShaders", handle, [&](void* device) -> int {
        // Find does not ask who owns a record, so a mod may bind the built-ins by id. Ids start at
        // 1, so 0 finds nothing and serves to unbind.
        const ShaderRecord* vertex = Shader::Find(vertexId, false);
        const ShaderRecord* pixel = Shader::Find(pixelId, true);
        const ShaderDevice calls(device);
        // In Direct3D 8 this method takes either a shader handle or a vertex format code. An id
        // that is not found therefore goes back to the fixed-function format, and on the pixel
        // side to 0, no pixel shader.
        calls.Call(Device8::SetVertexShader, -1,
                   vertex != nullptr ? vertex->handle : kFixedFunctionFormat);
        calls.Call(Device8::SetPixelShader, -1, pixel != nullptr ? pixel->handle : 0u);
        return 1;
    });
}

int OXEL_CALL SetVertexConstants(ModHandle* handle, int first, const float* data, int count) {
    return SetConstants(handle, "a mod's call of SetVertexConstants",
                        Device8::SetVertexShaderConstant, ShaderDrawQueue::kVertexRegisters,
                        first, data, count);
}

int OXEL_CALL SetPixelConstants(ModHandle* handle, int first, const float* data, int count) {
    // The same check with 8 registers: first 6 and count 2 pass, first 7 and count 2 do not, since
    // 7 is above 8 - 2.
    return SetConstants(handle, "a mod's call of SetPixelConstants",
                        Device8::SetPixelShaderConstant, kPixelRegisters, first, data, count);
}

int OXEL_CALL DrawTriangles(ModHandle* handle, const void* vertices, int vertexCount,
                            int stride) {
    return WithDevice("a mod's call of DrawTriangles", handle, [&](void* device) -> int {
        // Both factors are known to be positive and bounded before they are multiplied, so the
        // product stays within 65535 x 256 bytes and cannot overflow.
        if (vertices == nullptr || vertexCount < 3 || vertexCount > kMaxVertices ||
            stride <= 0 || stride > kMaxStride ||
            !Memory::IsCommitted(vertices, static_cast<size_t>(vertexCount) * stride)) {
            return 0;
        }
        const ShaderDevice calls(device);
        // The shaders are whatever the device has bound, so SetShaders comes before this call.
        // These four states are not put back after the draw; later drawing finds them as set here.
        calls.Call(Device8::SetRenderState, -1, RenderState::Lighting, 0u);
        calls.Call(Device8::SetRenderState, -1, RenderState::ZEnable, 0u);
        calls.Call(Device8::SetRenderState, -1, RenderState::CullMode, D3d8Interface::Cull::None);
        calls.Call(Device8::SetRenderState, -1, RenderState::AlphaBlendEnable, 0u);
        // The division drops leftover vertices: 7 vertices give 2 triangles and the last one is
        // not drawn, though it must be readable like the rest.
        calls.Call(Device8::DrawPrimitiveUP, -1, D3d8Interface::Primitive::TriangleList,
                   static_cast<uint32_t>(vertexCount / 3), vertices,
                   static_cast<uint32_t>(stride));
        return 1;
    });
}

int OXEL_CALL AssembleVertexShader(ModHandle* handle, const char* source,
                                   const uint32_t* declaration) {
    return WithDevice("a mod's call of AssembleVertexShader", handle, [&](void*) -> int {
        int declarationLength = 0;
        std::string_view text;
        std::vector<uint32_t> tokens;
        // The checks run from left to right and stop at the first failure, so nothing is assembled
        // for an unreadable source or a refused declaration.
        if (!ReadableSource(source, text) || !TakeDeclaration(declaration, declarationLength) ||
            !Shader::FromSource(text, tokens)) {
            return 0;
        }
        // The local token vector may die with the call, as Shader::Create copies the words into
        // the record.
        return Shader::Create(handle, false, tokens.data(), static_cast<int>(tokens.size()),
                              declaration, declarationLength, false, -1);
    });
}

int OXEL_CALL AssemblePixelShader(ModHandle* handle, const char* source) {
    return WithDevice("a mod's call of AssemblePixelShader", handle, [&](void*) -> int {
        if (Operation::Unloading(handle)) return 0;
        std::string_view text;
        std::vector<uint32_t> tokens;
        if (!ReadableSource(source, text) || !Shader::FromSource(text, tokens)) return 0;
        return Shader::Create(handle, true, tokens.data(), static_cast<int>(tokens.size()),
                              nullptr, 0, false, -1);
    });
}

int OXEL_CALL DrawModel(ModHandle* handle, int model, const float* world, void* texture) {
    return WithDevice("a mod's call of DrawModel", handle, [&](void*) -> int {
        // Cleared whole, so the fields not set below are zero and the identity matrix needs only
        // its diagonal written.
        DrawItem item{};
        // ShaderDrawQueue::Order leaves out items of less than 96 bytes, so without a size the
        // model would not be drawn.
        item.size = sizeof(DrawItem);
        item.model = model;
        item.texture = texture;
        item.colour = 0xFFFFFFFFu;
        if (world == nullptr) {
            // Steps of 5 hit the diagonal of a 4 x 4 matrix: elements 0, 5, 10 and 15.
            for (int i = 0; i < 4; ++i) item.world[i * 5] = 1.0f;
        } else if (Memory::IsCommitted(world, sizeof item.world)) {
            std::memcpy(item.world, world, sizeof item.world);
        } else {
            return 0;
        }
        // Draw and not DrawChecked: the item is built here and carries no constant block from the
        // mod that would need checking.
        return ShaderDrawQueue::Draw(&item, 1);
    });
}

int OXEL_CALL SetMatrixRegisters(ModHandle* handle, int worldViewProjection, int world) {
    // Needs no device, so a mod can choose its registers before there is one.
    return Run("a mod's call of SetMatrixRegisters", handle, [&]() -> int {
        return ShaderDrawQueue::SetMatrixRegisters(worldViewProjection, world) ? 1 : 0;
    });
}

int OXEL_CALL SetColourRegister(ModHandle* handle, int reg) {
    return Run("a mod's call of SetColourRegister", handle,
               [&]() -> int { return ShaderDrawQueue::SetColourRegister(reg) ? 1 : 0; });
}

int OXEL_CALL DrawList(ModHandle* handle, const DrawItem* items, int count) {
    return WithDevice("a mod's call of DrawList", handle, [&](void*) -> int {
        // This is the check of the items that DrawChecked leaves to its caller. The count is
        // bounded first, then the whole array must be readable; the constant blocks are left to
        // DrawChecked, which skips single items instead of refusing the list.
        if (count <= 0 || count > kMaxItems ||
            !Memory::IsCommittedArray(items, count, sizeof(DrawItem))) {
            return 0;
        }
        return ShaderDrawQueue::DrawChecked(items, count);
    });
}

}  // namespace ShaderOps
