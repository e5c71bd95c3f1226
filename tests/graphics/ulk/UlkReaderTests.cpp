// A mod's load of a ULK1 image built through the real mmd table over the stand-in game: the
// game models it makes (their names, vertices, indices, textured ranges), the log lines of
// every refusal, and the split of a part too large for 16-bit indices.
#include <string>
#include <vector>

#include "LogLines.h"
#include "UlkWriter.h"
#include "graphics/mmd/DeviceFixture.h"
#include "graphics/ulk/UlkReader.h"
#include "standin/textures/TextureRoutines.h"

namespace {

// Fixture whose helpers split the debug output at one load: Read notes how much output there is
// before it calls the reader, and UlkLines drops that much and keeps what holds "ulk: ". A test
// therefore calls Read first and UlkLines after it, and sees the lines of the latest load alone.
class UlkReads : public ModelsOnDevice {
protected:
    int32_t Read(const std::vector<uint8_t>& file, const char* name) {
        mark = PosixControl::DebugOutput().size();
        // Passes the reader's own result on: a load number above 0, or 0 for a refusal.
        return UlkReader::Read(mod, name, file.data(), uint32_t(file.size()));
    }
    std::vector<std::string> UlkLines() const {
        std::vector<std::string> lines = LogLines::FromDebugger();
        // The min keeps the erase inside the vector should there be fewer lines than the mark.
        lines.erase(lines.begin(), lines.begin() + std::min(mark, lines.size()));
        return LogLines::Holding(lines, "ulk: ");
    }
    ModelInfo Info(uint32_t id) {
        ModelInfo info{};
        info.size = sizeof info;
        // EXPECT, not ASSERT: a failed ASSERT returns without a value, which does not compile in a
        // function that returns one.
        EXPECT_EQ(T().GetModelInfo(mod, id, &info), 1);
        return info;
    }
    std::vector<MaterialInfo> Materials(uint32_t id) {
        std::vector<MaterialInfo> out(size_t(T().CountMaterials(mod, id)));
        for (size_t i = 0; i < out.size(); ++i) {
            out[i].size = sizeof out[i];
            EXPECT_EQ(T().GetMaterial(mod, id, int(i), &out[i]), 1);
        }
        return out;
    }

    // Size of the debug output just before the load under test; code that calls the reader without
    // Read must set it itself.
    size_t mark = 0;
};

// A lamp: a base holding an arm holding a shade, stone and textured glass, a hook point.
UlkWrite::Model Lamp() {
    UlkWrite::Model model;
    model.head.name = "lamp";
    model.materials = {{"stone", "", 0, 2, 0, 0}, {"glass", "wall.tex", 0, 5, 0, 0}};
    model.parts = {{"base", -1, {0, 0, 0}, 0}, {"arm", 0, {0, 1, 0}, 0}, {"shade", 1, {0, 2, 0}, 0}};
    model.points = {{"hook", {1, 2, 3, 4, 5, 6, 7}}};
    // Nine vertices on a 3 by 3 grid, x running fastest: vertex 7 lies at x = 1, y = 2.
    for (uint32_t i = 0; i < 9; ++i) {
        UlkWrite::Vertex v;
        v.position[0] = float(i % 3);
        v.position[1] = float(i / 3);
        v.colour = 0xFF203040u;
        model.vertices.push_back(v);
    }
    model.indices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 6, 8, 7};
    // Each entry is part, material, first index, index count. The shade takes indices 6 to 11, so
    // two triangles over the three vertices 6, 7 and 8.
    model.submeshes = {{0, 0, 0, 3}, {1, 0, 3, 3}, {2, 1, 6, 6}};
    return model;
}

TEST_F(UlkReads, ALoadBuildsOneGameModelAPartWithItsTexturedRanges) {
    const int32_t number = Read(Lamp().Build(), "textures/lamp.ulk");
    ASSERT_GT(number, 0);
    EXPECT_EQ(UlkLines(), std::vector<std::string>{
                              "[INFO ] ulk: 'textures/lamp.ulk' 3 part(s), 3 mesh(es), 4 triangle(s)"});

    // Each mesh is named after the load's number, the source, its part and its piece.
    const std::string load = "#" + std::to_string(number) + ":textures/lamp.ulk:";
    const uint32_t base = T().FindModel(mod, (load + "base:0").c_str());
    const uint32_t shade = T().FindModel(mod, (load + "shade:0").c_str());
    ASSERT_NE(base, 0u);
    ASSERT_NE(shade, 0u);
    EXPECT_NE(T().FindModel(mod, (load + "arm:0").c_str()), 0u);
    EXPECT_EQ(Info(shade).vertices, 3);
    EXPECT_EQ(Info(shade).triangles, 2);
    const std::vector<MeshVertex> vertices = Vertices(shade, 0);
    ASSERT_EQ(vertices.size(), 3u);
    // The shade's second vertex is the file's vertex 7, still at (1, 2): the offsets in the part
    // list are not added to it.
    EXPECT_EQ(vertices[1].position[0], 1.0f);
    EXPECT_EQ(vertices[1].position[1], 2.0f);

    // The glass range names wall.tex beside the model: the game's own textures/wall.tex.
    const std::vector<MaterialInfo> glass = Materials(shade);
    ASSERT_EQ(glass.size(), 1u);
    // Counted from the start of the shade's own model, although the range starts at index 6 in the
    // file.
    EXPECT_EQ(glass[0].firstIndex, 0u);
    EXPECT_EQ(glass[0].triangles, 2);
    ASSERT_NE(glass[0].texture, nullptr);
    EXPECT_STREQ(reinterpret_cast<const Standin::GameTexture*>(glass[0].texture)->fileName,
                 "textures/wall.tex");
    const std::vector<MaterialInfo> stone = Materials(base);
    ASSERT_EQ(stone.size(), 1u);
    EXPECT_EQ(stone[0].texture, nullptr);

    // Another load takes a new number.
    const int32_t again = Read(Lamp().Build(), "models/lamp.ulk");
    // The same bytes load again under another folder, where wall.tex is not to be found; that does
    // not refuse the load.
    EXPECT_GT(again, number);
    EXPECT_EQ(T().FindTexture(mod, "models/wall.tex"), nullptr);
}

TEST_F(UlkReads, RefusalsLogOneLineAndBuildNothing) {
    UlkWrite::Model unbuildable = Lamp();
    // Lamp has two materials, so 9 names none of them and not one submesh can be built.
    for (auto& submesh : unbuildable.submeshes) submesh.material = 9;
    std::vector<uint8_t> overrun = Lamp().Build();
    // A whole lamp followed by a chunk that claims 9 bytes and has none, so the good chunks before
    // it do not save the load.
    overrun.insert(overrun.end(), {'T', 'A', 'I', 'L', 9, 0, 0, 0});
    UlkWrite::Model noIndices = Lamp();
    noIndices.leaveOut.push_back(UlkWrite::Tag("INDX"));
    UlkWrite::Model noParts = Lamp();
    noParts.parts.clear();
    UlkWrite::Model newer = Lamp();
    newer.version = 2;

    struct Case {
        std::vector<uint8_t> file;
        const char* name;
        std::string line;
    };
    // A null name is logged as '?' when the header is refused but as '' once the reader is past
    // it, hence the two null cases. The four-byte file has the right tag and still fails on
    // length.
    for (const Case& c : std::vector<Case>{
             {{'U', 'L', 'K', '1'}, "short.ulk", "[WARN ] ulk: 'short.ulk' too short to be a model"},
             {std::vector<uint8_t>(16, 'x'), nullptr, "[WARN ] ulk: '?' does not start with ULK1"},
             {newer.Build(), "new.ulk", "[WARN ] ulk: 'new.ulk' was written by a newer ulkpack"},
             {overrun, "cut.ulk", "[WARN ] ulk: 'cut.ulk' a chunk runs off the end of the file"},
             {noIndices.Build(), "a.ulk", "[WARN ] ulk: 'a.ulk' has no indices worth reading"},
             {noIndices.Build(), nullptr, "[WARN ] ulk: '' has no indices worth reading"},
             {noParts.Build(), "b.ulk",
              "[WARN ] ulk: 'b.ulk' is missing its vertices, its submeshes or its parts"},
             {unbuildable.Build(), "c.ulk", "[WARN ] ulk: 'c.ulk' built no meshes at all"},
         }) {
        const int32_t models = T().CountModels(mod);
        EXPECT_EQ(Read(c.file, c.name), 0) << c.line;
        EXPECT_EQ(UlkLines(), std::vector<std::string>{c.line});
        EXPECT_EQ(T().CountModels(mod), models) << c.line;
    }

    // A submesh past the indices is named and skipped; the rest loads.
    UlkWrite::Model partly = Lamp();
    // Starts at 10 and wants 3 of the 12 indices, so it ends at 13. The log counts submeshes from
    // 0, which makes this fourth one number 3.
    partly.submeshes.push_back({0, 0, 10, 3});
    EXPECT_GT(Read(partly.Build(), "d.ulk"), 0);
    // The outer parentheses keep the macro from splitting its arguments at the comma between the
    // two strings.
    EXPECT_EQ(UlkLines(),
              (std::vector<std::string>{"[WARN ] ulk: 'd.ulk' submesh 3 runs past the indices",
                                        "[INFO ] ulk: 'd.ulk' 3 part(s), 3 mesh(es), 4 triangle(s)"}));

    // A handle that is no handle: 0, and not a word.
    uint32_t stranger[64] = {};
    // Set by hand, because this call goes round Read, which passes the fixture's own mod.
    mark = PosixControl::DebugOutput().size();
    const std::vector<uint8_t> lamp = Lamp().Build();
    EXPECT_EQ(UlkReader::Read(reinterpret_cast<ModHandle*>(stranger), "x.ulk", lamp.data(),
                              uint32_t(lamp.size())),
              0);
    EXPECT_TRUE(UlkLines().empty());
}

TEST_F(UlkReads, SeventyThousandVerticesInOnePartBecomeTwoGameModels) {
    // 23334 triangles of three vertices each, 70002 in all.
    UlkWrite::Model model = UlkWrite::Triangles(70002 / 3);
    const int32_t number = Read(model.Build(), "big.ulk");
    ASSERT_GT(number, 0);
    EXPECT_EQ(UlkLines(), std::vector<std::string>{
                              "[INFO ] ulk: 'big.ulk' 1 part(s), 2 mesh(es), 23334 triangle(s)"});
    const std::string load = "#" + std::to_string(number) + ":big.ulk:body:";
    const uint32_t first = T().FindModel(mod, (load + "0").c_str());
    const uint32_t second = T().FindModel(mod, (load + "1").c_str());
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // 65535 is 3 * 21845, so the first model fills up on a whole triangle and its highest index is
    // 65534. The other 4467 vertices make the remaining 1489 triangles.
    EXPECT_EQ(Info(first).vertices, 65535);
    EXPECT_EQ(Info(second).vertices, 70002 - 65535);
    EXPECT_EQ(Info(first).triangles + Info(second).triangles, 23334);
    const std::vector<MeshVertex> tail = Vertices(second, 0);
    ASSERT_FALSE(tail.empty());
    // The y of these vertices is their triangle's number, so 21845 shows that the second model
    // goes on exactly where the first stopped.
    EXPECT_EQ(tail[0].position[1], float(65535 / 3));
}

}  // namespace
