// Shader source text into tokens: through D3DXAssembleShader when the optional d3dx8.dll is
// there and takes the text, else through the loader's own assembler. The library is looked
// for once, by full path only (the game's folder, then the system folder), never by a bare
// name the search path would resolve; once loaded it stays loaded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace D3dx {

// ID3DXBuffer as d3dx8.dll hands it out: a COM object whose table starts with IUnknown's
// three methods, then GetBufferPointer and GetBufferSize (all stdcall).
struct Buffer;
struct BufferTable {
    int32_t(__attribute__((stdcall)) * queryInterface)(Buffer* self, const void* iid, void** out);
    uint32_t(__attribute__((stdcall)) * addRef)(Buffer* self);
    uint32_t(__attribute__((stdcall)) * release)(Buffer* self);
    void*(__attribute__((stdcall)) * getBufferPointer)(Buffer* self);
    uint32_t(__attribute__((stdcall)) * getBufferSize)(Buffer* self);
};
struct Buffer {
    const BufferTable* table;
};

// D3DXAssembleShader(source, length, flags, constants, shader, errors): a negative result is
// a refusal.
using AssembleShaderFunction = int32_t(__attribute__((stdcall)) *)(
    const void* source, uint32_t length, uint32_t flags, Buffer** constants, Buffer** shader,
    Buffer** errors);

// The library's file name and its entry's.
constexpr char16_t kLibraryName[] = u"d3dx8.dll";
constexpr char kEntryName[] = "D3DXAssembleShader";

// The first call looks for the library and logs what it found; every call answers the entry
// (nullptr when there is none).
AssembleShaderFunction Probe();

// The look itself, in the given folders in order (an empty one is skipped): loads the first
// library there by its full path and logs what came of it. Probe runs it once over the game's
// folder and the system folder.
AssembleShaderFunction Find(const std::vector<std::u16string>& folders);

}  // namespace D3dx

namespace Shader {

// Tokens for the source text, whole words with the end word. False, with no token, for an
// empty source, a text neither assembler takes (logged at WARN), or no word back from d3dx8.
bool FromSource(std::string_view source, std::vector<uint32_t>& tokens);
// The same through the given entry (nullptr: the loader's own assembler only).
bool FromSource(D3dx::AssembleShaderFunction assemble, std::string_view source,
                std::vector<uint32_t>& tokens);

}  // namespace Shader
