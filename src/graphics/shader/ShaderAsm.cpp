// The assembler works line by line and stops at the first error; only reading a temporary
// before anything wrote it is a warning, since the text is still well formed and the device
// is the one to refuse it.
#include "graphics/shader/ShaderAsm.h"

#include <cstdio>

#include "core/log/Log.h"

namespace {

// Every operand word has bit 31 set, the register type in bits 28 to 30 and the register number at
// the bottom. A destination keeps its write mask in bits 16 to 19; a source keeps its swizzle in
// bits 16 to 23 and its negation in bit 24. So "mul r0, t0, v0" becomes 0x05, 0x800F0000,
// 0xB0E40000, 0x90E40000.
constexpr uint32_t kParameterBit = 0x80000000;
constexpr uint32_t kNegate = 0x01000000;
constexpr uint32_t kFullMask = 0x000F0000;
// Two bits per component with x lowest: 0xE4 is 11 10 01 00, which picks w, z, y, x from the top
// down and so leaves the register's order alone.
constexpr uint32_t kIdentitySwizzle = 0x00E40000;
constexpr uint32_t kMaskShift = 16;
constexpr uint32_t kSwizzleShift = 16;
// Larger than the twelve temporaries OutOfRange lets through, so a checked number always indexes
// written_ within bounds.
constexpr uint32_t kTrackedTemps = 16;

struct Instruction {
    const char* name;
    uint32_t opcode;
    // Operands after the destination. Parse demands a destination for each instruction, so "tex
    // t0" counts as 0 sources.
    size_t sources;
};

constexpr Instruction kInstructions[] = {
    {"mov", 0x01, 1}, {"add", 0x02, 2}, {"sub", 0x03, 2},      {"mad", 0x04, 3},
    {"mul", 0x05, 2}, {"rcp", 0x06, 1}, {"rsq", 0x07, 1},      {"dp3", 0x08, 2},
    {"dp4", 0x09, 2}, {"min", 0x0A, 2}, {"max", 0x0B, 2},      {"slt", 0x0C, 2},
    {"sge", 0x0D, 2}, {"frc", 0x13, 1}, {"lrp", 0x12, 3},      {"texcoord", 0x40, 0},
    {"tex", 0x42, 0},
};
// Named because dp3 reads only x, y and z of a source without a swizzle, which matters to the
// read-before-write warning.
constexpr uint32_t kDp3 = 0x08;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// A comma counts as a blank, so "mov r0 v0" splits like "mov r0, v0". The '\r' keeps lines ending
// in CR LF from carrying it into the last operand; '\n' is already cut away by Assemble.
bool IsSeparator(char c) {
    return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Lower(c);
    return out;
}

// The match is exact and expects a lowered mnemonic, so the table's names have to stay in lower
// case.
const Instruction* FindInstruction(const std::string& mnemonic) {
    for (const Instruction& instruction : kInstructions) {
        if (mnemonic == instruction.name) return &instruction;
    }
    return nullptr;
}

// The decimal digits at the start of text, up to the first non-digit; none give 0. However
// many digits there are, the number saturates rather than wrapping round to a small one.
uint32_t LeadingNumber(std::string_view text) {
    constexpr uint32_t kMost = 0xFFFFFFFF;
    uint32_t number = 0;
    for (char c : text) {
        if (!IsDigit(c)) break;
        const uint32_t digit = static_cast<uint32_t>(c - '0');
        // The test is made before multiplying, so nothing wraps: 429496729 followed by 5 gives
        // 4294967295, followed by 6 it saturates. Once at the maximum, the number stays there for
        // the remaining digits.
        number = number > (kMost - digit) / 10 ? kMost : number * 10 + digit;
    }
    return number;
}

// The last register of each numbered type in any 1.x shader (vs.1.1: 12 temporaries, 16
// inputs, 96 constants, 2 colours, 8 texture coordinates; ps.1.4: 6 textures). A number past
// it would be ORed into the token's type bits.
struct Range {
    uint32_t type;
    uint32_t last;
    const char* name;
};
constexpr Range kRanges[] = {
    {ShaderAsm::kTemp, 11, "r"},     {ShaderAsm::kInput, 15, "v"},
    {ShaderAsm::kConst, 95, "c"},    {ShaderAsm::kTexture, 5, "t"},
    {ShaderAsm::kAttrOut, 1, "oD"},  {ShaderAsm::kTexCrdOut, 7, "oT"},
};

// The "(c0 to c95)" of an out-of-range error; empty when the number is within its range.
std::string OutOfRange(uint32_t type, uint32_t number) {
    // A type without a row, such as kRastOut, passes: ParseRegister gives it only the numbers 0
    // and 1. The address register shares the row of the textures and has number 0.
    for (const Range& range : kRanges) {
        if (range.type != type) continue;
        if (number <= range.last) return std::string();
        return std::string("register number out of range (") + range.name + "0 to " +
               range.name + std::to_string(range.last) + ")";
    }
    return std::string();
}

// "%d" as scanf reads it: blanks, a sign, digits; saturating rather than overflowing.
bool ScanInt(std::string_view text, size_t& at, int& value) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    bool negative = false;
    size_t p = at;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    // A sign without a digit after it fails here with value untouched, which is how VersionToken
    // keeps its defaults.
    if (p >= text.size() || !IsDigit(text[p])) return false;
    long long magnitude = 0;
    for (; p < text.size() && IsDigit(text[p]); ++p) {
        // Growth stops once the magnitude has passed the int range, so it never exceeds
        // 21474836479 and cannot overflow a long long, while further digits are still consumed.
        if (magnitude <= 0x7FFFFFFFLL) magnitude = magnitude * 10 + (text[p] - '0');
    }
    // The negative limit is one larger, so that the cast below yields exactly the smallest int.
    if (magnitude > 0x7FFFFFFFLL) magnitude = negative ? 0x80000000LL : 0x7FFFFFFFLL;
    value = static_cast<int>(negative ? -magnitude : magnitude);
    at = p;
    return true;
}

// "major.minor" after the version prefix; each part not read stays 1.
uint32_t VersionToken(const std::string& mnemonic) {
    // Needs a mnemonic of at least three characters, which Parse has checked; substr would throw
    // on a shorter one.
    const std::string_view rest = std::string_view(mnemonic).substr(3);
    int major = 1;
    int minor = 1;
    size_t at = 0;
    if (ScanInt(rest, at, major) && at < rest.size() && rest[at] == '.') {
        ++at;
        // The result can be ignored because a failed read leaves minor at 1. "ps.1.4" gives
        // 0xFFFF0104, and "vs.1" gives 0xFFFE0101.
        ScanInt(rest, at, minor);
    }
    const uint32_t kind = mnemonic[0] == 'v' ? ShaderAsm::kVertexVersion : ShaderAsm::kPixelVersion;
    return kind | (static_cast<uint32_t>(major) << 8) | static_cast<uint32_t>(minor);
}

// The components as letters in the order x, y, z, w.
std::string Letters(uint32_t bits) {
    // Bit 0 is x and bit 3 is w, as in written_: 0x5 gives "xz".
    std::string letters;
    for (uint32_t k = 0; k < 4; ++k) {
        if ((bits & (1u << k)) != 0) letters += "xyzw"[k];
    }
    return letters;
}

bool Fail(int line, const char* reason, std::string_view text, std::string& error) {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "line %d: ", line);
    error = prefix;
    error += reason;
    if (!text.empty()) {
        error += " - ";
        error += text;
    }
    return false;
}

// The state of one Assemble call: whether a version line was seen and which temporaries have been
// written. Line has to be called in text order, since both depend on what came before, and Finish
// once after the last line has succeeded.
class Assembler {
public:
    Assembler(std::vector<uint32_t>& tokens, std::string& error) : tokens_(tokens), error_(error) {}

    // A failing line leaves nothing of itself in the tokens.
    bool Line(int line, std::string_view text) {
        // Parse emits the opcode before it has read the operands, so a bad operand leaves words
        // behind that have to be cut off. Nothing else needs undoing: written_ and versionSeen_
        // change only on lines that succeed.
        const size_t before = tokens_.size();
        if (Parse(line, text)) return true;
        tokens_.resize(before);
        return false;
    }

    bool Finish() {
        // Any instruction before a version line has already failed in Parse, so only blank or
        // comment lines can lead here, and tokens is then still empty.
        if (!versionSeen_) return Fail(0, "the shader is empty", {}, error_);
        tokens_.push_back(ShaderAsm::kEndToken);
        return true;
    }

private:
    bool Parse(int line, std::string_view text) {
        // Both comment forms end the line. When neither occurs, find gives npos and substr keeps
        // the whole text.
        text = text.substr(0, text.find("//"));
        text = text.substr(0, text.find(';'));
        const std::vector<std::string_view> parts = ShaderAsm::SplitLine(text);
        // A blank or comment line succeeds without emitting anything, but Assemble still counts
        // it, so error messages match the source's line numbers.
        if (parts.empty()) return true;
        const std::string mnemonic = Lowered(parts[0]);
        if (mnemonic.size() > 2 && (mnemonic.compare(0, 3, "vs.") == 0 ||
                                    mnemonic.compare(0, 3, "ps.") == 0)) {
            tokens_.push_back(VersionToken(mnemonic));
            versionSeen_ = true;
            return true;
        }
        if (!versionSeen_) return Fail(line, "a shader opens with vs.1.1 or ps.1.1", mnemonic, error_);
        const Instruction* instruction = FindInstruction(mnemonic);
        if (instruction == nullptr) return Fail(line, "unknown instruction", mnemonic, error_);
        // The mnemonic and the destination make 2, then come the sources: "mad r0, v0, c0, c1" has
        // 5 parts, "tex t0" has 2.
        if (parts.size() != 2 + instruction->sources) {
            return Fail(line, "wrong number of operands for", mnemonic, error_);
        }
        // The stream wants the opcode, then the destination, then the sources, so the order of
        // these calls is the order of the words.
        tokens_.push_back(instruction->opcode);

        uint32_t destinationType = 0, destinationNumber = 0, writeMask = 0;
        // An empty reason_ means the name or a component letter was not understood, and the
        // message then says only which operand was bad.
        if (!Destination(parts[1], destinationType, destinationNumber, writeMask)) {
            return Fail(line, reason_.empty() ? "bad destination" : reason_.c_str(), parts[1],
                        error_);
        }
        for (size_t s = 0; s < instruction->sources; ++s) {
            if (!Source(line, parts[2 + s], instruction->opcode)) {
                return Fail(line, reason_.empty() ? "bad source" : reason_.c_str(), parts[2 + s],
                            error_);
            }
        }
        // Recorded after the sources were checked, so "add r0, r0, c0" as the first use of r0
        // still warns. A write to r1.xy has mask 0x00030000 and adds 0x3 to written_[1].
        if (destinationType == ShaderAsm::kTemp && destinationNumber < kTrackedTemps) {
            written_[destinationNumber] |= writeMask >> kMaskShift;
        }
        return true;
    }

    // Appends one word only when the whole operand is good. On failure reason_ holds the range
    // error, or stays empty for an unknown register or letter.
    bool Destination(std::string_view operand, uint32_t& type, uint32_t& number, uint32_t& mask) {
        reason_.clear();
        std::string_view reg, components;
        bool negated = false;  // a destination cannot be negated; the sign is ignored
        ShaderAsm::SplitOperand(operand, reg, components, negated);
        if (!ShaderAsm::ParseRegister(reg, type, number)) return false;
        reason_ = OutOfRange(type, number);
        if (!reason_.empty()) return false;
        mask = 0;
        for (char letter : components) {
            uint32_t component = 0;
            if (!ShaderAsm::ParseComponent(letter, component)) return false;
            // ORed in, so the order and repetition of letters do not matter: both "r0.xz" and
            // "r0.zx" give 0x00050000.
            mask |= 0x10000u << component;
        }
        if (components.empty()) mask = kFullMask;
        tokens_.push_back(kParameterBit | mask | type | number);
        return true;
    }

    // Appends one word like Destination, but takes a swizzle instead of a mask and checks
    // temporaries against written_. A read of an unwritten component is only logged; the word is
    // still emitted.
    bool Source(int line, std::string_view operand, uint32_t opcode) {
        reason_.clear();
        std::string_view reg, components;
        bool negated = false;
        ShaderAsm::SplitOperand(operand, reg, components, negated);
        uint32_t type = 0, number = 0;
        if (!ShaderAsm::ParseRegister(reg, type, number)) return false;
        reason_ = OutOfRange(type, number);
        if (!reason_.empty()) return false;
        // One letter is spread over all four components and four give a full swizzle; two or three
        // have no meaning for a source.
        if (components.size() != 0 && components.size() != 1 && components.size() != 4) {
            return false;
        }
        uint32_t swizzle = kIdentitySwizzle;
        uint32_t read = opcode == kDp3 ? 0x7 : 0xF;
        if (!components.empty()) {
            uint32_t picked[4];
            // With a swizzle, the letters named are what counts as read, for dp3 as well.
            read = 0;
            for (size_t k = 0; k < components.size(); ++k) {
                if (!ShaderAsm::ParseComponent(components[k], picked[k])) return false;
                read |= 1u << picked[k];
            }
            // Fills the remaining three entries, which the loop left unset: "c4.w" becomes wwww.
            if (components.size() == 1) picked[1] = picked[2] = picked[3] = picked[0];
            swizzle = 0;
            // The first letter lands in the lowest two bits: "wzyx" picks 3, 2, 1, 0 and gives
            // 0x001B0000.
            for (uint32_t k = 0; k < 4; ++k) swizzle |= picked[k] << (kSwizzleShift + 2 * k);
        }
        if (type == ShaderAsm::kTemp && number < kTrackedTemps) {
            // After "mov r0.xy, v0" a read of the whole r0 leaves 0xF & ~0x3 = 0xC, so the warning
            // names r0.zw.
            const uint32_t unwritten = read & ~written_[number];
            if (unwritten != 0) {
                Log::Write(LogLevel::Warn,
                           "shader: line %d reads r%u.%s before anything wrote it - the device "
                           "will refuse this",
                           line, number, Letters(unwritten).c_str());
            }
        }
        // "-c1" gives 0xA1E40001: the parameter bit, the constant type, the negate bit, the
        // identity swizzle and number 1.
        tokens_.push_back(kParameterBit | (negated ? kNegate : 0) | swizzle | type | number);
        return true;
    }

    std::vector<uint32_t>& tokens_;
    std::string& error_;
    std::string reason_;  // why an operand was refused, when more is known than its place
    bool versionSeen_ = false;
    // One entry per temporary, with bit 0 for x up to bit 3 for w; bits are only ever added.
    uint32_t written_[kTrackedTemps] = {};
};

}  // namespace

namespace ShaderAsm {

bool ParseComponent(char letter, uint32_t& component) {
    switch (Lower(letter)) {
        case 'x': case 'r': component = 0; return true;
        case 'y': case 'g': component = 1; return true;
        case 'z': case 'b': component = 2; return true;
        case 'w': case 'a': component = 3; return true;
        default: return false;
    }
}

// Does not check the number's range: "c200" is a register here, and the caller has to pass the
// result to OutOfRange before building a word from it. type and number are left alone on failure.
bool ParseRegister(std::string_view name, uint32_t& type, uint32_t& number) {
    const std::string lowered = Lowered(name);
    if (lowered == "opos" || lowered == "ofog") {
        type = kRastOut;
        number = lowered == "opos" ? 0 : 1;
        return true;
    }
    // Shares its type bits with the texture registers.
    if (lowered == "a0") {
        type = kTexture;
        number = 0;
        return true;
    }
    struct Prefix {
        const char* text;
        uint32_t type;
    };
    // No prefix here is the beginning of another, so their order does not affect the result.
    static constexpr Prefix kPrefixes[] = {
        {"od", kAttrOut}, {"ot", kTexCrdOut}, {"v", kInput},
        {"c", kConst},    {"r", kTemp},       {"t", kTexture},
    };
    for (const Prefix& prefix : kPrefixes) {
        const std::string_view text = prefix.text;
        if (lowered.compare(0, text.size(), text) != 0) continue;
        type = prefix.type;
        number = LeadingNumber(std::string_view(lowered).substr(text.size()));
        return true;
    }
    return false;
}

// "-r1.xyz" gives negated, "r1" and "xyz". Both views point into text. A second "." stays among
// the components, where ParseComponent refuses it.
void SplitOperand(std::string_view text, std::string_view& reg, std::string_view& components,
                  bool& negated) {
    negated = !text.empty() && text[0] == '-';
    if (negated) text.remove_prefix(1);
    const size_t dot = text.find('.');
    reg = text.substr(0, dot);
    components = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
}

// The parts are views into line, so the text behind it has to outlive them.
std::vector<std::string_view> SplitLine(std::string_view line) {
    std::vector<std::string_view> parts;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsSeparator(line[at])) ++at;
        const size_t start = at;
        while (at < line.size() && !IsSeparator(line[at])) ++at;
        // Separators at the end of the line leave an empty piece, which is dropped here.
        if (at > start) parts.push_back(line.substr(start, at - start));
    }
    return parts;
}

bool Assemble(std::string_view source, std::vector<uint32_t>& tokens, std::string& error) {
    tokens.clear();
    Assembler assembler(tokens, error);
    int line = 0;
    size_t start = 0;
    // The text is read as if it ended in a newline, so its last line counts like the others.
    for (size_t at = 0; at <= source.size(); ++at) {
        // The size test comes first, so the position one past the end acts as a newline without
        // being read.
        if (at < source.size() && source[at] != '\n') continue;
        ++line;
        if (!assembler.Line(line, source.substr(start, at - start))) return false;
        start = at + 1;
    }
    return assembler.Finish();
}

}  // namespace ShaderAsm
