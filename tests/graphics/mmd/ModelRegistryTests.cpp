// Model and animation ids over the stand-in's lists, the game's own loads and releases heard
// through the hooks, served names, and a model the game frees while a mod holds its id.
#include "ModelFixture.h"

#include <algorithm>
#include <string>

#include "LogLines.h"
#include "graphics/mmd/AnimRegistry.h"
#include "graphics/mmd/GameAnim.h"

namespace {

using ModelIds = Models;

// Two animations of the test's own in the game's animation list (the list head put back).
struct AnimList {
    GameAnim anims[2] = {};
    uint32_t* head;
    uint32_t saved;
    // The constructor cuts the game's own animations out of the list for the test's duration: the
    // head is replaced, not extended, so the registry sees walk followed by swim and nothing else.
    // The head is a 32-bit word, so the object's address has to fit in 32 bits.
    explicit AnimList(uint32_t* listHead) : head(listHead) {
        saved = *head;
        for (GameAnim& anim : anims) anim.tag = kGameAnimTag;
        std::strcpy(anims[0].name, "walk");
        std::strcpy(anims[1].name, "swim");
        anims[0].next = &anims[1];
        *head = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&anims[0]));
    }
    // Runs on an early return from a failed ASSERT too, so the game's list does not keep pointing
    // at entries on a stack frame that is gone.
    ~AnimList() { *head = saved; }
};

TEST_F(ModelIds, ModelsAndAnimationsTakeIdsFromOneCounter) {
    AnimList list(Image().At<uint32_t>(GameAnimAddresses::kAnimList));
    const uint32_t barrel = ModelRegistry::IdOf(reinterpret_cast<GameModel*>(Pool(0)), nullptr);
    const uint32_t walk = AnimRegistry::IdOf(&list.anims[0]);
    const uint32_t crate = ModelRegistry::IdOf(reinterpret_cast<GameModel*>(Pool(1)), mod);
    // With barrel at n, walk is n + 1 and crate n + 2. Because the two registries share the
    // counter, an id of one kind cannot also be an id of the other, which the two lookups at the
    // end check crosswise.
    EXPECT_EQ(walk, barrel + 1);
    EXPECT_EQ(crate, walk + 1);
    EXPECT_EQ(AnimRegistry::IdOf(&list.anims[0]), walk);
    EXPECT_EQ(ModelRegistry::IdOf(reinterpret_cast<GameModel*>(Pool(1)), other), crate)
        << "an existing record keeps its owner";
    EXPECT_EQ(ModelRegistry::Find(walk), nullptr);
    EXPECT_EQ(AnimRegistry::Resolve(barrel), nullptr);
}

// The game frees an animation and puts another at the same address: the old id must not
// answer the new animation.
TEST_F(ModelIds, AnAnimationIdDoesNotAnswerAnotherAnimationAtItsAddress) {
    AnimList list(Image().At<uint32_t>(GameAnimAddresses::kAnimList));
    const uint32_t walk = AnimRegistry::IdOf(&list.anims[0]);
    ASSERT_EQ(AnimRegistry::Resolve(walk), &list.anims[0]);
    std::strcpy(list.anims[0].name, "jump");
    // Address and tag are unchanged and the entry is still in the list, so the name alone makes
    // the old id stale. The next IdOf therefore has to hand out a new id instead of reviving
    // walk's.
    EXPECT_EQ(AnimRegistry::Resolve(walk), nullptr);
    const uint32_t jump = AnimRegistry::IdOf(&list.anims[0]);
    EXPECT_NE(jump, walk);
    EXPECT_EQ(AnimRegistry::Resolve(jump), &list.anims[0]);
    list.anims[0].next = nullptr;  // swim left the list
    // Id 0 means none: an animation that cannot be reached from the list head gets no record, even
    // though its memory and tag still look right.
    EXPECT_EQ(AnimRegistry::IdOf(&list.anims[1]), 0u);
}

TEST_F(ModelIds, AModelTheGameFreesWhileAModHoldsItsIdFailsEveryOperation) {
    const uint32_t id = T().LoadModel(mod, "models/box.mdl");
    ASSERT_NE(id, 0u);
    Standin::GameModelRecord* model = Game(id);
    ASSERT_NE(model, nullptr);
    // A null buffer with room for 0 asks for the count. It shows that the id worked before the
    // free, so the zeros below come from the free.
    ASSERT_EQ(T().GetVertices(mod, id, 0, nullptr, 0), 8);
    GameFree(model);
    // Counted after the game's own free, so a rise by the end of the test could come only from the
    // mod's calls or its unload releasing memory that has already gone.
    const uint32_t foreign = Standin::Allocator::ForeignFrees();
    ModelInfo info{sizeof info};
    // Both buffers have room for the whole box, 8 corners and 36 indices, so a result of 0 cannot
    // be blamed on their size.
    MeshVertex vertex[8] = {};
    uint16_t index[36] = {};
    Mesh mesh(1);
    PropertyValue value{};
    EXPECT_EQ(T().IsModel(mod, id), 0);
    EXPECT_EQ(T().GetModelInfo(mod, id, &info), 0);
    EXPECT_EQ(T().GetVertices(mod, id, 0, vertex, 8), 0);
    EXPECT_EQ(T().GetIndices(mod, id, 0, index, 36), 0);
    EXPECT_EQ(T().SetVertices(mod, id, 0, vertex, 8), 0);
    EXPECT_EQ(T().SetMesh(mod, id, &mesh.desc), 0);
    EXPECT_EQ(T().GetProperty(mod, id, "verts", &value), 0);
    EXPECT_EQ(T().ReleaseModel(mod, id), 0) << "its load went with the model";
    MmdCapability::DropMod(*mod);
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), foreign) << "nothing released twice";
}

// Without the load hooks the loader hears no release, so every lookup checks the list again.
TEST_F(ModelIds, WithoutTheLoadHooksAnIdOfAModelTheGameFreedResolvesToNothing) {
    MmdCapability::Uninstall();
    const uint32_t crate = ModelRegistry::IdOf(reinterpret_cast<GameModel*>(Pool(1)), nullptr);
    ASSERT_NE(ModelRegistry::Find(crate), nullptr);
    // With the hooks out, this release reaches the list without the registry being told. Find has
    // to notice by itself that the model has left the list.
    Standin::GameModels::Release(Image(), 1);
    Pool(1)->tag = 0x2222;  // the freed bytes may still look like a model
    EXPECT_EQ(ModelRegistry::Find(crate), nullptr);
    EXPECT_FALSE(ModelRegistry::IsLive(reinterpret_cast<GameModel*>(Pool(1))));
    ASSERT_TRUE(MmdCapability::Install());
}

TEST_F(ModelIds, ANamedModelLoadedAgainTakesItsOldIdAndItsEditIsGone) {
    const uint32_t id = T().LoadModel(mod, "models/box.mdl");
    ASSERT_NE(id, 0u);
    // The mod held the one load, so this release frees the model. The id is kept under the name,
    // waiting for a model of that name to be loaded again.
    ASSERT_EQ(T().ReleaseModel(mod, id), 1);
    Mesh mesh(1);
    ASSERT_EQ(T().SetMesh(mod, id, &mesh.desc), 0) << "the model went with its last release";
    const std::string line = "'models/box.mdl' was loaded again and model " +
                             std::to_string(id) +
                             " went with it, colours and draw handlers and all";
    // The log may already hold the same line from earlier, so the test looks for one more than
    // before and not for exactly one.
    const size_t before = LogLines::Holding(LogLines::FromDebugger(), line).size();
    // Backslash and capitals differ from the name the mod used, yet the id must come back: names
    // are matched without regard to case or to the kind of slash.
    Standin::GameModelRecord* again = GameLoad("MODELS\\Box.mdl");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Game(id), again);
    EXPECT_EQ(LogLines::Holding(LogLines::FromDebugger(), line).size(), before + 1);
    GameFree(again);
}

TEST_F(ModelIds, AnUnnamedModelTheGameFreesIsForgottenForGood) {
    Mesh mesh(1);
    const uint32_t id = T().BuildModel(mod, "x", &mesh.desc);
    ASSERT_NE(id, 0u);
    Standin::GameModelRecord* model = Game(id);
    // The name is wiped both in the game's record and in the registry's. If either were left, a
    // later load could still be matched to the id, and the record would have a reason to stay.
    model->name[0] = 0;  // a name of one character is not a usable one
    ModelRecord* record = ModelRegistry::Find(id);
    record->name.clear();
    GameFree(model);
    // Searches the records themselves, since a null from Find would not tell a record that was
    // erased from one merely waiting for its name to be loaded again.
    EXPECT_TRUE(std::none_of(ModelRegistry::Records().begin(), ModelRegistry::Records().end(),
                             [&](const ModelRecord& r) { return r.id == id; }));
}

TEST_F(ModelIds, AServedNameAnswersTheGamesLoadWithoutCountingALoad) {
    Mesh mesh(1);
    const uint32_t id = T().BuildModel(mod, "served thing", &mesh.desc);
    ASSERT_NE(id, 0u);
    ASSERT_NE(T().ServeModel, nullptr);
    ASSERT_EQ(T().ServeModel(mod, "Custom\\Thing.MDL", id), 1);
    const uint32_t generation = ModelRegistry::ModelLoadGeneration();
    const int32_t references = Game(id)->references;
    // The answer to a served name takes a reference as a real load would, but leaves the
    // generation alone. The name was served with a backslash and capitals and is asked for without
    // them.
    EXPECT_EQ(GameLoad("custom/thing.mdl"), Game(id));
    EXPECT_EQ(Game(id)->references, references + 1);
    EXPECT_EQ(ModelRegistry::ModelLoadGeneration(), generation);
    EXPECT_EQ(GameLoad("custom/nothing.mdl"), nullptr);
    EXPECT_EQ(ModelRegistry::ModelLoadGeneration(), generation + 1) << "a miss is counted";
    // Another mod takes the path over; only the owner's unserve removes it.
    EXPECT_EQ(T().ServeModel(other, "custom/thing.mdl", id), 1);
    // Serving the path again made the other mod its owner, so the first mod's unserve is refused
    // although it served the same path earlier.
    EXPECT_EQ(T().UnserveModel(mod, "custom/thing.mdl"), 0);
    EXPECT_EQ(T().UnserveModel(other, "CUSTOM/THING.MDL"), 1);
    EXPECT_EQ(GameLoad("custom/thing.mdl"), nullptr);
    // Gives back the reference taken by the one GameLoad above that returned the model; the other
    // two returned null and took none.
    GameRelease(Game(id));
}

TEST_F(ModelIds, ListFindAndInfo) {
    const int count = T().CountModels(mod);
    EXPECT_EQ(count, Standin::GameModels::kCount);
    // Positions follow the game's list, barrel 0, crate 1, lamp 2, and names match whatever their
    // case. Positions -1 and count, just outside the list at either end, give id 0.
    const uint32_t crate = T().FindModel(mod, "CRATE");
    EXPECT_EQ(T().GetModel(mod, 1), crate);
    EXPECT_EQ(T().GetModel(mod, 0), T().FindModel(mod, "barrel"));
    EXPECT_EQ(T().GetModel(mod, 2), T().FindModel(mod, "lamp"));
    EXPECT_EQ(T().GetModel(mod, count), 0u);
    EXPECT_EQ(T().GetModel(mod, -1), 0u);
    EXPECT_EQ(T().FindModel(mod, ""), 0u);
    ModelInfo info{};
    info.size = 3;
    EXPECT_EQ(T().GetModelInfo(mod, crate, &info), 0);
    EXPECT_EQ(info.size, 3u);
    // The fill makes untouched bytes visible. With a size of 20, fields inside the first 20 bytes
    // are filled in, while indicesPerFrame lies beyond them and must still read 0x5A5A5A5A.
    std::memset(&info, 0x5A, sizeof info);
    info.size = 20;
    ASSERT_EQ(T().GetModelInfo(mod, crate, &info), 1);
    EXPECT_EQ(info.size, 20u);
    EXPECT_STREQ(info.name, "crate");
    EXPECT_EQ(info.kind, 1);
    EXPECT_EQ(info.frames, 1) << "a model without a mesh of its own counts one frame";
    EXPECT_EQ(info.indicesPerFrame, 0x5A5A5A5A) << "nothing past the size word is written";
}

}  // namespace
