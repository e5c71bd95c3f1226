// A shader's tokens: the version word, then each instruction word followed by its destination
// and source parameter words (bit 31 set), then the end word. The check refuses what a
// Direct3D 8 device of version 1.1 refuses among what the stand-in can meet: unknown opcodes,
// instructions of the other kind of shader, registers out of their ranges, a temporary read
// before it was written, a vertex shader that leaves oPos unwritten, more instructions than the
// version allows, and no end word. Arithmetic is done in float as a device's shader units do;
// a pixel shader's registers hold [-1, 1], as ps.1.x hardware keeps them.
#include "ShaderInterpreter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Standin::ShaderInterpreter {

namespace {

// ---- Tokens ---------------------------------------------------------------------------------

constexpr uint32_t kVertexVersion = 0xFFFE0000;
constexpr uint32_t kPixelVersion = 0xFFFF0000;
constexpr uint32_t kCommentOpcode = 0xFFFE;
// Set in parameter words and clear in instruction words, which is how Check notices missing or
// surplus parameters.
constexpr uint32_t kParameterBit = 0x80000000;

// The three-bit type from a parameter word. Values without a name here fall to the default
// branches, which refuse them in Check.
enum RegisterType : uint32_t {
    kTemp = 0,
    kInput = 1,
    kConst = 2,
    kAddrOrTexture = 3,  // a0 in a vertex shader, t in a pixel shader
    kRastOut = 4,
    kAttrOut = 5,
    kTexCoordOut = 6,
};

// The fields of a parameter word. 0xA0E40005 has type 2 and number 5, so it is c5, and its swizzle
// byte 0xE4 reads x, y, z, w in that order.
uint32_t TypeOf(uint32_t parameter) { return (parameter >> 28) & 7; }
uint32_t NumberOf(uint32_t parameter) { return parameter & 0x7FF; }
// Bit 0 stands for x and bit 3 for w; the same layout is used for the masks in Written.
uint32_t MaskOf(uint32_t destination) { return (destination >> 16) & 0xF; }
// Two bits a lane, the lowest for x. A swizzle byte of 0xFF therefore reads w in all four lanes.
uint32_t SwizzleOf(uint32_t source, int component) {
    return (source >> (16 + 2 * component)) & 3;
}
// Only the modifier value 1 is negation. The other values have bits in kSourceExtra, so
// CheckSource turns them away.
bool Negated(uint32_t source) { return ((source >> 24) & 0xF) == 1; }
constexpr uint32_t kRelative = 0x2000;  // D3DVS_ADDRMODE_RELATIVE

// Reserved bits and the modifiers the stand-in does not run.
constexpr uint32_t kDestinationExtra = 0x0FF0F800;  // reserved, result modifier, shift
constexpr uint32_t kSourceExtra = 0x0E00D800;       // reserved, modifiers past negation

enum Opcode : uint32_t {
    kMov = 0x01, kAdd = 0x02, kSub = 0x03, kMad = 0x04, kMul = 0x05, kRcp = 0x06, kRsq = 0x07,
    kDp3 = 0x08, kDp4 = 0x09, kMin = 0x0A, kMax = 0x0B, kSlt = 0x0C, kSge = 0x0D, kLrp = 0x12,
    kFrc = 0x13, kTexCoord = 0x40, kTex = 0x42,
};

// sources counts the parameters after the single destination. The two texture instructions have
// none, because their destination also names the stage and the coordinates.
struct Instruction {
    uint32_t opcode;
    int sources;
    bool vertex;  // runs in a vertex shader
    bool pixel;   // runs in a pixel shader
};

constexpr Instruction kInstructions[] = {
    {kMov, 1, true, true},   {kAdd, 2, true, true},   {kSub, 2, true, true},
    {kMad, 3, true, true},   {kMul, 2, true, true},   {kRcp, 1, true, false},
    {kRsq, 1, true, false},  {kDp3, 2, true, true},   {kDp4, 2, true, true},
    {kMin, 2, true, false},  {kMax, 2, true, false},  {kSlt, 2, true, false},
    {kSge, 2, true, false},  {kLrp, 3, false, true},  {kFrc, 1, true, false},
    {kTexCoord, 0, false, true}, {kTex, 0, false, true},
};

// Check and Run both look instructions up here, so they agree on how many words each one takes.
// Null means an opcode outside the table.
const Instruction* Find(uint32_t opcode) {
    for (const Instruction& instruction : kInstructions) {
        if (instruction.opcode == opcode) return &instruction;
    }
    return nullptr;
}

// ---- Limits of version 1.1 ------------------------------------------------------------------

struct Ranges {
    // Counts, so a register number is valid when it is below its count. A vertex shader has no t
    // registers, hence its 0.
    uint32_t temps, inputs, constants, textures;
};
constexpr Ranges kVertexRanges{12, 16, 96, 0};
constexpr Ranges kPixelRanges{2, 2, 8, 4};
constexpr size_t kMostVertexInstructions = 128;
constexpr size_t kMostPixelArithmetic = 8;
constexpr size_t kMostPixelTexture = 4;

// The lanes of its sources an instruction reads for a destination mask.
uint32_t LanesRead(uint32_t opcode, uint32_t mask) {
    // Dot products read fixed lanes however few components they write: "dp3 r0.x, v0, c0" has mask
    // 0x1 but reads x, y and z. The reciprocals read only the w lane, which is where Compute takes
    // their operand from; the rest work lane by lane.
    switch (opcode) {
        case kDp3: return 0x7;
        case kDp4: return 0xF;
        case kRcp:
        case kRsq: return 0x8;
        default: return mask;
    }
}

// The components of a register a source reads in those lanes.
uint32_t ComponentsRead(uint32_t source, uint32_t lanes) {
    // Maps lanes through the swizzle to the components really needed. "rcp r0, r1.x" reads lane w,
    // whose swizzle picks x, so the result is 0x1 and r1.x alone must have been written.
    uint32_t components = 0;
    for (int lane = 0; lane < 4; ++lane) {
        if ((lanes & (1u << lane)) != 0) components |= 1u << SwizzleOf(source, lane);
    }
    return components;
}

// For messages with at most two unsigned values; a format that uses one leaves b unread. Text
// beyond 159 characters is cut.
std::string Format(const char* format, uint32_t a, uint32_t b = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The written components of each temporary, a0 and the t registers, and oPos, as the check
// walks the stream.
struct Written {
    // One mask per register, so writes to parts of it add up and a read of an unwritten part is
    // noticed.
    uint32_t temps[16] = {};
    uint32_t textures[4] = {};
    bool address = false;
    uint32_t position = 0;
};

// Returns an empty string when the destination is acceptable, having noted the write in written
// for the sources of later instructions. It must therefore run after the instruction's own sources
// are checked.
std::string CheckDestination(uint32_t parameter, const Instruction& instruction, bool pixel,
                             Written& written) {
    const Ranges& ranges = pixel ? kPixelRanges : kVertexRanges;
    const uint32_t type = TypeOf(parameter), number = NumberOf(parameter);
    const uint32_t mask = MaskOf(parameter);
    if ((parameter & kDestinationExtra) != 0 || mask == 0) {
        return Format("destination 0x%08X carries bits the device does not take", parameter);
    }
    // Texture instructions fill a t register as a whole, so a partial mask is refused and the
    // whole register is noted.
    const bool texture = instruction.opcode == kTex || instruction.opcode == kTexCoord;
    if (texture) {
        if (type != kAddrOrTexture || number >= ranges.textures || mask != 0xF) {
            return Format("a texture instruction writes 0x%08X, not a whole t register",
                          parameter);
        }
        written.textures[number] = 0xF;
        return {};
    }
    bool fits = false;
    switch (type) {
        case kTemp:
            fits = number < ranges.temps;
            // The mask is added to earlier ones: writing r0.xy and then r0.zw makes r0 complete.
            if (fits) written.temps[number] |= mask;
            break;
        case kAddrOrTexture:
            if (pixel) {
                fits = number < ranges.textures;
                if (fits) written.textures[number] |= mask;
            } else {
                // a0 takes x alone, and only from mov.
                fits = number == 0 && mask == 0x1 && instruction.opcode == kMov;
                // Once a0 has been written it stays so for the rest of the stream; a later refused
                // write does not undo it.
                written.address = written.address || fits;
            }
            break;
        case kRastOut:
            fits = !pixel && number <= 1;
            // Only number 0, oPos, is tracked. Number 1 passes, but Target has no place for it, so
            // Run drops what is written there.
            if (fits && number == 0) written.position |= mask;
            break;
        case kAttrOut: fits = !pixel && number < 2; break;
        case kTexCoordOut: fits = !pixel && number < 8; break;
        default: break;
    }
    if (!fits) return Format("destination 0x%08X is no register this shader writes", parameter);
    return {};
}

// mask is the destination's write mask, needed to work out which components of the source matter.
// Input and constant registers need no earlier write, so only their numbers are checked.
std::string CheckSource(uint32_t parameter, const Instruction& instruction, uint32_t mask,
                        bool pixel, const Written& written) {
    const Ranges& ranges = pixel ? kPixelRanges : kVertexRanges;
    const uint32_t type = TypeOf(parameter), number = NumberOf(parameter);
    if ((parameter & kSourceExtra) != 0 || (pixel && (parameter & kRelative) != 0)) {
        return Format("source 0x%08X carries bits the device does not take", parameter);
    }
    // Only constants can be addressed through a0, and only after an earlier instruction has set
    // it.
    if ((parameter & kRelative) != 0 && (type != kConst || !written.address)) {
        return Format("source 0x%08X is addressed through a0 without a0 written", parameter);
    }
    const uint32_t read = ComponentsRead(parameter, LanesRead(instruction.opcode, mask));
    switch (type) {
        case kTemp:
            if (number >= ranges.temps) break;
            // All components read must be there: with r0.x written, reading r0.xy has read 0x3
            // against 0x1 and is refused.
            if ((written.temps[number] & read) != read) {
                return Format("r%u is read before it is written (source 0x%08X)", number,
                              parameter);
            }
            return {};
        case kInput:
            if (number < ranges.inputs) return {};
            break;
        case kConst:
            // For a relative source this covers the base number alone. The sum with a0 is known
            // only while running, where Constant handles one out of range.
            if (number < ranges.constants) return {};
            break;
        case kAddrOrTexture:
            // In a vertex shader this type is a0, which cannot be read as an ordinary source; it
            // serves only for relative addressing.
            if (!pixel || number >= ranges.textures) break;
            if ((written.textures[number] & read) != read) {
                return Format("t%u is read before it is written (source 0x%08X)", number,
                              parameter);
            }
            return {};
        default:
            break;
    }
    return Format("source 0x%08X is no register this shader reads", parameter);
}

}  // namespace

// Walks the stream once and stops at the first thing it refuses, with the reason in error; words
// is set only when the whole stream has passed. Read, Target and Run index registers without
// testing the numbers, so they depend on tokens having been through here.
Checked Check(const uint32_t* tokens, size_t limit) {
    Checked checked;
    limit = std::min(limit, kMostWords);
    if (tokens == nullptr || limit == 0) {
        checked.error = "no tokens";
        return checked;
    }
    const uint32_t version = tokens[0];
    // The upper half names the kind of shader and the lower half its version: 0xFFFE0101 is vs.1.1
    // and 0xFFFF0103 is ps.1.3.
    const uint32_t kind = version & 0xFFFF0000;
    const uint32_t major = (version >> 8) & 0xFF, minor = version & 0xFF;
    checked.pixel = kind == kPixelVersion;
    // Pixel shaders are taken up to minor version 4, vertex shaders up to 1.
    if ((kind != kVertexVersion && kind != kPixelVersion) || major != 1 ||
        minor > (checked.pixel ? 4u : 1u)) {
        checked.error = Format("0x%08X is no version this device takes", version);
        return checked;
    }
    Written written;
    size_t instructions = 0, arithmetic = 0, texture = 0;
    size_t at = 1;
    for (;;) {
        // Tested before every instruction word is read. It also catches a comment whose stated
        // length runs past the limit.
        if (at >= limit) {
            checked.error = Format("no end word within %u words", static_cast<uint32_t>(limit));
            return checked;
        }
        const uint32_t word = tokens[at];
        if (word == kEndWord) break;
        const uint32_t opcode = word & 0xFFFF;
        if (opcode == kCommentOpcode && (word & kParameterBit) == 0) {
            // The comment's length in words, its own token not counted, sits in bits 16 to 30:
            // 0x0003FFFE moves four words on. Comments count as no instruction.
            at += 1 + ((word >> 16) & 0x7FFF);
            continue;
        }
        const Instruction* instruction = Find(opcode);
        // An instruction word has nothing in its upper half here, so flags there are refused along
        // with unknown opcodes.
        if ((word & 0xFFFF0000) != 0 || instruction == nullptr) {
            checked.error = Format("word %u, 0x%08X, is no instruction this device runs",
                                   static_cast<uint32_t>(at), word);
            return checked;
        }
        // dp4 is in the table for both kinds, but a pixel shader may use it only from minor
        // version 2.
        if ((checked.pixel && !instruction->pixel) || (!checked.pixel && !instruction->vertex) ||
            (checked.pixel && opcode == kDp4 && minor < 2)) {
            checked.error = Format("opcode 0x%02X is not an instruction of this version (0x%08X)",
                                   opcode, version);
            return checked;
        }
        // One destination and the sources that follow it.
        const size_t parameters = 1 + static_cast<size_t>(instruction->sources);
        for (size_t k = 1; k <= parameters; ++k) {
            // A word without bit 31 starts the next instruction or ends the stream, so meeting one
            // here means a parameter is missing. The limit is tested first to keep the read within
            // bounds.
            if (at + k >= limit || (tokens[at + k] & kParameterBit) == 0) {
                checked.error = Format("opcode 0x%02X at word %u is short of parameters", opcode,
                                       static_cast<uint32_t>(at));
                return checked;
            }
        }
        // A further parameter word would otherwise be taken for an instruction on the next round
        // and reported less clearly.
        if (at + parameters + 1 < limit && (tokens[at + parameters + 1] & kParameterBit) != 0) {
            checked.error = Format("opcode 0x%02X at word %u has too many parameters", opcode,
                                   static_cast<uint32_t>(at));
            return checked;
        }
        const uint32_t destination = tokens[at + 1];
        // Sources are read before the destination is written: "add r0, r0, c0" needs r0 first.
        for (size_t k = 2; k <= parameters; ++k) {
            // The destination's mask is passed along because it decides which lanes of the source
            // are read.
            std::string error = CheckSource(tokens[at + k], *instruction, MaskOf(destination),
                                            checked.pixel, written);
            if (!error.empty()) {
                checked.error = std::move(error);
                return checked;
            }
        }
        std::string error = CheckDestination(destination, *instruction, checked.pixel, written);
        if (!error.empty()) {
            checked.error = std::move(error);
            return checked;
        }
        const bool isTexture = opcode == kTex || opcode == kTexCoord;
        // One arithmetic instruction closes the texture part of a pixel shader; tex and texcoord
        // are refused from then on.
        if (checked.pixel && isTexture && arithmetic > 0) {
            checked.error = Format("opcode 0x%02X follows arithmetic; texture instructions come "
                                   "first", opcode);
            return checked;
        }
        ++instructions;
        // The split matters for pixel shaders alone; a vertex shader is measured by instructions.
        ++(isTexture ? texture : arithmetic);
        at += 1 + parameters;
    }
    // A pixel shader has two separate allowances: four texture and eight arithmetic instructions
    // pass together, but nine arithmetic ones fail even with no texture instruction.
    if (checked.pixel ? (arithmetic > kMostPixelArithmetic || texture > kMostPixelTexture)
                      : instructions > kMostVertexInstructions) {
        checked.error = Format("%u instructions are more than version 0x%08X allows",
                               static_cast<uint32_t>(instructions), version);
        return checked;
    }
    // oPos may be put together by several instructions, as long as all four components are written
    // by the end.
    if (!checked.pixel && written.position != 0xF) {
        checked.error = "oPos is not written whole";
        return checked;
    }
    // at is the end word's index, so the count takes in both the version word and the end word.
    checked.words = at + 1;
    return checked;
}

// ---- Declarations ---------------------------------------------------------------------------

namespace {

// D3DVSD_TOKENTYPE, bits 29 to 31.
enum DeclarationToken : uint32_t {
    kNop = 0, kStream = 1, kStreamData = 2, kTessellator = 3, kConstMem = 4, kExtension = 5,
};
constexpr uint32_t kSkipBit = 0x10000000;  // a stream-data token that skips words
// Indexed by the element type. The sizes must match what Inputs copies for each type, or the
// offsets of later elements would be wrong.
constexpr uint32_t kTypeBytes[8] = {4, 8, 12, 16, 4, 4, 4, 8};

}  // namespace

// Reads the tokens in order, keeping a running byte offset within the current stream. words and
// size are set only on reaching the end token, so a failed read leaves words alone and gives a
// reason in error.
Declaration ReadDeclaration(const uint32_t* words, size_t limit) {
    Declaration declaration;
    limit = std::min(limit, kMostDeclarationWords);
    uint32_t offset = 0;
    bool streamZero = false;
    for (size_t at = 0; words != nullptr && at < limit; ++at) {
        const uint32_t word = words[at];
        if (word == kDeclarationEnd) {
            declaration.words = at + 1;
            declaration.size = offset;
            return declaration;
        }
        switch (word >> 29) {
            case kNop:
                if (word != 0) {
                    declaration.error = Format("token 0x%08X is no declaration token", word);
                    return declaration;
                }
                break;
            case kStream:
                // Each stream token starts counting bytes again from 0. Elements of streams other
                // than 0 are still checked, but not recorded.
                streamZero = (word & 0xF) == 0;
                offset = 0;
                break;
            case kStreamData: {
                const bool skip = (word & kSkipBit) != 0;
                const uint32_t type = (word >> 16) & 0xF, reg = word & 0x1F;
                if (skip) {
                    // A skip is counted in 4-byte words: a count of 3 moves 12 bytes on and fills
                    // no register.
                    offset += 4 * ((word >> 16) & 0xF);
                    break;
                }
                // Keeps the type within kTypeBytes and the register within the sixteen that Inputs
                // fills.
                if (type > 7 || reg >= kVertexRanges.inputs) {
                    declaration.error = Format("token 0x%08X names no input of a vertex", word);
                    return declaration;
                }
                // Recorded before the offset moves on. 0x40020000 at offset 0 puts three floats
                // into v0 and leaves the next element at offset 12.
                if (streamZero) declaration.elements.push_back(Element{offset, type, reg});
                offset += kTypeBytes[type];
                break;
            }
            case kConstMem: {
                const uint32_t count = (word >> 25) & 0xF, first = word & 0x7F;
                // The constants must fit the registers, and their last data word, at + 4 * count,
                // must lie before the limit.
                if (first + count > kVertexRanges.constants || at + 4 * count >= limit) {
                    declaration.error = Format("token 0x%08X loads constants out of range", word);
                    return declaration;
                }
                for (uint32_t n = 0; n < count; ++n) {
                    Vec4 value;
                    // The data words hold the bits of floats, so they are copied as they are and
                    // not converted.
                    std::memcpy(value.data(), words + at + 1 + 4 * n, sizeof value);
                    declaration.constants.emplace_back(first + n, value);
                }
                // Passes over the data words; the loop's own step then passes the token itself.
                // For two constants that is 8 + 1 words.
                at += 4 * count;
                break;
            }
            default:
                declaration.error = Format("token 0x%08X is of a kind the device does not take",
                                           word);
                return declaration;
        }
    }
    // Reached when the tokens run out without an end, and for a null pointer too, as the loop then
    // does not start.
    declaration.error = Format("no end word within %u words", static_cast<uint32_t>(limit));
    return declaration;
}

// The vertex must have readable bytes up to the end of each recorded element; ProcessShaded
// compares the stride with the declared size first.
std::array<Vec4, 16> Inputs(const Declaration& declaration, const uint8_t* vertex) {
    std::array<Vec4, 16> v{};
    // Registers and components the vertex does not supply read as (0, 0, 0, 1).
    for (Vec4& input : v) input = {0, 0, 0, 1};
    for (const Element& element : declaration.elements) {
        Vec4& input = v[element.reg];
        const uint8_t* at = vertex + element.offset;
        switch (element.type) {
            case 0: case 1: case 2: case 3:
                // Types 0 to 3 are one to four floats. Copying only those leaves the defaults
                // behind them, so a three-float position gets w 1.
                std::memcpy(input.data(), at, 4 * (element.type + 1));
                break;
            case 4: {  // D3DCOLOR: B, G, R, A in memory, read as (r, g, b, a)
                input = {at[2] / 255.0f, at[1] / 255.0f, at[0] / 255.0f, at[3] / 255.0f};
                break;
            }
            case 5:
                // The bytes stay whole numbers from 0 to 255, unlike those of a colour.
                input = {float(at[0]), float(at[1]), float(at[2]), float(at[3])};
                break;
            default: {  // SHORT2, SHORT4
                // Two shorts overwrite the first pair only, leaving z 0 and w 1.
                int16_t shorts[4] = {0, 0, 0, 1};
                std::memcpy(shorts, at, element.type == 6 ? 4 : 8);
                input = {float(shorts[0]), float(shorts[1]), float(shorts[2]), float(shorts[3])};
                break;
            }
        }
    }
    return v;
}

// ---- Running --------------------------------------------------------------------------------

namespace {

// The registers during one run, made anew for each vertex or pixel so nothing carries over. c and
// sample point to the caller's objects, which must outlive the run. Temporaries start at 0.
struct Machine {
    bool pixel = false;
    std::array<Vec4, 16> v{};
    std::array<Vec4, 12> r{};
    std::array<Vec4, 4> t{};
    const std::vector<float>* c = nullptr;
    int32_t a0 = 0;
    VertexOut out;
    const Sampler* sample = nullptr;
};

// The number is 64-bit so that adding a0 to the base cannot wrap. A register below 0 or past the
// stored constants reads as zeros: c5 with a0 at -7 gives -2 and so (0, 0, 0, 0).
Vec4 Constant(const Machine& m, int64_t number) {
    Vec4 value{0, 0, 0, 0};
    if (number < 0) return value;
    const size_t at = static_cast<size_t>(number) * 4;
    if (at + 4 <= m.c->size()) std::copy_n(m.c->data() + at, 4, value.begin());
    return value;
}

// Fetches the register, then rearranges by the swizzle, then negates. It returns a copy, so a
// later write to the same register does not change an operand already read.
Vec4 Read(const Machine& m, uint32_t parameter) {
    const uint32_t number = NumberOf(parameter);
    Vec4 value{0, 0, 0, 0};
    switch (TypeOf(parameter)) {
        case kTemp: value = m.r[number]; break;
        case kInput: value = m.v[number]; break;
        case kConst:
            value = Constant(m, (parameter & kRelative) != 0 ? int64_t{number} + m.a0 : number);
            break;
        case kAddrOrTexture: value = m.t[number]; break;
        default: break;
    }
    Vec4 swizzled;
    for (int k = 0; k < 4; ++k) {
        swizzled[k] = value[SwizzleOf(parameter, k)];
        if (Negated(parameter)) swizzled[k] = -swizzled[k];
    }
    return swizzled;
}

// Where a result goes, or null for one that is to be dropped. Run deals with a0 itself before
// calling this, as it is an integer and not a vector.
Vec4* Target(Machine& m, uint32_t parameter) {
    const uint32_t number = NumberOf(parameter);
    switch (TypeOf(parameter)) {
        case kTemp: return &m.r[number];
        case kAddrOrTexture: return m.pixel ? &m.t[number] : nullptr;
        case kRastOut: return number == 0 ? &m.out.position : nullptr;
        case kAttrOut: return &m.out.colours[number];
        case kTexCoordOut: return &m.out.coordinates[number];
        default: return nullptr;
    }
}

// Zero gives positive infinity, and so does negative zero, where a plain division would give
// negative infinity.
float Reciprocal(float x) {
    if (x == 1.0f) return 1.0f;
    return x == 0.0f ? INFINITY : 1.0f / x;
}

// Works out all four lanes and leaves it to Run to store those in the mask. Operands an
// instruction does not have arrive as zeros and are ignored.
Vec4 Compute(uint32_t opcode, const Vec4& a, const Vec4& b, const Vec4& c) {
    Vec4 out{};
    const auto each = [&](auto f) {
        for (int k = 0; k < 4; ++k) out[k] = f(a[k], b[k], c[k]);
    };
    switch (opcode) {
        case kMov: each([](float x, float, float) { return x; }); break;
        case kAdd: each([](float x, float y, float) { return x + y; }); break;
        case kSub: each([](float x, float y, float) { return x - y; }); break;
        case kMad: each([](float x, float y, float z) { return x * y + z; }); break;
        case kMul: each([](float x, float y, float) { return x * y; }); break;
        case kMin: each([](float x, float y, float) { return std::min(x, y); }); break;
        case kMax: each([](float x, float y, float) { return std::max(x, y); }); break;
        case kSlt: each([](float x, float y, float) { return x < y ? 1.0f : 0.0f; }); break;
        case kSge: each([](float x, float y, float) { return x >= y ? 1.0f : 0.0f; }); break;
        case kFrc: each([](float x, float, float) { return x - std::floor(x); }); break;
        // The first operand weighs the other two: 0.25 with 1 and 0 gives 0.25, and a weight of 1
        // gives the second operand alone.
        case kLrp: each([](float x, float y, float z) { return x * y + (1 - x) * z; }); break;
        case kRcp: out.fill(Reciprocal(a[3])); break;
        // The sign is dropped before the root, so -4 gives 0.5 and not NaN.
        case kRsq: out.fill(Reciprocal(std::sqrt(std::fabs(a[3])))); break;
        // Dot products yield one number, put into all lanes so that any destination mask finds it.
        case kDp3: out.fill(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]); break;
        case kDp4: out.fill(a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]); break;
        default: break;
    }
    return out;
}

// Starts after the version word and steps through the stream as Check does. It reports no errors:
// an unknown opcode or a cut-off instruction ends the run, and what was written up to then stands.
void Run(const std::vector<uint32_t>& tokens, Machine& m) {
    size_t at = 1;
    while (at < tokens.size() && tokens[at] != kEndWord) {
        const uint32_t word = tokens[at];
        if ((word & 0xFFFF) == kCommentOpcode) {
            at += 1 + ((word >> 16) & 0x7FFF);
            continue;
        }
        const Instruction* instruction = Find(word & 0xFFFF);
        if (instruction == nullptr || at + 1 + instruction->sources >= tokens.size()) return;
        const uint32_t destination = tokens[at + 1];
        Vec4 result{};
        if (instruction->opcode == kTexCoord || instruction->opcode == kTex) {
            const uint32_t stage = NumberOf(destination);
            // The t register holds its interpolated coordinates until this instruction replaces
            // them with its result, so the same number is both source and destination.
            const Vec4& coordinates = m.t[stage];
            if (instruction->opcode == kTex) {
                // The sampler is set by RunPixel only. Check refuses tex in a vertex shader, so
                // checked tokens do not get here without one.
                result = (*m.sample)(stage, coordinates);
            } else {
                for (int k = 0; k < 3; ++k) result[k] = std::clamp(coordinates[k], 0.0f, 1.0f);
                result[3] = 1;
            }
        } else {
            Vec4 sources[3] = {};
            // All operands are copied before anything is stored, so an instruction may write a
            // register it also reads.
            for (int k = 0; k < instruction->sources; ++k) sources[k] = Read(m, tokens[at + 2 + k]);
            result = Compute(instruction->opcode, sources[0], sources[1], sources[2]);
        }
        const uint32_t mask = MaskOf(destination);
        if (!m.pixel && TypeOf(destination) == kAddrOrTexture) {
            // Rounded towards negative infinity and not towards zero: 2.7 gives 2 and -0.5 gives
            // -1.
            m.a0 = static_cast<int32_t>(std::floor(result[0]));
        } else if (Vec4* target = Target(m, destination)) {
            for (int k = 0; k < 4; ++k) {
                // Components outside the mask keep their earlier value.
                if ((mask & (1u << k)) == 0) continue;
                (*target)[k] = m.pixel ? std::clamp(result[k], -1.0f, 1.0f) : result[k];
            }
        }
        at += 2 + static_cast<size_t>(instruction->sources);
    }
}

}  // namespace

// Colours start white and coordinates at (0, 0, 0, 1), so outputs the shader does not write still
// have defined values for the rasteriser.
VertexOut RunVertex(const std::vector<uint32_t>& tokens, const std::vector<float>& constants,
                    const std::array<Vec4, 16>& inputs) {
    Machine m;
    m.v = inputs;
    m.c = &constants;
    for (Vec4& colour : m.out.colours) colour = {1, 1, 1, 1};
    for (Vec4& coordinates : m.out.coordinates) coordinates = {0, 0, 0, 1};
    Run(tokens, m);
    return m.out;
}

// The result is whatever r0 holds at the end. The sampler is borrowed for the call only.
Vec4 RunPixel(const std::vector<uint32_t>& tokens, const std::vector<float>& constants,
              const std::array<Vec4, 2>& colours, const std::array<Vec4, 4>& coordinates,
              const Sampler& sample) {
    Machine m;
    m.pixel = true;
    m.c = &constants;
    m.sample = &sample;
    for (size_t k = 0; k < colours.size(); ++k) {
        // Colours are limited to 0 to 1 on the way in, since a vertex shader's outputs arrive here
        // as they were computed.
        for (int i = 0; i < 4; ++i) m.v[k][i] = std::clamp(colours[k][i], 0.0f, 1.0f);
    }
    // Coordinates go in unclamped, so values beyond 1 reach the sampler intact.
    m.t = coordinates;
    Run(tokens, m);
    Vec4 out = m.r[0];
    // Registers may hold negative values while running, but a colour may not, so the final range
    // is narrower than the one Run keeps.
    for (float& component : out) component = std::clamp(component, 0.0f, 1.0f);
    return out;
}

}  // namespace Standin::ShaderInterpreter
