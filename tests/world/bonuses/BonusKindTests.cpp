// Bonus kinds of a mod's own: the entity the loader makes for a kind's placement, its think
// and touch through the routine pointers the game calls, take-overs of the game's bonuses and
// their give-back, instances of one level only, and what a mod's drop and the loader's
// teardown leave in the game.
#include "BonusesFixture.h"

#include <cmath>
#include <cstring>

#include "standin/direct3d/Direct3D.h"
#include "standin/game/GameRenderer.h"
#include "standin/textures/TextureRoutines.h"

namespace {

// A kind handler's script and what it was told.
struct Script {
    int spawnAnswer = 1;
    int touchAnswer = 0;
    int updateAnswer = 0;
    float amplitude = 0.0f;
    float speed = 0.0f;
    int32_t points = 0;
    const char* textureName = nullptr;
    std::vector<int32_t> events;
};
Script script;

int OXEL_CALL Handle(const KindEvent* event, void*) {
    script.events.push_back(event->event);
    auto* data = static_cast<BonusKindData*>(event->data);
    switch (event->event) {
        case OXEL_KIND_SPAWN:
            data->rockingAmp = script.amplitude;
            data->rockingSpeed = script.speed;
            data->points = script.points;
            data->modelName = "lamp";
            data->textureName = script.textureName;
            return script.spawnAnswer;
        case OXEL_KIND_UPDATE:
            return script.updateAnswer;
        default:
            return script.touchAnswer;
    }
}

constexpr uint32_t kRockingOffset = 0x508;
constexpr uint32_t kGlowOffset = 0x534;

class BonusKinds : public BonusesTest {
protected:
    void SetUp() override {
        BonusesTest::SetUp();
        script = Script{};
        ReadTable();
        LoadLevel();
        kind = B().RegisterKind(mod, "spinner", &Handle, nullptr);
        ASSERT_GE(kind, 100u);
    }

    // A placement of the kind in the current room and the entity made for it (or null).
    Standin::BonusPlacementRecord* PlaceSpinner(int cx = 20) {
        BonusPlacementRequest request = Request("spinner", cx, 26, "mine");
        const int before = PlacementCount();
        if (B().PlaceKind(mod, kind, &request) != 1) return nullptr;
        return PlacementOf(before);
    }
    // The level's own bonus in the current room (its one class-9 placement).
    static int GameBonusIndex() {
        for (int n = 0; n < PlacementCount(); ++n) {
            if (PlacementOf(n)->placementClass == 9) return n;
        }
        return -1;
    }
    static uintptr_t OnTouchAddress() { return Image().Address(Standin::kBonusOnTouchAddress); }
    template <typename T>
    static T& Field(Standin::GameEntity* entity, uint32_t offset) {
        return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(entity) + offset);
    }
    // The level freed and the next one loaded with its records where the last one's were, as
    // the game's allocator may well give them: the level stamp moves on twice.
    static void NextLevelInTheSameMemory() {
        World::RaiseLevelStamp();
        World::RaiseLevelStamp();
    }

    uint32_t kind = 0;
};

TEST_F(BonusKinds, AKindsPlacementGetsAnEntityOfTheLoadersWhenItsHandlerSaysSo) {
    EXPECT_EQ(B().RegisterKind(other, "spinner", &Handle, nullptr), 0u);
    EXPECT_TRUE(Logged("[ERROR] Bonuses: 'spinner' is a kind something already registered"));
    EXPECT_EQ(B().RegisterKind(mod, "", &Handle, nullptr), 0u);
    EXPECT_EQ(B().RegisterKind(mod, "nothing", nullptr, nullptr), 0u);
    BonusPlacementRequest request = Request("spinner", 20, 26);
    EXPECT_EQ(B().PlaceKind(other, kind, &request), 0) << "not its kind";
    script.spawnAnswer = 0;
    Standin::BonusPlacementRecord* refused = PlaceSpinner();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->placementClass, kind);
    EXPECT_EQ(EntityOn(refused), nullptr);
    script.spawnAnswer = 1;
    // Placed by the kind's name through the type operations too.
    const int before = PlacementCount();
    ASSERT_EQ(B().Place(mod, &request), 1);
    Standin::GameEntity* entity = EntityOn(PlacementOf(before));
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->type, 3);
    EXPECT_NE(entity->touch, 0u);
    EXPECT_NE(entity->touch, OnTouchAddress());
    EXPECT_EQ(entity->flags & 0x204u, 0x204u) << "drawn with the model it named";
    BonusPlacementInfo info{};
    info.size = sizeof info;
    ASSERT_EQ(B().GetPlacement(mod, before, &info), 1);
    EXPECT_EQ(info.kind, kind);
    EXPECT_STREQ(info.typeId, "spinner");
}

TEST_F(BonusKinds, TheRockingPhaseStaysWithinOneTurnEitherWay) {
    for (const float speed : {7.0f, -7.0f}) {
        script.amplitude = 0.25f;
        script.speed = speed;
        Standin::BonusPlacementRecord* placement = PlaceSpinner();
        Standin::GameEntity* entity = EntityOn(placement);
        ASSERT_NE(entity, nullptr);
        Field<float>(entity, 0x88) = 0.5f;
        for (int frame = 0; frame < 10; ++frame) {
            Standin::Bonuses::ThinkEntity(entity);
            const float phase = *reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(placement) +
                                                          0x54);
            EXPECT_GE(phase, 0.0f) << speed;
            EXPECT_LT(phase, 6.2831855f) << speed;
            EXPECT_FLOAT_EQ(Field<float>(entity, kRockingOffset), std::sin(phase) * 0.25f);
        }
    }
}

TEST_F(BonusKinds, ATouchGivesTheKindsPointsUnlessItsHandlerIgnoresIt) {
    script.points = 40;
    Standin::BonusPlacementRecord* placement = PlaceSpinner();
    Standin::GameEntity* entity = EntityOn(placement);
    ASSERT_NE(entity, nullptr);
    script.touchAnswer = OXEL_TAKE_IGNORED;
    EXPECT_EQ(Touch(entity), 0);
    EXPECT_EQ(placement->live, 1);
    const int32_t score = Standin::Bonuses::Score(Image());
    script.touchAnswer = OXEL_TAKE_GAME;
    EXPECT_EQ(Touch(entity), 1);
    EXPECT_EQ(Standin::Bonuses::Score(Image()) - score, 40);
    EXPECT_EQ(placement->live, 0);
    EXPECT_EQ(entity->taken, 1);
    EXPECT_EQ(Touch(entity), 0) << "taken already";
}

TEST_F(BonusKinds, AnInstanceIsGoneOnceTheNextLevelIsUp) {
    Standin::BonusPlacementRecord* placement = PlaceSpinner();
    Standin::GameEntity* entity = EntityOn(placement);
    ASSERT_NE(entity, nullptr);
    Standin::Bonuses::ThinkEntity(entity);
    EXPECT_EQ(script.events, (std::vector<int32_t>{OXEL_KIND_SPAWN, OXEL_KIND_UPDATE}));
    NextLevelInTheSameMemory();
    Frame();
    Standin::Bonuses::ThinkEntity(entity);
    EXPECT_EQ(Touch(entity), 0);
    EXPECT_EQ(script.events.size(), 2u) << "neither think nor touch reaches the handler";
}

// A texture the kind names is looked up through the game's texture-by-name routine, which
// loads one it does not list: that use is given back when the instance goes, with its level
// or with the mod; a texture the game already held keeps its own uses.
TEST_F(BonusKinds, ATextureTheKindNamedIsGivenBackWhenItsInstanceGoes) {
    Standin::GameRenderer renderer(Standin::Direct3D::Create());
    ASSERT_EQ(renderer.CreateDevice(), 0);
    Standin::Textures::UseDevice(renderer.Device());
    const auto listed = [](const char* name) -> Standin::GameTexture* {
        for (Standin::GameTexture* texture : Standin::Textures::List(Image())) {
            if (std::strcmp(texture->fileName, name) == 0) return texture;
        }
        return nullptr;
    };
    script.textureName = "textures/sky.tex";
    Standin::GameEntity* entity = EntityOn(PlaceSpinner(20));
    ASSERT_NE(entity, nullptr);
    Standin::GameTexture* sky = listed("textures/sky.tex");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(Field<Standin::GameTexture*>(entity, 0x278), sky);
    EXPECT_EQ(sky->references, 1);
    ASSERT_NE(EntityOn(PlaceSpinner(22)), nullptr) << "a second placement finds it listed";
    EXPECT_EQ(sky->references, 1);

    // The game's own use of the wall stays the game's.
    Standin::GameTexture* wall = Standin::Textures::LoadOrFind(Image(), "textures/wall.tex");
    ASSERT_NE(wall, nullptr);
    script.textureName = "textures/wall.tex";
    ASSERT_NE(EntityOn(PlaceSpinner(24)), nullptr);
    EXPECT_EQ(wall->references, 1);

    BonusesCapability::DropMod(*mod);
    EXPECT_EQ(listed("textures/sky.tex"), nullptr) << "its only use given back";
    ASSERT_EQ(listed("textures/wall.tex"), wall);
    EXPECT_EQ(wall->references, 1);

    // With the level: the instance goes at the next lookup after the level moved on.
    kind = B().RegisterKind(mod, "spinner", &Handle, nullptr);
    script.textureName = "textures/floor.tex";
    ASSERT_NE(EntityOn(PlaceSpinner(26)), nullptr);
    ASSERT_NE(listed("textures/floor.tex"), nullptr);
    NextLevelInTheSameMemory();
    BonusesCapability::DropMod(*other);
    EXPECT_EQ(listed("textures/floor.tex"), nullptr);

    Standin::Textures::Release(Image(), wall);
    Standin::Textures::Reset(Image());
    renderer.ReleaseDevice();
    renderer.ReleaseDirect3D();
    Standin::Direct3D::Reset();
}

TEST_F(BonusKinds, ATakeOverRunsTheGamesTouchWhenAskedAndGivesItBack) {
    const int n = GameBonusIndex();
    ASSERT_GE(n, 0);
    Standin::BonusPlacementRecord* placement = PlacementOf(n);
    Standin::GameEntity* entity = EntityOn(placement);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(B().TakeOver(other, kind, n), 0) << "not its kind";
    EXPECT_EQ(B().TakeOver(mod, kind, 0), 0) << "a door";
    ASSERT_EQ(B().TakeOver(mod, kind, n), 1);
    EXPECT_NE(entity->touch, OnTouchAddress());
    script.touchAnswer = OXEL_TAKE_IGNORED;
    EXPECT_EQ(Touch(entity), 0);
    EXPECT_EQ(placement->live, 1);
    script.touchAnswer = OXEL_TAKE_GAME;
    EXPECT_EQ(Touch(entity), 1) << "the game's own touch";
    EXPECT_EQ(Standin::Bonuses::Seen().taken, std::vector<std::string>{"bonus"});
    EXPECT_EQ(B().GiveBack(other, n), 0);
    EXPECT_EQ(B().GiveBack(mod, n), 1);
    EXPECT_EQ(entity->touch, OnTouchAddress());
    EXPECT_EQ(B().GiveBack(mod, n), 0) << "nothing left to give back";
}

TEST_F(BonusKinds, ADropAfterTheLevelWentLeavesTheNextLevelsRecordsAlone) {
    // A kind's bonus and a take-over, both of this level.
    Standin::BonusPlacementRecord* mine = PlaceSpinner();
    Standin::GameEntity* mineEntity = EntityOn(mine);
    const int n = GameBonusIndex();
    Standin::GameEntity* taken = EntityOn(PlacementOf(n));
    ASSERT_NE(mineEntity, nullptr);
    ASSERT_EQ(B().TakeOver(mod, kind, n), 1);
    NextLevelInTheSameMemory();
    // The next level's bonuses stand where these stood: a game bonus on the kind's placement,
    // the other entity glowing red and running the game's touch again.
    mine->placementClass = 9;
    mine->live = 1;
    std::strcpy(mine->name, "bonus");
    mineEntity->taken = 0;
    taken->touch = OnTouchAddress();
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(&Field<float>(taken, kGlowOffset), red, sizeof red);
    const Standin::Bonuses::ItemsLeft before = Standin::Bonuses::Left(Image());
    BonusesCapability::DropMod(*mod);
    EXPECT_EQ(mine->live, 1);
    EXPECT_EQ(mineEntity->taken, 0);
    EXPECT_EQ(Standin::Bonuses::Left(Image()).bonuses, before.bonuses);
    EXPECT_EQ(std::memcmp(&Field<float>(taken, kGlowOffset), red, sizeof red), 0);
}

// A take-over asked of a bonus in a room not entered yet takes the bonus over when the room
// is entered in that level; in the next level, whose bonus stands where that one stood, it
// takes nothing over.
TEST_F(BonusKinds, ATakeOverInARoomNotEnteredYetLastsOnlyItsLevel) {
    const int n = GameBonusIndex();
    ASSERT_GE(n, 0);
    constexpr int32_t kRoom12 = 3;  // the array's order: 21, 11, 22, 12
    const auto enterRoom12 = [] {
        ASSERT_NE(Standin::Level::ActivateRoom(Image(), 1, 0), 0);
        ASSERT_EQ(Standin::Level::Object(Image())->currentRoom,
                  Standin::Level::RoomNumbered(Image(), 12));
    };
    const auto leaveRoom12 = [] { ASSERT_NE(Standin::Level::ActivateRoom(Image(), -1, 0), 0); };
    ASSERT_EQ(B().TakeOverInRoom(mod, kind, kRoom12, n), 1);
    enterRoom12();
    Standin::GameEntity* entity = EntityOn(PlacementOf(n));
    ASSERT_NE(entity, nullptr);
    EXPECT_NE(entity->touch, OnTouchAddress()) << "taken over as the game made it";
    leaveRoom12();

    ASSERT_EQ(B().TakeOverInRoom(mod, kind, kRoom12, n), 1);
    NextLevelInTheSameMemory();
    enterRoom12();
    entity = EntityOn(PlacementOf(n));
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->touch, OnTouchAddress()) << "the next level's bonus is the game's";
    EXPECT_EQ(entity->think, Image().Address(Standin::kBonusThinkAddress));
}

// A take-over asked right after a level load, of a bonus standing where one taken over in the
// last level stood, lives on: clearing the last level's leaves it alone.
TEST_F(BonusKinds, ATakeOverRightAfterALevelLoadOutlivesTheLastLevelsClearing) {
    const int n = GameBonusIndex();
    ASSERT_GE(n, 0);
    Standin::GameEntity* entity = EntityOn(PlacementOf(n));
    ASSERT_NE(entity, nullptr);
    const uintptr_t touch = entity->touch, think = entity->think;
    ASSERT_EQ(B().TakeOver(mod, kind, n), 1);
    NextLevelInTheSameMemory();
    // The next level's bonus, made afresh with the game's routines.
    entity->touch = touch;
    entity->think = think;
    ASSERT_EQ(B().TakeOver(mod, kind, n), 1);
    Frame();
    EXPECT_NE(entity->touch, touch);
    // Made again when the room is entered again: taken over again.
    ASSERT_NE(Standin::Level::ActivateRoom(Image(), 1, 0), 0);
    ASSERT_NE(Standin::Level::ActivateRoom(Image(), -1, 0), 0);
    entity = EntityOn(PlacementOf(n));
    ASSERT_NE(entity, nullptr);
    EXPECT_NE(entity->touch, touch) << "the borrowing of this level stayed";
}

TEST_F(BonusKinds, ATypesDropTakesItsBonusesOutOfTheLevelFirst) {
    Standin::Level::Free(Image());
    BonusTypeDefinition star = Definition("b_star");
    star.name = "star";
    star.given = OXEL_BONUS_PTS_TAKE;
    star.ptsTake = 250;
    ASSERT_EQ(B().DefineType(mod, &star), 1);
    LoadLevel();
    BonusPlacementRequest request = Request("b_star", 20, 26);
    const int before = PlacementCount();
    ASSERT_EQ(B().Place(mod, &request), 1);
    Standin::BonusPlacementRecord* placement = PlacementOf(before);
    Standin::GameEntity* entity = EntityOn(placement);
    ASSERT_NE(entity, nullptr);
    const int32_t otherLeft = Standin::Bonuses::Left(Image()).other;
    BonusesCapability::DropMod(*mod);
    EXPECT_EQ(placement->live, 0);
    EXPECT_EQ(entity->taken, 1);
    EXPECT_EQ(Standin::Bonuses::Left(Image()).other, otherLeft - 1);
    const int32_t score = Standin::Bonuses::Score(Image());
    EXPECT_EQ(Touch(entity), 0) << "nothing left for the player to take";
    EXPECT_EQ(Standin::Bonuses::Score(Image()), score);
}

TEST_F(BonusKinds, AfterTheTeardownNoEntityRunsARoutineOfTheLoaders) {
    Standin::GameEntity* mine = EntityOn(PlaceSpinner());
    const int n = GameBonusIndex();
    Standin::GameEntity* taken = EntityOn(PlacementOf(n));
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(B().TakeOver(mod, kind, n), 1);
    Shutdown::Run();
    EXPECT_EQ(taken->touch, OnTouchAddress());
    EXPECT_EQ(taken->think, Image().Address(Standin::kBonusThinkAddress));
    EXPECT_EQ(mine->touch, 0u);
    EXPECT_EQ(mine->think, 0u);
    EXPECT_EQ(mine->flags & 0x100u, 0x100u) << "hidden";
    EXPECT_EQ(Touch(mine), 0);
    EXPECT_EQ(Touch(taken), 1) << "the game's own bonus as before";
}

}  // namespace

namespace {

// A spawn handler that places a bonus in the room the game is building, once.
struct Nested {
    ModHandle* mod = nullptr;
    bool tried = false;
    int answer = -1;
    int code = -1;
    std::string text;
};
Nested nested;

int OXEL_CALL PlaceWhileSpawned(const KindEvent* event, void*) {
    if (event->event != OXEL_KIND_SPAWN) return 0;
    static_cast<BonusKindData*>(event->data)->modelName = "lamp";
    if (!nested.tried) {
        nested.tried = true;
        BonusPlacementRequest request{};
        request.size = sizeof request;
        request.typeId = "b_bonus";
        request.cx = 4;
        request.cy = 20;
        request.tag = "";
        nested.answer = BonusesCapability::Table().PlaceInRoom(nested.mod, -1, &request);
        nested.code = nested.mod->lastErrorCode;
        nested.text = nested.mod->lastErrorText;
    }
    return 1;
}

}  // namespace

// The game builds a room's entities by walking its placement array; a kind's spawn handler
// it calls there cannot grow that array under the walk: refused with code 3. Once the room
// is up the same call places the bonus.
TEST_F(BonusKinds, ASpawnHandlerCannotPlaceInTheRoomTheGameIsBuilding) {
    nested = Nested{};
    nested.mod = mod;
    const uint32_t placing = B().RegisterKind(mod, "placer", &PlaceWhileSpawned, nullptr);
    ASSERT_NE(placing, 0u);
    BonusPlacementRequest request = Request("placer", 20, 26);
    ASSERT_EQ(B().PlaceKind(mod, placing, &request), 1);
    ASSERT_TRUE(nested.tried) << "placed in the current room, it spawned at once";
    EXPECT_EQ(nested.answer, 1) << "outside the game's walk the handler may place";
    const int placements = PlacementCount();

    nested.tried = false;
    ASSERT_EQ(Standin::Level::ActivateRoom(Image(), 1, 0), 1);
    ASSERT_EQ(Standin::Level::ActivateRoom(Image(), -1, 0), 1);
    ASSERT_TRUE(nested.tried);
    EXPECT_EQ(nested.answer, 0);
    EXPECT_EQ(nested.code, OXEL_ERROR_NOT_AVAILABLE_NOW);
    EXPECT_EQ(nested.text,
              "the game is building room -1 from its placements; change them once the room is "
              "up");
    EXPECT_EQ(PlacementCount(), placements);
    EXPECT_NE(EntityOn(PlacementOf(placements - 1)), nullptr) << "the room was built whole";
}
