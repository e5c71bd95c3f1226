// The shader assembler on its own: golden token streams, the built-in shaders from their
// source, the errors with their line and text, and the read-before-write warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogLines.h"
#include "graphics/shader/BuiltinShaders.h"
#include "graphics/shader/ShaderAsm.h"
#include "platform/posix/PosixControl.h"

namespace {

using Words = std::vector<uint32_t>;

// Feeds shader source to ShaderAsm::Assemble and compares the token words, the error text and the
// logged warnings with literal expectations. Most tests walk a table of cases, so a new rule
// usually means a new row. A success gives the whole stream and leaves the error string alone; a
// failure keeps the words of the lines before the failing one and reports line, reason and text.
// Warnings come through the log instead, which is shared state and is therefore reset around each
// test. The last test calls the two splitting helpers directly and needs no fixture.
class ShaderAsmTest : public testing::Test {
protected:
    void SetUp() override { PosixControl::Reset(); }
    void TearDown() override { PosixControl::Reset(); }

    // Keeps only lines with the warning tag, so other log output cannot upset the comparison.
    static std::vector<std::string> Warnings() {
        return LogLines::Holding(LogLines::FromDebugger(), "[WARN ]");
    }
};

TEST_F(ShaderAsmTest, GoldenStreams) {
    // Address and texture registers share their type bits: a0 gives 0xB0E40000 and t3 gives
    // 0xB0E40003, so only the kind of shader tells the two apart.
    const struct {
        const char* source;
        // A source's swizzle takes two bits per component from bit 16 up, x first: .xyzw is 0xE4,
        // .wzyx is 3 + 2*4 + 1*16 + 0*64 = 0x1B, and .y repeats 1 four times as 0x55. A
        // destination has its write mask in bits 16 to 19, so .wx gives 9 in either letter order
        // and .xxz gives 5. Negation sets bit 24, turning 0x90E40000 into 0x91E40000. The register
        // number sits in the low bits, so c12 ends in 0C.
        Words words;
    } cases[] = {
        {"vs.1.1\ndp4 oPos.x, v0, c0\n",
         {0xFFFE0101, 0x00000009, 0xC0010000, 0x90E40000, 0xA0E40000, 0x0000FFFF}},
        {"ps.1.1\ntex t0\nmul r0, t0, v0\n",
         {0xFFFF0101, 0x00000042, 0xB00F0000, 0x00000005, 0x800F0000, 0xB0E40000, 0x90E40000,
          0x0000FFFF}},
        // Case does not matter anywhere; a leading minus negates a source.
        {"VS.1.1\nDP4 OPOS.X, V0, C0\n",
         {0xFFFE0101, 0x00000009, 0xC0010000, 0x90E40000, 0xA0E40000, 0x0000FFFF}},
        {"ps.1.1\nmov r0, -v0\n", {0xFFFF0101, 0x01, 0x800F0000, 0x91E40000, 0x0000FFFF}},
        // Write masks in any order and number; swizzles of one letter replicated, of four as
        // given, colour letters as their components.
        {"vs.1.1\nmov r1.wx, v0.y\n", {0xFFFE0101, 0x01, 0x80090001, 0x90550000, 0x0000FFFF}},
        {"vs.1.1\nmov r1.xxz, c2.wzyx\n",
         {0xFFFE0101, 0x01, 0x80050001, 0xA01B0002, 0x0000FFFF}},
        {"ps.1.1\nmov r0.rgba, v1.abgr\n",
         {0xFFFF0101, 0x01, 0x800F0000, 0x901B0001, 0x0000FFFF}},
        // Every register name; a lone letter is number 0 and trailing characters after the
        // digits are ignored.
        {"vs.1.1\nmov oFog, v\nmov oD1, c12abc\nmov oT7, a0\nmov r2, t3\n",
         {0xFFFE0101, 0x01, 0xC00F0001, 0x90E40000, 0x01, 0xD00F0001, 0xA0E4000C, 0x01,
          0xE00F0007, 0xB0E40000, 0x01, 0x800F0002, 0xB0E40003, 0x0000FFFF}},
        // Comments, blank lines, commas and tabs; CR LF line ends.
        {"// a comment\r\n\r\nvs.1.1 ; version\r\n\tadd r0,v0,,v1 // sum\r\n",
         {0xFFFE0101, 0x02, 0x800F0000, 0x90E40000, 0x90E40001, 0x0000FFFF}},
        // Every instruction with its opcode and number of sources.
        {"vs.1.1\nmov r0, v0\nadd r0, r0, v0\nsub r0, r0, v0\nmad r0, r0, v0, c0\n"
         "mul r0, r0, v0\nrcp r0, r0.x\nrsq r0, r0.x\ndp3 r0, r0, v0\ndp4 r0, r0, v0\n"
         "min r0, r0, v0\nmax r0, r0, v0\nslt r0, r0, v0\nsge r0, r0, v0\nfrc r0, r0\n"
         "lrp r0, r0, v0, c0\ntexcoord t0\ntex t1\n",
         {0xFFFE0101, 0x01, 0x800F0000, 0x90E40000,
          0x02, 0x800F0000, 0x80E40000, 0x90E40000,
          0x03, 0x800F0000, 0x80E40000, 0x90E40000,
          0x04, 0x800F0000, 0x80E40000, 0x90E40000, 0xA0E40000,
          0x05, 0x800F0000, 0x80E40000, 0x90E40000,
          0x06, 0x800F0000, 0x80000000,
          0x07, 0x800F0000, 0x80000000,
          0x08, 0x800F0000, 0x80E40000, 0x90E40000,
          0x09, 0x800F0000, 0x80E40000, 0x90E40000,
          0x0A, 0x800F0000, 0x80E40000, 0x90E40000,
          0x0B, 0x800F0000, 0x80E40000, 0x90E40000,
          0x0C, 0x800F0000, 0x80E40000, 0x90E40000,
          0x0D, 0x800F0000, 0x80E40000, 0x90E40000,
          0x13, 0x800F0000, 0x80E40000,
          0x12, 0x800F0000, 0x80E40000, 0x90E40000, 0xA0E40000,
          0x40, 0xB00F0000,
          0x42, 0xB00F0001,
          0x0000FFFF}},
        // Versions: each part not given stays 1; another version line adds another token.
        {"vs.\n", {0xFFFE0101, 0x0000FFFF}},
        {"ps.1.4 extra\nvs.2\n", {0xFFFF0104, 0xFFFE0201, 0x0000FFFF}},
    };
    for (const auto& c : cases) {
        // Both outputs start with junk: the match below shows that the old word is dropped rather
        // than appended to, and that a success never writes the error.
        Words tokens = {0xDEAD};
        std::string error = "untouched";
        EXPECT_TRUE(ShaderAsm::Assemble(c.source, tokens, error)) << c.source << error;
        EXPECT_EQ(tokens, c.words) << c.source;
        EXPECT_EQ(error, "untouched") << c.source;
    }
}

TEST_F(ShaderAsmTest, BuiltinShadersComeOutOfTheirSource) {
    const struct {
        const char* source;
        const uint32_t* words;
        size_t count;
    } cases[] = {
        {BuiltinShaders::kVertexSource, BuiltinShaders::kVertex, std::size(BuiltinShaders::kVertex)},
        {BuiltinShaders::kTexturedSource, BuiltinShaders::kTextured,
         std::size(BuiltinShaders::kTextured)},
        {BuiltinShaders::kColouredSource, BuiltinShaders::kColoured,
         std::size(BuiltinShaders::kColoured)},
    };
    for (const auto& c : cases) {
        Words tokens;
        std::string error;
        ASSERT_TRUE(ShaderAsm::Assemble(c.source, tokens, error)) << error;
        // The whole array is compared, so a change to a built-in source needs the matching change
        // to its words.
        EXPECT_EQ(tokens, Words(c.words, c.words + c.count)) << c.source;
    }
    // Checked once after all three: no built-in shader may read a temporary before writing it.
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(ShaderAsmTest, ErrorsNameTheLineTheReasonAndTheText) {
    const struct {
        // A source takes one swizzle letter or four, so .xy, .xyz and .xyzwx are refused here,
        // although two letters are fine as a destination's write mask.
        const char* source;
        const char* error;
        Words kept;  // what stays of the lines before the failing one
    } cases[] = {
        {"", "line 0: the shader is empty", {}},
        {"// only a comment\n\n   \n; and another", "line 0: the shader is empty", {}},
        {"mov r0, v0\n", "line 1: a shader opens with vs.1.1 or ps.1.1 - mov", {}},
        {"\nVS\n", "line 2: a shader opens with vs.1.1 or ps.1.1 - vs", {}},
        {"vs.1.1\nMOVE r0, v0\n", "line 2: unknown instruction - move", {0xFFFE0101}},
        {"vs.1.1\nmov r0\n", "line 2: wrong number of operands for - mov", {0xFFFE0101}},
        {"vs.1.1\ntex t0, t1\n", "line 2: wrong number of operands for - tex", {0xFFFE0101}},
        {"vs.1.1\nmov x0, v0\n", "line 2: bad destination - x0", {0xFFFE0101}},
        {"vs.1.1\nmov r0.q, v0\n", "line 2: bad destination - r0.q", {0xFFFE0101}},
        {"vs.1.1\nmov a1, v0\n", "line 2: bad destination - a1", {0xFFFE0101}},
        {"vs.1.1\nmov oPosition, v0\n", "line 2: bad destination - oPosition", {0xFFFE0101}},
        {"vs.1.1\nmov r0, v0\nadd r0, r0, v0.xy\n", "line 3: bad source - v0.xy",
         {0xFFFE0101, 0x01, 0x800F0000, 0x90E40000}},
        {"vs.1.1\nadd r0, v0, -c1.xyz\n", "line 2: bad source - -c1.xyz", {0xFFFE0101}},
        {"vs.1.1\nmov r0, v0.xyzwx\n", "line 2: bad source - v0.xyzwx", {0xFFFE0101}},
        {"vs.1.1\nmov r0, v0.e\n", "line 2: bad source - v0.e", {0xFFFE0101}},
        {"vs.1.1\nmov r0, q0\n", "line 2: bad source - q0", {0xFFFE0101}},
    };
    for (const auto& c : cases) {
        Words tokens;
        std::string error;
        EXPECT_FALSE(ShaderAsm::Assemble(c.source, tokens, error)) << c.source;
        EXPECT_EQ(error, c.error) << c.source;
        // The failing line leaves nothing of itself. The add with -c1.xyz fails only at its last
        // operand, yet just the version word remains.
        EXPECT_EQ(tokens, c.kept) << c.source;
    }
}

// A register number is refused past the last register of its type, however many digits it
// has: written into the token as it stands it would run into the type bits (c268435457 would
// read as t1) or wrap (v4294967296 would read as v0).
TEST_F(ShaderAsmTest, RegisterNumbersPastTheirRangeAreRefused) {
    // 268435457 is 0x10000001: combined with 0xA0E40000, the word for c0, it would give
    // 0xB0E40001, the word for t1. 4294967296 is 2 to the 32nd, whose low 32 bits are all zero.
    // The other rows sit mostly one past a limit, such as c96 or r12.
    const struct {
        const char* source;
        const char* error;
    } cases[] = {
        {"vs.1.1\nmov r0, c268435457\n", "line 2: register number out of range (c0 to c95) - c268435457"},
        {"vs.1.1\nmov r0, v4294967296\n", "line 2: register number out of range (v0 to v15) - v4294967296"},
        {"vs.1.1\nmov r0, -c99999999999999999999999.x\n",
         "line 2: register number out of range (c0 to c95) - -c99999999999999999999999.x"},
        {"vs.1.1\nmov r0, c96\n", "line 2: register number out of range (c0 to c95) - c96"},
        {"vs.1.1\nmov r12, v0\n", "line 2: register number out of range (r0 to r11) - r12"},
        {"vs.1.1\nmov r0, v16\n", "line 2: register number out of range (v0 to v15) - v16"},
        {"vs.1.1\nmov oD2, v0\n", "line 2: register number out of range (oD0 to oD1) - oD2"},
        {"vs.1.1\nmov oT8.xy, v0\n", "line 2: register number out of range (oT0 to oT7) - oT8.xy"},
        {"ps.1.1\ntex t6\n", "line 2: register number out of range (t0 to t5) - t6"},
        {"ps.1.1\nmov r0, v0\nmov r1, T65536\n", "line 3: register number out of range (t0 to t5) - T65536"},
    };
    for (const auto& c : cases) {
        Words tokens;
        std::string error;
        EXPECT_FALSE(ShaderAsm::Assemble(c.source, tokens, error)) << c.source;
        EXPECT_EQ(error, c.error) << c.source;
    }
    // The last register of each type, and digits led by zeros, still assemble.
    Words tokens;
    std::string error;
    ASSERT_TRUE(ShaderAsm::Assemble(
        "vs.1.1\nmov r11, c95\nmov oD1, v15\nmov oT7, c000000000000000000000000001\n", tokens,
        error)) << error;
    // In the low bits r11 is 0B, c95 is 5F and v15 is 0F. The long run of zeros still yields c1,
    // so the limit applies to the value and not to the number of digits.
    EXPECT_EQ(tokens, (Words{0xFFFE0101, 0x01, 0x800F000B, 0xA0E4005F, 0x01, 0xD00F0001,
                             0x90E4000F, 0x01, 0xE00F0007, 0xA0E40001, 0x0000FFFF}));
    // The vector still holds the previous stream, so the match also shows that it is replaced. The
    // limit t5 is the same one the ps.1.1 rows report.
    ASSERT_TRUE(ShaderAsm::Assemble("ps.1.4\ntex t5\n", tokens, error)) << error;
    EXPECT_EQ(tokens, (Words{0xFFFF0104, 0x42, 0xB00F0005, 0x0000FFFF}));
}

TEST_F(ShaderAsmTest, ReadingATemporaryBeforeItIsWrittenWarnsAndStillAssembles) {
    // What counts as read depends on the instruction and the swizzle: add reads all four
    // components, dp3 only xyz, and r2.y just one. In the r3 case xz is written and .wzyx reads
    // all four, which leaves yw for the warning to name.
    const struct {
        const char* source;
        std::vector<std::string> warnings;
    } cases[] = {
        {"vs.1.1\nadd r1, r0, v0\n",
         {"[WARN ] shader: line 2 reads r0.xyzw before anything wrote it - the device will "
          "refuse this"}},
        {"vs.1.1\ndp3 r1, r0, v0\n",
         {"[WARN ] shader: line 2 reads r0.xyz before anything wrote it - the device will "
          "refuse this"}},
        // Only the letters nothing wrote, in the order x y z w, whatever order they were read.
        {"vs.1.1\nmov r3.xz, v0\nmov r1, r3.wzyx\n",
         {"[WARN ] shader: line 3 reads r3.yw before anything wrote it - the device will "
          "refuse this"}},
        // A destination counts only after its own sources are read.
        {"vs.1.1\nmov r2, r2.y\n",
         {"[WARN ] shader: line 2 reads r2.y before anything wrote it - the device will "
          "refuse this"}},
        {"vs.1.1\nmov r0, v0\nmul r1, r0, r0.x\ndp3 r2, r1, r0\n", {}},
        {"ps.1.1\ntex t0\nmul r0, t0, v0\n", {}},  // texture registers are never tracked
    };
    for (const auto& c : cases) {
        // Clears the log for each row; otherwise the warnings of earlier rows would be counted
        // again.
        PosixControl::Reset();
        Words tokens;
        std::string error;
        EXPECT_TRUE(ShaderAsm::Assemble(c.source, tokens, error)) << c.source << error;
        // A warning does not cut the stream short: it still runs to its end word.
        EXPECT_EQ(tokens.back(), ShaderAsm::kEndToken) << c.source;
        EXPECT_EQ(Warnings(), c.warnings) << c.source;
    }
}

TEST_F(ShaderAsmTest, TheWrittenMasksStartEmptyInEveryCall) {
    Words tokens;
    std::string error;
    ASSERT_TRUE(ShaderAsm::Assemble("vs.1.1\nmov r0, v0\n", tokens, error));
    // The r0 written by the first call does not count here, so this call warns and the first does
    // not. Masks carried over between calls would hide the warning.
    ASSERT_TRUE(ShaderAsm::Assemble("vs.1.1\nmov r1, r0\n", tokens, error));
    EXPECT_EQ(Warnings().size(), 1u);
}

TEST(ShaderAsmParts, SplitLineAndSplitOperand) {
    using Parts = std::vector<std::string_view>;
    // Spaces, tabs, commas and the carriage return all separate, and a run of them counts as one,
    // so the double comma yields no empty part.
    EXPECT_EQ(ShaderAsm::SplitLine(" mad\tr0 ,v0,,c1 , -r2.x\r"),
              (Parts{"mad", "r0", "v0", "c1", "-r2.x"}));
    EXPECT_TRUE(ShaderAsm::SplitLine(" ,\t, ").empty());

    // The cut is at the first dot, so -r0.xy.z gives r0 and xy.z, and the second dot is left for
    // the component check to refuse. A trailing dot leaves the components empty, just as no dot
    // does, and a lone minus gives an empty register.
    const struct {
        const char* text;
        const char* reg;
        const char* components;
        bool negated;
    } cases[] = {
        {"-r0.xy.z", "r0", "xy.z", true}, {"c3", "c3", "", false}, {"v1.", "v1", "", false},
        {"-", "", "", true},              {"", "", "", false},
    };
    for (const auto& c : cases) {
        std::string_view reg, components;
        // Starts as the opposite of the expected value, so the check fails unless the call writes
        // the flag in both cases.
        bool negated = !c.negated;
        ShaderAsm::SplitOperand(c.text, reg, components, negated);
        EXPECT_EQ(reg, c.reg) << c.text;
        EXPECT_EQ(components, c.components) << c.text;
        EXPECT_EQ(negated, c.negated) << c.text;
    }
}

}  // namespace
