// WriteModel, the material trailer read back at LoadModel, the material slots and FindTexture,
// through the mmd table with the loader inside the program over the stand-in's models and
// textures. What WriteModel writes is read back by the stand-in's own model-file reader.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "LogLines.h"
#include "graphics/mmd/ModelFile.h"
#include "graphics/mmd/ModelFixture.h"
#include "graphics/shared/GameTexture.h"
#include "modhost/files/FilesCapability.h"
#include "modhost/files/PackageHook.h"
#include "platform/posix/PosixControl.h"
#include "standin/models/TextureByName.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/game/GameRenderer.h"
#include "standin/textures/TextureRoutines.h"

namespace {

namespace fs = std::filesystem;

// Adds textures, a device and a scratch folder to the model fixture. WriteModel's output goes into
// "written", which is removed before and after each test, so files left by an interrupted run
// cannot influence the next one.
class ModelFileSlots : public Models {
protected:
    void SetUp() override {
        Models::SetUp();
        Standin::Textures::Reset(Image());
        ASSERT_EQ(renderer.CreateDevice(), 0);
        // The textures are tied to the device, so it has to be created first, and the reset above
        // comes before both.
        Standin::Textures::UseDevice(renderer.Device());
        Standin::TextureByName::SetUp(Image());
        fs::remove_all(Game() / "written");
        gem = T().LoadModel(mod, "models/gem.mdl");
        ASSERT_NE(gem, 0u);
    }
    void TearDown() override {
        Models::TearDown();
        Standin::Textures::Reset(Image());
        Standin::Direct3D::Reset();
        PosixControl::Reset();
        fs::remove_all(Game() / "written");
    }
    // Declared in this class, the name hides the Game(id) that the other model tests use, so here
    // Game() means the folder.
    static fs::path Game() { return fs::path(Folder().Folder()); }
    // A file that is missing or cannot be read comes back as an empty string, so a comparison with
    // expected contents simply fails.
    static std::string Read(const fs::path& path) {
        return Standin::GameFolder::ReadFile(path.string()).value_or("");
    }
    // Goes through the game's routine and so holds a load of its own. A test that counts texture
    // blocks has to release it.
    GameTexture* Wall() {
        return reinterpret_cast<GameTexture*>(Standin::Textures::LoadOrFind(Image(), "textures/wall.tex"));
    }

    Standin::GameRenderer renderer{Standin::Direct3D::Create()};
    uint32_t gem = 0;
};

TEST_F(ModelFileSlots, WritesTheGamesFormatThatTheGameReadsBack) {
    // The number of log lines so far; passing it to LinesFrom leaves out what was logged before
    // the write.
    const size_t lines = LinesFrom().size();
    ASSERT_EQ(T().WriteModel(mod, gem, "written/gem.mdl"), 1) << mod->lastErrorText;
    const std::string bytes = Read(Game() / "written" / "gem.mdl");
    Standin::ModelFile::Geometry read;
    ASSERT_TRUE(Standin::ModelFile::Decode(bytes, read));
    const Standin::ModelFile::Geometry own = Standin::ModelFile::OwnGeometry("models/gem.mdl");
    // Decoding alone would not reveal extra bytes at the end. Equality with the encoded original
    // shows that nothing was appended.
    EXPECT_EQ(bytes, Standin::ModelFile::Encode(own)) << "no trailer without materials";
    EXPECT_EQ(read.frames, 2);
    // The file is built under this temporary name and then takes the place of the target, so a
    // leftover means that last step did not happen.
    EXPECT_FALSE(fs::exists(Game() / "written" / "gem.mdl.tmp"));
    const auto wrote = LogLines::Holding(LinesFrom(lines), "[INFO ] Wrote '");
    ASSERT_EQ(wrote.size(), 1u);
    EXPECT_NE(wrote[0].find("gem.mdl': 2 frame(s), " + std::to_string(own.vertices) + " verts, " +
                            std::to_string(own.indices) + " indices, 0 material(s)"),
              std::string::npos)
        << wrote[0];
    EXPECT_EQ(T().WriteModel(mod, gem + 1000, "written/none.mdl"), 0);
    EXPECT_EQ(T().WriteModel(mod, gem, ""), 0);
    EXPECT_EQ(T().WriteModel(mod, gem, nullptr), 0);
}

TEST_F(ModelFileSlots, MaterialsGoIntoTheTrailerAndComeBackWithTheNextLoad) {
    GameTexture* wall = Wall();
    ASSERT_NE(wall, nullptr);
    // AddMaterial returns the slot it filled, counted from 0, which is why success is 0 here and 1
    // on the next line. First index 3 is the start of the second triangle.
    ASSERT_EQ(T().AddMaterial(mod, gem, 0, 1, wall), 0) << mod->lastErrorText;
    ASSERT_EQ(T().AddMaterial(mod, gem, 3, 1, nullptr), 1);
    ASSERT_EQ(T().WriteModel(mod, gem, "written/gem.mdl"), 1);
    const std::string bytes = Read(Game() / "written" / "gem.mdl");
    const auto entries = ModelFile::ReadTrailer(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                bytes.size());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "textures/wall.tex");
    EXPECT_EQ(entries[1].first, 3u);
    EXPECT_EQ(entries[1].name, "") << "a material without a texture has no name";

    // A mod serves the written file under the name of a model that has no materials yet: the
    // next LoadModel reads its trailer (through the game's file routine, which the package hook
    // answers as it does once an archive overrides a file), finding the texture by its name.
    ASSERT_TRUE(PackageHook::Install());
    ModHandle* server = other;
    ASSERT_EQ(FilesCapability::Table().Serve(server, "models/box.mdl", bytes.data(), static_cast<int>(bytes.size())), 1);
    const size_t lines = LinesFrom().size();
    const uint32_t box = T().LoadModel(mod, "models/box.mdl");
    ASSERT_NE(box, 0u);
    // The materials were added to the gem and the box has had none, so both must have come from
    // the trailer of the served bytes.
    ASSERT_EQ(T().CountMaterials(mod, box), 2);
    MaterialInfo info{};
    info.size = sizeof info;
    ASSERT_EQ(T().GetMaterial(mod, box, 0, &info), 1);
    // The trailer stores a name, not a pointer. The wall is still loaded, so looking the name up
    // has to lead to the very same texture.
    EXPECT_EQ(info.texture, wall);
    EXPECT_EQ(info.triangles, 1);
    ASSERT_EQ(T().GetMaterial(mod, box, 1, &info), 1);
    EXPECT_EQ(info.texture, nullptr);
    EXPECT_EQ(info.firstIndex, 3u);
    EXPECT_EQ(LogLines::Holding(LinesFrom(lines), "'models/box.mdl' carries 2 material(s)").size(), 1u);
    // Ends the override, so that a later load of this name gets the real file again.
    FilesCapability::Table().Unserve(server, "models/box.mdl");
}

// A served model whose trailer holds ranges the model cannot draw: each is left out with a
// WARN naming the file, and the ranges that fit are kept.
TEST_F(ModelFileSlots, TrailerRangesThatDoNotFitTheModelAreLeftOut) {
    ASSERT_EQ(T().WriteModel(mod, gem, "written/gem.mdl"), 1);
    std::string bytes = Read(Game() / "written" / "gem.mdl");
    const auto indices = static_cast<uint32_t>(Standin::ModelFile::OwnGeometry("models/gem.mdl").indices);
    // With n indices, {n - 3, 1} ends exactly at n and fits, while {n - 2, 1} would end at n + 1.
    // The counts 0 and -2 draw nothing, 100000 triangles run far past the end, and 0x80000000 is
    // negative when read as signed. Two of the seven remain.
    const std::pair<uint32_t, int32_t> entries[] = {
        {0, 1}, {0, 100000}, {3, 0}, {3, -2}, {indices - 3, 1}, {indices - 2, 1}, {0x80000000u, 1}};
    const auto append = [&](uint32_t word) { bytes.append(reinterpret_cast<const char*>(&word), 4); };
    bytes += "OMTL";
    append(static_cast<uint32_t>(std::size(entries)));
    // Each entry is three words: first index, triangle count and a zero, with no name bytes after
    // it. The cast keeps the bits of -2, so the reader gets the negative count back.
    for (const auto& [first, triangles] : entries) {
        append(first);
        append(static_cast<uint32_t>(triangles));
        append(0);
    }
    ASSERT_TRUE(PackageHook::Install());
    ASSERT_EQ(FilesCapability::Table().Serve(other, "models/box.mdl", bytes.data(), static_cast<int>(bytes.size())), 1);
    const size_t lines = LinesFrom().size();
    const uint32_t box = T().LoadModel(mod, "models/box.mdl");
    ASSERT_NE(box, 0u);
    ASSERT_EQ(T().CountMaterials(mod, box), 2);
    MaterialInfo info{};
    info.size = sizeof info;
    // The kept ranges close up: the fifth entry of the trailer becomes material 1, right behind
    // {0, 1}.
    ASSERT_EQ(T().GetMaterial(mod, box, 1, &info), 1);
    EXPECT_EQ(info.firstIndex, indices - 3);
    const auto warned = LogLines::Holding(LinesFrom(lines), "[WARN ] 'models/box.mdl' carries a material of");
    // One warning for each entry left out, in trailer order, so the first is about the 100000
    // triangles.
    ASSERT_EQ(warned.size(), 5u);
    EXPECT_NE(warned[0].find("100000 triangle(s) from index 0 that does not fit the model's " +
                             std::to_string(indices) + " indices"),
              std::string::npos)
        << warned[0];
    EXPECT_EQ(LogLines::Holding(LinesFrom(lines), "'models/box.mdl' carries 2 material(s)").size(), 1u);
    FilesCapability::Table().Unserve(other, "models/box.mdl");
}

TEST_F(ModelFileSlots, AFailedWriteLeavesNoPartOfAFileAndTheOldOneWhole) {
    fs::create_directories(Game() / "written");
    const fs::path target = Game() / "written" / "gem.mdl";
    const std::string temporary = (target.string() + ".tmp");
    struct Case {
        // The step of writing the file that is made to fail. A failed create is reported in
        // different words from the later steps, where a part of the file may already exist.
        PosixControl::CacheCall call;
        const char* line;
    };
    const Case cases[] = {
        {PosixControl::CacheCall::Create, "[ERROR] Cannot write '"},
        {PosixControl::CacheCall::Write, "' was not written whole"},
        {PosixControl::CacheCall::ShortWrite, "' was not written whole"},
        {PosixControl::CacheCall::Flush, "' was not written whole"},
        {PosixControl::CacheCall::Replace, "' was not written whole"},
    };
    // The first pass has no target, so none may appear. The second has an old file, written once
    // before the inner loop; since each failed write must leave it whole, the same file serves all
    // five cases.
    for (bool existing : {false, true}) {
        if (existing) std::ofstream(target, std::ios::binary) << "the old file";
        for (const Case& c : cases) {
            // Clears the fault of the previous case, so that only the step under test fails, and
            // only for the temporary file.
            PosixControl::Reset();
            PosixControl::FailCacheCall(temporary, c.call);
            const size_t lines = LinesFrom().size();
            EXPECT_EQ(T().WriteModel(mod, gem, "written/gem.mdl"), 0) << static_cast<int>(c.call);
            EXPECT_EQ(LogLines::Holding(LinesFrom(lines), c.line).size(), 1u) << static_cast<int>(c.call);
            EXPECT_FALSE(fs::exists(temporary)) << static_cast<int>(c.call);
            if (existing) {
                EXPECT_EQ(Read(target), "the old file") << static_cast<int>(c.call);
            } else {
                EXPECT_FALSE(fs::exists(target)) << static_cast<int>(c.call);
            }
        }
    }
}

TEST_F(ModelFileSlots, APathOutOfTheGameFolderIsRefused) {
    // Built from the game folder's own name, so the file would land right next to that folder, and
    // the check below knows where to look for it.
    const std::string beside = Game().filename().string() + "-model.mdl";
    // Two paths climb out, the second by way of a folder that is inside. The others stay inside by
    // their spelling but name no ordinary file: a stream after a colon, the device names nul and
    // CON, and a folder with no file name.
    for (const std::string& path : {"../" + beside, std::string("written/../../") + beside,
                                   std::string("written/gem.mdl:zone"), std::string("written/nul.mdl"),
                                   std::string("CON"), std::string("written/")}) {
        EXPECT_EQ(T().WriteModel(mod, gem, path.c_str()), 0) << path;
        EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_BAD_ARGUMENT) << path;
    }
    EXPECT_FALSE(fs::exists(Game().parent_path() / beside));
    // Opening "gem.mdl:zone" as a stream would create gem.mdl itself, so its absence matters as
    // well.
    EXPECT_FALSE(fs::exists(Game() / "written" / "gem.mdl"));
}

TEST_F(ModelFileSlots, MaterialSlotsRefuseWhatTheyCannotDraw) {
    struct Case {
        const char* what;
        uint32_t id;
        uint32_t first;
        int triangles;
        ApiError code;
        const char* text;
    };
    const int indices = Standin::ModelFile::OwnGeometry("models/gem.mdl").indices;
    const Case cases[] = {
        {"no such model", gem + 1000, 0, 1, OXEL_ERROR_NOT_FOUND, "there is no such model"},
        {"no triangles", gem, 0, 0, OXEL_ERROR_BAD_ARGUMENT, "a material covers at least one triangle"},
        {"negative first", gem, 0x80000000u, 1, OXEL_ERROR_BAD_ARGUMENT,
         "a material covers at least one triangle"},
        {"past the indices", gem, static_cast<uint32_t>(indices - 2), 1, OXEL_ERROR_BAD_ARGUMENT, ""},
    };
    // Failure is -1 because 0 is a valid slot. The case with an empty text checks the code alone.
    for (const Case& c : cases) {
        EXPECT_EQ(T().AddMaterial(mod, c.id, c.first, c.triangles, nullptr), -1) << c.what;
        EXPECT_EQ(mod->lastErrorCode, c.code) << c.what;
        if (c.text[0] != '\0') {
            EXPECT_EQ(mod->lastErrorText, c.text) << c.what;
        }
    }
    // The last triangle of the model: indices - 3 plus 3 ends exactly at the count. Slot 0 also
    // shows that none of the refused calls used one up.
    EXPECT_EQ(T().AddMaterial(mod, gem, static_cast<uint32_t>(indices - 3), 1, nullptr), 0);
    // A model that kept only its render data is measured by its file.
    const uint32_t crate = T().FindModel(mod, "crate");
    EXPECT_EQ(T().AddMaterial(mod, crate, 0, 1, nullptr), 0) << mod->lastErrorText;

    // Wrong in two ways, an unknown model and no place for the answer. The code tells which is
    // checked first.
    EXPECT_EQ(T().GetMaterial(mod, gem + 1000, 0, nullptr), 0);
    EXPECT_EQ(mod->lastErrorCode, OXEL_ERROR_BAD_ARGUMENT) << "nowhere to put it comes first";
    MaterialInfo info{};
    info.size = sizeof info;
    EXPECT_EQ(T().GetMaterial(mod, gem, 5, &info), 0);
    EXPECT_EQ(mod->lastErrorText, "that model has no material 5");
    info.size = 3;
    // A record that is too short is refused without an error: the code is back at 0 although the
    // call before it had set one.
    EXPECT_EQ(T().GetMaterial(mod, gem, 0, &info), 0);
    EXPECT_EQ(mod->lastErrorCode, 0);
    EXPECT_EQ(T().CountMaterials(mod, gem + 1000), 0);
    EXPECT_EQ(T().ClearMaterials(mod, gem + 1000), 0);
    EXPECT_EQ(mod->lastErrorText, "there is no such model");

    // The last mod to add materials takes them all away at its unload; the game's own load
    // keeps the model through both unloads.
    ASSERT_NE(GameLoad("models/box.mdl"), nullptr);
    const uint32_t box = T().FindModel(other, "models/box.mdl");
    ASSERT_EQ(T().AddMaterial(mod, box, 0, 1, nullptr), 0) << mod->lastErrorText;
    ASSERT_EQ(T().AddMaterial(other, box, 3, 1, nullptr), 1);
    // The unload of mod leaves both materials, its own included, because the other mod was the
    // last to add one. That mod's unload then takes both.
    MmdCapability::DropMod(*mod);
    EXPECT_EQ(T().CountMaterials(other, box), 2);
    MmdCapability::DropMod(*other);
    EXPECT_EQ(T().CountMaterials(other, box), 0);
    // Numbering starts at 0 again once the materials are gone, so an old slot number may later
    // mean a different material.
    ASSERT_EQ(T().AddMaterial(other, box, 0, 1, nullptr), 0);
    EXPECT_EQ(T().ClearMaterials(other, box), 1);
    EXPECT_EQ(T().CountMaterials(other, box), 0);
}

// The texture manager's blocks still allocated.
size_t TexManagerBlocks() {
    // Counts by the source recorded with each allocation. Tests compare two counts, so blocks that
    // were there beforehand do not matter.
    size_t blocks = 0;
    for (const Standin::LiveBlock& block : Standin::Allocator::LiveBlocks()) {
        if (block.source == "TexManager") ++blocks;
    }
    return blocks;
}

// A texture the game loads for a name a mod gives is given back when the last mod it was
// handed to unloads; one the game already held keeps its count and stays.
TEST_F(ModelFileSlots, TexturesTheGameLoadsForAModsNamesGoWithTheMod) {
    // Taken before either texture is loaded, so the comparisons further down cover everything this
    // test causes to be allocated.
    const size_t blocks = TexManagerBlocks();
    auto* floor = reinterpret_cast<GameTexture*>(
        Standin::Textures::LoadOrFind(Image(), "textures/floor.tex"));
    ASSERT_NE(floor, nullptr);
    const int32_t floorReferences = floor->references;
    GameTexture* wall = T().FindTexture(mod, "textures/wall.tex");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(T().FindTexture(other, "textures/wall.tex"), wall);
    // Another spelling: the game's routine finds the loaded record and counts a reference.
    EXPECT_EQ(T().FindTexture(mod, "TEXTURES/WALL.TEX"), wall);
    // One reference from mod's first find and one from its second spelling. The other mod's find
    // repeated a known spelling and was answered without the game, so it added none.
    EXPECT_EQ(wall->references, 2);
    EXPECT_EQ(T().FindTexture(mod, "textures/floor.tex"), floor);
    EXPECT_EQ(floor->references, floorReferences) << "a listed texture is taken as it is";
    MmdCapability::DropMod(*mod);
    ASSERT_TRUE(Standin::Textures::Listed(Image(), reinterpret_cast<Standin::GameTexture*>(wall)))
        << "the other mod was handed it too";
    // The capitals were asked for by mod alone, so that reference goes with it. The first spelling
    // was handed to both mods, and its reference waits for the other one's unload.
    EXPECT_EQ(wall->references, 1);
    MmdCapability::DropMod(*other);
    EXPECT_FALSE(Standin::Textures::Listed(Image(), reinterpret_cast<Standin::GameTexture*>(wall)));
    EXPECT_EQ(floor->references, floorReferences);
    // The floor was loaded by the test in the game's place, so no unload gives it back. Once it is
    // released the block count must be where it began.
    Standin::Textures::Release(Image(), reinterpret_cast<Standin::GameTexture*>(floor));
    EXPECT_EQ(TexManagerBlocks(), blocks);
    // Forgotten with its reference: the next find asks the game again.
    const uint32_t calls = Standin::TextureByName::Calls();
    GameTexture* again = T().FindTexture(mod, "textures/wall.tex");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Standin::TextureByName::Calls(), calls + 1);
    MmdCapability::DropMod(*mod);
    EXPECT_EQ(TexManagerBlocks(), blocks);
}

// A material trailer's texture, found for the mod that loaded the model, goes with that mod.
TEST_F(ModelFileSlots, ATrailersTexturesGoWithTheModThatLoadedTheModel) {
    GameTexture* wall = Wall();
    ASSERT_NE(wall, nullptr);
    ASSERT_EQ(T().AddMaterial(mod, gem, 0, 1, wall), 0);
    ASSERT_EQ(T().WriteModel(mod, gem, "written/gem.mdl"), 1);
    const std::string bytes = Read(Game() / "written" / "gem.mdl");
    // Gives back the load made by Wall() before the blocks are counted, so that reading the
    // trailer has to load the texture anew and the rise can be seen.
    Standin::Textures::Release(Image(), reinterpret_cast<Standin::GameTexture*>(wall));
    const size_t blocks = TexManagerBlocks();
    ASSERT_TRUE(PackageHook::Install());
    ASSERT_EQ(FilesCapability::Table().Serve(other, "models/box.mdl", bytes.data(),
                                             static_cast<int>(bytes.size())),
              1);
    // Loaded for the other mod, so the texture found for the trailer is held in that mod's name
    // and its unload must release it.
    const uint32_t box = T().LoadModel(other, "models/box.mdl");
    ASSERT_NE(box, 0u);
    ASSERT_EQ(T().CountMaterials(other, box), 1);
    EXPECT_GT(TexManagerBlocks(), blocks) << "the game loaded the wall again for the trailer";
    FilesCapability::Table().Unserve(other, "models/box.mdl");
    MmdCapability::DropMod(*other);
    EXPECT_EQ(TexManagerBlocks(), blocks);
}

TEST_F(ModelFileSlots, FindTextureAsksTheGameOncePerName) {
    GameTexture* wall = T().FindTexture(mod, "textures/wall.tex");
    ASSERT_NE(wall, nullptr);
    // The same spelling again is answered from the cache, so the call count stays at 1.
    EXPECT_EQ(T().FindTexture(mod, "textures/wall.tex"), wall);
    EXPECT_EQ(Standin::TextureByName::Calls(), 1u);
    // The cache compares exactly: another spelling is the game's to answer.
    EXPECT_EQ(T().FindTexture(mod, "TEXTURES/WALL.TEX"), wall);
    EXPECT_EQ(Standin::TextureByName::Calls(), 2u);
    EXPECT_EQ(T().FindTexture(mod, "textures/none.tex"), nullptr);
    EXPECT_EQ(T().FindTexture(mod, "textures/none.tex"), nullptr) << "a miss is not kept";
    // Two calls for the two spellings of the wall and two for the missing name, which is asked for
    // afresh each time. The empty and null names below are refused before the game is asked, so
    // the count stays at 4.
    EXPECT_EQ(Standin::TextureByName::Calls(), 4u);
    EXPECT_EQ(T().FindTexture(mod, ""), nullptr);
    EXPECT_EQ(T().FindTexture(mod, nullptr), nullptr);
    EXPECT_EQ(Standin::TextureByName::Calls(), 4u);
}

}  // namespace
