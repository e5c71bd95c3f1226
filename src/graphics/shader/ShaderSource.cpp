// Source text into tokens, d3dx8.dll first when it is there. The library is named by its full
// path in the game's folder or the system folder: a bare name would let the search path (the
// working folder above all) hand the game any library of that name.
#include "graphics/shader/ShaderSource.h"

#include <cstring>

#include "core/log/Log.h"
#include "core/text/Paths.h"
#include "graphics/shader/ShaderAsm.h"
#include "platform/Platform.h"

namespace {

// The flag is separate from the pointer because null is also the answer of a finished search;
// without it a missing library would be looked for on every call.
struct ProbeState {
    bool probed = false;
    D3dx::AssembleShaderFunction assemble = nullptr;
};

ProbeState& State() {
    static ProbeState state;
    return state;
}

// Takes null as well as a buffer, so FromSource can pass both of its out pointers without looking
// at which ones the call filled.
void Release(D3dx::Buffer* buffer) {
    if (buffer != nullptr && buffer->table != nullptr && buffer->table->release != nullptr) {
        buffer->table->release(buffer);
    }
}

// The shader buffer's whole words.
void TakeWords(D3dx::Buffer* buffer, std::vector<uint32_t>& tokens) {
    // Leaving here keeps tokens as FromSource cleared them, which it then reports as false.
    if (buffer->table == nullptr || buffer->table->getBufferPointer == nullptr ||
        buffer->table->getBufferSize == nullptr) {
        return;
    }
    const void* words = buffer->table->getBufferPointer(buffer);
    const uint32_t size = buffer->table->getBufferSize(buffer);
    if (words == nullptr) return;
    // The division drops bytes that make no whole word: a size of 10 gives 2 words, and 8 bytes
    // are copied.
    tokens.resize(size / sizeof(uint32_t));
    if (!tokens.empty()) std::memcpy(tokens.data(), words, tokens.size() * sizeof(uint32_t));
}

}  // namespace

namespace D3dx {

AssembleShaderFunction Find(const std::vector<std::u16string>& folders) {
    for (const std::u16string& folder : folders) {
        if (folder.empty()) continue;
        uint32_t error = 0;
        const Platform::ModuleHandle library =
            Platform::LoadLibrary(Paths::Join(folder, kLibraryName), error);
        // Only a library that fails to load moves the search on to the next folder. One that loads
        // without the entry ends it with null. The handle is not freed, since the returned pointer
        // leads into the library.
        if (library == nullptr) continue;
        const auto assemble =
            reinterpret_cast<AssembleShaderFunction>(Platform::FindExport(library, kEntryName));
        Log::Write(LogLevel::Info, "shader: d3dx8 %s",
                   assemble != nullptr ? "is here, so source can go through it"
                                       : "has no D3DXAssembleShader");
        return assemble;
    }
    Log::Write(LogLevel::Info, "shader: no d3dx8 - source goes through the loader's own assembler");
    return nullptr;
}

AssembleShaderFunction Probe() {
    ProbeState& state = State();
    if (!state.probed) {
        // Set whatever Find returns, so a failed search is remembered too.
        state.probed = true;
        state.assemble = Find({Paths::LoaderFolder(), Platform::SystemFolder()});
    }
    return state.assemble;
}

}  // namespace D3dx

namespace Shader {

bool FromSource(std::string_view source, std::vector<uint32_t>& tokens) {
    // Answered before Probe, so an empty source does not cause the library to be loaded.
    if (source.empty()) {
        tokens.clear();
        return false;
    }
    return FromSource(D3dx::Probe(), source, tokens);
}

bool FromSource(D3dx::AssembleShaderFunction assemble, std::string_view source,
                std::vector<uint32_t>& tokens) {
    tokens.clear();
    if (source.empty()) return false;
    if (assemble != nullptr) {
        D3dx::Buffer* shader = nullptr;
        D3dx::Buffer* errors = nullptr;
        const int32_t result = assemble(source.data(), static_cast<uint32_t>(source.size()), 0,
                                        nullptr, &shader, &errors);
        // A result of 0 or more still needs a buffer to count. Once there is one, the answer is
        // final: a buffer without a whole word gives false, and the loader's own assembler is not
        // tried.
        if (result >= 0 && shader != nullptr) {
            TakeWords(shader, tokens);
            Release(shader);
            Release(errors);
            return !tokens.empty();
        }
        // Going through uint32_t keeps the code at eight digits where long is wider: -1 prints as
        // 0xFFFFFFFF.
        Log::Write(LogLevel::Warn, "shader: d3dx8 refused the source (0x%08lX), trying our own",
                   static_cast<unsigned long>(static_cast<uint32_t>(result)));
        Release(shader);
        Release(errors);
    }
    std::string error;
    if (ShaderAsm::Assemble(source, tokens, error)) return true;
    Log::Write(LogLevel::Warn, "shader: %s", error.c_str());
    tokens.clear();
    return false;
}

}  // namespace Shader
