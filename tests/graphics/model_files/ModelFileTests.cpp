// The model file's bytes: the layout the game reads, the trailer after it, and a trailer
// reader that stops at the first damage without reading past the file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/mmd/ModelFile.h"

namespace {

// Writes small models into memory, checks their bytes at fixed offsets, and feeds whole and
// damaged files back to the trailer reader. Triangle supplies a geometry of known bytes, Written
// passes it through Write into a StringSink, and Read turns the result into entries. Put and
// Append patch or build the files that Write would not produce. The sink counts down its accepted
// chunks and refuses the next, so a test can break off a write at a chosen point. The offsets in
// the damage cases rest on a one-frame header and body that end at byte 122.
struct StringSink : ModelFile::Sink {
    std::string bytes;
    size_t refuseAfter = SIZE_MAX;  // chunks accepted before the sink stops
    bool Put(const void* data, size_t size) override {
        if (refuseAfter == 0) return false;
        --refuseAfter;
        bytes.append(static_cast<const char*>(data), size);
        return true;
    }
};

// One triangle a frame, each frame's vertices marked with the frame number.
struct Triangle {
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    // Points into the two vectors above, so a Triangle has to outlive each use of its geometry,
    // and a copy would still point at the original's buffers.
    ModelFile::Geometry geometry;
    explicit Triangle(int32_t frames = 1) {
        vertices.resize(static_cast<size_t>(frames) * 3 * 32);
        // A frame is 3 vertices of 32 bytes, 96 in all: bytes 0 to 95 become 1, bytes 96 to 191
        // become 2.
        for (size_t i = 0; i < vertices.size(); ++i) vertices[i] = static_cast<uint8_t>(i / 96 + 1);
        for (int32_t f = 0; f < frames; ++f) indices.insert(indices.end(), {0, 1, 2});
        // The triangle count is left at 0, which makes Write work it out from the indices: 3
        // indices give the 1 that the header test expects.
        geometry = {frames, 3, 3, 0, vertices.data(), indices.data()};
    }
};

std::string Written(const ModelFile::Geometry& geometry,
                    const std::vector<ModelFile::Material>& materials) {
    StringSink sink;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // stand in a function that returns one.
    EXPECT_TRUE(ModelFile::Write(geometry, materials, sink));
    return sink.bytes;
}

template <typename Field>
void Put(std::string& bytes, size_t at, Field value) {
    // Overwrites in place and does not grow the string, so at + sizeof(value) must lie within it.
    // memcpy also allows unaligned offsets, such as the 151 used by a damage case.
    std::memcpy(&bytes[at], &value, sizeof(value));
}

template <typename Field>
void Append(std::string& bytes, Field value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

std::vector<ModelFile::TrailerEntry> Read(const std::string& bytes) {
    return ModelFile::ReadTrailer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(ModelFileTest, AModelWithoutMaterialsIsTheGamesOwnFormat) {
    Triangle model;
    const std::string bytes = Written(model.geometry, {});
    // 20 bytes of header, 96 of vertices and 3 indices of 2 bytes: 122.
    ASSERT_EQ(bytes.size(), 122u);
    // Two 16-bit fields, 1 and 0xCCCC, then four 32-bit ones: frames at 4, vertices at 8,
    // triangles at 12, indices at 16. The explicit length 20 is needed because the literal holds
    // zero bytes.
    const std::string header("\x01\x00\xCC\xCC\x01\x00\x00\x00\x03\x00\x00\x00"
                             "\x01\x00\x00\x00\x03\x00\x00\x00", 20);
    EXPECT_EQ(bytes.substr(0, 20), header);
    EXPECT_EQ(bytes.substr(20, 96), std::string(96, '\x01'));
    EXPECT_EQ(bytes.substr(116), std::string("\x00\x00\x01\x00\x02\x00", 6));
    EXPECT_EQ(ModelFile::FileBytes(model.geometry, {}), 122u);
    EXPECT_TRUE(Read(bytes).empty());
}

TEST(ModelFileTest, FramesAreWrittenEachWithItsVerticesThenItsIndices) {
    Triangle model(2);
    model.geometry.triangles = 7;  // a positive count is written as it is
    const std::string bytes = Written(model.geometry, {});
    ASSERT_EQ(bytes.size(), 20u + 2 * (96 + 6));
    int32_t triangles = 0;
    std::memcpy(&triangles, &bytes[12], 4);
    EXPECT_EQ(triangles, 7);
    // Byte 115 is the last of frame one's vertices. Its indices fill 116 to 121, so byte 122 must
    // already carry frame two's mark.
    EXPECT_EQ(bytes[20 + 95], '\x01');
    EXPECT_EQ(bytes.substr(116, 6), std::string("\x00\x00\x01\x00\x02\x00", 6));
    EXPECT_EQ(bytes[122], '\x02');
}

TEST(ModelFileTest, TheTrailerCarriesEachMaterialAndReadsBack) {
    Triangle model;
    const std::vector<ModelFile::Material> materials = {{0, 1, ""}, {3, 2, "skin.png"}};
    const std::string bytes = Written(model.geometry, materials);
    // The trailer is 8 bytes of tag and count, then 12 bytes for each material plus its name: none
    // for the first, 8 for "skin.png".
    ASSERT_EQ(bytes.size(), 122u + 8 + 12 + 12 + 8);
    EXPECT_EQ(bytes.substr(122, 8), std::string("OMTL\x02\x00\x00\x00", 8));
    // The unnamed material is three 32-bit fields, first 0, triangles 1 and name length 0, so byte
    // 4 alone is not zero.
    EXPECT_EQ(bytes.substr(130, 12), std::string(12, '\0').replace(4, 1, "\x01"));
    EXPECT_EQ(ModelFile::FileBytes(model.geometry, materials), bytes.size());
    const auto entries = Read(bytes);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, 0u);
    EXPECT_EQ(entries[0].triangles, 1);
    EXPECT_EQ(entries[0].name, "");
    EXPECT_EQ(entries[1].first, 3u);
    EXPECT_EQ(entries[1].triangles, 2);
    EXPECT_EQ(entries[1].name, "skin.png");
}

TEST(ModelFileTest, ANameTheReaderWouldStopAtIsWrittenEmpty) {
    Triangle model;
    // A length of 257 ends the reading, as a damage case below shows. Written as it is, the long
    // name would also hide the good material after it.
    const std::string bytes =
        Written(model.geometry, {{0, 1, std::string(257, 'a')}, {0, 1, "b.png"}});
    const auto entries = Read(bytes);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "");
    EXPECT_EQ(entries[1].name, "b.png");
}

TEST(ModelFileTest, WritingStopsWhenTheSinkDoesAndRefusesAnEmptyModel) {
    Triangle model(3);
    // The stops fall at the very first chunk and at later ones. Even 7 accepted chunks must not be
    // enough for three frames and a material.
    for (size_t accepted : {0u, 1u, 4u, 7u}) {
        StringSink sink;
        sink.refuseAfter = accepted;
        EXPECT_FALSE(ModelFile::Write(model.geometry, {{0, 1, "x"}}, sink)) << accepted;
    }
    // This sink accepts everything and is shared by all the bad geometries, so a failure has to
    // come from Write's own checks, and a single byte put before them would show at the end.
    StringSink sink;
    for (ModelFile::Geometry bad : {ModelFile::Geometry{0, 3, 3, 0, model.vertices.data(),
                                                        model.indices.data()},
                                    ModelFile::Geometry{1, 0, 3, 0, model.vertices.data(),
                                                        model.indices.data()},
                                    ModelFile::Geometry{1, 3, -3, 0, model.vertices.data(),
                                                        model.indices.data()},
                                    ModelFile::Geometry{1, 3, 3, 0, nullptr, model.indices.data()},
                                    ModelFile::Geometry{1, 3, 3, 0, model.vertices.data(), nullptr}}) {
        EXPECT_FALSE(ModelFile::Write(bad, {}, sink));
    }
    EXPECT_TRUE(sink.bytes.empty());
}

// A file with one good material, then whatever the case does to it.
struct DamageCase {
    const char* what;
    void (*damage)(std::string& bytes);
    // How many entries the reader must still return after the damage.
    size_t materials;
};

TEST(ModelFileTest, ADamagedTrailerYieldsWhatWasReadBeforeTheDamage) {
    const DamageCase cases[] = {
        {"whole", [](std::string&) {}, 2},
        {"count 4096", [](std::string& b) { Put<uint32_t>(b, 126, 4096); }, 0},
        {"count 4095, two there", [](std::string& b) { Put<uint32_t>(b, 126, 4095); }, 2},
        {"second name length 257", [](std::string& b) { Put<uint32_t>(b, 130 + 12 + 1 + 8, 257); }, 1},
        {"second name cut short", [](std::string& b) { b.resize(b.size() - 1); }, 1},
        {"second material's length cut", [](std::string& b) { b.resize(130 + 13 + 10); }, 1},
        {"only the tag", [](std::string& b) { b.resize(126); }, 0},
        {"tag cut", [](std::string& b) { b.resize(124); }, 0},
        {"wrong tag", [](std::string& b) { b[122] = 'o'; }, 0},
        {"frames beyond the file", [](std::string& b) { Put<int32_t>(b, 4, 0x7FFFFFFF); }, 0},
        {"vertices beyond the file", [](std::string& b) { Put<int32_t>(b, 8, 0x7FFFFFFF); }, 0},
        {"indices beyond the file", [](std::string& b) { Put<int32_t>(b, 16, 0x7FFFFFFF); }, 0},
        {"no frames", [](std::string& b) { Put<int32_t>(b, 4, 0); }, 0},
        {"negative vertices", [](std::string& b) { Put<int32_t>(b, 8, -1); }, 0},
        {"header cut", [](std::string& b) { b.resize(19); }, 0},
    };
    Triangle model;
    // The tag is at 122, the count at 126 and the first material at 130. That one takes 12 + 1
    // bytes, so the second starts at 143, has its name length at 151 and ends the file at 157.
    const std::string whole = Written(model.geometry, {{0, 1, "a"}, {0, 1, "bb"}});
    for (const DamageCase& c : cases) {
        std::string bytes = whole;
        c.damage(bytes);
        // The reader gets exactly the file's bytes, so a read past them shows to the sanitizers.
        std::vector<uint8_t> exact(bytes.begin(), bytes.end());
        EXPECT_EQ(ModelFile::ReadTrailer(exact.data(), exact.size()).size(), c.materials) << c.what;
    }
    // The size claims 200 bytes, so the null pointer itself has to be what turns the reader back.
    EXPECT_TRUE(ModelFile::ReadTrailer(nullptr, 200).empty());
}

TEST(ModelFileTest, BodySizesDoNotWrapAt32Bits) {
    // About 68.7 billion bytes, some sixteen times what 32 bits can hold.
    EXPECT_EQ(ModelFile::BodyBytes(16383, 65535, 1048575),
              16383ull * (65535ull * 32 + 1048575ull * 2));
    EXPECT_EQ(ModelFile::BodyBytes(1, 0x7FFFFFFF, 0x7FFFFFFF), 0x7FFFFFFFull * 34);
    // A count of zero gives a size of 0, the same answer as for a size that does not fit.
    EXPECT_EQ(ModelFile::BodyBytes(1, 1, 0), 0u);
}

// Counts whose body size wraps past 2^64 to 4 bytes: a 44-byte file would otherwise hold a
// trailer right after that "body", with a material of a million triangles.
TEST(ModelFileTest, BodySizesThatWrapAt64BitsReadNoTrailer) {
    // The counts are 2^31 - 2^16 + 1 frames of 2^33 + 2^18 + 4 bytes each, and their product is
    // exactly 2^64 + 4.
    EXPECT_EQ(ModelFile::BodyBytes(2147418113, 268443648, 2), 0u);
    EXPECT_EQ(ModelFile::BodyBytes(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF), 0u);
    // Close to 2^60, so a large size that still fits is not turned into 0.
    EXPECT_EQ(ModelFile::BodyBytes(0x7FFFFFFF, 0x1000000, 1), 0x7FFFFFFFull * (0x1000000ull * 32 + 2))
        << "below 2^64 it is the size";
    std::string bytes(20, '\0');
    // The header fields are otherwise well formed, which leaves the body size as the reason to
    // find no trailer.
    Put<uint16_t>(bytes, 0, 1);
    Put<uint16_t>(bytes, 2, 0xCCCC);
    Put<int32_t>(bytes, 4, 2147418113);
    Put<int32_t>(bytes, 8, 268443648);
    Put<int32_t>(bytes, 12, 1);
    Put<int32_t>(bytes, 16, 2);
    bytes.append(4, '\0');  // the wrapped body
    bytes.append("OMTL", 4);
    Append<uint32_t>(bytes, 1);
    Append<uint32_t>(bytes, 0);
    Append<int32_t>(bytes, 1000000);
    Append<uint32_t>(bytes, 0);
    ASSERT_EQ(bytes.size(), 44u);
    std::vector<uint8_t> exact(bytes.begin(), bytes.end());
    EXPECT_TRUE(ModelFile::ReadTrailer(exact.data(), exact.size()).empty());
}

}  // namespace
