// The ULK1 parse and the building of its pieces, without the game: files from the writer (and
// bytes cut or bent by hand) read into a model and built through a recording mmd table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "UlkRecorder.h"
#include "UlkWriter.h"
#include "graphics/ulk/UlkReader.h"

namespace {

using UlkWrite::Tag;

// The file's chunks after the header, with what the walk answered.
struct Walked {
    // Null when the walk accepted the file, else the text of the refusal.
    const char* reason;
    std::vector<UlkChunk> chunks;
};
// The chunk list is copied out because the reader ends with this call. The offsets in it still
// count from the start of the file's bytes.
Walked Walk(const std::vector<uint8_t>& file) {
    UlkReader reader(file.data(), uint32_t(file.size()));
    const char* reason = reader.Walk();
    return {reason, reader.Chunks()};
}

// Reads the file's records and, when the geometry is there, builds it through the recorder.
struct Loaded {
    // Null when both the walk and the geometry check passed. A failed mesh build does not set it.
    const char* refused = nullptr;
    // Untouched after a refused walk; after a refused geometry check it holds the records but no
    // meshes.
    UlkModel model;
};
// The steps run in the order the reader needs: the walk finds the chunks, the records fill the
// model, and the geometry check looks at both before anything is built. Callers often pass a
// temporary file and read the model afterwards, so the model must not point into the file's bytes.
Loaded Load(const std::vector<uint8_t>& file, const MmdInterface& mmd,
            const char* source = "models/thing.ulk") {
    Loaded out;
    UlkReader reader(file.data(), uint32_t(file.size()));
    out.refused = reader.Walk();
    if (out.refused != nullptr) return out;
    // Set before building, because mesh names and texture lookups are both made from the source
    // path.
    out.model.sourceName = source;
    out.model.number = 7;  // the number the load will take, which its mesh names carry
    reader.ReadRecords(out.model);
    out.refused = reader.CheckGeometry(out.model);
    if (out.refused == nullptr) reader.BuildMeshes(nullptr, out.model, mmd);
    return out;
}

// Null becomes an empty text, so a case can write "" for acceptance and reasons are compared by
// content, not by pointer.
std::string Text(const char* reason) { return reason == nullptr ? "" : reason; }

TEST(UlkWalk, HeaderAndChunkBounds) {
    const std::vector<uint8_t> good = UlkWrite::Triangles(1).Build();
    // Changes only the lowest byte of the little-endian version at offset 4, which is enough for
    // the small versions tried here.
    auto withVersion = [&](uint32_t version) {
        std::vector<uint8_t> file = good;
        file[4] = uint8_t(version);
        return file;
    };
    auto cut = [&](size_t length) { return std::vector<uint8_t>(good.begin(), good.begin() + length); };
    // The fill decides what eight extra bytes mean as a chunk header: zeros give a size of 0, an
    // empty chunk, while 0x55 gives a size of 0x55555555, far past the end.
    auto padded = [&](size_t extra, uint8_t fill = 0x55) {
        std::vector<uint8_t> file = good;
        file.resize(file.size() + extra, fill);
        return file;
    };
    // The last chunk's size raised by one: its data would end one byte past the file.
    std::vector<uint8_t> overrun = good;
    overrun.insert(overrun.end(), {'T', 'A', 'I', 'L', 4, 0, 0, 0, 1, 2, 3});
    std::vector<uint8_t> huge = UlkWrite::Header();
    // The data would start at 16 + 8 = 24, and 24 + 0xFFFFFFFF wraps to 23 in 32 bits, which is
    // inside the 24-byte file. Only a check against the bytes left over catches it.
    huge.insert(huge.end(), {'H', 'U', 'G', 'E', 0xFF, 0xFF, 0xFF, 0xFF});

    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::string reason;
        size_t chunks;
    };
    // Counted from the untouched file, so the cases do not depend on how many chunks the writer
    // puts out.
    const size_t all = Walk(good).chunks.size();
    for (const Case& c : std::vector<Case>{
             {"15 bytes", cut(15), "too short to be a model", 0},
             {"header only", cut(16), "", 0},
             {"header and 7 bytes", cut(23), "", 0},
             {"another magic", [&] { auto f = good; f[3] = '2'; return f; }(),
              "does not start with ULK1", 0},
             {"version 0", withVersion(0), "", all},
             {"version 1", withVersion(1), "", all},
             {"version 2", withVersion(2), "was written by a newer ulkpack", 0},
             {"one byte short", overrun, "a chunk runs off the end of the file", 0},
             {"size near 2^32", huge, "a chunk runs off the end of the file", 0},
             {"1 trailing byte", padded(1), "", all},
             {"7 trailing bytes", padded(7), "", all},
             {"8 trailing bytes: an empty chunk", padded(8, 0), "", all + 1},
             {"8 trailing bytes claiming more", padded(8), "a chunk runs off the end of the file", 0},
         }) {
        const Walked walked = Walk(c.file);
        EXPECT_EQ(Text(walked.reason), c.reason) << c.what;
        // A refusal leaves no chunks at all, even for the overrun file, whose earlier chunks are
        // all whole.
        EXPECT_EQ(walked.chunks.size(), c.chunks) << c.what;
    }
    // No chunks at all: the geometry check names the missing indices first.
    std::vector<uint8_t> bare = cut(20);
    UlkReader reader(bare.data(), uint32_t(bare.size()));
    ASSERT_EQ(reader.Walk(), nullptr);
    UlkModel model;
    reader.ReadRecords(model);
    EXPECT_EQ(Text(reader.CheckGeometry(model)), "has no indices worth reading");
}

TEST(UlkWalk, ChunksAreRecordedInFileOrderAndOnlyTheFirstOfATagCounts) {
    UlkWrite::Model model = UlkWrite::Triangles(1);
    model.head.scale = 2.5f;
    model.head.valueA = 7;
    model.head.valueB = 9;
    model.head.name = "first";
    std::vector<uint8_t> file = model.Build();
    // A second HEAD and MATL later in the file.
    std::vector<uint8_t> head(40, 0);
    // The rest of this HEAD is zero, so had it been used, the scale, both values and the name
    // would all differ from the first one's.
    head[0] = 0x00, head[1] = 0x00, head[2] = 0x40, head[3] = 0x40;  // 3.0f
    UlkWrite::AppendChunk(file, Tag("HEAD"), head);
    std::vector<uint8_t> matl;
    // Three records of 4 bytes make the 12 bytes that follow, so this table is well formed and can
    // be ignored only for coming second.
    UlkWrite::Put32(matl, 3);
    UlkWrite::Put32(matl, 4);
    matl.resize(8 + 12, 0);
    UlkWrite::AppendChunk(file, Tag("MATL"), matl);

    const Loaded loaded = Load(file, UlkRecorder::Table());
    ASSERT_EQ(loaded.refused, nullptr);
    EXPECT_EQ(loaded.model.scale, 2.5f);
    EXPECT_EQ(loaded.model.valueA, 7u);
    EXPECT_EQ(loaded.model.valueB, 9u);
    EXPECT_EQ(loaded.model.name, "first");
    EXPECT_EQ(loaded.model.materials.size(), 1u);

    const Walked walked = Walk(file);
    ASSERT_GE(walked.chunks.size(), 2u);
    EXPECT_EQ(walked.chunks[0].tag, Tag("HEAD"));
    // Offsets point at a chunk's data, not its header: 16 bytes of file header and 8 of chunk
    // header come before it.
    EXPECT_EQ(walked.chunks[0].offset, 24u);
    EXPECT_EQ(walked.chunks[0].size, 40u);
    // The next data starts at 72, after 40 bytes of HEAD and one more chunk header, with no
    // padding between.
    EXPECT_EQ(walked.chunks[1].offset, 24u + 40u + 8u);
}

TEST(UlkRecords, HeadRules) {
    struct Case {
        const char* what;
        // The whole record is 40 bytes: the scale and two values take 12, the six head values 24
        // and the name's offset 4. One byte less and the entire HEAD is ignored, not just its
        // name.
        size_t headBytes;  // the HEAD chunk cut to this many
        float scale;
        float expectedScale;
        uint32_t expectedA;
        uint32_t expectedB;
        std::string expectedName;
    };
    for (const Case& c : std::vector<Case>{
             {"whole", 40, 0.5f, 0.5f, 11, 12, "named"},
             {"39 bytes", 39, 0.5f, 1.0f, 4, 2, ""},
             {"scale 0", 40, 0.0f, 1.0f, 11, 12, "named"},
             {"negative scale", 40, -3.0f, 1.0f, 11, 12, "named"},
         }) {
        UlkWrite::Model model = UlkWrite::Triangles(1);
        // The writer's own HEAD is left out because only the first one in a file counts, and the
        // test needs its hand-made one to be it.
        model.withHead = false;
        std::vector<uint8_t> file = model.Build();
        std::vector<uint8_t> head;
        UlkWrite::PutFloat(head, c.scale);
        UlkWrite::Put32(head, 11);
        UlkWrite::Put32(head, 12);
        for (uint32_t v = 1; v <= 6; ++v) UlkWrite::Put32(head, v * 100);
        // "named" after the writer's pool: the pool chunk comes first in a HEAD-less file.
        UlkReader probe(file.data(), uint32_t(file.size()));
        ASSERT_EQ(probe.Walk(), nullptr);
        const UlkChunk& pool = probe.Chunks()[0];
        ASSERT_EQ(pool.tag, Tag("STRS"));
        // Appending to the pool moves nothing already in it, so the old size is where the new name
        // begins and the other records' name offsets stay right.
        UlkWrite::Put32(head, pool.size);  // the offset of the name appended below
        head.resize(c.headBytes);
        // Rebuilt with the pool grown by "named" and the HEAD after it.
        std::vector<uint8_t> rebuilt = UlkWrite::Header();
        std::vector<uint8_t> strings(file.begin() + pool.offset,
                                     file.begin() + pool.offset + pool.size);
        strings.insert(strings.end(), {'n', 'a', 'm', 'e', 'd', 0});
        UlkWrite::AppendChunk(rebuilt, Tag("STRS"), strings);
        UlkWrite::AppendChunk(rebuilt, Tag("HEAD"), head);
        // Copying starts just after the old pool, so the file gets the grown pool once and
        // everything behind it unchanged.
        rebuilt.insert(rebuilt.end(), file.begin() + pool.offset + pool.size, file.end());

        const Loaded loaded = Load(rebuilt, UlkRecorder::Table());
        ASSERT_EQ(loaded.refused, nullptr) << c.what;
        // A scale of zero or below is read as 1, while the rest of the record is kept. A record
        // cut short falls back to defaults throughout.
        EXPECT_EQ(loaded.model.scale, c.expectedScale) << c.what;
        EXPECT_EQ(loaded.model.valueA, c.expectedA) << c.what;
        EXPECT_EQ(loaded.model.valueB, c.expectedB) << c.what;
        EXPECT_EQ(loaded.model.name, c.expectedName) << c.what;
        EXPECT_EQ(loaded.model.headValues[5], c.headBytes == 40 ? 600u : 0u) << c.what;
    }
}

TEST(UlkRecords, StridesAndUnusableTables) {
    UlkWrite::Model base = UlkWrite::Triangles(1);
    // The two parts differ in every field, so a value read at the wrong stride or from the wrong
    // record shows up.
    base.parts = {{"root", -1, {1, 2, 3}, 0}, {"arm", 0, {4, 5, 6}, 3}};
    base.submeshes = {{1, 0, 0, 3}};
    base.points = {{"tip", {1, 2, 3, 4, 5, 6, 7}}};
    base.collisions = {{"box", {1, 2, 3, 4, 5, 6, 0}}};

    {  // A stride of 8 keeps the name and the parent and leaves the rest 0.
        UlkWrite::Model model = base;
        // Eight bytes are just the name's offset and the parent, 4 each. The pivot and the flags
        // lie beyond the stride and must not be taken from the next record.
        model.strides[Tag("PART")] = 8;
        const Loaded loaded = Load(model.Build(), UlkRecorder::Table());
        ASSERT_EQ(loaded.refused, nullptr);
        ASSERT_EQ(loaded.model.parts.size(), 2u);
        const UlkPart& arm = loaded.model.parts[1];
        EXPECT_EQ(arm.name, "arm");
        EXPECT_EQ(arm.parent, 0);
        EXPECT_EQ(arm.pivot[0], 0.0f);
        EXPECT_EQ(arm.flags, 0u);
        EXPECT_EQ(arm.hidden, 0);
    }
    {  // A stride of 64 skips the 36 bytes the reader does not know.
        UlkWrite::Model model = base;
        model.strides[Tag("PART")] = 64;
        // A point's known record is 32 bytes, a name offset and seven values, so 8 bytes of each
        // record are skipped here.
        model.strides[Tag("POIN")] = 40;
        const Loaded loaded = Load(model.Build(), UlkRecorder::Table());
        ASSERT_EQ(loaded.refused, nullptr);
        const UlkPart& arm = loaded.model.parts[1];
        EXPECT_EQ(arm.name, "arm");
        EXPECT_EQ(arm.pivot[2], 6.0f);
        EXPECT_EQ(arm.flags, 3u);
        // The file's flags of 3 start the part hidden, where the flags of 0 above left it shown.
        EXPECT_EQ(arm.hidden, 1);
        EXPECT_EQ(loaded.model.points[0].values[6], 7u);
        EXPECT_EQ(loaded.model.collisions[0].values[5], 6u);
        // The seventh value given to the writer was 0, but the model holds all bits set there: a
        // collision brings back only six values from the file.
        EXPECT_EQ(loaded.model.collisions[0].values[6], 0xFFFFFFFFu);
        EXPECT_EQ(loaded.model.parts[1].meshes.size(), 1u);
    }
    // Tables whose header claims more than their chunk holds, or a stride of 0, are empty.
    struct Case {
        const char* what;
        uint32_t count;
        uint32_t stride;
    };
    // The chunk has 32 bytes of records. Two of 32 need 64, and the last two products are 2^32 and
    // 2^32 + 2, which 32-bit arithmetic would see as 0 and 2 and let through, with a count in the
    // billions.
    for (const Case& c : std::vector<Case>{{"stride 0", 1, 0},
                                           {"one record too many", 2, 32},
                                           {"count x stride wraps to 0", 0x40000000u, 4},
                                           {"count x stride wraps small", 0x80000001u, 2}}) {
        UlkWrite::Model model = base;
        // The writer's own table has to go, since the bent one comes later and would otherwise be
        // ignored as a second POIN.
        model.leaveOut.push_back(Tag("POIN"));
        std::vector<uint8_t> file = model.Build();
        std::vector<uint8_t> data;
        UlkWrite::Put32(data, c.count);
        UlkWrite::Put32(data, c.stride);
        data.resize(8 + 32, 0x11);
        UlkWrite::AppendChunk(file, Tag("POIN"), data);
        const Loaded loaded = Load(file, UlkRecorder::Table());
        // An unusable point table costs the model its points, not the load.
        ASSERT_EQ(loaded.refused, nullptr) << c.what;
        EXPECT_TRUE(loaded.model.points.empty()) << c.what;
    }
}

TEST(UlkRecords, PoolNames) {
    std::vector<uint8_t> file = UlkWrite::Header();
    // The pool ends without a zero, so the name at offset 3 has to stop at the chunk's end and not
    // run on into the next chunk's header.
    UlkWrite::AppendChunk(file, Tag("STRS"), {'a', 'b', 0, 'c', 'd'});
    // If the two pools were joined, offset 5 would give "x". It must give an empty name, as
    // offsets at or past the first pool's end do.
    UlkWrite::AppendChunk(file, Tag("STRS"), {'x', 0});
    UlkReader reader(file.data(), uint32_t(file.size()));
    ASSERT_EQ(reader.Walk(), nullptr);
    struct Case {
        uint32_t offset;
        std::string name;
    };
    for (const Case& c : std::vector<Case>{{0, "ab"}, {1, "b"}, {2, ""}, {3, "cd"}, {4, "d"},
                                           {5, ""}, {6, ""}, {0xFFFFFFFFu, ""}}) {
        EXPECT_EQ(reader.ChunkString(c.offset), c.name) << c.offset;
    }
    // A pool without zeros hands out at most 259 bytes a name.
    std::vector<uint8_t> long_file = UlkWrite::Header();
    UlkWrite::AppendChunk(long_file, Tag("STRS"), std::vector<uint8_t>(4000, 'n'));
    UlkReader longReader(long_file.data(), uint32_t(long_file.size()));
    ASSERT_EQ(longReader.Walk(), nullptr);
    EXPECT_EQ(longReader.ChunkString(0).size(), 259u);
    // Only 10 bytes are left from offset 3990, so the end of the pool stops this name before the
    // length limit does.
    EXPECT_EQ(longReader.ChunkString(3990), std::string(10, 'n'));
}

TEST(UlkGeometry, RefusalsBeforeBuilding) {
    struct Case {
        const char* what;
        UlkWrite::Model model;
        std::string reason;
    };
    // Drops the chunk itself. Clearing a list of the model, as below, tests a table without
    // records instead, and both must give the same reason.
    auto without = [](uint32_t tag) {
        UlkWrite::Model model = UlkWrite::Triangles(1);
        model.leaveOut.push_back(tag);
        return model;
    };
    UlkWrite::Model noVertices = UlkWrite::Triangles(1);
    noVertices.vertices.clear();
    UlkWrite::Model noParts = UlkWrite::Triangles(1);
    noParts.parts.clear();
    const std::string missing = "is missing its vertices, its submeshes or its parts";
    for (const Case& c : std::vector<Case>{
             {"no INDX", without(Tag("INDX")), "has no indices worth reading"},
             {"no VERT", without(Tag("VERT")), missing},
             {"VERT with no records", noVertices, missing},
             {"no SUBM", without(Tag("SUBM")), missing},
             {"no parts", noParts, missing},
             {"whole", UlkWrite::Triangles(1), ""}}) {
        EXPECT_EQ(Text(Load(c.model.Build(), UlkRecorder::Table()).refused), c.reason) << c.what;
    }
    // An INDX whose count overruns it is no index pool.
    std::vector<uint8_t> file = without(Tag("INDX")).Build();
    std::vector<uint8_t> indx;
    // Eight bytes is exactly this chunk's size, so a check done in 32 bits would accept the count.
    // INDX has a count but no stride, which is why only 4 is added.
    UlkWrite::Put32(indx, 0x40000001u);  // x 4 + 4 wraps to 8 in 32 bits
    UlkWrite::Put32(indx, 0);
    UlkWrite::AppendChunk(file, Tag("INDX"), indx);
    EXPECT_EQ(Text(Load(file, UlkRecorder::Table()).refused), "has no indices worth reading");
}

TEST(UlkGeometry, SubmeshesBecomeRangesOfTheirPartsPieces) {
    UlkWrite::Model model;
    model.materials = {{"stone", "", 0, 5, 0, 0}, {"moss", "", 0, 9, 0, 0}};
    model.parts = {{"base", -1, {0, 0, 0}, 0}, {"top", 0, {0, 0, 0}, 0}, {"empty", 0, {}, 0}};
    for (uint32_t i = 0; i < 6; ++i) {
        UlkWrite::Vertex v;
        // The x position is the vertex's number in the file, so a copied vertex can be traced back
        // to its source after renumbering.
        v.position[0] = float(i);
        v.colour = 0xFF000010u + i;
        model.vertices.push_back(v);
    }
    // 0..6: a 7-index run (two triangles); 7..9 use an index past the vertices.
    model.indices = {0, 1, 2, 2, 1, 3, 4, 5, 99, 4};
    // The base gathers its submeshes in file order: 7 / 3 gives two whole triangles, then one
    // more, over the vertices 0 to 3. The two overruns are 8 + 3 = 11, past the 10 indices, and
    // 0xFFFFFFFE + 3, which wraps to 1 and would look valid in 32 bits.
    model.submeshes = {
        {0, 1, 0, 7},   // base, moss: two triangles, the seventh index unread
        {1, 0, 7, 3},   // top, stone: 5, 99 -> 0, 4
        {0, 0, 3, 3},   // base again, stone: shares vertices 2, 1, 3 with the first
        {0, 2, 0, 3},   // material 2 does not exist: skipped without a word
        {1, 0, 8, 3},   // runs past the 10 indices
        {1, 0, 0xFFFFFFFEu, 3},  // first + count wraps in 32 bits
        {7, 0, 0, 3},   // no such part
    };
    const MmdInterface table = UlkRecorder::Table();
    const Loaded loaded = Load(model.Build(), table, "models\\tower.ulk");
    ASSERT_EQ(loaded.refused, nullptr);
    const auto& built = UlkRecorder::The().built;
    ASSERT_EQ(built.size(), 2u);

    const UlkRecorder::Built& base = built[0];
    EXPECT_EQ(base.name, "#7:models\\tower.ulk:base:0");
    // The indices count within the piece. The third triangle reuses 2, 1 and 3, so four vertices
    // serve nine indices.
    EXPECT_EQ(base.indices, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 2, 1, 3}));
    ASSERT_EQ(base.vertices.size(), 4u);
    EXPECT_EQ(base.vertices[3].position[0], 3.0f);
    EXPECT_EQ(base.triangles, 3);
    EXPECT_EQ(base.colours, (std::vector<uint32_t>{0xFF000010, 0xFF000011, 0xFF000012, 0xFF000013}));
    ASSERT_EQ(base.ranges.size(), 2u);
    EXPECT_EQ(base.ranges[0].first, 0u);
    EXPECT_EQ(base.ranges[0].triangles, 2);
    // A range starts at an index position but is counted in triangles: two triangles take six
    // indices, so the second range starts at 6.
    EXPECT_EQ(base.ranges[1].first, 6u);
    EXPECT_EQ(base.ranges[1].triangles, 1);

    const UlkRecorder::Built& top = built[1];
    EXPECT_EQ(top.name, "#7:models\\tower.ulk:top:0");
    EXPECT_EQ(top.indices, (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(top.vertices[1].position[0], 0.0f) << "index 99 reads vertex 0";
    EXPECT_EQ(top.vertices[2].position[0], 4.0f);

    const UlkModel& m = loaded.model;
    EXPECT_EQ(m.parts[0].layer, 9) << "the first submesh's material";
    EXPECT_EQ(m.parts[1].layer, 5);
    // Parts hold positions in the model's own mesh list, not the ids of the mmd models.
    EXPECT_EQ(m.parts[0].meshes, std::vector<int32_t>{0});
    EXPECT_EQ(m.parts[1].meshes, std::vector<int32_t>{1});
    EXPECT_TRUE(m.parts[2].meshes.empty());
    // Counted over the built pieces: 4 + 3 vertices, with the shared ones counted once, and 3 + 1
    // triangles.
    EXPECT_EQ(m.vertexTotal, 7);
    EXPECT_EQ(m.triangleTotal, 4);
    ASSERT_EQ(m.meshes.size(), 2u);
    EXPECT_EQ(m.meshes[0].modelId, base.id);
    // Vertices 1 to 3 are used by both materials and keep the first that drew them, moss. This
    // matters for tinting, which works by a vertex's material.
    EXPECT_EQ(m.meshes[0].vertexMaterials, (std::vector<uint16_t>{1, 1, 1, 1}));
    EXPECT_EQ(m.meshes[0].rangeMaterials, (std::vector<int32_t>{1, 0}));
}

TEST(UlkGeometry, VerticesOfAShortStrideHaveNoColour) {
    UlkWrite::Model model = UlkWrite::Triangles(2);
    // The colour lies past the first 32 bytes of a vertex, so this stride cuts it off and leaves
    // the position.
    model.strides[Tag("VERT")] = 32;
    const Loaded loaded = Load(model.Build(), UlkRecorder::Table());
    ASSERT_EQ(loaded.refused, nullptr);
    ASSERT_EQ(UlkRecorder::The().built.size(), 1u);
    // A missing colour is read as 0, once for each of the six vertices.
    EXPECT_EQ(UlkRecorder::The().built[0].colours, std::vector<uint32_t>(6, 0u));
    EXPECT_EQ(UlkRecorder::The().built[0].vertices[4].position[1], 1.0f);
}

TEST(UlkGeometry, APartPast65535VerticesIsSplitIntoNumberedMeshes) {
    // 70,002 distinct vertices in one part; the material's range goes on into the second piece.
    UlkWrite::Model model = UlkWrite::Triangles(23334);
    const Loaded loaded = Load(model.Build(), UlkRecorder::Table(), "big.ulk");
    ASSERT_EQ(loaded.refused, nullptr);
    const auto& built = UlkRecorder::The().built;
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0].name, "#7:big.ulk:body:0");
    EXPECT_EQ(built[1].name, "#7:big.ulk:body:1");
    // 65,535 is 21,845 triangles of three vertices, so the first piece fills exactly and the
    // remaining 4,467 vertices go to the second.
    EXPECT_EQ(built[0].vertices.size(), 65535u);
    EXPECT_EQ(built[1].vertices.size(), 70002u - 65535u);
    EXPECT_EQ(built[1].vertices[0].position[1], float(65535 / 3)) << "the split falls between triangles";
    EXPECT_EQ(built[1].indices[0], 0u);
    // The low bits of the colour hold the vertex's number in the file, so this shows the second
    // piece starting at vertex 65,535 with none lost or repeated.
    EXPECT_EQ(built[1].colours[0], 0xFF000000u | 65535u);
    for (const auto& mesh : built) {
        ASSERT_EQ(mesh.ranges.size(), 1u);
        EXPECT_EQ(mesh.ranges[0].first, 0u);
        // The one submesh is cut with its piece: each mesh gets a range that starts again at 0 and
        // covers all its indices.
        EXPECT_EQ(mesh.ranges[0].triangles * 3, int32_t(mesh.indices.size()));
        // Indices are 16 bits wide, so they have to be renumbered from 0 in each piece.
        for (uint16_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size());
    }
    EXPECT_EQ(loaded.model.vertexTotal, 70002);
    EXPECT_EQ(loaded.model.triangleTotal, 23334);
    EXPECT_EQ(loaded.model.parts[0].meshes, (std::vector<int32_t>{0, 1}));
}

TEST(UlkGeometry, SharedVerticesAreCopiedOncePerPieceAndAgainInTheNext) {
    // Vertex 0 in every triangle, beside two new ones: the first piece fills at 65,535 with
    // vertex 0 copied once, and the second piece copies it again.
    UlkWrite::Model model;
    model.materials = {{"m", "", 0, 0, 0, 0}};
    model.parts = {{"p", -1, {}, 0}};
    const uint32_t triangles = 33000;
    // One shared vertex and two for each of the 33,000 triangles give 66,001, just past what one
    // piece can hold.
    model.vertices.resize(1 + 2 * triangles);
    for (uint32_t t = 0; t < triangles; ++t) {
        model.indices.insert(model.indices.end(), {0, 1 + 2 * t, 2 + 2 * t});
    }
    model.submeshes = {{0, 0, 0, uint32_t(model.indices.size())}};
    const Loaded loaded = Load(model.Build(), UlkRecorder::Table());
    ASSERT_EQ(loaded.refused, nullptr);
    const auto& built = UlkRecorder::The().built;
    ASSERT_EQ(built.size(), 2u);
    // 32,766 triangles use 65,533 vertices. The next one needs only two new vertices, yet the
    // split comes here, as if room for three were required: 65,533 + 3 is over 65,535.
    EXPECT_EQ(built[0].vertices.size(), 1u + 2 * 32766);
    EXPECT_EQ(built[1].vertices.size(), 1u + 2 * (triangles - 32766));
    EXPECT_EQ(built[1].indices[0], 0u);
    // The second triangle's first corner points at the same copy as the first triangle's, so the
    // shared vertex is copied once in this piece too.
    EXPECT_EQ(built[1].indices[3], 0u);
}

TEST(UlkGeometry, TexturesAreLookedUpBesideTheModelFirstAndAFailedLookupIsTriedAgain) {
    // These pointers are only compared, so any two distinct values that are not null will do.
    GameTexture* const wall = reinterpret_cast<GameTexture*>(0x1000);
    GameTexture* const sky = reinterpret_cast<GameTexture*>(0x2000);
    UlkWrite::Model model = UlkWrite::Triangles(3);
    model.materials = {{"walls", "wall.tex", 0, 0, 0, 0},
                       {"skies", "textures/sky.tex", 0, 0, 0, 0},
                       {"plain", "", 0, 0, 0, 0},
                       {"lost", "none.tex", 0, 0, 0, 0}};
    model.parts = {{"a", -1, {}, 0}, {"b", -1, {}, 0}};
    // The order decides the lookups: the plain, wall, sky and lost materials on the first part,
    // then lost and wall again on the second.
    model.submeshes = {{0, 2, 0, 3}, {0, 0, 3, 3}, {0, 1, 6, 3}, {0, 3, 0, 3}, {1, 3, 0, 3},
                       {1, 0, 0, 3}};
    MmdInterface table = UlkRecorder::Table();
    // Set after Table(), which starts the recorder afresh.
    UlkRecorder::The().textures = {{"textures/wall.tex", wall}, {"textures/sky.tex", sky}};
    const Loaded loaded = Load(model.Build(), table, "textures/models.ulk");
    ASSERT_EQ(loaded.refused, nullptr);
    // The folder of "textures/models.ulk" is tried first, then the name as written. Wall is found
    // at once and not asked for again on the second part, while lost is tried both ways twice, and
    // the material without a texture name asks for nothing.
    EXPECT_EQ(UlkRecorder::The().lookups,
              (std::vector<std::string>{"textures/wall.tex", "textures/textures/sky.tex",
                                        "textures/sky.tex", "textures/none.tex", "none.tex",
                                        "textures/none.tex", "none.tex"}));
    const auto& built = UlkRecorder::The().built;
    ASSERT_EQ(built.size(), 2u);
    ASSERT_EQ(built[0].ranges.size(), 4u);
    EXPECT_EQ(built[0].ranges[0].texture, nullptr);
    EXPECT_EQ(built[0].ranges[1].texture, wall);
    EXPECT_EQ(built[0].ranges[2].texture, sky);
    // The first range is untextured and passed over, so the mesh takes the wall from the second.
    EXPECT_EQ(loaded.model.meshes[0].texture, wall) << "the first textured range's";
    EXPECT_EQ(loaded.model.meshes[1].texture, wall);
    // A found texture is kept on its material, which is what saves the second lookup.
    EXPECT_EQ(loaded.model.materials[1].texture, sky);
    EXPECT_EQ(loaded.model.materials[3].texture, nullptr);
}

TEST(UlkGeometry, AFailedBuildLosesThatPieceOnlyAndMissingSlotsAreLeftOut) {
    UlkWrite::Model model = UlkWrite::Triangles(1);
    model.parts = {{"a", -1, {}, 0}, {"b", -1, {}, 0}};
    model.submeshes = {{0, 0, 0, 3}, {1, 0, 0, 3}};
    {
        MmdInterface table = UlkRecorder::Table();
        // Counts builds from 0, so the first piece, that of part "a", is the one that fails.
        UlkRecorder::The().failBuild = 0;
        const Loaded loaded = Load(model.Build(), table);
        ASSERT_EQ(UlkRecorder::The().built.size(), 1u);
        EXPECT_EQ(UlkRecorder::The().built[0].name, "#7:models/thing.ulk:b:0");
        EXPECT_TRUE(loaded.model.parts[0].meshes.empty());
        // The failed piece leaves no gap in the mesh list: part "b" has the first entry.
        EXPECT_EQ(loaded.model.parts[1].meshes, std::vector<int32_t>{0});
        EXPECT_EQ(loaded.model.triangleTotal, 2) << "a lost piece still counts";
    }
    {
        MmdInterface table = UlkRecorder::Table();
        // A null slot stands for a function the installed table does not have, so the build has to
        // go on without that step.
        table.ColourModel = nullptr;
        table.AddMaterial = nullptr;
        const Loaded loaded = Load(model.Build(), table);
        ASSERT_EQ(UlkRecorder::The().built.size(), 2u);
        EXPECT_TRUE(UlkRecorder::The().built[0].colours.empty());
        EXPECT_TRUE(UlkRecorder::The().built[0].ranges.empty());
        EXPECT_TRUE(loaded.model.meshes[0].rangeMaterials.empty());
        EXPECT_EQ(loaded.model.meshes[0].colours.size(), 3u) << "kept to re-tint";
    }
    // Without BuildModel, or with no table installed, nothing is built (and nothing called).
    for (int variant = 0; variant < 2; ++variant) {
        MmdInterface table = UlkRecorder::Table();
        if (variant == 0) table.BuildModel = nullptr;
        // With a size of 0 no slot of the table may be used, though the pointers are still filled
        // in.
        if (variant == 1) table.size = 0;
        const Loaded loaded = Load(model.Build(), table);
        EXPECT_TRUE(loaded.model.meshes.empty()) << variant;
        EXPECT_EQ(UlkRecorder::The().builds, 0) << variant;
        // The totals come from sorting the submeshes into pieces, so they are right even when
        // nothing could be built.
        EXPECT_EQ(loaded.model.triangleTotal, 2) << variant;
    }
}

}  // namespace
