// The shader table, the capability's install, drop and shutdown.
#include "graphics/shader/ShaderCapability.h"

#include <cstddef>

#include "core/log/Log.h"
#include "core/mods/ModApi.h"
#include "graphics/render/RenderCapability.h"
#include "graphics/shader/ShaderDrawQueue.h"
#include "graphics/shader/ShaderOperations.h"
#include "graphics/shader/ShaderRecords.h"

namespace {

::ShaderInterface table{};

constexpr uint32_t kTableSize = 72;
static_assert(sizeof(::ShaderInterface) == 18 * sizeof(void*) ||
                  sizeof(void*) != 4,
              "the shader table's size word");

}  // namespace

namespace ShaderCapability {

bool Install() {
    table.size = kTableSize;
    table.HasDevice = &ShaderOps::HasDevice;
    table.GetBuiltinVertexShader = &ShaderOps::GetBuiltinVertexShader;
    table.GetBuiltinPixelShader = &ShaderOps::GetBuiltinPixelShader;
    table.CreateVertexShader = &ShaderOps::CreateVertexShader;
    table.CreatePixelShader = &ShaderOps::CreatePixelShader;
    table.DeleteVertexShader = &ShaderOps::DeleteVertexShader;
    table.DeletePixelShader = &ShaderOps::DeletePixelShader;
    table.SetShaders = &ShaderOps::SetShaders;
    table.SetVertexConstants = &ShaderOps::SetVertexConstants;
    table.SetPixelConstants = &ShaderOps::SetPixelConstants;
    table.DrawTriangles = &ShaderOps::DrawTriangles;
    table.AssembleVertexShader = &ShaderOps::AssembleVertexShader;
    table.AssemblePixelShader = &ShaderOps::AssemblePixelShader;
    table.DrawModel = &ShaderOps::DrawModel;
    table.SetMatrixRegisters = &ShaderOps::SetMatrixRegisters;
    table.SetColourRegister = &ShaderOps::SetColourRegister;
    table.DrawList = &ShaderOps::DrawList;
    ModApi::SetTable(offsetof(OxelHost, shader), &table);
    // The shaders are on the device again before a mod hears of it and draws with them.
    RenderCapability::JoinDeviceEvents("the shaders' device event", &Shader::OnDeviceEvent);
    // Joined by ulk too when it draws through the queue; the list keeps one of each.
    RenderCapability::JoinDeviceEvents("the shader draw queue's device event",
                                       &ShaderDrawQueue::OnDeviceEvent);
    Log::Write(LogLevel::Info, "Shader interface installed");
    return true;
}

void Shutdown() {
    Shader::DeleteAll();
    ShaderDrawQueue::ReleaseWhiteTexture();
}

void DropMod(ModHandle& handle) { Shader::DropMod(handle); }

const ::ShaderInterface& Table() { return table; }

}  // namespace ShaderCapability
