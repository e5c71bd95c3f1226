// The ulk table over models built through the real mmd table in the stand-in: what a mod reads
// back, what another mod cannot reach, poses and colours as the game is handed them, tints in
// the render data, material textures in the mmd ranges, and what a mod's unload takes.
#include "UlkFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "WindowsPath.h"
#include "core/mods/ModError.h"
#include "core/text/Paths.h"
#include "core/text/Text.h"
#include "graphics/mmd/ModelRegistry.h"
#include "graphics/shader/ShaderCapability.h"
#include "graphics/ulk/UlkDrawQueue.h"
#include "graphics/ulk/UlkModels.h"
#include "standin/textures/TextureRoutines.h"

namespace {

using Matrix = std::array<float, 16>;

constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A point (row vector) through a matrix.
std::array<float, 3> Through(const Matrix& m, float x, float y, float z) {
    std::array<float, 3> out{};
    for (int c = 0; c < 3; ++c) out[c] = x * m[c] + y * m[4 + c] + z * m[8 + c] + m[12 + c];
    return out;
}

void ExpectPoint(const std::array<float, 3>& p, float x, float y, float z, const char* what) {
    EXPECT_NEAR(p[0], x, 1e-4f) << what;
    EXPECT_NEAR(p[1], y, 1e-4f) << what;
    EXPECT_NEAR(p[2], z, 1e-4f) << what;
}

class Ulk : public UlkOnDevice {
protected:
    void SetUp() override {
        UlkOnDevice::SetUp();
        ASSERT_EQ(U().size, 116u);
        arm = LoadArm(mod);
        ASSERT_GT(arm, 0);
    }
    void TearDown() override {
        UlkCapability::DropMod(*mod);
        UlkCapability::DropMod(*other);
        UlkOnDevice::TearDown();
    }

    // The model drawn now, as a mod does from inside a draw; the device draws it made.
    std::map<int, Matrix> DrawnWorlds(int32_t model, const float* world = nullptr) {
        const size_t first = Device().draws.size();
        const DrawNesting::Scope inside;
        EXPECT_GT(U().DrawModel(mod, model, world), 0);
        return WorldsByPart(first);
    }

    int32_t arm = 0;
};

TEST_F(Ulk, AModelsRecordsComeBackAsTheFileHoldsThem) {
    UlkModelInfo info{sizeof info};
    ASSERT_EQ(U().GetModelInfo(mod, arm, &info), 1);
    EXPECT_STREQ(info.name, "arm");
    EXPECT_STREQ(info.source, "arm.ulk");
    EXPECT_EQ(info.partCount, 4);
    EXPECT_EQ(info.materialCount, 2);
    EXPECT_EQ(info.pointCount, 1);
    EXPECT_EQ(info.collisionCount, 1);
    EXPECT_EQ(info.vertexTotal, 12);
    EXPECT_EQ(info.triangleTotal, 4);
    EXPECT_EQ(info.meshCount, 4);
    EXPECT_EQ(info.headValues[0], 100u);
    EXPECT_EQ(info.headValues[5], 105u);
    EXPECT_EQ(info.scale, 2.5f);
    EXPECT_EQ(info.valueA, 7u);
    EXPECT_EQ(info.valueB, 9u);

    UlkPartInfo part{sizeof part};
    ASSERT_EQ(U().GetPartInfo(mod, arm, 2, &part), 1);
    EXPECT_STREQ(part.name, "hand");
    EXPECT_EQ(part.parent, 1);
    EXPECT_EQ(part.pivot[0], 2.0f);
    EXPECT_EQ(part.layer, 1) << "its first material's layer";
    EXPECT_EQ(part.hidden, 0);
    ASSERT_NE(part.model, 0u);
    EXPECT_NE(ModelRegistry::Find(part.model), nullptr) << "an mmd model the mod can use";

    UlkPointInfo point{sizeof point};
    ASSERT_EQ(U().GetPointInfo(mod, arm, 0, &point), 1);
    EXPECT_STREQ(point.name, "tip");
    EXPECT_EQ(point.values[6], 7u);
    UlkCollisionInfo hull{sizeof hull};
    ASSERT_EQ(U().GetCollisionInfo(mod, arm, 0, &hull), 1);
    EXPECT_STREQ(hull.name, "hull");
    EXPECT_EQ(hull.values[5], 13u);
    UlkMaterialInfo metal{sizeof metal};
    ASSERT_EQ(U().GetMaterialInfo(mod, arm, 1, &metal), 1);
    EXPECT_STREQ(metal.name, "metal");
    EXPECT_STREQ(metal.textureName, "textures/wall.tex");
    EXPECT_EQ(metal.valueC, 21u);
    EXPECT_EQ(metal.valueD, 22u);
    EXPECT_EQ(metal.layer, 2);
    EXPECT_EQ(metal.valueE, 1.5f);

    EXPECT_EQ(U().FindPart(mod, arm, "hand"), 2);
    EXPECT_EQ(U().FindPart(mod, arm, "Hand"), -1);
    EXPECT_EQ(U().FindPoint(mod, arm, "tip"), 0);
    EXPECT_EQ(U().FindMaterial(mod, arm, "metal"), 1);

    // The texts stay where they are while other models come and go around this one.
    const int32_t second = LoadArm(mod, "second.ulk");
    ASSERT_GT(second, arm);
    for (int i = 0; i < 20; ++i) U().FreeModel(mod, LoadArm(mod, "churn.ulk"));
    ASSERT_EQ(U().FreeModel(mod, second), 1);
    EXPECT_STREQ(info.name, "arm");
    EXPECT_STREQ(part.name, "hand");
}

// Another mod's number behaves as one never issued; so do bad indices, missing or short
// records and unreadable arguments. None of them sets an error.
TEST_F(Ulk, WhatTheTableCannotDoAnswersZeroOrMinusOneWithoutAnError) {
    UlkModelInfo info{sizeof info};
    UlkModelInfo shortInfo{sizeof info - 1};
    UlkPartInfo part{sizeof part};
    UlkPartInfo shortPart{sizeof part - 4};
    UlkPointInfo point{sizeof point};
    UlkCollisionInfo hull{sizeof hull};
    UlkCollisionInfo shortHull{sizeof hull - 1};
    UlkMaterialInfo material{sizeof material};
    const float axis[3] = {0, 0, 1};
    char stranger[64] = {};
    auto* bad = reinterpret_cast<ModHandle*>(stranger);
    struct Case {
        const char* what;
        std::function<int()> call;
        int failure;
    };
    // A case naming another mod calls with the other handle, a stranger's with one the loader
    // never made (whose error there is none to look at).
    const Case cases[] = {
        {"IsModel of another mod", [&] { return U().IsModel(other, arm); }, 0},
        {"IsModel never issued", [&] { return U().IsModel(mod, 999999); }, 0},
        {"IsModel of 0", [&] { return U().IsModel(mod, 0); }, 0},
        {"FreeModel of another mod", [&] { return U().FreeModel(other, arm); }, 0},
        {"info of another mod", [&] { return U().GetModelInfo(other, arm, &info); }, 0},
        {"no info record", [&] { return U().GetModelInfo(mod, arm, nullptr); }, 0},
        {"a short info record", [&] { return U().GetModelInfo(mod, arm, &shortInfo); }, 0},
        {"part -1", [&] { return U().GetPartInfo(mod, arm, -1, &part); }, 0},
        {"part 4 of 4", [&] { return U().GetPartInfo(mod, arm, 4, &part); }, 0},
        {"a short part record", [&] { return U().GetPartInfo(mod, arm, 0, &shortPart); }, 0},
        {"point 1 of 1", [&] { return U().GetPointInfo(mod, arm, 1, &point); }, 0},
        {"a short collision record", [&] { return U().GetCollisionInfo(mod, arm, 0, &shortHull); }, 0},
        {"material 2 of 2", [&] { return U().GetMaterialInfo(mod, arm, 2, &material); }, 0},
        {"FindPart of another mod", [&] { return U().FindPart(other, arm, "hand"); }, -1},
        {"FindPart of no name", [&] { return U().FindPart(mod, arm, nullptr); }, -1},
        {"FindPoint of a missing name", [&] { return U().FindPoint(mod, arm, "heel"); }, -1},
        {"FindMaterial of a stranger", [&] { return U().FindMaterial(bad, arm, "metal"); }, -1},
        {"RotatePart without an axis", [&] { return U().RotatePart(mod, arm, 0, nullptr, 1.0f); }, 0},
        {"RotatePart of part 9", [&] { return U().RotatePart(mod, arm, 9, axis, 1.0f); }, 0},
        {"SetPartMatrix without one", [&] { return U().SetPartMatrix(mod, arm, 0, nullptr); }, 0},
        {"SetPartHidden of another mod", [&] { return U().SetPartHidden(other, arm, 0, 1); }, 0},
        {"ResetPose of another mod", [&] { return U().ResetPose(other, arm); }, 0},
        {"TintModel of material 2", [&] { return U().TintModel(mod, arm, 2, 0xFF00FF00); }, 0},
        {"SetPartColour of part -1", [&] { return U().SetPartColour(mod, arm, -1, 0); }, 0},
        {"SetModelColour of another mod", [&] { return U().SetModelColour(other, arm, 0); }, 0},
        {"ResetColours of a stranger", [&] { return U().ResetColours(bad, arm); }, 0},
        {"QueueModel of another mod", [&] { return U().QueueModel(other, arm, nullptr); }, 0},
        {"DrawModel of another mod", [&] { return U().DrawModel(other, arm, nullptr); }, 0},
        {"SetMaterialTexture of material -1", [&] { return U().SetMaterialTexture(mod, arm, -1, nullptr); }, 0},
        {"LoadModelFromMemory without bytes", [&] { return U().LoadModelFromMemory(mod, "x", nullptr, 64); }, 0},
        {"LoadModelFromMemory of length 0", [&] { return U().LoadModelFromMemory(mod, "x", stranger, 0); }, 0},
        {"LoadModel without a path", [&] { return U().LoadModel(mod, nullptr); }, 0},
        {"LoadModel of an empty path", [&] { return U().LoadModel(mod, ""); }, 0},
    };
    for (const Case& c : cases) {
        ModError::Set(mod, OXEL_ERROR_REFUSED, "left over");
        ModError::Set(other, OXEL_ERROR_REFUSED, "left over");
        EXPECT_EQ(c.call(), c.failure) << c.what;
        const bool strangers = std::strstr(c.what, "stranger") != nullptr;
        ModHandle* caller = std::strstr(c.what, "another mod") != nullptr ? other : mod;
        if (!strangers) EXPECT_EQ(caller->lastErrorCode, 0) << c.what;
    }
    EXPECT_EQ(U().CountQueued(mod), 0);
    EXPECT_EQ(U().IsModel(mod, arm), 1) << "still the mod's, unchanged";
}

TEST_F(Ulk, TheSamePathLoadsOnceCountingItsReferences) {
    // The game's folder is the one the game's program lies in.
    const std::string folder =
        PosixPath(Text::Utf8FromWide(Paths::FolderOf(Paths::HostFile()))) + "/models";
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> bytes = Arm().Build();
    std::ofstream(folder + "/arm.ulk", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    const int32_t first = U().LoadModel(mod, "models/arm.ulk");
    ASSERT_GT(first, 0) << mod->lastErrorText;
    EXPECT_EQ(U().LoadModel(mod, "models/arm.ulk"), first) << "counted, not read again";
    const int32_t others = U().LoadModel(other, "models/arm.ulk");
    EXPECT_GT(others, first) << "another mod's load is its own";
    EXPECT_EQ(U().FreeModel(mod, first), 1);
    EXPECT_EQ(U().IsModel(mod, first), 1) << "one reference left";
    EXPECT_EQ(U().FreeModel(mod, first), 1);
    EXPECT_EQ(U().IsModel(mod, first), 0);
    EXPECT_EQ(U().FreeModel(mod, first), 0);
    EXPECT_EQ(U().IsModel(other, others), 1);
    EXPECT_EQ(U().LoadModel(mod, "models/arm.ulk"), others + 1) << "numbers are never reused";

    EXPECT_EQ(U().LoadModel(mod, "models/none.ulk"), 0);
    EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_NOT_FOUND);
    EXPECT_EQ(mod->lastErrorText, "no model at models/none.ulk");
    std::filesystem::remove(folder + "/arm.ulk");
}

// The meshes a model built are the game's to free once the model's last reference goes, not
// left in the game until the mod's unload.
TEST_F(Ulk, TheLastFreeGivesTheBuiltMeshesBackToTheGame) {
    const size_t live = Standin::Allocator::LiveBlocks().size();
    const int32_t model = LoadArm(mod, "freed.ulk");
    ASSERT_GT(model, 0);
    std::vector<uint32_t> meshes;
    for (int32_t part = 0; part < 4; ++part) meshes.push_back(MeshOf(mod, model, part));
    for (const uint32_t mesh : meshes) ASSERT_NE(ModelRegistry::Find(mesh), nullptr);

    ASSERT_EQ(U().FreeModel(mod, model), 1);
    for (const uint32_t mesh : meshes) {
        EXPECT_EQ(ModelRegistry::Find(mesh), nullptr) << "mesh " << mesh << " was released";
    }
    EXPECT_EQ(Standin::Allocator::LiveBlocks().size(), live) << "nothing the load took is kept";
    EXPECT_EQ(U().IsModel(mod, arm), 1) << "the other model keeps its meshes";
    EXPECT_NE(ModelRegistry::Find(MeshOf(mod, arm, 0)), nullptr);
}

// Two mods load different models under no name: each load's meshes are its own, so neither
// mod's geometry lands in the other's model, and one mod's unload leaves the other's drawn.
TEST_F(Ulk, EachLoadBuildsMeshesOfItsOwn) {
    UlkWrite::Model bigger = Arm();
    // The base made of four triangles: twelve vertices where the arm's base has three.
    for (uint32_t corner = 0; corner < 9; ++corner) {
        bigger.vertices.push_back(bigger.vertices[corner % 3]);
        bigger.indices.push_back(12 + corner);
    }
    bigger.submeshes.push_back({0, 0, 12, 9});
    const std::vector<uint8_t> small = Arm().Build();
    const std::vector<uint8_t> large = bigger.Build();
    const int32_t mine = U().LoadModelFromMemory(mod, nullptr, small.data(), int32_t(small.size()));
    const int32_t theirs = U().LoadModelFromMemory(other, nullptr, large.data(), int32_t(large.size()));
    ASSERT_GT(mine, 0);
    ASSERT_GT(theirs, 0);
    const uint32_t myBase = MeshOf(mod, mine, 0);
    const uint32_t theirBase = MeshOf(other, theirs, 0);
    EXPECT_NE(myBase, theirBase);
    EXPECT_EQ(T().GetVertices(mod, myBase, 0, nullptr, 0), 3);
    EXPECT_EQ(T().GetVertices(other, theirBase, 0, nullptr, 0), 12);

    MmdCapability::DropMod(*other);
    UlkCapability::DropMod(*other);
    ASSERT_NE(ModelRegistry::Find(myBase), nullptr);
    EXPECT_EQ(DrawnWorlds(mine).size(), 3u) << "base, arm and hand still drawn";
}

// The same name loaded five times over by one mod: five models, each mesh with one material
// range, so one draw of a model is one device draw a part.
TEST_F(Ulk, LoadsUnderOneNameAddTheirRangesOnce) {
    std::vector<int32_t> models;
    for (int n = 0; n < 5; ++n) models.push_back(LoadArm(mod, "again.ulk"));
    for (const int32_t model : models) {
        ASSERT_GT(model, 0);
        for (int32_t part = 0; part < 3; ++part) {
            EXPECT_EQ(T().CountMaterials(mod, MeshOf(mod, model, part)), 1)
                << "model " << model << " part " << part;
        }
    }
    const size_t first = Device().draws.size();
    const DrawNesting::Scope inside;
    ASSERT_GT(U().DrawModel(mod, models.back(), nullptr), 0);
    EXPECT_EQ(Device().draws.size(), first + 3);
}

// A model loaded and freed over and over leaves the mmd registry as it found it: a freed
// mesh's record goes with its model.
TEST_F(Ulk, LoadsAndFreesLeaveNoRecordsBehind) {
    const size_t records = ModelRegistry::Records().size();
    for (int n = 0; n < 50; ++n) {
        const int32_t model = LoadArm(mod, "cycled.ulk");
        ASSERT_GT(model, 0);
        ASSERT_EQ(U().FreeModel(mod, model), 1);
    }
    EXPECT_EQ(ModelRegistry::Records().size(), records);
    EXPECT_NE(ModelRegistry::Find(MeshOf(mod, arm, 0)), nullptr) << "the arm's meshes stay";
}

// Shutdown takes every model but keeps the table, as it keeps the shader table: a number
// then names nothing.
TEST_F(Ulk, ShutdownKeepsTheTable) {
    Shutdown::Run();
    EXPECT_EQ(U().size, 116u);
    EXPECT_EQ(ShaderCapability::Table().size, 72u) << "kept alike";
    ASSERT_NE(U().IsModel, nullptr);
    EXPECT_EQ(U().IsModel(mod, arm), 0);
    EXPECT_TRUE(UlkModels::List().empty());
}

// The arm turned a quarter about z at its pivot (1, 0, 0) carries the hand with it; the hand
// turned again about its own pivot, which the arm's turn has moved.
TEST_F(Ulk, PosesTurnPartsAboutTheirPivotsDownTheParentChain) {
    const float z[3] = {0, 0, 2};  // normalised
    const float half = static_cast<float>(M_PI / 2);
    ASSERT_EQ(U().RotatePart(mod, arm, 1, z, half), 1);
    std::map<int, Matrix> worlds = DrawnWorlds(arm);
    ASSERT_EQ(worlds.size(), 3u) << "base, arm, hand; the ghost is never drawn";
    ExpectPoint(Through(worlds[0], 1, 0, 0), 1, 0, 0, "the base does not move");
    ExpectPoint(Through(worlds[1], 2, 0, 0), 1, 1, 0, "the arm's far end swings up");
    ExpectPoint(Through(worlds[2], 2, 0, 0), 1, 1, 0, "the hand's pivot goes with it");

    ASSERT_EQ(U().RotatePart(mod, arm, 2, z, half), 1);
    const float move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
    worlds = DrawnWorlds(arm, move);
    ExpectPoint(Through(worlds[2], 3, 0, 0), 10, 21, 30, "turned twice, then the world's move");
    ExpectPoint(Through(worlds[1], 1, 0, 0), 11, 20, 30, "the arm's pivot stays put");

    // A turn of 0 is no pose; a reset unposes every part and a whole matrix poses again.
    ASSERT_EQ(U().RotatePart(mod, arm, 1, z, 0.0f), 1);
    ExpectPoint(Through(DrawnWorlds(arm)[2], 3, 0, 0), 2, 1, 0, "only the hand's own turn");
    ASSERT_EQ(U().ResetPose(mod, arm), 1);
    EXPECT_EQ(DrawnWorlds(arm)[2], kIdentity);
    const float scale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    ASSERT_EQ(U().SetPartMatrix(mod, arm, 2, scale), 1);
    ExpectPoint(Through(DrawnWorlds(arm)[2], 3, 0, 0), 4, 0, 0, "scaled about the pivot at 2");
    // An axis with no length turns about y.
    const float none[3] = {0, 0, 0};
    ASSERT_EQ(U().RotatePart(mod, arm, 0, none, half), 1);
    ExpectPoint(Through(DrawnWorlds(arm)[0], 1, 0, 0), 0, 0, -1, "about y");
}

// A part that names itself as its parent is multiplied by its own pose 64 more times: the
// walk up the chain ends however the file loops.
TEST_F(Ulk, APartThatIsItsOwnParentTakesItsPoseSixtyFiveTimes) {
    UlkWrite::Model loop = Arm();
    loop.parts[0].parent = 0;
    const std::vector<uint8_t> bytes = loop.Build();
    const int32_t looped =
        U().LoadModelFromMemory(mod, nullptr, bytes.data(), static_cast<int32_t>(bytes.size()));
    ASSERT_GT(looped, 0);
    const float step[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
    ASSERT_EQ(U().SetPartMatrix(mod, looped, 0, step), 1);
    std::map<int, Matrix> worlds = DrawnWorlds(looped);
    ExpectPoint(Through(worlds[0], 0, 0, 0), 65, 0, 0, "the base itself and 64 more");
    ExpectPoint(Through(worlds[1], 0, 0, 0), 64, 0, 0, "its child: 64 steps up, all the loop");
}

TEST_F(Ulk, HiddenPartsAreLeftOutAndAPartsColourComesBeforeTheModels) {
    ASSERT_EQ(U().SetPartHidden(mod, arm, 1, 5), 1);
    UlkPartInfo part{sizeof part};
    ASSERT_EQ(U().GetPartInfo(mod, arm, 1, &part), 1);
    EXPECT_EQ(part.hidden, 1);
    ASSERT_EQ(U().SetModelColour(mod, arm, 0xFF112233), 1);
    ASSERT_EQ(U().SetPartColour(mod, arm, 2, 0xFF445566), 1);
    const size_t first = Device().draws.size();
    {
        const DrawNesting::Scope inside;
        ASSERT_EQ(U().DrawModel(mod, arm, nullptr), 2);
    }
    ASSERT_EQ(Device().draws.size(), first + 2);
    std::vector<uint32_t> colours;
    for (size_t i = first; i < Device().draws.size(); ++i) {
        colours.push_back(Device().draws[i].renderStates.at(60));
    }
    std::sort(colours.begin(), colours.end());
    EXPECT_EQ(colours, (std::vector<uint32_t>{0xFF112233, 0xFF445566}));

    ASSERT_EQ(U().SetPartHidden(mod, arm, 1, 0), 1);
    ASSERT_EQ(U().ResetColours(mod, arm), 1);
    EXPECT_EQ(U().QueueModel(mod, arm, nullptr), 3);
}

// The queue is every mod's: one mod's draw takes what another queued with it, and a flush
// empties it even for a handle the loader never made.
TEST_F(Ulk, TheQueueIsSharedAndEveryFlushEmptiesIt) {
    const int32_t theirs = LoadArm(other, "theirs.ulk");
    ASSERT_EQ(U().QueueModel(other, theirs, nullptr), 3);
    EXPECT_EQ(U().CountQueued(mod), 3);
    const size_t first = Device().draws.size();
    {
        const DrawNesting::Scope inside;
        EXPECT_EQ(U().DrawModel(mod, arm, nullptr), 6);
    }
    EXPECT_EQ(Device().draws.size(), first + 6);
    EXPECT_EQ(U().CountQueued(mod), 0);

    EXPECT_EQ(U().FlushQueue(mod), 0) << "an empty queue";
    ASSERT_EQ(U().QueueModel(mod, arm, nullptr), 3);
    EXPECT_EQ(U().FlushQueue(mod), 0) << "outside a draw mmd draws nothing";
    EXPECT_EQ(U().CountQueued(mod), 0) << "but the queue is emptied";
    char stranger[64] = {};
    ASSERT_EQ(U().QueueModel(mod, arm, nullptr), 3);
    EXPECT_EQ(U().FlushQueue(reinterpret_cast<ModHandle*>(stranger)), 0);
    EXPECT_EQ(U().CountQueued(mod), 0) << "a stranger's flush empties it too";
}

// A tint scales the colours the file gave the material's vertices, alpha kept; tints never
// compound, and removing the last one puts the file's colours back.
TEST_F(Ulk, ATintScalesTheFilesColoursOfItsMaterialsVertices) {
    auto* base = reinterpret_cast<Standin::GameModelRecord*>(ModelRegistry::Find(MeshOf(mod, arm, 0))->model);
    auto* limb = reinterpret_cast<Standin::GameModelRecord*>(ModelRegistry::Find(MeshOf(mod, arm, 1))->model);
    ASSERT_EQ(U().TintModel(mod, arm, 0, 0xFF808080), 1);
    ASSERT_EQ(U().TintModel(mod, arm, 0, 0x00FF8080), 1) << "alpha of the tint is not used";
    EXPECT_EQ(Colours(base), std::vector<uint32_t>(3, 0xFF802010));
    ASSERT_EQ(U().TintModel(mod, arm, 1, 0xFF000000), 1);
    EXPECT_EQ(Colours(limb), std::vector<uint32_t>(3, 0x80000000)) << "the vertex's alpha";
    ASSERT_EQ(U().TintModel(mod, arm, 1, 0xFFFFFFFF), 1);
    EXPECT_EQ(Colours(limb), std::vector<uint32_t>(3, 0x80FF8000)) << "the file's colours again";
    ASSERT_EQ(U().TintModel(mod, arm, 0, 0xFFFFFFFF), 1);
    EXPECT_EQ(Colours(base), std::vector<uint32_t>(3, 0xFF804020));
}

TEST_F(Ulk, AMaterialsTextureIsSwappedInTheRangesThatDrawIt) {
    auto* floor = reinterpret_cast<GameTexture*>(
        Standin::Textures::LoadOrFind(Image(), "textures/floor.tex"));
    ASSERT_NE(floor, nullptr);
    const uint32_t limb = MeshOf(mod, arm, 1), base = MeshOf(mod, arm, 0);
    MaterialInfo range{sizeof range};
    ASSERT_EQ(T().GetMaterial(mod, limb, 0, &range), 1);
    EXPECT_NE(range.texture, nullptr) << "the file's texture, found at load";
    GameTexture* const loaded = range.texture;

    ASSERT_EQ(U().SetMaterialTexture(mod, arm, 1, floor), 1);
    ASSERT_EQ(T().CountMaterials(mod, limb), 1);
    ASSERT_EQ(T().GetMaterial(mod, limb, 0, &range), 1);
    EXPECT_EQ(range.texture, floor);
    EXPECT_EQ(range.triangles, 1);
    ASSERT_EQ(T().GetMaterial(mod, base, 0, &range), 1);
    EXPECT_EQ(range.texture, nullptr) << "the skin's mesh is left alone";

    auto* forged = reinterpret_cast<GameTexture*>(&range);
    ASSERT_EQ(U().SetMaterialTexture(mod, arm, 1, forged), 1) << "no texture: untextured";
    ASSERT_EQ(T().GetMaterial(mod, limb, 0, &range), 1);
    EXPECT_EQ(range.texture, nullptr);
    ASSERT_EQ(U().SetMaterialTexture(mod, arm, 1, loaded), 1);
    Standin::Textures::Release(Image(), reinterpret_cast<Standin::GameTexture*>(floor));
}

TEST_F(Ulk, AModsDropTakesItsModelsAndTheWholeQueue) {
    const int32_t theirs = LoadArm(other, "theirs.ulk");
    ASSERT_EQ(U().QueueModel(other, theirs, nullptr), 3);
    ASSERT_EQ(U().QueueModel(mod, arm, nullptr), 3);
    MmdCapability::DropMod(*mod);
    UlkCapability::DropMod(*mod);
    EXPECT_EQ(U().IsModel(mod, arm), 0);
    EXPECT_EQ(U().CountQueued(other), 0) << "whoever queued";
    EXPECT_EQ(U().IsModel(other, theirs), 1);
    UlkCapability::DropMod(*mod);
    EXPECT_EQ(UlkModels::List().size(), 1u) << "a second drop changes nothing";
}

// The queue shader and every queued record keep the loader's own copy of the constants: the
// mod may change or free its buffer (or be unloaded with its library) before the draw.
TEST_F(Ulk, TheQueueShaderKeepsItsOwnCopyOfTheConstants) {
    std::vector<float> constants = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(U().SetQueueShader(mod, constants.data(), 4, 2), 1);
    ASSERT_EQ(U().QueueModel(mod, arm, nullptr), 3);
    std::fill(constants.begin(), constants.end(), -1.0f);
    constants.clear();
    constants.shrink_to_fit();
    ASSERT_NE(UlkDrawQueue::Shader().constants, nullptr);
    EXPECT_EQ(*UlkDrawQueue::Shader().constants, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(UlkDrawQueue::Shader().first, 4);
    for (const UlkDrawQueue::ShaderSetting& queued : UlkDrawQueue::Settings()) {
        ASSERT_NE(queued.constants, nullptr);
        EXPECT_EQ((*queued.constants)[7], 8.0f);
    }

    // Changed later, the records queued before keep what they were queued with.
    const float later[4] = {9, 9, 9, 9};
    ASSERT_EQ(U().SetQueueShader(other, later, 0, 1), 1);
    EXPECT_EQ((*UlkDrawQueue::Settings()[0].constants)[0], 1.0f);
    ASSERT_EQ(U().SetQueueShader(other, later, 4, 0), 1);
    EXPECT_EQ(UlkDrawQueue::Shader().constants, nullptr) << "a count of 0 keeps none";
    EXPECT_EQ(UlkDrawQueue::Shader().first, 4);
    EXPECT_EQ(U().SetQueueShader(other, later, 0, 97), 0) << "more than a shader's registers";
    const std::vector<float> ten(40, 1.0f);
    EXPECT_EQ(U().SetQueueShader(other, ten.data(), 90, 10), 0) << "past the last register, c95";
    EXPECT_EQ(UlkDrawQueue::Shader().first, 4) << "a refusal changes nothing";
    EXPECT_EQ(U().SetQueueShader(other, ten.data(), 86, 10), 1) << "up to c95";
    EXPECT_EQ(U().SetQueueShader(other, reinterpret_cast<const float*>(0x3010), 0, 1), 0);

    // The setter's unload takes its queue shader; another mod's unload does not.
    ASSERT_EQ(U().SetQueueShader(other, later, 0, 1), 1);
    UlkCapability::DropMod(*mod);
    EXPECT_NE(UlkDrawQueue::Shader().constants, nullptr);
    EXPECT_EQ(UlkDrawQueue::Settings().size(), 0u) << "the queue went with the unload";
    UlkCapability::DropMod(*other);
    EXPECT_EQ(UlkDrawQueue::Shader().constants, nullptr);
    EXPECT_EQ(UlkDrawQueue::Shader().count, 0);
}

// Shaded draws hand the shader draw queue the constants as the mod set them, copied at the
// call: the queue's records carry the setting they were queued under to the device even after
// the mod's buffer was overwritten and freed.
TEST_F(Ulk, ShadedDrawsUploadTheConstantsAsTheyWereSet) {
    // The device keeps a draw's vertex constants while a vertex shader is bound.
    const ShaderInterface& shaders = ShaderCapability::Table();
    const int builtin = shaders.GetBuiltinVertexShader(mod, 0);
    ASSERT_NE(builtin, 0);
    ASSERT_EQ(shaders.SetShaders(mod, builtin, 0), 1);
    std::vector<float> constants = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(U().SetQueueShader(mod, constants.data(), 10, 2), 1);
    ASSERT_EQ(U().QueueModel(other, LoadArm(other, "theirs.ulk"), nullptr), 3);
    std::fill(constants.begin(), constants.end(), -1.0f);
    constants = std::vector<float>();
    const std::vector<float> expected = {1, 2, 3, 4, 5, 6, 7, 8};
    auto uploaded = [&](size_t first) {
        std::vector<std::vector<float>> blocks;
        for (size_t i = first; i < Device().draws.size(); ++i) {
            const auto& all = Device().draws[i].vertexConstants;
            if (all == nullptr || all->size() < 48) continue;
            blocks.emplace_back(all->begin() + 40, all->begin() + 48);
        }
        return blocks;
    };

    size_t first = Device().draws.size();
    EXPECT_EQ(U().DrawQueuedShaded(mod), 3) << "another mod's records, drawn by this one";
    EXPECT_EQ(U().CountQueued(mod), 0);
    EXPECT_EQ(uploaded(first), std::vector<std::vector<float>>(3, expected));
    EXPECT_EQ(U().DrawQueuedShaded(mod), 0) << "an empty queue";

    const float move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
    ASSERT_EQ(U().SetPartHidden(mod, arm, 0, 1), 1);
    first = Device().draws.size();
    EXPECT_EQ(U().DrawModelShaded(mod, arm, move), 2) << "the arm and the hand";
    EXPECT_EQ(uploaded(first), std::vector<std::vector<float>>(2, expected));
    EXPECT_EQ(U().DrawModelShaded(other, arm, move), 0) << "not the other mod's to draw";
}

}  // namespace
