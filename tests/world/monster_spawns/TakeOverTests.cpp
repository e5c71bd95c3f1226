// Take-overs of one monster and of every monster of a name, asked by the think relay before
// the game's think, and what the relay leaves behind when nobody asks any more.
#include "ChildProcess.h"
#include "MappedPages.h"
#include "MonsterSpawnFixture.h"
#include "core/mods/KindRegistry.h"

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

// A take-over of every spider by name and another mod's take-over of one spider: with both
// answering 0 the game's spider think still runs; whichever goes first (given back, or its mod
// unloaded), the spider keeps the relay for the one still holding it, then gets the game's think.
TEST_F(MonsterSpawnTest, ANameTakeOverAndATakeOverOfOneMonsterLetGoInEitherOrder) {
    LoadMonsterLevel();
    Standin::GameEntity* spider = Named("spider");
    ASSERT_NE(spider, nullptr);
    const int index = IndexOf(spider);
    constexpr int kSpider = 6;  // the species table's order
    const auto gameThinks = [] { return Standin::Monsters::Seen().thinks[kSpider]; };
    uint32_t before = gameThinks();
    Frame();
    const uint32_t perFrame = gameThinks() - before;
    ASSERT_GT(perFrame, 0u);
    enum class First { GiveBackOne, GiveBackName, UnloadName };
    for (const First first : {First::GiveBackOne, First::GiveBackName, First::UnloadName}) {
        const std::string where = "case " + std::to_string(static_cast<int>(first));
        Taker byName, byIndex;
        ASSERT_EQ(M().TakeOverName(mod, "spider", &Take, &byName), 1);
        ASSERT_EQ(M().TakeOver(other, index, &Take, &byIndex), 1);
        before = gameThinks();
        Frame();
        EXPECT_EQ(byIndex.calls, 1) << where;
        EXPECT_EQ(gameThinks() - before, perFrame) << where << ": both answered 0";

        Taker* still = first == First::GiveBackOne ? &byName : &byIndex;
        if (first == First::GiveBackOne) EXPECT_EQ(M().GiveBack(other, index), 1);
        if (first == First::GiveBackName) EXPECT_EQ(M().GiveBackName(mod, "spider"), 1);
        if (first == First::UnloadName) MonstersCapability::DropMod(*mod);
        EXPECT_TRUE(IntoLoader(spider->think)) << where << ": still held";
        const int calls = still->calls;
        before = gameThinks();
        Frame();
        EXPECT_EQ(still->calls, calls + 1) << where;
        EXPECT_EQ(gameThinks() - before, perFrame) << where;

        if (first == First::GiveBackOne) EXPECT_EQ(M().GiveBackName(mod, "spider"), 1);
        if (first != First::GiveBackOne) EXPECT_EQ(M().GiveBack(other, index), 1);
        EXPECT_EQ(spider->think, ThinkOf("spider")) << where;
    }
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

// A name to give back is read only as far as it can be: an unterminated one running into an
// unreadable page, or one at the top of the address space, is no name held (0), not a crash.
TEST_F(MonsterSpawnTest, GiveBackNameReadsOnlyANameThatEndsInReadableMemory) {
    LoadMonsterLevel();
    Taker taker;
    ASSERT_EQ(M().TakeOverName(mod, "spider", &Take, &taker), 1);
    MappedPages pages;
    ASSERT_TRUE(pages.Map({PageKind::ReadWrite, PageKind::Reserved}));
    char* unterminated = reinterpret_cast<char*>(pages.Page(1)) - 6;
    std::memcpy(unterminated, "spider", 6);
    for (const char* name : {static_cast<const char*>(unterminated),
                             reinterpret_cast<const char*>(uintptr_t{0xFFFFFFF0})}) {
        const ChildEnd end = RunInChild([&] { return M().GiveBackName(mod, name); });
        EXPECT_EQ(end.signal, 0);
        EXPECT_EQ(end.exitCode, 0);
    }
    EXPECT_EQ(M().GiveBackName(mod, "spider"), 1);
}
