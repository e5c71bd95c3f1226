// The spawn path: the game's room reader and spawn routine with the spawn and appear listeners
// and the names a mod teaches the game.
#include "MonsterSpawnFixture.h"

namespace {

// What the callbacks heard. They get it as their user pointer and copy the events into it, so the
// tests can look at them after the calls have returned.
struct Heard {
    std::vector<std::string> names;
    std::vector<MonsterSpawnEvent> spawns;
    std::vector<MonsterAppearEvent> appears;
    int thinks = 0;
};

// Answers 0 for a snake, which keeps it from spawning, and 1 for the others. It records first, so
// a monster it keeps out is still in the list.
int OXEL_CALL KeepSnakesOut(const MonsterSpawnEvent* event, void* user) {
    auto* heard = static_cast<Heard*>(user);
    heard->names.push_back(event->name);
    heard->spawns.push_back(*event);
    return std::strcmp(event->name, "snake") != 0 ? 1 : 0;
}

void OXEL_CALL HearAppear(const MonsterAppearEvent* event, void* user) {
    auto* heard = static_cast<Heard*>(user);
    heard->appears.push_back(*event);
    heard->names.push_back(event->name);
}

// Answers 1, which keeps the species' own think from running for that monster.
int OXEL_CALL CountThinks(const MonsterThinkEvent*, void* user) {
    ++static_cast<Heard*>(user)->thinks;
    return 1;
}

using ParseSpawn = void(__attribute__((cdecl)) *)(void* body, uint32_t word, const void* block);

}  // namespace

TEST_F(MonsterSpawnTest, ASpawnListenerKeepsOneMonsterOutWhileTheOthersSpawn) {
    Heard heard;
    // Registered before the load, because the room's monsters spawn during it.
    ASSERT_NE(M().OnSpawn(mod, &KeepSnakesOut, &heard), 0u);
    LoadMonsterLevel();
    EXPECT_EQ(Named("snake"), nullptr);
    ASSERT_NE(Named("spider"), nullptr);
    ASSERT_NE(Named("skull"), nullptr);
    // The snake must have been offered to the listener, or its absence would prove nothing about
    // the veto.
    EXPECT_NE(std::find(heard.names.begin(), heard.names.end(), "snake"), heard.names.end());
    // The vetoed placement stays live: the game may spawn it another time.
    const auto& body = Standin::Level::Object(Image())->currentRoom->body;
    auto* const* placements = reinterpret_cast<void* const*>(uintptr_t{body.placements});
    // Starts out false, so the check also fails if the snake's placement is no longer in the room.
    bool snakeLive = false;
    for (int i = 0; i < body.placementCount; ++i) {
        const auto* record = static_cast<const Standin::MonsterPlacementRecord*>(placements[i]);
        if (record->placementClass == 10 && std::strcmp(record->name, "snake") == 0) {
            snakeLive = record->live != 0;
        }
    }
    EXPECT_TRUE(snakeLive);
}

TEST_F(MonsterSpawnTest, TheSpawnEventReadsDecorAsTheByteItIsAndNamesTheRoom) {
    LoadMonsterLevel();
    Heard heard;
    // The level was loaded before this, so the room's own monsters are not in the list.
    ASSERT_NE(M().OnSpawn(mod, &KeepSnakesOut, &heard), 0u);
    // The three bytes after the decor byte are the game's padding and may hold anything.
    struct Case {
        uint8_t decor;
        uint8_t padding;
        int expected;
    };
    // In the first case a four-byte read would give 0xFFFFFF00, which is not zero, while the decor
    // byte itself is 0. The other two have clean padding and show that 1 and 0 come through.
    for (const Case& c : {Case{0, 0xFF, 0}, Case{1, 0, 1}, Case{0, 0, 0}}) {
        Standin::MonsterPlacementRecord* placement = GamePlacement("spider", 12, 20);
        placement->decor = c.decor;
        std::memset(reinterpret_cast<uint8_t*>(placement) + 221, c.padding, 3);
        AddToCurrentRoom(placement);
        heard.spawns.clear();
        Standin::MonsterSpawns::SpawnPlacement(Image(), placement);
        ASSERT_EQ(heard.spawns.size(), 1u);
        EXPECT_EQ(heard.spawns[0].decor, c.expected) << "decor byte " << int{c.decor};
        EXPECT_EQ(heard.spawns[0].room, 1);  // room 11 is second in the level's array
        EXPECT_EQ(heard.spawns[0].size, sizeof(MonsterSpawnEvent));
    }
}

TEST_F(MonsterSpawnTest, AppearListenersHearEachMonsterWithItsHandleAndPlace) {
    Heard heard;
    const uint32_t release = M().OnAppear(mod, &HearAppear, &heard);
    ASSERT_NE(release, 0u);
    LoadMonsterLevel();
    const Standin::GameEntity* spider = Named("spider");
    ASSERT_NE(spider, nullptr);
    // Both this search and Named take the first spider they meet, and the checks below hold the
    // event against that entity: its index, its handle and its position.
    const auto found = std::find_if(
        heard.appears.begin(), heard.appears.end(),
        [](const MonsterAppearEvent& e) { return std::strcmp(e.name, "spider") == 0; });
    ASSERT_NE(found, heard.appears.end());
    EXPECT_EQ(found->livingIndex, IndexOf(spider));
    EXPECT_EQ(found->handle, M().GetHandle(mod, IndexOf(spider)));
    EXPECT_GE(found->placedIndex, 0);
    EXPECT_FLOAT_EQ(found->position[0], spider->position[0]);
    // Released, it hears no more.
    M().ReleaseAppear(mod, release);
    // Emptied after the release, so anything found later must come from the spawn that follows.
    heard.appears.clear();
    ASSERT_EQ(M().Spawn(mod, "spider", 12, 20), 1);
    EXPECT_TRUE(heard.appears.empty());
}

TEST_F(MonsterSpawnTest, OnAppearWithoutAHandlerSaysWhy) {
    EXPECT_EQ(M().OnAppear(mod, nullptr, nullptr), 0u);
    EXPECT_EQ(LastCode(), 2);
    EXPECT_EQ(LastError(),
              "the spawner is not hooked, so nothing can be told about a monster "
              "appearing");
    // The code was 2 after the refusal above and is 0 after this one, so the call clears the
    // earlier error and sets none of its own.
    EXPECT_EQ(M().OnSpawn(mod, nullptr, nullptr), 0u);
    EXPECT_EQ(LastCode(), 0);
}

TEST_F(MonsterSpawnTest, TeachSpawnNameRefusesWhatCannotMove) {
    struct Case {
        const char* name;
        const char* kind;
        int expected;
    };
    // The order matters: the first row teaches the name and the second must then be refused. The
    // last row fails because its kind is no movement of the game's, and it causes the error looked
    // for below.
    const Case cases[] = {{"red_bat", "bat", 1}, {"red_bat", "bat", 0},  // once only
                          {"other_bat", "", 0},  {"", "bat", 0},
                          {nullptr, "bat", 0},   {"dragon", "dragon_flight", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(M().TeachSpawnName(mod, c.name, c.kind), c.expected)
            << (c.name != nullptr ? c.name : "(null)") << " as " << c.kind;
    }
    EXPECT_TRUE(
        Logged("[ERROR] 'dragon_flight' is not one of the ten kinds of movement the game "
               "has, so 'dragon' has nothing to move like"));
    // The name was taught by the first mod, so another mod may not set its handler. The owner is
    // refused too when it passes no handler.
    EXPECT_EQ(M().SetSpawnNameCallback(other, "red_bat", &CountThinks, nullptr), 0);
    EXPECT_EQ(M().SetSpawnNameCallback(mod, "red_bat", nullptr, nullptr), 0);
}

TEST_F(MonsterSpawnTest, ATaughtNameMovesLikeItsKindAndItsHandlerReplacesThatMovement) {
    MonsterDefinition definition{sizeof definition, "red_bat", "bat"};
    // Two steps are needed. Defining the type gives the game a record under this name, which Spawn
    // asks for, and teaching the name says which movement it gets.
    ASSERT_EQ(M().DefineType(mod, &definition), 1);
    ASSERT_EQ(M().TeachSpawnName(mod, "red_bat", "bat"), 1);
    LoadMonsterLevel();
    ASSERT_EQ(M().Spawn(mod, "red_bat", 12, 20), 1);
    Standin::GameEntity* bat = Named("red_bat");
    ASSERT_NE(bat, nullptr);
    EXPECT_EQ(bat->think, ThinkOf("bat"));  // no handler: the bat's own movement

    Heard heard;
    // Set after the first red bat has spawned. That one keeps the bat's think it was given, and
    // only the bat spawned next is led to the handler.
    ASSERT_EQ(M().SetSpawnNameCallback(mod, "red_bat", &CountThinks, &heard), 1);
    ASSERT_EQ(M().Spawn(mod, "red_bat", 14, 20), 1);
    Standin::GameEntity* driven = nullptr;
    for (Standin::GameEntity* entity : Standin::Level::Entities(Image())) {
        // Named would give the first red bat again, so the loop passes over that one to find the
        // second.
        if (entity != bat && PlacementOf(entity) != nullptr &&
            std::strcmp(PlacementOf(entity)->name, "red_bat") == 0) {
            driven = entity;
        }
    }
    ASSERT_NE(driven, nullptr);
    EXPECT_TRUE(IntoLoader(driven->think));
    const uint32_t batThinks = Standin::Monsters::Seen().thinks[3];
    Frame();
    EXPECT_EQ(heard.thinks, 1);
    // The handler drives the second; the room's own bat and the first red one move as bats.
    EXPECT_EQ(Standin::Monsters::Seen().thinks[3], batThinks + 2);
}

TEST_F(MonsterSpawnTest, TheRoomReaderGivesATaughtNameTheMovementFieldsOfItsBlock) {
    MonsterDefinition skull{sizeof skull, "red_skull", "skull"};
    MonsterDefinition bat{sizeof bat, "red_bat", "bat"};
    ASSERT_EQ(M().DefineType(mod, &skull), 1);
    ASSERT_EQ(M().DefineType(mod, &bat), 1);
    ASSERT_EQ(M().TeachSpawnName(mod, "red_skull", "skull"), 1);
    ASSERT_EQ(M().TeachSpawnName(mod, "red_bat", "bat"), 1);
    LoadMonsterLevel();
    auto* body = &Standin::Level::Object(Image())->currentRoom->body;
    const auto parse =
        reinterpret_cast<ParseSpawn>(Image().Address(Standin::kMonsterParseSpawnAddress));
    // Reads the array's address and count from the room on each call, because both may change when
    // the reader adds a placement.
    auto last = [&] {
        auto* const* placements = reinterpret_cast<void* const*>(uintptr_t{body->placements});
        return static_cast<Standin::MonsterPlacementRecord*>(placements[body->placementCount - 1]);
    };

    Standin::MonsterSpawns::SpawnBlock block{};
    std::snprintf(block.name, sizeof block.name, "red_skull");
    block.keyCount = 1;
    block.current = -1;
    std::snprintf(block.keys[0].name, sizeof block.keys[0].name, "pos");
    // The last two values are extents in tenths, and their sign is dropped: -3 and 4 become 0.3
    // and 0.4.
    const float skullPos[4] = {10, 10, -3, 4};
    std::memcpy(block.keys[0].values, skullPos, sizeof skullPos);
    parse(body, 0, &block);
    ASSERT_STREQ(last()->name, "red_skull");
    EXPECT_FLOAT_EQ(last()->extents[0], 0.3f);
    EXPECT_FLOAT_EQ(last()->extents[1], 0.4f);

    // A bat circles the cell (20, 5) through its own cell (10, 10): half the way between them.
    std::snprintf(block.name, sizeof block.name, "red_bat");
    const float batPos[4] = {10, 10, 20, 5};
    std::memcpy(block.keys[0].values, batPos, sizeof batPos);
    parse(body, 0, &block);
    ASSERT_STREQ(last()->name, "red_bat");
    // The two cells differ by (-1.0, -0.5), so the radius is about 0.559 and the bat is placed at
    // (-0.45, 0.65). Place gives the same result for these cells.
    const float dx = (10 * 0.1f - 2 + 0.05f) - (20 * 0.1f - 2 + 0.05f);
    const float dy = (1.45f - 10 * 0.1f - 0.05f) - (1.45f - 5 * 0.1f - 0.05f);
    EXPECT_NEAR(last()->radius, std::sqrt(dx * dx + dy * dy) / 2, 1e-5f);
    EXPECT_NEAR(last()->position[0], (20 * 0.1f - 2 + 0.05f) + dx / 2, 1e-5f);
    EXPECT_NEAR(last()->position[1], (1.45f - 5 * 0.1f - 0.05f) + dy / 2, 1e-5f);
}

namespace {

// A spawn listener that places a monster in the spawning room and takes out its first placed
// monster, once, keeping what the table answered.
struct ChangeAtSpawn {
    ModHandle* mod = nullptr;
    bool tried = false;
    int placed = -1;
    int removed = -1;
    std::vector<int> codes;
    std::vector<std::string> texts;
};
// Global because the listener is registered with a null user pointer. It outlives a test, so the
// test resets it before use.
ChangeAtSpawn changeAtSpawn;

int OXEL_CALL ChangeWhileSpawning(const MonsterSpawnEvent*, void*) {
    // Placing a monster spawns it, which calls this listener again. The flag is set before the
    // table is called, so the inner call returns here and the placing does not go on without end.
    if (changeAtSpawn.tried) return 1;
    changeAtSpawn.tried = true;
    ModHandle* mod = changeAtSpawn.mod;
    MonsterPlaceInfo info{};
    info.size = sizeof info;
    info.type = "spider";
    info.cx = 5;
    info.cy = 20;
    changeAtSpawn.placed = MonstersCapability::Table().PlaceInRoom(mod, -1, &info);
    // Read at once, because the next call to the table replaces the mod's last error.
    changeAtSpawn.codes.push_back(mod->lastErrorCode);
    changeAtSpawn.texts.push_back(mod->lastErrorText);
    changeAtSpawn.removed = MonstersCapability::Table().RemovePlaced(mod, -1, 0);
    changeAtSpawn.codes.push_back(mod->lastErrorCode);
    changeAtSpawn.texts.push_back(mod->lastErrorText);
    return 1;
}

}  // namespace

// The game spawns a room's monsters while it walks the room's placement array: a spawn
// listener cannot place or take out a monster of that room under the walk (code 3). The same
// listener, heard outside the game's walk, may.
TEST_F(MonsterSpawnTest, ASpawnListenerCannotChangeTheRoomTheGameIsBuilding) {
    // placed and removed start at -1, so the 0 expected below must be an answer from the table.
    changeAtSpawn = ChangeAtSpawn{};
    changeAtSpawn.mod = mod;
    ASSERT_NE(M().OnSpawn(mod, &ChangeWhileSpawning, nullptr), 0u);
    LoadMonsterLevel();
    ASSERT_TRUE(changeAtSpawn.tried);
    EXPECT_EQ(changeAtSpawn.placed, 0);
    EXPECT_EQ(changeAtSpawn.removed, 0);
    const std::string refused =
        "the game is building room -1 from its placements; change them once the room is up";
    EXPECT_EQ(changeAtSpawn.codes, (std::vector<int>{OXEL_ERROR_NOT_AVAILABLE_NOW,
                                                     OXEL_ERROR_NOT_AVAILABLE_NOW}));
    EXPECT_EQ(changeAtSpawn.texts, (std::vector<std::string>{refused, refused}));
    // The refused changes must not disturb the game's walk: the room's own monsters still stand.
    ASSERT_NE(Named("spider"), nullptr);
    ASSERT_NE(Named("skull"), nullptr);

    // Lets the listener try once more, this time for a single placement spawned outside the walk.
    changeAtSpawn.tried = false;
    const auto& body = Standin::Level::Object(Image())->currentRoom->body;
    // Copied as a number, because body refers to the room itself and its count moves on. One
    // placement is then added by hand and one by the listener, which makes two.
    const int32_t before = body.placementCount;
    Standin::MonsterPlacementRecord* placement = GamePlacement("spider", 12, 20);
    AddToCurrentRoom(placement);
    Standin::MonsterSpawns::SpawnPlacement(Image(), placement);
    ASSERT_TRUE(changeAtSpawn.tried);
    EXPECT_EQ(changeAtSpawn.placed, 1);
    EXPECT_EQ(body.placementCount, before + 2);
}
