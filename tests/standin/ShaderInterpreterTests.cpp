// The stand-in device's shader interpreter on its own: streams refused at creation as a device
// refuses them, declarations read, and small streams run on one vertex or one pixel with the
// outputs compared component by component.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ShaderTokens.h"
#include "standin/direct3d/ShaderInterpreter.h"

namespace {

namespace Interpreter = Standin::ShaderInterpreter;
using namespace ShaderTokens;
using Interpreter::Vec4;

// One stream and the verdict Check must give on it. The refusal is matched as a substring, so a
// row pins down the reason for the refusal and leaves the rest of the wording free.
struct CheckCase {
    const char* name;
    std::vector<uint32_t> tokens;
    const char* refusal;  // a piece of the error text; null when the stream is taken
};

TEST(StandinShaderInterpreter, ChecksStreamsAsTheDeviceDoes) {
    // The version word, 129 movs of three words and the end word make 389 words. Each mov writes
    // oPos whole from c0, which needs no earlier write, so the instruction count, one past the 128
    // of vs.1.1, is the only ground for refusal.
    std::vector<uint32_t> longest = {kVs11};
    for (int i = 0; i < 129; ++i) longest.insert(longest.end(), {kMov, kOPos, Src(kConst, 0)});
    longest.push_back(kEnd);
    // Some refused rows, such as temporary 12 and oD2, also write oPos in full, so that a missing
    // position cannot be the cause. Reads count by component: with only r0.xyz written, a mov of
    // r0 reads w and is refused, while dp3 reads three components and is taken. In the comment row
    // the upper half of 0x0002FFFE counts the two words to pass over. 0x2000 marks a source as
    // relative to a0, and 0x1000 is bit 12, just past the register number.
    const CheckCase cases[] = {
        {"the transforming vertex shader", kTransformingShader, nullptr},
        {"the texturing pixel shader", kTexturingShader, nullptr},
        {"a pixel shader of one mov", {kPs11, kMov, Dst(kTemp, 0), Src(kInput, 0), kEnd}, nullptr},
        {"a comment is passed over",
         {kVs11, 0x0002FFFE, 0x12345678, 0x9ABCDEF0, kMov, kOPos, Src(kInput, 0), kEnd}, nullptr},
        {"no end word", {kVs11, kMov, kOPos, Src(kInput, 0)}, "no end word"},
        {"an unknown opcode", {kVs11, 0x50, kOPos, Src(kInput, 0), kEnd}, "no instruction"},
        {"control bits on an instruction", {kVs11, 0x40000001, kOPos, Src(kInput, 0), kEnd},
         "no instruction"},
        {"version 2.0", {0xFFFE0200, kMov, kOPos, Src(kInput, 0), kEnd}, "no version"},
        {"no version word", {kMov, kOPos, Src(kInput, 0), kEnd}, "no version"},
        {"lrp in a vertex shader",
         {kVs11, kLrp, kOPos, Src(kInput, 0), Src(kInput, 1), Src(kInput, 2), kEnd},
         "not an instruction of this version"},
        {"rcp in a pixel shader", {kPs11, kRcp, Dst(kTemp, 0), Src(kInput, 0, 0xFF), kEnd},
         "not an instruction of this version"},
        {"dp4 in ps.1.1", {kPs11, kDp4, Dst(kTemp, 0), Src(kInput, 0), Src(kInput, 1), kEnd},
         "not an instruction of this version"},
        {"a missing source", {kVs11, kAdd, kOPos, Src(kInput, 0), kEnd}, "short of parameters"},
        {"a source too many", {kVs11, kMov, kOPos, Src(kInput, 0), Src(kInput, 1), kEnd},
         "too many parameters"},
        {"constant 96", {kVs11, kMov, kOPos, Src(kConst, 96), kEnd}, "no register"},
        {"constant 4096 spilling past the number field",
         {kVs11, kMov, kOPos, Src(kConst, 0) | 0x1000, kEnd}, "bits the device does not take"},
        {"pixel constant 8", {kPs11, kMov, Dst(kTemp, 0), Src(kConst, 8), kEnd}, "no register"},
        {"temporary 12", {kVs11, kMov, Dst(kTemp, 12), Src(kInput, 0), kMov, kOPos,
                          Src(kInput, 0), kEnd}, "no register"},
        {"oD2", {kVs11, kMov, kOPos, Src(kInput, 0), kMov, Dst(kAttrOut, 2), Src(kInput, 0), kEnd},
         "no register"},
        {"oT8", {kVs11, kMov, kOPos, Src(kInput, 0), kMov, Dst(kTexCoordOut, 8), Src(kInput, 0),
                 kEnd}, "no register"},
        {"an output read", {kVs11, kMov, kOPos, Src(kAttrOut, 0), kEnd}, "no register"},
        {"r0 read before it is written", {kVs11, kAdd, kOPos, Src(kTemp, 0), Src(kInput, 0), kEnd},
         "r0 is read before"},
        {"r0.w read when only xyz were written",
         {kVs11, kMov, Dst(kTemp, 0, 0x7), Src(kInput, 0), kMov, kOPos, Src(kTemp, 0), kEnd},
         "r0 is read before"},
        {"r0.xyz read by dp3 when xyz were written",
         {kVs11, kMov, Dst(kTemp, 0, 0x7), Src(kInput, 0), kDp3, kOPos, Src(kTemp, 0),
          Src(kInput, 1), kEnd}, nullptr},
        {"oPos written in part", {kVs11, kMov, Dst(kRastOut, 0, 0x7), Src(kInput, 0), kEnd},
         "oPos"},
        {"a0 written with y", {kVs11, kMov, Dst(kAddr, 0, 0x2), Src(kConst, 0), kMov, kOPos,
                               Src(kInput, 0), kEnd}, "no register"},
        {"a relative source without a0",
         {kVs11, kMov, kOPos, Src(kConst, 0) | 0x2000, kEnd}, "without a0"},
        {"tex after arithmetic",
         {kPs11, kMov, Dst(kTemp, 0), Src(kInput, 0), kTex, Dst(kTexture, 0), kEnd},
         "texture instructions come first"},
        {"t0 read before tex", {kPs11, kMov, Dst(kTemp, 0), Src(kTexture, 0), kEnd},
         "t0 is read before"},
        {"a source modifier past negation",
         {kPs11, kMov, Dst(kTemp, 0), Src(kInput, 0) | 0x02000000, kEnd},
         "bits the device does not take"},
        {"129 instructions", longest, "more than version"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The length goes in with the words, so that a stream lacking its end word can be refused
        // instead of read past its last word.
        const Interpreter::Checked checked = Interpreter::Check(c.tokens.data(), c.tokens.size());
        if (c.refusal == nullptr) {
            // A stream that is taken reports its full length, version and end words included, so a
            // check that stopped early would show here.
            EXPECT_EQ(checked.words, c.tokens.size()) << checked.error;
            // The upper half of the version word tells the kind: 0xFFFF0101 masks to 0xFFFF0000, a
            // pixel shader, and 0xFFFE0101 to 0xFFFE0000, a vertex shader.
            EXPECT_EQ(checked.pixel, (c.tokens[0] & 0xFFFF0000) == 0xFFFF0000);
        } else {
            // Zero words is the sign of refusal. The text is compared as well, since a row refused
            // for some other reason would otherwise pass.
            EXPECT_EQ(checked.words, 0u);
            EXPECT_NE(checked.error.find(c.refusal), std::string::npos) << checked.error;
        }
    }
}

TEST(StandinShaderInterpreter, ReadsDeclarations) {
    const Interpreter::Declaration standard =
        Interpreter::ReadDeclaration(kDefaultDeclaration.data(), kDefaultDeclaration.size());
    ASSERT_EQ(standard.words, 6u) << standard.error;
    // 12 bytes of position, 12 of normal, 4 of colour and 8 of coordinates.
    EXPECT_EQ(standard.size, 36u);
    ASSERT_EQ(standard.elements.size(), 4u);
    // An offset is the sum of the sizes before it: 12 + 12 = 24 for the colour, 24 + 4 = 28 for
    // the coordinates. The type sits from bit 16 up and the register in the low bits, so
    // 0x40040002 is type 4, a packed colour, for register 2.
    const uint32_t offsets[] = {0, 12, 24, 28}, types[] = {2, 2, 4, 1};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(standard.elements[i].offset, offsets[i]);
        EXPECT_EQ(standard.elements[i].type, types[i]);
        EXPECT_EQ(standard.elements[i].reg, i);
    }
    // A skip of two words, then a constant loaded into c5.
    float five[4] = {1, 2, 3, 4};
    // 0x50020000 skips two words, so the one float that 0x40000007 reads into register 7 starts at
    // byte 8 and the vertex ends at 8 + 4 = 12. 0x82000005 announces one constant of four floats
    // for c5.
    std::vector<uint32_t> words = {0x20000000, 0x50020000, 0x40000007, 0x82000005};
    words.resize(words.size() + 4);
    // The floats travel as their bit patterns; assigning them to the words would convert 1.0f to
    // the integer 1.
    std::memcpy(&words[4], five, sizeof five);
    words.push_back(0xFFFFFFFF);
    const Interpreter::Declaration skipping = Interpreter::ReadDeclaration(words.data(), words.size());
    ASSERT_EQ(skipping.words, words.size()) << skipping.error;
    ASSERT_EQ(skipping.elements.size(), 1u);
    EXPECT_EQ(skipping.elements[0].offset, 8u);
    EXPECT_EQ(skipping.elements[0].reg, 7u);
    EXPECT_EQ(skipping.size, 12u);
    ASSERT_EQ(skipping.constants.size(), 1u);
    EXPECT_EQ(skipping.constants[0].first, 5u);
    EXPECT_EQ(skipping.constants[0].second, (Vec4{1, 2, 3, 4}));

    // Three declarations to refuse, again shown by zero words: this one has everything but its end
    // word.
    const std::vector<uint32_t> unended(kDefaultDeclaration.begin(), kDefaultDeclaration.end() - 1);
    EXPECT_EQ(Interpreter::ReadDeclaration(unended.data(), unended.size()).words, 0u);
    const uint32_t tessellator[] = {0x20000000, 0x60000000, 0xFFFFFFFF};
    EXPECT_EQ(Interpreter::ReadDeclaration(tessellator, 3).words, 0u);
    // The low bits name register 16, one past the last of the 16 inputs, v0 to v15.
    const uint32_t input16[] = {0x20000000, 0x40020010, 0xFFFFFFFF};
    EXPECT_EQ(Interpreter::ReadDeclaration(input16, 3).words, 0u);
}

// A whole stream round a body of instructions; the device's check must take it.
std::vector<uint32_t> Stream(uint32_t version, const std::vector<uint32_t>& body) {
    std::vector<uint32_t> tokens = {version};
    tokens.insert(tokens.end(), body.begin(), body.end());
    tokens.push_back(kEnd);
    const Interpreter::Checked checked = Interpreter::Check(tokens.data(), tokens.size());
    // An ASSERT cannot be used in a function that returns a value, so a refused stream is still
    // returned. The callers therefore check it again with ASSERT_EQ before running it.
    EXPECT_TRUE(checked.error.empty()) << checked.error;
    return tokens;
}

void ExpectNear(const Vec4& got, const Vec4& want) {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-5f) << "component " << k;
}

// One run of a vertex shader. Constants are listed flat, four floats to a register from c0 on, and
// may stop early because the runner pads them with zeros.
struct VertexCase {
    const char* name;
    std::vector<uint32_t> body;  // between the version word and the end word
    std::vector<float> constants;
    Vec4 v0, v1;
    Vec4 position, colour, coordinates;  // oPos, oD0, oT0
};

TEST(StandinShaderInterpreter, RunsVertexShaders) {
    // What oD0 and oT0 must hold when a body leaves them unwritten: full white, and zero with w at
    // 1.
    const Vec4 white{1, 1, 1, 1}, none{0, 0, 0, 1};
    // Each group of four is one constant register with the translation in w, as dp4 needs it: (1,
    // 2, 3, 1) with c0 = (1, 0, 0, 5) gives 1 + 5 = 6 for x.
    const std::vector<float> transposedTranslate = {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1};
    // Swizzle 0x1B picks w, z, y, x, so (1, 2, 3, 4) negated becomes (-4, -3, -2, -1). The mad row
    // gives z = 3 × 2 + 10 = 16. frc subtracts the floor, so -0.75 becomes 0.25, and rcp of 0 is
    // infinity. In the last row 1.7 goes into a0.x as 1, so c[1 + 1] reads the nines in c2;
    // rounding to the nearest would reach c3, which is zero.
    const VertexCase cases[] = {
        {"the transforming shader moves v0 by c0 to c3",
         std::vector<uint32_t>(kTransformingShader.begin() + 1, kTransformingShader.end() - 1),
         transposedTranslate, {1, 2, 3, 1}, {}, {6, 8, 10, 1}, white, none},
        {"a swizzle and a negation",
         {kMov, kOPos, Src(kInput, 0, 0x1B, true)}, {}, {1, 2, 3, 4}, {}, {-4, -3, -2, -1}, white,
         none},
        {"a replicated component and write masks",
         {kMov, Dst(kTemp, 0, 0x3), Src(kInput, 0, Replicate(2)), kMov, Dst(kTemp, 0, 0xC),
          Src(kInput, 1), kMov, kOPos, Src(kTemp, 0)},
         {}, {1, 2, 3, 4}, {5, 6, 7, 8}, {3, 3, 7, 8}, white, none},
        {"add, sub and mad",
         {kMov, kOPos, Src(kInput, 0), kAdd, Dst(kAttrOut, 0), Src(kInput, 0), Src(kInput, 1),
          kSub, Dst(kTexCoordOut, 0, 0x3), Src(kInput, 0), Src(kInput, 1), kMad,
          Dst(kTexCoordOut, 0, 0xC), Src(kInput, 0), Src(kInput, 1), Src(kConst, 0)},
         {10, 10, 10, 10}, {1, 2, 3, 4}, {0.5f, 0.25f, 2, 3}, {1, 2, 3, 4},
         {1.5f, 2.25f, 5, 7}, {0.5f, 1.75f, 16, 22}},
        {"dp3 and dp4 replicate their sum",
         {kMov, kOPos, Src(kInput, 0), kDp3, Dst(kAttrOut, 0), Src(kInput, 0), Src(kInput, 1), kDp4,
          Dst(kTexCoordOut, 0), Src(kInput, 0), Src(kInput, 1)},
         {}, {1, 2, 3, 4}, {1, 1, 1, 1}, {1, 2, 3, 4}, {6, 6, 6, 6}, {10, 10, 10, 10}},
        {"min, max, slt and sge lane by lane",
         {kMov, kOPos, Src(kInput, 0), kMin, Dst(kAttrOut, 0, 0x3), Src(kInput, 0), Src(kInput, 1),
          kMax, Dst(kAttrOut, 0, 0xC), Src(kInput, 0), Src(kInput, 1), kSlt,
          Dst(kTexCoordOut, 0, 0x3), Src(kInput, 0), Src(kInput, 1), kSge,
          Dst(kTexCoordOut, 0, 0xC), Src(kInput, 0), Src(kInput, 1)},
         {}, {1, 5, 3, 2}, {2, 4, 3, 1}, {1, 5, 3, 2}, {1, 4, 3, 2}, {1, 0, 1, 1}},
        {"rcp and rsq of w, frc of each lane",
         {kMov, kOPos, Src(kInput, 0), kRcp, Dst(kAttrOut, 0, 0x1), Src(kInput, 1, Replicate(3)),
          kRsq, Dst(kAttrOut, 0, 0x2), Src(kInput, 1, Replicate(0)), kRcp, Dst(kAttrOut, 0, 0x4),
          Src(kInput, 1, Replicate(2)), kFrc, Dst(kTexCoordOut, 0), Src(kInput, 0)},
         {}, {1.25f, -0.75f, 2.5f, 1}, {4, 0, 0, 8}, {1.25f, -0.75f, 2.5f, 1},
         {0.125f, 0.5f, INFINITY, 1}, {0.25f, 0.25f, 0.5f, 0}},
        {"c[a0.x + 1] with a0.x from 1.7",
         {kMov, Dst(kAddr, 0, 0x1), Src(kConst, 0, Replicate(0)), kMov, kOPos,
          Src(kConst, 1) | 0x2000},
         {1.7f, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9}, {}, {}, {9, 9, 9, 9}, white, none},
    };
    for (const VertexCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> tokens = Stream(kVs11, c.body);
        ASSERT_EQ(Interpreter::Check(tokens.data(), tokens.size()).words, tokens.size());
        std::array<Vec4, 16> inputs{};
        inputs[0] = c.v0;
        inputs[1] = c.v1;
        // v2 and v3 are the same in all cases; the transforming shader passes them on as colour
        // and coordinates.
        inputs[2] = {0.5f, 0.25f, 1, 1};
        inputs[3] = {0.75f, 0.5f, 0, 0};
        std::vector<float> constants = c.constants;
        // Padded to 96 registers of four floats, the range that Check accepts, so that a register
        // a row does not list, such as c3 here, reads as zero.
        constants.resize(96 * 4);
        const Interpreter::VertexOut out = Interpreter::RunVertex(tokens, constants, inputs);
        ExpectNear(out.position, c.position);
        // This shader writes oD0 and oT0 from v2 and v3, so the colour and coordinates in its row
        // are not used and the inputs are compared instead.
        if (c.body == std::vector<uint32_t>(kTransformingShader.begin() + 1,
                                            kTransformingShader.end() - 1)) {
            ExpectNear(out.colours[0], inputs[2]);
            ExpectNear(out.coordinates[0], inputs[3]);
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            // The difference of two infinities is not a number, so a tolerance cannot compare
            // them; the lane for rcp of 0 is tested by kind instead.
            if (std::isinf(c.colour[k])) {
                EXPECT_TRUE(std::isinf(out.colours[0][k]));
            } else {
                EXPECT_NEAR(out.colours[0][k], c.colour[k], 1e-5f) << "oD0 component " << k;
            }
        }
        ExpectNear(out.coordinates[0], c.coordinates);
    }
}

// One run of a pixel shader. t0 here is the coordinate set handed in, which tex or texcoord turns
// into the value of the register; r0 is the colour expected at the end.
struct PixelCase {
    const char* name;
    std::vector<uint32_t> body;
    std::vector<float> constants;
    Vec4 v0, v1, t0;
    Vec4 r0;
};

TEST(StandinShaderInterpreter, RunsPixelShaders) {
    // In the first row the sampler returns (0.25, 0.75, 1, 1), which times v0 is (0.25, 0.375, 0,
    // 1). lrp weighs v0 by c0 and v1 by the rest: z = 0.25 × 0 + 0.75 × 1 = 0.75. In the last row
    // dp3 gives -(0.25 + 0.125) = -0.375, which r1 must keep as a negative number for the negated
    // mov to put 0.375 into w.
    const PixelCase cases[] = {
        {"tex t0 then t0 × v0",
         std::vector<uint32_t>(kTexturingShader.begin() + 1, kTexturingShader.end() - 1), {},
         {1, 0.5f, 0, 1}, {}, {0.25f, 0.75f, 0, 1}, {0.25f, 0.375f, 0, 1}},
        {"mov r0, v0", {kMov, Dst(kTemp, 0), Src(kInput, 0)}, {}, {0.2f, 0.4f, 0.6f, 0.8f}, {}, {},
         {0.2f, 0.4f, 0.6f, 0.8f}},
        {"lrp between v0 and v1 by c0",
         {kLrp, Dst(kTemp, 0), Src(kConst, 0), Src(kInput, 0), Src(kInput, 1)},
         {0.25f, 0.25f, 0.25f, 0.25f}, {1, 1, 0, 1}, {0, 1, 1, 1}, {}, {0.25f, 1, 0.75f, 1}},
        {"texcoord clamps the coordinates and reads w as 1",
         {kTexCoord, Dst(kTexture, 0), kMov, Dst(kTemp, 0), Src(kTexture, 0)}, {}, {}, {},
         {1.5f, 0.25f, -1, 0}, {1, 0.25f, 0, 1}},
        {"a sum past 1 is held at 1, a negative result shows as 0",
         {kAdd, Dst(kTemp, 0, 0x3), Src(kInput, 0), Src(kInput, 0), kSub, Dst(kTemp, 0, 0xC),
          Src(kInput, 0), Src(kConst, 0)},
         {1, 1, 1, 1}, {0.75f, 0.75f, 0.5f, 0.5f}, {}, {}, {1, 1, 0, 0}},
        {"dp3 of a negated v1 with v0, then a masked mov",
         {kDp3, Dst(kTemp, 1), Src(kInput, 1, 0xE4, true), Src(kInput, 0), kMov, Dst(kTemp, 0),
          Src(kInput, 0), kMov, Dst(kTemp, 0, 0x8), Src(kTemp, 1, Replicate(0), true)},
         {}, {0.5f, 0.5f, 0, 0}, {0.5f, 0.25f, 1, 0}, {}, {0.5f, 0.5f, 0, 0.375f}},
    };
    // Returning the coordinates as colour makes a wrong lookup position visible in the result.
    // Only stage 0 may be asked for, as the one tex in these rows is on t0.
    const Interpreter::Sampler sample = [](uint32_t stage, const Vec4& at) {
        EXPECT_EQ(stage, 0u);
        return Vec4{at[0], at[1], 1, 1};  // a texture whose red is u and green v
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> tokens = Stream(kPs11, c.body);
        ASSERT_EQ(Interpreter::Check(tokens.data(), tokens.size()).words, tokens.size());
        std::vector<float> constants = c.constants;
        // Eight registers of four floats, matching the check that refuses pixel constant 8.
        constants.resize(8 * 4);
        ExpectNear(Interpreter::RunPixel(tokens, constants, {c.v0, c.v1}, {c.t0, {}, {}, {}}, sample),
                   c.r0);
    }
}

}  // namespace
