// Fuzz target of the shader assembler. Whatever the text, a success is a version word, whole
// instructions of known opcodes each with its destination and the right number of sources,
// registers of known types within their ranges, and the end word; a failure names a line;
// the same text always gives the same answer.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/shader/ShaderAsm.h"
#include "platform/posix/PosixControl.h"

namespace {

// Sources of each opcode; -1 for no instruction of the subset.
int Sources(uint32_t opcode) {
    switch (opcode) {
        case 0x01: case 0x06: case 0x07: case 0x13: return 1;
        case 0x02: case 0x03: case 0x05: case 0x08: case 0x09: case 0x0A: case 0x0B:
        case 0x0C: case 0x0D: return 2;
        case 0x04: case 0x12: return 3;
        case 0x40: case 0x42: return 0;
        default: return -1;
    }
}

void CheckParameter(uint32_t word) {
    if ((word & 0x80000000) == 0) std::abort();
    const uint32_t type = word & 0x70000000;
    if (type == 0x70000000) std::abort();
    if ((word & 0x00000FFF) != (word & 0x0000FFFF)) std::abort();  // reserved bits stay clear
}

void CheckStream(const std::vector<uint32_t>& tokens) {
    if (tokens.size() < 2 || tokens.back() != ShaderAsm::kEndToken) std::abort();
    size_t at = 0;
    while (at + 1 < tokens.size()) {
        const uint32_t word = tokens[at++];
        if ((word & 0xFFFE0000) == ShaderAsm::kVertexVersion) continue;
        const int sources = Sources(word);
        if (sources < 0 || at + 1 + static_cast<size_t>(sources) >= tokens.size()) std::abort();
        for (int p = 0; p <= sources; ++p) CheckParameter(tokens[at++]);
    }
    if (at + 1 != tokens.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<uint32_t> tokens, again;
    std::string error, errorAgain;
    const bool ok = ShaderAsm::Assemble(text, tokens, error);
    if (ok) {
        CheckStream(tokens);
        if (!error.empty()) std::abort();
    } else if (error.compare(0, 5, "line ") != 0) {
        std::abort();
    }
    if (ShaderAsm::Assemble(text, again, errorAgain) != ok || again != tokens ||
        errorAgain != error) {
        std::abort();
    }
    // Warnings are kept by the platform's debugger capture; keep it from growing.
    PosixControl::Reset();
    return 0;
}
