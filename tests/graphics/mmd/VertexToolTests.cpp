// The vertex tools and per-vertex colours over the stand-in's models: "gem" (a loaded model of
// two frames with a mesh of its own, eight corners of a box), "box" (the same of one frame)
// and "lamp" (a level model whose geometry is read from its file). What a mod changes is
// undone by its unload.
#include "ModelFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "MappedPages.h"

namespace {

// Sets up one model of each kind the tools tell apart. The gem is loaded for the other mod, so
// that dropping mod in a test undoes mod's edits without also releasing the gem the test goes on
// to inspect.
class VertexTools : public Models {
protected:
    void TearDown() override {
        // SetUp may have stopped at a failed ASSERT before the box was loaded, hence the null
        // check. The game's own load is given back here because no mod's unload would do it.
        if (boxModel != nullptr) GameFree(boxModel);
        Models::TearDown();
    }
    void SetUp() override {
        Models::SetUp();
        gem = T().LoadModel(other, "models/gem.mdl");
        ASSERT_NE(gem, 0u);
        lamp = T().FindModel(mod, "lamp");
        ASSERT_NE(lamp, 0u);
        // Loaded by the game itself, so no mod's unload lets it go.
        boxModel = GameLoad("models/box.mdl");
        box = T().FindModel(mod, "models/box.mdl");
        ASSERT_NE(box, 0u);
    }

    // Everything but size and mode stays zero. Mode 0 names no shape and selects the whole frame,
    // so Select(0) serves below as "all vertices".
    static VertexSelection Select(int32_t mode) {
        VertexSelection s{};
        s.size = sizeof s;
        s.mode = mode;
        return s;
    }

    // Gives back just the entries the call reported. The 0xFFFF fill makes an entry that was
    // counted but not written stand out, and a negative result becomes an empty list instead of a
    // huge size.
    std::vector<uint16_t> Picked(uint32_t id, int frame, const VertexSelection& selection) {
        std::vector<uint16_t> out(64, 0xFFFF);
        const int n = T().SelectVertices(mod, id, frame, &selection, out.data(), 64);
        out.resize(static_cast<size_t>(std::max(n, 0)));
        return out;
    }

    // The game's own colours in its render data, as a game that lit its models would leave.
    static void PaintAsTheGame(Standin::GameModelRecord* model, uint32_t colour) {
        int32_t count = 0;
        uint8_t* vertices = RenderVertices(model, count);
        // A render vertex takes 36 bytes with its colour at byte 24, so the colour of vertex 2
        // starts at 36 * 2 + 24 = 96.
        for (int32_t i = 0; i < count; ++i) std::memcpy(vertices + 36 * i + 24, &colour, 4);
    }

    uint32_t gem = 0;
    uint32_t lamp = 0;  // no render data of its own in the stand-in
    uint32_t box = 0;   // one frame
    Standin::GameModelRecord* boxModel = nullptr;
};

TEST_F(VertexTools, ASelectionPicksWhatItsModeSays) {
    VertexSelection inside = Select(OXEL_SELECT_BOX);
    // The gem's corners lie at ±0.75: a bound equal to a coordinate takes the vertex in.
    const float low[3] = {-0.75f, -0.75f, -0.75f}, high[3] = {0, 0.75f, 0.75f};
    // The bounds cut x at 0 and leave y and z whole, which takes the four corners at x = -0.75: 0,
    // 2, 4 and 6. The lower x bound equals their coordinate, so an exclusive comparison would pick
    // none.
    std::memcpy(inside.min, low, sizeof low);
    std::memcpy(inside.max, high, sizeof high);
    VertexSelection sphere = Select(OXEL_SELECT_SPHERE);
    // The centre is corner 7 itself and the nearest other corner is 1.5 away, so a radius of 0.1
    // takes that one alone. The lamp is smaller and has no corner there, which is why this case is
    // not repeated on it.
    sphere.centre[0] = sphere.centre[1] = sphere.centre[2] = 0.75f;
    sphere.radius = 0.1f;
    // Index 5 is listed twice and comes back twice, in list order; 40 is past the eight vertices
    // and is dropped, leaving {5, 5}.
    const uint16_t listed[] = {5, 5, 40};
    VertexSelection list = Select(OXEL_SELECT_LIST);
    list.list = listed;
    list.listCount = 3;
    // Keeps the count of 3 while the pointer is null, so the count must not be trusted on its own.
    VertexSelection unlisted = list;
    unlisted.list = nullptr;
    struct Case {
        const char* what;
        VertexSelection selection;
        std::vector<uint16_t> picked;
        bool anySize;  // the same for the lamp, a smaller box
    };
    const Case cases[] = {
        {"box", inside, {0, 2, 4, 6}, true},
        {"sphere", sphere, {7}, false},
        {"list: twice and out of range", list, {5, 5}, true},
        {"list without a list", unlisted, {}, true},
        {"mode 0", Select(0), {0, 1, 2, 3, 4, 5, 6, 7}, true},
        {"mode 9", Select(9), {0, 1, 2, 3, 4, 5, 6, 7}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Picked(gem, 0, c.selection), c.picked) << c.what;
        if (c.anySize) {
            // Frame -3 is taken as frame 0, so the lamp's one frame answers as the gem's does.
            EXPECT_EQ(Picked(lamp, -3, c.selection), c.picked) << c.what << ", from the file";
        }
    }
    uint16_t two[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    // Four vertices match but there is room for two: the result is the full number of matches,
    // from which a caller can learn the room it needs. The third element stands guard behind the
    // buffer.
    EXPECT_EQ(T().SelectVertices(mod, gem, 0, &inside, two, 2), 4);
    EXPECT_EQ(two[1], 2);
    EXPECT_EQ(two[2], 0xFFFF) << "no more than the count is written";
    EXPECT_EQ(T().SelectVertices(mod, lamp, 1, &inside, nullptr, 0), 0) << "past the file's frames";
}

// A mod's records and buffers are checked for their whole size before they are read or
// written: an unreadable list, a short record, a read-only output.
TEST_F(VertexTools, AModsBuffersAreCheckedBeforeUse) {
    MappedPages pages;
    // Page 0 can be used freely, page 1 cannot even be read and page 2 can be read but not
    // written. Buffers are placed against these borders so that a check of the first byte alone
    // would pass.
    ASSERT_TRUE(pages.Map({PageKind::ReadWrite, PageKind::Reserved, PageKind::ReadOnly}));
    uint8_t* reserved = pages.Page(1);
    uint8_t* readOnly = pages.Page(2);
    // A list whose last entry runs onto the reserved page.
    auto* edge = reinterpret_cast<uint16_t*>(reserved - 2);
    *edge = 1;
    VertexSelection list = Select(OXEL_SELECT_LIST);
    list.list = edge;
    list.listCount = 2;
    VertexSelection everything = Select(0);
    VertexSelection shortRecord = everything;
    // All other fields are as in the selection that works, so the size is the one reason to refuse
    // it.
    shortRecord.size = 55;
    uint16_t out[8] = {};
    auto* readOnlyVertex = reinterpret_cast<MeshVertex*>(readOnly);
    const uint32_t colours[] = {0xFF00FF00};
    struct Case {
        const char* what;
        std::function<int()> call;
    };
    const Case cases[] = {
        {"a list running onto a reserved page",
         [&] { return T().SelectVertices(mod, gem, 0, &list, out, 8); }},
        {"a selection of 55 bytes",
         [&] { return T().SelectVertices(mod, gem, 0, &shortRecord, out, 8); }},
        {"selected into a read-only page",
         [&] {
             return T().SelectVertices(mod, gem, 0, &everything,
                                       reinterpret_cast<uint16_t*>(readOnly), 8);
         }},
        {"a vertex into a read-only page",
         [&] { return T().GetVertex(mod, gem, 0, 0, readOnlyVertex); }},
        {"vertices into a read-only page",
         [&] { return T().GetVertices(mod, gem, 0, readOnlyVertex, 8); }},
        {"indices into a read-only page",
         [&] { return T().GetIndices(mod, gem, 0, reinterpret_cast<uint16_t*>(readOnly), 36); }},
        {"a transform of 55 bytes' selection",
         [&] {
             float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
             return T().TransformVertices(mod, gem, 0, &shortRecord, m);
         }},
        {"a matrix running onto a reserved page",
         [&] {
             // The matrix is 64 bytes and starts 32 before the border, so its first eight floats
             // can be read and its last eight cannot.
             return T().TransformVertices(mod, gem, 0, &everything,
                                          reinterpret_cast<float*>(reserved - 32));
         }},
        {"colours running onto a reserved page",
         [&] { return T().ColourModel(mod, box, reinterpret_cast<uint32_t*>(reserved - 4), 2); }},
    };
    // The order of the cases matters: the error code checked after the loop is the one left by the
    // last call, the colours whose second entry lies on the reserved page.
    for (const Case& c : cases) EXPECT_EQ(c.call(), 0) << c.what;
    EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_BAD_ARGUMENT) << "the colours that cannot be read";
    ModelInfo info{sizeof info};
    ASSERT_EQ(T().GetModelInfo(mod, gem, &info), 1);
    EXPECT_EQ(info.edited, 0) << "a refused transform takes no snapshot";
    // The same model takes a readable colour, so the refusal above was about the buffer and not
    // about the box.
    EXPECT_EQ(T().ColourModel(mod, box, colours, 1), 1);
}

TEST_F(VertexTools, AVertexComesFromTheOwnMeshOrTheFile) {
    MeshVertex vertex{};
    // Corner 3 sits at x = 0.75 in frame 0 and is moved by 0.25 in frame 1. Both values are exact
    // in binary, so plain equality will do.
    ASSERT_EQ(T().GetVertex(mod, gem, 1, 3, &vertex), 1);
    EXPECT_EQ(vertex.position[0], Vertices(gem, 1)[3].position[0]);
    EXPECT_EQ(vertex.position[0], 0.75f + 0.25f) << "frame 1 leans to one side";
    ASSERT_EQ(T().GetVertex(mod, gem, -2, 3, &vertex), 1);
    EXPECT_EQ(vertex.position[0], 0.75f) << "a frame below 0 is frame 0";
    // Reading one vertex is stricter about the vertex than about the frame: vertex -1 is refused
    // where frame -2 was taken as 0. Vertex 8 and frame 2 are each the first one past the end.
    EXPECT_EQ(T().GetVertex(mod, gem, 0, 8, &vertex), 0);
    EXPECT_EQ(T().GetVertex(mod, gem, 0, -1, &vertex), 0);
    EXPECT_EQ(T().GetVertex(mod, gem, 2, 0, &vertex), 0);
    // The lamp has no mesh of its own, so this comes from its file, which holds a single frame;
    // frame 1 is therefore refused below.
    ASSERT_EQ(T().GetVertex(mod, lamp, 0, 7, &vertex), 1);
    EXPECT_EQ(vertex.position[2], 0.25f);
    EXPECT_EQ(T().GetVertex(mod, lamp, 1, 0, &vertex), 0);
    EXPECT_EQ(T().GetVertex(mod, 9999, 0, 0, &vertex), 0);
}

TEST_F(VertexTools, ATransformMovesTheSelectedVerticesOfOneFrameOrAllUntilTheUnload) {
    const std::vector<MeshVertex> before0 = Vertices(gem, 0), before1 = Vertices(gem, 1);
    // Doubles each axis and moves x by 1, with the translation in elements 12 to 14. A corner at x
    // = 0.75 goes to 0.75 * 2 + 1 = 2.5.
    const float scale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 0, 0, 1};
    const VertexSelection all = Select(0);
    EXPECT_EQ(T().TransformVertices(mod, gem, 2, &all, scale), 0) << "past the frames";
    ModelInfo info{sizeof info};
    ASSERT_EQ(T().GetModelInfo(mod, gem, &info), 1);
    EXPECT_EQ(info.edited, 0);
    // Here -1 means every frame, whereas GetVertex takes a negative frame as frame 0.
    ASSERT_EQ(T().TransformVertices(mod, gem, -1, &all, scale), 1);
    for (int frame : {0, 1}) {
        const std::vector<MeshVertex> now = Vertices(gem, frame);
        const std::vector<MeshVertex>& was = frame == 0 ? before0 : before1;
        for (size_t v = 0; v < now.size(); ++v) {
            EXPECT_EQ(now[v].position[0], was[v].position[0] * 2 + 1) << frame << ", " << v;
            EXPECT_EQ(now[v].normal[1], 1.0f) << "a scaled normal is of unit length again";
            EXPECT_EQ(now[v].u, was[v].u);
        }
    }
    VertexSelection one = Select(OXEL_SELECT_LIST);
    const uint16_t listed[] = {3, 3};
    one.list = listed;
    one.listCount = 2;
    ASSERT_EQ(T().TransformVertices(mod, gem, 1, &one, scale), 1);
    // The second transform works on the result of the first. Corner 3 of frame 1 starts at x = 1
    // and becomes 3; moved twice more it becomes 7 and then 15, which is 3 * 4 + 3.
    EXPECT_EQ(Vertices(gem, 1)[3].position[0], (before1[3].position[0] * 2 + 1) * 4 + 3)
        << "an index listed twice is moved twice";
    EXPECT_EQ(Vertices(gem, 0)[3].position[0], before0[3].position[0] * 2 + 1);
    // The unload must go back to the state before the first edit, not merely undo the latest one:
    // frame 1 has been changed by two calls by now.
    MmdCapability::DropMod(*mod);
    EXPECT_EQ(Vertices(gem, 0)[3].position[0], before0[3].position[0]);
    EXPECT_EQ(Vertices(gem, 1)[3].position[0], before1[3].position[0]);
}

TEST_F(VertexTools, NormalsWorkedOutFromTheFacesGoBackAtTheUnload) {
    struct Case {
        uint32_t id;
        int frame;
        int code;
        const char* text;
    };
    // Each case fails for one reason only: an id nobody has, a model whose geometry exists just in
    // its file, and a frame past the gem's two.
    const Case refused[] = {
        {9999, 0, OXEL_ERROR_NOT_FOUND, "there is no model 9999 to work the normals out for"},
        {lamp, 0, OXEL_ERROR_NO_BLOCK_OR_MESH, "that model has no mesh of its own to work from"},
        {gem, 5, OXEL_ERROR_BAD_ARGUMENT, "frame 5 is not one this model has"},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(T().ComputeNormals(mod, c.id, c.frame), 0) << c.text;
        EXPECT_EQ(mod->lastErrorCode, c.code) << c.text;
        EXPECT_EQ(mod->lastErrorText, c.text);
    }
    Standin::GameModelRecord* model = Game(gem);
    // A copy of the mesh as the game left it, taken before the first call, to compare with after
    // the unload.
    const Standin::ModelFile::Geometry before = Standin::Models::MeshGeometry(model);
    ASSERT_EQ(T().ComputeNormals(mod, gem, 1), 1);
    EXPECT_EQ(mod->lastErrorCode, 0);
    EXPECT_EQ(Vertices(gem, 0)[0].normal[1], 1.0f) << "frame 0 was not asked for";
    // Faces along all three axes meet at each corner, so the worked-out normal has a part on each
    // axis. The game's normals point straight along y, so a nonzero x shows that they were
    // replaced.
    for (const MeshVertex& v : Vertices(gem, 1)) {
        const float length = std::sqrt(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] +
                                       v.normal[2] * v.normal[2]);
        EXPECT_NEAR(length, 1.0f, 1e-5f);
        EXPECT_NE(v.normal[0], 0.0f) << "a corner's normal leans along all three axes";
    }
    ASSERT_EQ(T().ComputeNormals(mod, gem, -1), 1);
    EXPECT_NE(Vertices(gem, 0)[0].normal[0], 0.0f);
    MmdCapability::DropMod(*mod);
    const Standin::ModelFile::Geometry after = Standin::Models::MeshGeometry(Game(gem));
    ASSERT_EQ(after.vertexList.size(), before.vertexList.size());
    // Compared byte by byte, so normals worked out again to nearly the same values would fail; the
    // saved ones have to be put back. The size check before it keeps the comparison inside both
    // lists.
    EXPECT_EQ(std::memcmp(after.vertexList.data(), before.vertexList.data(),
                          before.vertexList.size() * sizeof before.vertexList[0]),
              0)
        << "the game's normals, exactly";
}

TEST_F(VertexTools, NormalsOfDegenerateOrTooFewFacesAreLeftAlone) {
    // Three vertices on one line, and a mesh of two indices.
    Mesh line(1);
    // A known normal is set beforehand. Faces without area give no direction, so the call succeeds
    // and has to leave this value alone instead of writing zeros or a division by zero.
    for (MeshVertex& v : line.vertices) v.normal[2] = 1.0f;
    const uint32_t flat = T().BuildModel(mod, "line", &line.desc);
    ASSERT_NE(flat, 0u);
    ASSERT_EQ(T().ComputeNormals(mod, flat, 0), 1);
    for (const MeshVertex& v : Vertices(flat, 0)) EXPECT_EQ(v.normal[2], 1.0f);
    Mesh pair(1);
    // Two indices cannot make a triangle. The model can still be built that way, and it is
    // ComputeNormals that refuses it.
    pair.desc.indicesPerFrame = 2;
    pair.desc.trianglesPerFrame = 1;
    const uint32_t two = T().BuildModel(mod, "pair", &pair.desc);
    ASSERT_NE(two, 0u);
    EXPECT_EQ(T().ComputeNormals(mod, two, 0), 0);
    EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_BAD_ARGUMENT);
}

TEST_F(VertexTools, ColoursGoInAndTheGamesOwnComeBack) {
    Standin::GameModelRecord* model = Game(box);
    // A colour that is neither white nor one the mods use, so that "restored" can be told from
    // "reset to white".
    PaintAsTheGame(model, 0xFF102030);
    const uint32_t two[] = {0xFFFF0000, 0xFF00FF00};
    ASSERT_EQ(T().ColourModel(mod, box, two, 2), 1);
    std::vector<uint32_t> expected(8, 0xFFFFFFFF);
    expected[0] = two[0];
    expected[1] = two[1];
    EXPECT_EQ(Colours(model), expected) << "white past the list's end";
    const std::vector<uint32_t> ten(10, 0xFF0000FF);
    // Ten colours for eight vertices: the last two are ignored. The call also replaces mod's
    // colouring, and from here the record belongs to the other mod.
    ASSERT_EQ(T().ColourModel(other, box, ten.data(), 10), 1) << "a longer list is cut";
    EXPECT_EQ(Colours(model), std::vector<uint32_t>(8, 0xFF0000FF));
    MmdCapability::DropMod(*mod);
    EXPECT_EQ(Colours(model), std::vector<uint32_t>(8, 0xFF0000FF)) << "the other mod's record";
    // The colours that come back are the game's, not mod's red and green: what was saved before
    // the first colouring has to survive a second mod colouring over it.
    MmdCapability::DropMod(*other);
    EXPECT_EQ(Colours(model), std::vector<uint32_t>(8, 0xFF102030)) << "what the game had";

    ASSERT_EQ(T().ColourModel(mod, box, two, 2), 1);
    ASSERT_EQ(T().UncolourModel(other, box), 1) << "any mod takes any mod's colours off";
    EXPECT_EQ(Colours(model), std::vector<uint32_t>(8, 0xFF102030));
    // The colouring was already taken off by the other mod, so this unload has nothing left to
    // undo and must not disturb the game's colours.
    MmdCapability::DropMod(*mod);
    EXPECT_EQ(Colours(model), std::vector<uint32_t>(8, 0xFF102030));
    EXPECT_EQ(T().ColourModel(mod, 9999, two, 2), 0);
    EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_NOT_FOUND);
    EXPECT_EQ(mod->lastErrorText, "there is no model 9999 to colour");
}

TEST_F(VertexTools, AnAnimatedModelIsColouredOnEveryUploadOnceTheRendererIsUp) {
    Standin::GameModelRecord* model = Game(gem);
    const uint32_t green[] = {0xFF00FF00};
    // The global holds the renderer's address as a 32-bit word, and the renderer's first word is
    // the address of its method table. Entry 30 is the upload routine, remembered here to check at
    // the end that it was put back.
    auto* global = reinterpret_cast<uint32_t*>(Image().Address(Standin::kModelRendererAddress));
    const uint32_t saved = *global;
    void* renderer = reinterpret_cast<void*>(static_cast<uintptr_t>(saved));
    void** table = *static_cast<void***>(renderer);
    void* const upload = table[30];
    *global = 0;
    // A zero global stands for a renderer not yet created. The gem has two frames and needs the
    // upload watched, so it is refused; the box has one frame and is coloured directly.
    EXPECT_EQ(T().ColourModel(mod, gem, green, 1), 0);
    EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_NOT_AVAILABLE_NOW);
    EXPECT_EQ(mod->lastErrorText,
              "the renderer is not up yet, so an animated model cannot be coloured");
    EXPECT_EQ(T().ColourModel(mod, box, green, 1), 1) << "a static model needs no renderer";
    *global = saved;
    // The refused call must not have left colours behind in the render data.
    EXPECT_EQ(Colours(model)[0], 0xFFFFFFFFu);
    ASSERT_EQ(T().ColourModel(mod, gem, green, 1), 1);
    EXPECT_EQ(Colours(model)[0], green[0]);
    const std::vector<std::string> lines = LinesFrom();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[INFO ] Watching the buffer draw, so an animated model can be coloured "
                        "after the game has filled it in"),
              lines.end());
    // The game fills the vertices in afresh and uploads them: the colours go on again.
    PaintAsTheGame(model, 0xFFFFFFFF);
    using Upload = void(__attribute__((thiscall))*)(void*, void*);
    // Called through the table so that whatever now sits in entry 30 runs. The vertices were just
    // painted white, so the green seen afterwards can come only from this call.
    reinterpret_cast<Upload>(table[30])(renderer, reinterpret_cast<void*>(model->render));
    EXPECT_EQ(Colours(model)[0], green[0]);
    MmdCapability::DropMod(*mod);
    EXPECT_EQ(Colours(model)[0], 0xFFFFFFFFu);
    MmdCapability::Uninstall();
    EXPECT_EQ(table[30], upload) << "the renderer's own upload routine is back";
    ASSERT_TRUE(MmdCapability::Install());
}

}  // namespace
