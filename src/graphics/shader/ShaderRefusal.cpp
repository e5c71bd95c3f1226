// A refused vertex shader is cut after each instruction in turn and closed with "mov opos, c0",
// so the log can name the first instruction the device will not take, or say that every one
// is taken and the whole is what it refused (a limit, not a line).
#include <vector>

#include "core/log/Log.h"
#include "graphics/shader/ShaderDevice.h"
#include "graphics/shader/ShaderRecords.h"
#include "graphics/shader/ShaderTokens.h"
#include "platform/D3d8Interface.h"

namespace Shader {

namespace {

constexpr uint32_t kParameterBit = 0x80000000u;
constexpr uint32_t kCloser[] = {0x00000001, 0xC00F0000, 0xA0E40000, ShaderTokens::kEndWord};

std::vector<size_t> InstructionStarts(const std::vector<uint32_t>& tokens) {
    std::vector<size_t> starts;
    for (size_t i = 1; i < tokens.size(); ++i) {
        if ((tokens[i] & 0xFFFF) == 0xFFFF) continue;
        starts.push_back(i);
        while (i + 1 < tokens.size() && (tokens[i + 1] & kParameterBit) != 0) ++i;
    }
    return starts;
}

}  // namespace

void ExplainRefusal(const ShaderRecord& record, void* device) {
    using D3d8Interface::Device8::CreateVertexShader;
    using D3d8Interface::Device8::DeleteVertexShader;
    const ShaderDevice calls(device);
    if (record.pixel || !calls.Has(CreateVertexShader)) return;
    const std::vector<size_t> starts = InstructionStarts(record.tokens);
    if (starts.size() < 2) return;
    const uint32_t* declaration = record.declaration.empty() ? ShaderTokens::kDefaultDeclaration
                                                             : record.declaration.data();
    std::vector<uint32_t> trial;
    for (size_t n = 1; n <= starts.size(); ++n) {
        const size_t end = n < starts.size() ? starts[n] : record.tokens.size() - 1;
        trial.assign(record.tokens.begin(), record.tokens.begin() + static_cast<ptrdiff_t>(end));
        trial.insert(trial.end(), std::begin(kCloser), std::end(kCloser));
        uint32_t handle = 0;
        const int32_t result = calls.Call(CreateVertexShader, -1, declaration, trial.data(),
                                          &handle, uint32_t{0});
        if (result < 0 || handle == 0) {
            Log::Write(LogLevel::Warn,
                       "shader: the device took %d instruction(s) and refused number %d "
                       "(opcode 0x%02X)",
                       static_cast<int>(n - 1), static_cast<int>(n),
                       static_cast<unsigned>(record.tokens[starts[n - 1]] & 0xFFFF));
            return;
        }
        calls.Call(DeleteVertexShader, -1, handle);
    }
    Log::Write(LogLevel::Warn,
               "shader: every instruction was taken on its own - %d of them; the whole is what "
               "it refused, so it is a limit and not a line",
               static_cast<int>(starts.size()));
}

}  // namespace Shader
