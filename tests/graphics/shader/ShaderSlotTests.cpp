// What a mod hands the shader table: token streams and declarations must carry their end
// words within their bounds, and every buffer must be readable for the whole of what its
// counts say, else the call answers 0 and the device is not called at all.
#include "ShaderFixture.h"

#include <cstring>
#include <functional>

#include "MappedPages.h"
#include "graphics/shader/ShaderRecords.h"

namespace {

namespace Device8 = D3d8Interface::Device8;

// Hands the shader table input that breaks one bound at a time, and then input that just fits. The
// helpers place data so that it ends exactly where readable memory does, which turns a read past
// the end into a fault instead of a silent success. The refusal tests walk a table of calls and
// compare the device's call counts before and after each, so an answer of 0 is not enough: the
// device must not have been touched. The remaining tests cover streams cut at their end word, a
// missing device, and assembly from source.
class ShaderSlots : public ShaderOnDevice {
protected:
    void SetUp() override {
        ShaderOnDevice::SetUp();
        // Two readable pages and then one that is not.
        ASSERT_TRUE(pages.Map({PageKind::ReadWrite, PageKind::ReadWrite, PageKind::Reserved}));
    }
    // count words that end where the readable pages do.
    uint32_t* WordsAtEnd(size_t count) const {
        // The subtraction is in words, so WordsAtEnd(3) starts 12 bytes before the unreadable page
        // and a fourth word would lie inside it.
        return reinterpret_cast<uint32_t*>(pages.Page(2)) - count;
    }
    template <typename T>
    T* AtEnd(size_t count) const {
        // Counted in bytes here: AtEnd<float>(4) leaves 16 readable bytes, one register's worth.
        // The page boundary keeps the result aligned for T, since a type's size is a multiple of
        // its alignment.
        return reinterpret_cast<T*>(pages.Page(2) - count * sizeof(T));
    }

    MappedPages pages;
};

// The call is stored and runs later, inside the loop. Several cases write to the same last
// readable bytes, so each must fill them when it is called and not while the table is built.
struct Refusal {
    const char* what;
    std::function<int()> call;
};

TEST_F(ShaderSlots, StreamsAndDeclarationsWithoutTheirEndWordsAreRefused) {
    const std::vector<uint32_t> noEnd(Streams::kPixel.begin(), Streams::kPixel.end() - 1);
    // Longer than the 4096 words a search may cover, so it is the limit that ends the search and
    // not the end of the vector.
    std::vector<uint32_t> longNoEnd(5000, 0x00000001);
    longNoEnd[0] = 0xFFFF0101;
    std::vector<uint32_t> lateEnd = longNoEnd;
    // Index 4096 is the 4097th word, one past the limit. The stream serves two cases: a search
    // that must stop before reaching it, and a given count of 4097 that does include the end word
    // but is itself too large.
    lateEnd[4096] = 0x0000FFFF;
    std::vector<uint32_t> declarationNoEnd(300, 0x40020000);
    std::vector<uint32_t> declarationLateEnd = declarationNoEnd;
    // The same edge for declarations: index 256 is the 257th word, one past the 256 allowed.
    declarationLateEnd[256] = 0xFFFFFFFF;
    const Refusal refusals[] = {
        {"a stream whose given count stops short of its end word",
         [&]() {
             return S().CreatePixelShader(mod, noEnd.data(), static_cast<int>(noEnd.size()));
         }},
        {"a stream searched for its end word that has none in 4096 words",
         [&]() { return S().CreatePixelShader(mod, longNoEnd.data(), 0); }},
        {"a stream whose end word is the 4097th",
         [&]() { return S().CreatePixelShader(mod, lateEnd.data(), -1); }},
        {"a count past 4096 words",
         [&]() { return S().CreatePixelShader(mod, lateEnd.data(), 4097); }},
        {"a stream that runs into memory it cannot read before its end word",
         [&]() {
             // The missing end word would be the first word of the unreadable page. The count of 0
             // asks for a search, which has to notice that before reading on.
             uint32_t* words = WordsAtEnd(noEnd.size());
             std::memcpy(words, noEnd.data(), noEnd.size() * 4);
             return S().CreatePixelShader(mod, words, 0);
         }},
        {"a vertex stream without its end word",
         [&]() {
             // The end word is still in memory right behind the given count, so a search that
             // ignored the count would find it and wrongly accept the stream.
             return S().CreateVertexShader(mod, nullptr, Streams::kVertex.data(),
                                             static_cast<int>(Streams::kVertex.size()) - 1);
         }},
        {"a declaration without its end word in 256 words",
         [&]() {
             return S().CreateVertexShader(mod, declarationNoEnd.data(),
                                             Streams::kVertex.data(), 0);
         }},
        {"a declaration whose end word is the 257th",
         [&]() {
             return S().CreateVertexShader(mod, declarationLateEnd.data(),
                                             Streams::kVertex.data(), 0);
         }},
        {"a declaration that runs into memory it cannot read",
         [&]() {
             // Three readable words, none of them an end word; the fourth is out of reach.
             uint32_t* words = WordsAtEnd(3);
             words[0] = 0x20000000;
             words[1] = words[2] = 0x40020000;
             return S().CreateVertexShader(mod, words, Streams::kVertex.data(), 0);
         }},
        {"an assembled vertex shader with a declaration without its end word",
         [&]() {
             // The declaration is the one refused above with a token stream, so the assembling
             // path must make the same check.
             return S().AssembleVertexShader(mod, "vs.1.1\nmov oPos, v0\n",
                                               declarationNoEnd.data());
         }},
    };
    for (const Refusal& refusal : refusals) {
        // A snapshot of the device's call counts. Comparing the whole list catches a call to any
        // counted method, not just shader creation.
        const std::vector<uint32_t> calls = AllCalls();
        const size_t lines = LinesFrom().size();
        EXPECT_EQ(refusal.call(), 0) << refusal.what;
        EXPECT_EQ(AllCalls(), calls) << refusal.what;
        const std::vector<std::string> added = LinesFrom(lines);
        // Exactly one warning for each refusal. It is an ASSERT because the next line reads
        // added[0], which does not exist if nothing was logged.
        ASSERT_EQ(added.size(), 1u) << refusal.what;
        EXPECT_EQ(added[0].rfind("[WARN ] shader: a ", 0), 0u) << added[0];
    }
    EXPECT_EQ(Device().shaders.size(), 0u);
}

TEST_F(ShaderSlots, AStreamIsTakenUpToItsEndWord) {
    std::vector<uint32_t> padded = Streams::kPixel;
    padded.insert(padded.end(), {0xDEADBEEF, 0xDEADBEEF});
    // A given count past the end word, and the search, both stop at it.
    for (int count : {static_cast<int>(padded.size()), 0}) {
        // Both counts must give the same record: the two words of padding behind the end word are
        // neither kept nor a reason to refuse.
        const int id = S().CreatePixelShader(mod, padded.data(), count);
        ASSERT_NE(id, 0) << count;
        EXPECT_EQ(Shader::Find(id, true)->tokens, Streams::kPixel) << count;
    }
    // A stream whose end word is the last readable word.
    uint32_t* words = WordsAtEnd(Streams::kPixel.size());
    std::memcpy(words, Streams::kPixel.data(), Streams::kPixel.size() * 4);
    // The search may not demand 4096 readable words up front; it is enough that memory can be read
    // as far as the end word.
    EXPECT_NE(S().CreatePixelShader(mod, words, 0), 0);
    // A declaration of its own, kept up to its end word.
    const uint32_t declaration[] = {0x20000000, 0x40020000, 0x40040002, 0xFFFFFFFF, 7};
    const int vertex = S().CreateVertexShader(mod, declaration, Streams::kVertex.data(), 0);
    ASSERT_NE(vertex, 0);
    // Four of the five words are kept, the end word included; the 7 behind it is dropped.
    EXPECT_EQ(Shader::Find(vertex, false)->declaration,
              std::vector<uint32_t>(declaration, declaration + 4));
}

// Each call reads count x stride or count x 16 bytes of the mod's memory: one that runs past
// what is readable, or counts past the bounds, is refused before the device is called.
TEST_F(ShaderSlots, BuffersMustBeReadableForEverythingTheirCountsSay) {
    constexpr int kStride = 16;
    // Created up front but bound after the refusals, where the accepted draw uses it.
    const int vertexId = S().CreateVertexShader(mod, nullptr, Streams::kVertex.data(), 0);
    ASSERT_NE(vertexId, 0);
    const Refusal refusals[] = {
        {"DrawTriangles: vertices past the readable pages",
         [&]() {
             // Six vertices of 16 bytes need 96 bytes and 80 are readable, so the last vertex lies
             // wholly in the unreadable page.
             return S().DrawTriangles(mod, AtEnd<uint8_t>(5 * kStride), 6, kStride);
         }},
        {"DrawTriangles: fewer than 3 vertices",
         [&]() { return S().DrawTriangles(mod, pages.Page(0), 2, kStride); }},
        {"DrawTriangles: more than 65535 vertices",
         [&]() { return S().DrawTriangles(mod, pages.Page(0), 65536, 1); }},
        {"DrawTriangles: a stride of 0",
         [&]() { return S().DrawTriangles(mod, pages.Page(0), 3, 0); }},
        {"DrawTriangles: a stride past 256",
         [&]() { return S().DrawTriangles(mod, pages.Page(0), 3, 257); }},
        {"DrawTriangles: no vertices",
         [&]() { return S().DrawTriangles(mod, nullptr, 3, kStride); }},
        {"SetVertexConstants: registers past the readable pages",
         [&]() { return S().SetVertexConstants(mod, 0, AtEnd<float>(4), 2); }},
        {"SetVertexConstants: registers past c95",
         [&]() {
             // Registers 90 to 96 are asked for and c95 is the last. Ten registers' worth of data
             // is readable, so the range alone is the reason to refuse.
             return S().SetVertexConstants(mod, 90, AtEnd<float>(40), 7);
         }},
        {"SetVertexConstants: a negative register",
         [&]() {
             // One register can be read here, which leaves the negative index as the reason.
             return S().SetVertexConstants(mod, -1, AtEnd<float>(4), 1);
         }},
        {"SetVertexConstants: a count of 0",
         [&]() { return S().SetVertexConstants(mod, 0, AtEnd<float>(4), 0); }},
        {"SetVertexConstants: no data",
         [&]() { return S().SetVertexConstants(mod, 0, nullptr, 1); }},
        {"SetPixelConstants: registers past the readable pages",
         [&]() { return S().SetPixelConstants(mod, 0, AtEnd<float>(4), 2); }},
        {"SetPixelConstants: registers past c7",
         [&]() { return S().SetPixelConstants(mod, 6, AtEnd<float>(12), 3); }},
        {"DrawList: items past the readable pages",
         [&]() {
             // The item itself can be read and carries its proper size; the count of 2 reaches
             // into the unreadable page.
             auto* items = AtEnd<DrawItem>(1);
             items[0] = DrawItem{sizeof(DrawItem), 1};
             return S().DrawList(mod, items, 2);
         }},
        {"DrawList: more than 4096 items",
         [&]() { return S().DrawList(mod, AtEnd<DrawItem>(1), 4097); }},
        {"DrawModel: a world matrix past the readable pages",
         [&]() { return S().DrawModel(mod, 1, AtEnd<float>(8), nullptr); }},
        {"AssembleVertexShader: a source without its zero before unreadable memory",
         [&]() {
             char* text = AtEnd<char>(6);
             // Copies the six characters without the literal's closing zero, so looking for the
             // end of the text would run off the readable memory.
             std::memcpy(text, "vs.1.1", 6);
             return S().AssembleVertexShader(mod, text, nullptr);
         }},
    };
    for (const Refusal& refusal : refusals) {
        const std::vector<uint32_t> calls = AllCalls();
        EXPECT_EQ(refusal.call(), 0) << refusal.what;
        EXPECT_EQ(AllCalls(), calls) << refusal.what;
    }
    // The same calls within their bounds reach the device.
    float* constants = AtEnd<float>(8);
    // The upper edge: 94 + 2 = 96, so c95 is the last register written. Its fourth component is
    // float 95 * 4 + 3 = 383 and must equal the last of the eight floats given.
    EXPECT_EQ(S().SetVertexConstants(mod, 94, constants, 2), 1);
    EXPECT_EQ((*Device().vertexConstants)[95 * 4 + 3], constants[7]);
    // The pixel side's edge is c7, reached here by two registers from 6; three from 6 were refused
    // above.
    EXPECT_EQ(S().SetPixelConstants(mod, 6, constants, 2), 1);
    ASSERT_EQ(S().SetShaders(mod, vertexId, 0), 1);
    const size_t draws = Device().draws.size();
    // 6 x 16 = 96 bytes ending exactly at the unreadable page. Six vertices taken three at a time
    // give the two primitives checked below.
    EXPECT_EQ(S().DrawTriangles(mod, AtEnd<uint8_t>(6 * kStride), 6, kStride), 1);
    ASSERT_EQ(Device().draws.size(), draws + 1);
    EXPECT_EQ(Device().draws.back().primitiveCount, 2u);
    EXPECT_EQ(Device().draws.back().stride, static_cast<uint32_t>(kStride));
}

// Every slot needs the handle's tag; those that need the device answer 0 without it.
TEST_F(ShaderSlots, WithoutADeviceTheDeviceSlotsAnswerZero) {
    // Made while the device is still there, so that a real id is at hand afterwards: binding it
    // must fail for want of a device, while deleting it must still work.
    const int pixel = S().CreatePixelShader(mod, Streams::kPixel.data(), 0);
    ASSERT_NE(pixel, 0);
    game->ReleaseDevice();
    const float constants[4] = {};
    DrawItem item{sizeof(DrawItem), 1};
    EXPECT_EQ(S().HasDevice(mod), 0);
    EXPECT_EQ(S().GetBuiltinVertexShader(mod, 0), 0);
    EXPECT_EQ(S().GetBuiltinPixelShader(mod, 1), 0);
    EXPECT_EQ(S().CreatePixelShader(mod, Streams::kPixel.data(), 0), 0);
    EXPECT_EQ(S().AssemblePixelShader(mod, "ps.1.1\nmov r0, v0\n"), 0);
    EXPECT_EQ(S().SetShaders(mod, 0, pixel), 0);
    EXPECT_EQ(S().SetVertexConstants(mod, 0, constants, 1), 0);
    EXPECT_EQ(S().SetPixelConstants(mod, 0, constants, 1), 0);
    // Three vertices of 4 bytes fit in the 16 bytes of constants, so the arguments are within
    // bounds and the missing device decides the answer.
    EXPECT_EQ(S().DrawTriangles(mod, constants, 3, 4), 0);
    EXPECT_EQ(S().DrawModel(mod, 1, nullptr, nullptr), 0);
    EXPECT_EQ(S().DrawList(mod, &item, 1), 0);
    // The record and the settings need no device.
    EXPECT_EQ(S().SetColourRegister(mod, 5), 1);
    // -1 is an accepted setting here, though SetVertexConstants refuses it as a register.
    EXPECT_EQ(S().SetColourRegister(mod, -1), 1);
    EXPECT_EQ(S().DeletePixelShader(mod, pixel), 1);
}

TEST_F(ShaderSlots, AssemblyGoesThroughTheLoadersOwnAssemblerWithoutTheLibrary) {
    const int pixel = S().AssemblePixelShader(mod, "ps.1.1\nmov r0, v0\n");
    ASSERT_NE(pixel, 0);
    // The assembler must give word for word the stream that other tests pass in ready-made, end
    // word included.
    EXPECT_EQ(Shader::Find(pixel, true)->tokens, Streams::kPixel);
    const int vertex = S().AssembleVertexShader(mod, "vs.1.1\nmov oPos, v0\nmov oD0, v2\n", nullptr);
    ASSERT_NE(vertex, 0);
    EXPECT_EQ(Shader::Find(vertex, false)->tokens, Streams::kVertex);
    EXPECT_EQ(S().AssemblePixelShader(mod, ""), 0);
    // The version line is good and the instruction name is unknown; that is enough to refuse the
    // whole source.
    EXPECT_EQ(S().AssemblePixelShader(mod, "ps.1.1\nnope r0, v0\n"), 0);
    const std::vector<std::string> lines = Logged();
    // Four sources were handed in, two of them refused, yet the notice about the missing library
    // may appear just once.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "[INFO ] shader: no d3dx8 - source goes through the loader's own "
                         "assembler"),
              1);
}

}  // namespace
