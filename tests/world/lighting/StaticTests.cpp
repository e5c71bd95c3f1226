// A room's statics read, changed, added and removed, the records that follow their indices,
// and the use counts of the models and textures they stand on, kept balanced through unload.
#include "LightingFixture.h"

#include "standin/direct3d/Direct3D.h"
#include "standin/game/GameRenderer.h"
#include "standin/world/level/LevelRecords.h"
#include "standin/world/level/RoomRoutines.h"
#include "standin/textures/TextureRoutines.h"
#include "graphics/textures/TextureSnapshot.h"
#include "world/world/LightingAccess.h"

namespace {

// Gives room 1 three statics on top of the lighting fixture and leaves the other rooms without
// any. After SetUp models 0, 1 and 2 each count 2 uses, one of them taken by the model's static;
// the use counts expected in the tests start from there.
class Statics : public Lighting {
protected:
    void SetUp() override {
        Lighting::SetUp();
        // Statics 0, 1, 2 of room 1 stand on models 2, 1, 0 (the game adds at the head).
        for (int32_t i = 0; i < 3; ++i) Place(1, Model(i));
    }
    // Only a test that asked for a texture has a renderer to take down. The textures are reset
    // while their device still exists, then the device goes, then Direct3D, and the base's
    // teardown comes last.
    void TearDown() override {
        if (renderer != nullptr) {
            Standin::Textures::Reset(Image());
            renderer->ReleaseDevice();
            renderer->ReleaseDirect3D();
            Standin::Direct3D::Reset();
        }
        Lighting::TearDown();
    }

    Standin::RoomStatic* Place(int32_t room, void* model,
                               Standin::GameTexture* texture = nullptr) {
        return Standin::RoomStatics::Place(reinterpret_cast<Standin::RoomBody*>(&Body(room)),
                                           model, texture);
    }
    // Finds the node by its index at the time of the call. After an add or a removal the same
    // index can name another node, so a test that follows one static must adjust the index or keep
    // the pointer.
    Standin::RoomStatic* Node(int32_t room, int32_t n) {
        return reinterpret_cast<Standin::RoomStatic*>(
            World::StaticAt(World::ResolveLitRoom(room), n));
    }
    int32_t Count(int32_t room) { return table.GetStaticCount(mod, room); }
    // A model keeps its id however often it is asked for, so a test can call this again to
    // compare.
    uint32_t IdOf(int32_t model) { return ModelRegistry::IdOf(GameModelOf(model), nullptr); }

    // A texture of the game's, made on a device of its own.
    Standin::GameTexture* Texture(const char* file) {
        // The device is made on the first call and shared by the test's later textures.
        if (renderer == nullptr) {
            renderer = std::make_unique<Standin::GameRenderer>(Standin::Direct3D::Create());
            // An ASSERT cannot stand here, since it returns without a value and this function
            // returns a texture.
            EXPECT_EQ(renderer->CreateDevice(), 0);
            Standin::Textures::UseDevice(renderer->Device());
        }
        TextureSnapshot::Clear();
        return Standin::Textures::LoadOrFind(Image(), file);
    }

    // Flag bit 4 on a node means hidden, bit 1 is option1 and bit 2 is option2. A record made here
    // with visible 0 therefore becomes flags 4 | 1, or 5.
    static StaticRecord Record(uint32_t model, void* texture = nullptr, int32_t visible = 1) {
        StaticRecord record{};
        record.size = sizeof record;
        record.visible = visible;
        record.option1 = 1;
        record.byte58 = 0x5A;
        record.model = model;
        record.texture = static_cast<GameTexture*>(texture);
        for (int i = 0; i < 16; ++i) record.matrix[i] = static_cast<float>(i);
        return record;
    }

    // Null until Texture is first called, which is how TearDown knows whether there is a device to
    // release.
    std::unique_ptr<Standin::GameRenderer> renderer;
};

TEST_F(Statics, EachOperationRefusesWhatItCannotUse) {
    const StaticRecord good = Record(IdOf(0));
    StaticRecord shortRecord = good;
    shortRecord.size = 91;
    const StaticRecord noModel = Record(0);
    // Neither 0 nor this id resolves to a model. AddStatic refuses both, because a new static has
    // no earlier model to fall back on.
    const StaticRecord notAModel = Record(0x7777);
    StaticRecord out{};
    out.size = sizeof out;
    ExpectRefused(mod, {
        {"no such static", 1, "room 1 has no static 3",
         [&] { return table.GetStatic(mod, 1, 3, &out); }},
        {"nowhere to put it", 2, "GetStatic was given nowhere to put it",
         [&] { return table.GetStatic(mod, 1, 0, nullptr); }},
        {"set no such static", 1, "room 0 has no static 0",
         [&] { return table.SetStatic(mod, 0, 0, &good); }},
        {"set nothing", 2, "SetStatic was given nothing to write",
         [&] { return table.SetStatic(mod, 1, 0, nullptr); }},
        {"set a short record", 2, "SetStatic was given nothing to write",
         [&] { return table.SetStatic(mod, 1, 0, &shortRecord); }},
        {"add to no room", 3, "there is no room 9 to put a static in",
         [&] { return table.AddStatic(mod, 9, &good); }},
        {"add a short record", 2, "a static is a model standing somewhere, and no model was named",
         [&] { return table.AddStatic(mod, 1, &shortRecord); }},
        {"add without a model", 2,
         "a static is a model standing somewhere, and no model was named",
         [&] { return table.AddStatic(mod, 1, &noModel); }},
        {"add an id that names nothing", 2,
         "a static is a model standing somewhere, and no model was named",
         [&] { return table.AddStatic(mod, 1, &notAModel); }},
        {"remove no such static", 1, "room -1 has no static 3",
         [&] { return table.RemoveStatic(mod, -1, 3); }},
        {"bad handle", 0, "",
         [&] { return table.RemoveStatic(reinterpret_cast<ModHandle*>(&out), 1, 0); }},
    });
    EXPECT_EQ(Count(1), 3) << "nothing added or removed";
    // The good record names model 0, so a refused call that had kept a use of it would leave 3
    // here.
    EXPECT_EQ(Model(0)->references, 2);
}

// Static 1 stands on model 1, the one place where the two numbers agree. Flags 4 | 2 read back as
// visible 0, option1 0 and option2 1.
TEST_F(Statics, ReadingGivesTheModelsIdAndTheNodesFlags) {
    Node(1, 1)->flags = 4 | 2;
    Node(1, 1)->byte58 = 7;
    Node(1, 1)->matrix[5] = 2.5f;
    StaticRecord out{};
    out.size = sizeof out;
    ASSERT_EQ(table.GetStatic(mod, 1, 1, &out), 1);
    EXPECT_EQ(out.visible, 0);
    EXPECT_EQ(out.option1, 0);
    EXPECT_EQ(out.option2, 1);
    EXPECT_EQ(out.byte58, 7);
    EXPECT_EQ(out.matrix[5], 2.5f);
    EXPECT_EQ(out.texture, nullptr);
    ASSERT_NE(out.model, 0u);
    EXPECT_EQ(out.model, IdOf(1)) << "the same id for the same model";
    EXPECT_EQ(ModelRegistry::Find(out.model)->model, GameModelOf(1));
}

TEST_F(Statics, AChangedStaticIsPutBackAtUnloadWithItsUseCountsAsTheyWere) {
    Standin::GameTexture* wall = Texture("textures/wall.tex");
    Standin::GameTexture* floor = Texture("textures/floor.tex");
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(floor, nullptr);
    Standin::RoomStatic* node = Place(1, Model(0), wall);  // static 0
    const Standin::RoomStatic before = *node;
    // The counts are taken after Place, so the wall's count already includes this static's use.
    const int32_t wallUses = wall->references;
    const int32_t floorUses = floor->references;
    const StaticRecord changed = Record(IdOf(2), floor, 0);
    // Model 0 had 3 uses with the static just placed and falls to 2, while model 2 rises from 2 to
    // 3. The unload has to reverse both steps and do the same for the two textures.
    ASSERT_EQ(table.SetStatic(mod, 1, 0, &changed), 1);
    EXPECT_EQ(node->model, Model(2));
    EXPECT_EQ(node->texture, floor);
    EXPECT_EQ(node->flags, 4u | 1u);
    EXPECT_EQ(Model(0)->references, 2) << "the game's, static 3 of room 1's; this one's given up";
    EXPECT_EQ(Model(2)->references, 3);
    EXPECT_EQ(floor->references, floorUses + 1);

    RoomLighting::DropStatics(*mod);
    EXPECT_EQ(std::memcmp(node, &before, sizeof before), 0);
    EXPECT_EQ(Model(0)->references, 3);
    EXPECT_EQ(Model(2)->references, 2);
    EXPECT_EQ(wall->references, wallUses);
    EXPECT_EQ(floor->references, floorUses);
}

TEST_F(Statics, AStaticThatHadNoTextureHasNoneAgainAfterTheUnload) {
    Standin::GameTexture* floor = Texture("textures/floor.tex");
    ASSERT_NE(floor, nullptr);
    Standin::RoomStatic* node = Node(1, 0);
    ASSERT_EQ(node->texture, nullptr);
    const Standin::RoomStatic before = *node;
    const int32_t floorUses = floor->references;
    // Static 0 already stands on model 2, so the model stays the same and the texture is what the
    // use counts have to follow. Putting back an empty texture still has to give up the floor's
    // use.
    const StaticRecord changed = Record(IdOf(2), floor);
    ASSERT_EQ(table.SetStatic(mod, 1, 0, &changed), 1);
    EXPECT_EQ(node->texture, floor);
    EXPECT_EQ(floor->references, floorUses + 1);

    RoomLighting::DropStatics(*mod);
    EXPECT_EQ(node->texture, nullptr);
    EXPECT_EQ(floor->references, floorUses);
    EXPECT_EQ(std::memcmp(node, &before, sizeof before), 0);
}

// A removed static comes back at the unload where it stood, byte for byte, with the uses of
// its model and texture taken again; the records of statics after it follow it.
TEST_F(Statics, ARemovedStaticComesBackAtTheUnloadWhereItStood) {
    Standin::GameTexture* wall = Texture("textures/wall.tex");
    ASSERT_NE(wall, nullptr);
    Place(1, Model(0), wall);  // statics: model 0 (wall), 2, 1, 0
    const int32_t wallUses = wall->references;
    // The nodes are copied by value, since a removal destroys the node itself.
    std::vector<Standin::RoomStatic> before;
    for (int32_t i = 0; i < Count(1); ++i) before.push_back(*Node(1, i));
    const StaticRecord changed = Record(IdOf(1));
    ASSERT_EQ(table.SetStatic(other, 1, 2, &changed), 1);  // model 1 -> 1, bytes changed
    // These removals are recorded at index 1 and then index 0. Undone last first, model 0 returns
    // at 0 and model 2 at 1, giving models 0, 2, 1, 0. Undone in the order they were made, they
    // would give 0, 1, 2, 0.
    ASSERT_EQ(table.RemoveStatic(mod, 1, 1), 1);
    ASSERT_EQ(table.RemoveStatic(mod, 1, 0), 1);
    EXPECT_EQ(Count(1), 2);
    EXPECT_EQ(wall->references, wallUses - 1);
    EXPECT_EQ(Model(2)->references, 1);

    RoomLighting::DropStatics(*mod);
    ASSERT_EQ(Count(1), 4);
    for (int32_t i = 0; i < 4; ++i) {
        Standin::RoomStatic* node = Node(1, i);
        EXPECT_EQ(node->model, before[static_cast<size_t>(i)].model) << i;
        EXPECT_EQ(node->texture, before[static_cast<size_t>(i)].texture) << i;
        // Static 2 still carries the other mod's change. Its model is the same before and after,
        // but its other bytes are not, so they are compared only after that mod's unload.
        if (i != 2) {
            EXPECT_EQ(std::memcmp(node, &before[static_cast<size_t>(i)], 0x5C), 0) << i;
        }
    }
    EXPECT_EQ(wall->references, wallUses);
    EXPECT_EQ(Model(2)->references, 2);
    EXPECT_EQ(Model(0)->references, 3);
    // The other mod's record began at index 2, moved to 1 and then 0 with the two removals, and
    // must be at 2 again now that both statics are back.
    RoomLighting::DropStatics(*other);
    EXPECT_EQ(std::memcmp(Node(1, 2), &before[2], 0x5C), 0) << "the other mod's change undone";
    EXPECT_EQ(Model(1)->references, 2);
}

// A static is put back only into the level it was removed from, and a mod's own added static
// it removed again stays out.
TEST_F(Statics, ARemovedStaticIsNotPutIntoAnotherLevelNorAnAddedOneBack) {
    const StaticRecord added = Record(IdOf(1));
    // The 0 expected here is the new static's index, as a static is added at the head of the list.
    ASSERT_EQ(table.AddStatic(mod, 1, &added), 0);
    ASSERT_EQ(table.RemoveStatic(mod, 1, 0), 1);
    // The mod added this static and removed it again, so nothing of the level's own is missing and
    // the count stays at 3.
    RoomLighting::DropStatics(*mod);
    EXPECT_EQ(Count(1), 3);
    ASSERT_EQ(table.RemoveStatic(mod, 1, 0), 1);
    // Only the stamp moves on; the test's room keeps its list. A static put back by mistake would
    // therefore raise the count to 3.
    NextLevel();
    RoomLighting::DropStatics(*mod);
    EXPECT_EQ(Count(1), 2);
}

TEST_F(Statics, AnAddedStaticIsIndexZeroAndMovesTheRecordsOfThatRoomUp) {
    const StaticRecord changed = Record(IdOf(0));
    ASSERT_EQ(table.SetStatic(other, 1, 0, &changed), 1);  // static 0 stands on model 2
    const StaticRecord added = Record(IdOf(1), nullptr, 0);
    // A successful add answers index 0, and a refused one answers 0 too. The error code tells them
    // apart, so it is set to -1 first to show that the add itself cleared it.
    mod->lastErrorCode = -1;
    EXPECT_EQ(table.AddStatic(mod, 1, &added), 0);
    EXPECT_EQ(mod->lastErrorCode, 0);
    ASSERT_EQ(Count(1), 4);
    EXPECT_EQ(Node(1, 0)->model, Model(1));
    EXPECT_NE(Node(1, 0)->flags & 4u, 0u) << "added hidden";
    ASSERT_EQ(Standin::RoomStatics::Adds().size(), 1u);
    EXPECT_EQ(Standin::RoomStatics::Adds()[0].zero, 0u);
    EXPECT_EQ(Standin::RoomStatics::Adds()[0].option2, 0u);
    EXPECT_EQ(Standin::RoomStatics::Adds()[0].option1, 1u);
    EXPECT_EQ(Model(1)->references, 3);

    // The other mod's change was made at index 0 and the add moved its record to 1. Without that
    // move, this unload would write model 2 into the added static.
    RoomLighting::DropStatics(*other);
    EXPECT_EQ(Node(1, 1)->model, Model(2)) << "the other mod's static, now index 1";
    EXPECT_EQ(Node(1, 0)->model, Model(1)) << "the added one untouched";
    RoomLighting::DropStatics(*mod);
    EXPECT_EQ(Count(1), 3);
    EXPECT_EQ(Standin::RoomStatics::Destroys(), 1u);
    // The change had taken model 0 to 3 uses and model 2 to 1, and the add had taken model 1 to 3.
    // With both mods unloaded each is at 2 again.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Model(i)->references, 2) << i;
}

TEST_F(Statics, RemovingAStaticAnotherModChangedErasesThatModsRecord) {
    const StaticRecord changed = Record(IdOf(0));
    ASSERT_EQ(table.SetStatic(other, 1, 1, &changed), 1);
    ASSERT_EQ(table.SetStatic(other, 1, 2, &changed), 1);
    // The first change took model 0 from 2 uses to 3 and model 1 from 2 to 1; the second put model
    // 0 in place of itself and left its count alone. Destroying the node brings model 0 back to 2.
    ASSERT_EQ(table.RemoveStatic(mod, 1, 1), 1);
    EXPECT_EQ(Count(1), 2);
    EXPECT_EQ(Model(1)->references, 1) << "the change gave static 1's use of it back";
    EXPECT_EQ(Model(0)->references, 2) << "the destroy gave the removed node's use back";

    RoomLighting::DropStatics(*other);
    EXPECT_EQ(Node(1, 0)->model, Model(2)) << "static 0 was never changed";
    // Finding model 1 here would mean that the removed static's record had outlived it and been
    // applied to the node that took its index.
    EXPECT_EQ(Node(1, 1)->model, Model(0)) << "static 2, now index 1, put back";
    EXPECT_EQ(Model(0)->references, 2);
    EXPECT_EQ(Model(2)->references, 2);
}

TEST_F(Statics, ALevelFreedAndLoadedAgainBeforeTheUnloadIsNotWritten) {
    const StaticRecord changed = Record(IdOf(0));
    ASSERT_EQ(table.SetStatic(mod, 1, 0, &changed), 1);
    ASSERT_EQ(table.AddStatic(mod, 1, &changed), 0);
    NextLevel();
    // The add moved the changed static to index 1, where it stands on model 0. The nodes are still
    // those the records were made for, so only the level stamp keeps the unload from putting model
    // 2 back.
    const void* model = Node(1, 1)->model;
    RoomLighting::DropStatics(*mod);
    EXPECT_EQ(Count(1), 4) << "the added static of the last level is not removed from this one";
    EXPECT_EQ(Node(1, 1)->model, model);
}

TEST_F(Statics, AnAddTheGameRefusesLeavesTheRoomAsItWas) {
    const StaticRecord added = Record(IdOf(1));
    Standin::Allocator::RefuseAt(1);
    EXPECT_EQ(table.AddStatic(mod, 1, &added), 0);
    EXPECT_EQ(mod->lastErrorCode, 5);
    EXPECT_EQ(mod->lastErrorText, "the room would not take another static");
    EXPECT_EQ(Count(1), 3);
    // A use taken for the static that never came to be would leave 3 here.
    EXPECT_EQ(Model(1)->references, 2);
}

TEST_F(Statics, AModelTheGameLetGoIsNoLongerAModelToStandOn) {
    // The id is taken while the model is still live; after the release it no longer resolves.
    const uint32_t id = IdOf(1);
    Standin::GameModels::Release(Image(), 1);
    const StaticRecord added = Record(id);
    EXPECT_EQ(table.AddStatic(mod, 1, &added), 0);
    EXPECT_EQ(mod->lastErrorCode, 2);
    // Unlike the add, a change with such an id succeeds, because the node has a model it can keep.
    EXPECT_EQ(table.SetStatic(mod, 1, 0, &added), 1);
    EXPECT_EQ(Node(1, 0)->model, Model(2)) << "an id that does not resolve keeps the model";
}

TEST_F(Statics, TheRoomsTexturesAreHandedOutOnlyWhileTheGameHoldsThem) {
    Standin::GameTexture* wall = Texture("textures/wall.tex");
    ASSERT_NE(wall, nullptr);
    // This pointer is not null but leads to no texture the game holds, so it must be answered as
    // if the room had none.
    uint8_t notATexture[304] = {};
    Body(1).lightmap = reinterpret_cast<GameTexture*>(wall);
    Body(1).wallTexture = reinterpret_cast<GameTexture*>(notATexture);
    Body(1).floorTexture = nullptr;
    EXPECT_EQ(table.GetLightmap(mod, -1), reinterpret_cast<GameTexture*>(wall));
    EXPECT_EQ(mod->lastErrorCode, 0);
    // These calls answer a pointer, not an int, so they cannot go through ExpectRefused. The order
    // matters: the cases before the missing rooms leave code 3, so the 0 expected there shows that
    // the code was cleared.
    const struct {
        const char* what;
        std::function<GameTexture*()> call;
        int code;
        const char* text;
    } cases[] = {
        {"no lightmap", [&] { return table.GetLightmap(mod, 0); }, 3,
         "room 0 carries no lightmap"},
        {"a wall that is no texture", [&] { return table.GetWallTexture(mod, 1); }, 3,
         "the level named no $wall_tex for room 1"},
        {"no floor", [&] { return table.GetFloorTexture(mod, -1); }, 3,
         "the level named no $floor_tex for room -1"},
        {"no such room", [&] { return table.GetFloorTexture(mod, 8); }, 0, ""},
        {"no such room", [&] { return table.GetLightmap(mod, 8); }, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), nullptr) << c.what;
        EXPECT_EQ(mod->lastErrorCode, c.code) << c.what;
        EXPECT_EQ(mod->lastErrorText, c.text) << c.what;
    }
    Standin::Textures::Release(Image(), wall);
    // The room's field still holds the old pointer, so the answer has to come from whether the
    // game still holds the texture, not from the field alone.
    EXPECT_EQ(table.GetLightmap(mod, 1), nullptr) << "released by the game";
}

}  // namespace
