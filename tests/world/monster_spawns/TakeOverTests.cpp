// Take-overs of one monster and of every monster of a name, asked by the think relay before
// the game's think, and what the relay leaves behind when nobody asks any more.
#include "MonsterSpawnFixture.h"
#include "core/KindRegistry.h"

namespace {

struct Taker {
    int answer = 0;
    int calls = 0;
    std::vector<std::string>* order = nullptr;
    const char* name = "";
};

int OXEL_CALL Take(const MonsterThinkEvent*, void* user) {
    auto* taker = static_cast<Taker*>(user);
    ++taker->calls;
    if (taker->order != nullptr) taker->order->push_back(taker->name);
    return taker->answer;
}

int OXEL_CALL KindInOrder(const MonsterKindEvent* event, void* user) {
    auto* taker = static_cast<Taker*>(user);
    if (event->event == OXEL_MONSTER_KIND_SPAWN) return 1;
    if (taker->order != nullptr) taker->order->push_back(taker->name);
    return 1;
}

}  // namespace

TEST_F(MonsterSpawnTest, TheLastTakerWinsAndTheGamesThinkIsKept) {
    LoadMonsterLevel();
    Standin::GameEntity* spider = Named("spider");
    ASSERT_NE(spider, nullptr);
    const int index = IndexOf(spider);
    Taker first, second;
    ASSERT_EQ(M().TakeOver(mod, index, &Take, &first), 1);
    ASSERT_EQ(M().TakeOver(other, index, &Take, &second), 1);
    Frame();
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(M().GiveBack(mod, index), 0);  // no longer the first mod's
    EXPECT_EQ(M().GiveBack(other, index), 1);
    EXPECT_EQ(spider->think, ThinkOf("spider"));
    EXPECT_EQ(M().GiveBack(other, index), 0);

    EXPECT_EQ(M().TakeOver(mod, 99, &Take, &first), 0);
    EXPECT_EQ(LastCode(), 1);
    EXPECT_EQ(LastError(), "there is no monster 99 to take over");
    EXPECT_EQ(M().TakeOver(mod, index, nullptr, nullptr), 0);
    EXPECT_EQ(LastError(), "there is no monster " + std::to_string(index) + " to take over");
}

TEST_F(MonsterSpawnTest, ATakersZeroLetsTheGamesThinkRunInTheSameFrame) {
    LoadMonsterLevel();
    Standin::GameEntity* spider = Named("spider");
    ASSERT_NE(spider, nullptr);
    constexpr int kSpider = 6;  // the species table's order
    for (const int answer : {0, 1}) {
        Taker taker;
        taker.answer = answer;
        ASSERT_EQ(M().TakeOver(mod, IndexOf(spider), &Take, &taker), 1);
        const uint32_t thinks = Standin::Monsters::Seen().thinks[kSpider];
        Frame();
        EXPECT_EQ(taker.calls, 1);
        EXPECT_EQ(Standin::Monsters::Seen().thinks[kSpider], thinks + (answer == 0 ? 1u : 0u))
            << "answer " << answer;
    }
}

TEST_F(MonsterSpawnTest, ANameTakeOverReachesTheLivingAndTheMonstersThatSpawnLater) {
    LoadMonsterLevel();
    Taker taker;
    ASSERT_EQ(M().TakeOverName(mod, "spider", &Take, &taker), 1);
    ASSERT_EQ(M().Spawn(mod, "spider", 20, 20), 1);
    int relayed = 0;
    for (const Standin::GameEntity* entity : Standin::Level::Entities(Image())) {
        if (PlacementOf(entity) != nullptr && PlacementOf(entity)->placementClass == 10 &&
            std::strcmp(PlacementOf(entity)->name, "spider") == 0) {
            EXPECT_TRUE(IntoLoader(entity->think));
            ++relayed;
        }
    }
    EXPECT_EQ(relayed, 2);
    Frame();
    EXPECT_EQ(taker.calls, 2);
    EXPECT_EQ(M().GiveBackName(other, "spider"), 0);
    EXPECT_EQ(M().GiveBackName(mod, "spider"), 1);
    EXPECT_EQ(Named("spider")->think, ThinkOf("spider"));
    EXPECT_EQ(M().TakeOverName(mod, "", &Take, &taker), 0);
    EXPECT_EQ(M().TakeOverName(mod, "spider", nullptr, nullptr), 0);
}

TEST_F(MonsterSpawnTest, ATakeOverIsAskedBeforeAKindAndAZeroGoesToTheKind) {
    LoadMonsterLevel();
    std::vector<std::string> order;
    Taker kind{0, 0, &order, "kind"};
    Taker taker{0, 0, &order, "taker"};
    const uint32_t id = M().RegisterKind(mod, "wisp", &KindInOrder, &kind);
    MonsterPlaceInfo info{};
    info.size = sizeof info;
    info.cx = 6;
    info.cy = 20;
    ASSERT_EQ(M().PlaceKind(mod, id, -1, &info), 1);
    ASSERT_EQ(M().TakeOver(other, IndexOf(Named("wisp")), &Take, &taker), 1);
    Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"taker", "kind"}));
}

TEST_F(MonsterSpawnTest, TheRelayNeverLeavesAMonsterWithoutAThinkTheGameCanRun) {
    LoadMonsterLevel();
    Standin::GameEntity* spider = Named("spider");
    ASSERT_NE(spider, nullptr);
    Taker taker;
    ASSERT_EQ(M().TakeOverName(mod, "spider", &Take, &taker), 1);
    // Taken out of the living while the relay stands in it, then given back: the give-back
    // cannot reach it, and the game goes on calling its think.
    ASSERT_EQ(M().Unplace(mod, -1, M().FindPlaced(mod, -1, "spider")), 1);
    ASSERT_EQ(M().GiveBackName(mod, "spider"), 1);
    ASSERT_TRUE(IntoLoader(spider->think));
    Frame();
    EXPECT_EQ(spider->think, ThinkOf("spider"));

    // A kind's monster whose mod is gone has no think of the game's: it keeps one that runs.
    Taker kind;
    const uint32_t id = M().RegisterKind(other, "wisp", &KindInOrder, &kind);
    MonsterPlaceInfo info{};
    info.size = sizeof info;
    info.cx = 6;
    info.cy = 20;
    ASSERT_EQ(M().PlaceKind(other, id, -1, &info), 1);
    Standin::GameEntity* wisp = Named("wisp");
    ASSERT_NE(wisp, nullptr);
    KindRegistry::DropMod(other);
    MonstersCapability::DropMod(*other);
    Frame();
    EXPECT_NE(wisp->think, 0u);
}

TEST_F(MonsterSpawnTest, AnotherLevelEndsTheTakeOversAndKindsOfTheLast) {
    LoadMonsterLevel();
    Taker taker;
    ASSERT_EQ(M().TakeOver(mod, IndexOf(Named("spider")), &Take, &taker), 1);
    Standin::Level::Free(Image());
    LoadMonsterLevel();
    Frame();
    // The new level's spider runs its own think; nothing of the old take-over reaches it.
    EXPECT_EQ(Named("spider")->think, ThinkOf("spider"));
    EXPECT_EQ(taker.calls, 0);
    EXPECT_EQ(M().GiveBack(mod, IndexOf(Named("spider"))), 0);
}
