// Handles of vertex shaders are odd, as Direct3D 8's are, so SetVertexShader tells them from
// an FVF by bit 0; pixel shaders' are even and never 0, which binds the fixed-function stages.
#include "Direct3DShaders.h"

#include <algorithm>

#include "ShaderInterpreter.h"

namespace Standin::Direct3D::Shaders {

namespace {

namespace D3d8 = D3d8Interface;
// Handles start past the FVF bits a game uses, so a stale handle never reads as a format.
constexpr uint32_t kFirstShader = 0x80;

bool IsVertexHandle(uint32_t handle) { return (handle & 1) != 0; }

// Finds a shader by handle and kind, so a pixel shader's handle given to a vertex method counts as
// not found. The pointer is borrowed and lasts only while the shader is held.
const Shader* Live(const DeviceRecord& record, bool pixel, uint32_t handle) {
    const auto found = record.shaders.find(handle);
    if (found == record.shaders.end() || found->second->pixel != pixel) return nullptr;
    return found->second.get();
}

// Returns the record's own pointer by reference, so that SetConstants can replace it.
std::shared_ptr<const Constants>& ConstantsOf(DeviceRecord& record, bool pixel) {
    return pixel ? record.pixelConstants : record.vertexConstants;
}

}  // namespace

int32_t Create(DeviceRecord& record, bool pixel, const uint32_t* declaration,
               const uint32_t* tokens, uint32_t* handle) {
    // Zeroed first, so every refusal below leaves the caller with 0 and not a stale handle.
    if (handle != nullptr) *handle = 0;
    if (handle == nullptr || tokens == nullptr || (!pixel && declaration == nullptr)) {
        return D3d8::kInvalidCall;
    }
    // Judged only after the declaration is read, so a shader with both parts bad is counted as
    // refused once.
    const ShaderInterpreter::Checked checked =
        ShaderInterpreter::Check(tokens, ShaderInterpreter::kMostWords);
    auto shader = std::make_shared<Shader>();
    if (!pixel) {
        const ShaderInterpreter::Declaration read =
            ShaderInterpreter::ReadDeclaration(declaration, ShaderInterpreter::kMostDeclarationWords);
        if (read.words == 0) {
            ++record.shadersRefused;
            return D3d8::kInvalidCall;
        }
        shader->declaration.assign(declaration, declaration + read.words);
    }
    // Tokens of the other kind are refused too, such as a pixel shader's given to
    // CreateVertexShader.
    if (checked.words == 0 || checked.pixel != pixel) {
        ++record.shadersRefused;
        return D3d8::kInvalidCall;
    }
    shader->pixel = pixel;
    shader->tokens.assign(tokens, tokens + checked.words);
    // Both kinds share one counter, so no number repeats: the first shader, if a vertex one, gets
    // 0x80 and handle 0x101, and a pixel shader after it gets 0x81 and handle 0x102.
    const uint32_t number = kFirstShader + record.nextShader++;
    shader->handle = pixel ? number << 1 : (number << 1) | 1;
    *handle = shader->handle;
    // The caller's handle is written before this because the move leaves shader empty.
    record.shaders.emplace(shader->handle, std::move(shader));
    ++record.shadersMade;
    return D3d8::kOk;
}

int32_t Delete(DeviceRecord& record, bool pixel, uint32_t handle) {
    if (Live(record, pixel, handle) == nullptr) return D3d8::kInvalidCall;
    // Only the record's reference goes; draws that took the shader in Bind keep it. A binding to
    // it stays, and Bind then answers false.
    record.shaders.erase(handle);
    ++record.shadersDeleted;
    return D3d8::kOk;
}

int32_t Set(DeviceRecord& record, bool pixel, uint32_t handle) {
    const bool shader = pixel ? handle != 0 : IsVertexHandle(handle);
    if (shader && Live(record, pixel, handle) == nullptr) return D3d8::kInvalidCall;
    (pixel ? record.pixelShader : record.vertexShader) = handle;
    return D3d8::kOk;
}

int32_t SetConstants(DeviceRecord& record, bool pixel, uint32_t first, const void* data,
                     uint32_t count) {
    const uint32_t registers = pixel ? kPixelConstants : kVertexConstants;
    // Subtracting avoids a sum that could wrap, and relies on first being checked before it. With
    // 8 registers, first 6 allows a count of 2 but not 3.
    if (data == nullptr || first >= registers || count > registers - first) {
        return D3d8::kInvalidCall;
    }
    std::shared_ptr<const Constants>& constants = ConstantsOf(record, pixel);
    // Copied first when a draw still shares them.
    auto own = constants ? std::make_shared<Constants>(*constants)
                         : std::make_shared<Constants>(registers * 4, 0.0f);
    const auto* floats = static_cast<const float*>(data);
    // Register 5 with a count of 2 fills floats 20 to 27; the others keep their earlier values, or
    // zero on the first call.
    std::copy(floats, floats + count * 4, own->begin() + first * 4);
    constants = std::move(own);
    return D3d8::kOk;
}

// nextShader is not reset, so handles from before a loss are not given out again. vertexShader
// keeps its value: an FVF goes on working, while a shader's handle fails in Bind until another is
// set.
void Drop(DeviceRecord& record) {
    record.shadersDropped += static_cast<uint32_t>(record.shaders.size());
    record.shaders.clear();
    record.pixelShader = 0;
    record.vertexConstants.reset();
    record.pixelConstants.reset();
}

// On false the draw may already hold the vertex shader, so the caller must not use it.
bool Bind(const DeviceRecord& record, Draw& draw) {
    if (IsVertexHandle(record.vertexShader)) {
        const auto found = record.shaders.find(record.vertexShader);
        if (found == record.shaders.end() || found->second->pixel) return false;
        draw.vertexProgram = found->second;
        draw.vertexConstants = record.vertexConstants;
    }
    if (record.pixelShader != 0) {
        const auto found = record.shaders.find(record.pixelShader);
        if (found == record.shaders.end() || !found->second->pixel) return false;
        draw.pixelProgram = found->second;
        draw.pixelConstants = record.pixelConstants;
    }
    std::copy_n(record.textures.begin(), draw.stageTextures.size(), draw.stageTextures.begin());
    return true;
}

}  // namespace Standin::Direct3D::Shaders
