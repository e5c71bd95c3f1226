// The loader's own assembler of Direct3D 8 shader text (versions 1.x): the version line, the
// seventeen arithmetic and texture instructions, register names, write masks, swizzles and
// negation, into the token stream CreateVertexShader and CreatePixelShader take. Pure: no
// game, no device, no state between calls; only the read-before-write warning is logged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ShaderAsm {

// Register type bits of a parameter token (the register type shifted left by 28).
constexpr uint32_t kTemp = 0x00000000;
constexpr uint32_t kInput = 0x10000000;
constexpr uint32_t kConst = 0x20000000;
constexpr uint32_t kTexture = 0x30000000;  // also the address register a0
constexpr uint32_t kRastOut = 0x40000000;
constexpr uint32_t kAttrOut = 0x50000000;
constexpr uint32_t kTexCrdOut = 0x60000000;

constexpr uint32_t kVertexVersion = 0xFFFE0000;
constexpr uint32_t kPixelVersion = 0xFFFF0000;
constexpr uint32_t kEndToken = 0x0000FFFF;

// True when the whole text assembled. tokens is emptied first; on failure it holds what was
// emitted before the failing line and error holds one message ("line N: reason - text");
// on success error is left as it was. A register numbered past the last of its type in any
// 1.x shader (r11, v15, c95, t5, oD1, oT7) is refused rather than written into the token.
bool Assemble(std::string_view source, std::vector<uint32_t>& tokens, std::string& error);

// A register name, without regard to case: its type bits and number. False for no register.
bool ParseRegister(std::string_view name, uint32_t& type, uint32_t& number);
// A component letter (x y z w, or r g b a, either case): 0 to 3. False for any other.
bool ParseComponent(char letter, uint32_t& component);
// An operand: a leading "-" sets negated and goes; the rest is cut at its first "." into the
// register (before) and the component letters (after; empty without a ".").
void SplitOperand(std::string_view text, std::string_view& reg, std::string_view& components,
                  bool& negated);
// The tokens of a line, separated by commas and white space; empty ones dropped.
std::vector<std::string_view> SplitLine(std::string_view line);

}  // namespace ShaderAsm
