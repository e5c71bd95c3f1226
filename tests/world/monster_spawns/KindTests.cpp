// Monster kinds of a mod's own, the touch and kill listeners, and what is left of them in the
// game's records once their mod or the loader is gone.
#include "MonsterSpawnFixture.h"
#include "core/mods/KindRegistry.h"
#include "platform/Platform.h"

namespace {

// Script and record for the Kind handler. A test sets the answers, passes the log as the user
// pointer of RegisterKind, and reads the other fields once the kind has been placed, has thought
// or been touched. The defaults let the monster appear and let a touch through. lastLiving starts
// at -2 because IndexOf answers -1 for an entity it does not find, so a think that did not run
// matches neither an index nor that.
struct KindLog {
    std::vector<int> events;
    MonsterKindSpawn spawn{};
    const char* actsLike = nullptr;
    int answerAtSpawn = 1;
    int answerAtTouch = 0;
    int thinksSeen = 0;
    int lastLiving = -2;
};

// Copies the spawn record before writing to it, so log->spawn shows what the loader had filled in
// and not the handler's own changes. It then sets two values of the main box and gives the object
// box a size of 0. A think is answered with 1, and an event that is neither spawn nor think gets
// answerAtTouch.
int OXEL_CALL Kind(const MonsterKindEvent* event, void* user) {
    auto* log = static_cast<KindLog*>(user);
    log->events.push_back(event->event);
    if (event->event == OXEL_MONSTER_KIND_SPAWN) {
        log->spawn = *event->spawn;
        event->spawn->actsLike = log->actsLike;
        event->spawn->mainBox.values[3] = 0.1f;
        event->spawn->mainBox.values[4] = 0.2f;
        event->spawn->objectBox.size = 0;
        return log->answerAtSpawn;
    }
    if (event->event == OXEL_MONSTER_KIND_THINK) {
        ++log->thinksSeen;
        log->lastLiving = event->think->livingIndex;
        return 1;
    }
    return log->answerAtTouch;
}

// The answer comes first so that Answer{2} sets it and leaves the count at 0. The listeners read
// it on each call, so a test can change the answer without registering again.
struct Answer {
    int value;
    int calls = 0;
};

// The kill test gives the answers their meaning: 0 lets the game's kill run, 1 takes the monster
// out without it, and 2 spares the monster.
int OXEL_CALL AnswerKill(const MonsterKillEvent*, void* user) {
    auto* answer = static_cast<Answer*>(user);
    ++answer->calls;
    return answer->value;
}

// Counts the call whoever touches, but gives the chosen answer only for the player. Contact from
// anything else gets 0, which leaves it to the game.
int OXEL_CALL AnswerTouch(const MonsterTouchEvent* event, void* user) {
    auto* answer = static_cast<Answer*>(user);
    ++answer->calls;
    return event->byPlayer != 0 ? answer->value : 0;
}

int OXEL_CALL Hold(const MonsterThinkEvent*, void*) { return 1; }

// Leaves the type null, because PlaceKind is told its kind by id. The direction is -3 and not -1
// or 1 so that a test can tell a value passed on unchanged from one cut down to a sign.
MonsterPlaceInfo Cell(int cx, int cy) {
    MonsterPlaceInfo info{};
    info.size = sizeof info;
    info.cx = cx;
    info.cy = cy;
    info.direction = -3;
    return info;
}

}  // namespace

TEST_F(MonsterSpawnTest, RegisterKindRefusesWhatCannotBeAKind) {
    KindLog log;
    EXPECT_EQ(M().RegisterKind(mod, nullptr, &Kind, &log), 0u);
    EXPECT_EQ(M().RegisterKind(mod, "", &Kind, &log), 0u);
    EXPECT_EQ(M().RegisterKind(mod, "wisp", nullptr, &log), 0u);
    // The same name was refused just above for want of a handler. That it is accepted now shows
    // that a refused registration does not use up the name.
    const uint32_t id = M().RegisterKind(mod, "wisp", &Kind, &log);
    EXPECT_GE(id, 100u);
    // Names are shared between mods, so a second mod cannot take one that is in use.
    EXPECT_EQ(M().RegisterKind(other, "wisp", &Kind, &log), 0u);
    EXPECT_TRUE(Logged("[ERROR] Monsters: 'wisp' is a kind something already registered"));
    MonsterPlaceInfo info = Cell(5, 20);
    EXPECT_EQ(M().PlaceKind(other, id, -1, &info), 0);  // not the other mod's kind
    EXPECT_EQ(M().PlaceKind(mod, id + 1, -1, &info), 0);
}

TEST_F(MonsterSpawnTest, APlacedKindIsDescribedByItsHandlerAndDrivenByIt) {
    LoadMonsterLevel();
    KindLog log;
    const uint32_t id = M().RegisterKind(mod, "wisp", &Kind, &log);
    MonsterPlaceInfo info = Cell(6, 20);
    info.tag = "a wisp";
    ASSERT_EQ(M().PlaceKind(mod, id, -1, &info), 1);
    // Placing asks the handler at once. No frame has run yet, so the spawn is the one event in the
    // log.
    ASSERT_EQ(log.events, std::vector<int>{OXEL_MONSTER_KIND_SPAWN});
    EXPECT_STREQ(log.spawn.name, "wisp");
    EXPECT_STREQ(log.spawn.tag, "a wisp");
    EXPECT_EQ(log.spawn.facing, -3);  // a kind's direction is taken as it is given
    EXPECT_EQ(log.spawn.mainBox.size, sizeof(MonsterBox));

    Standin::GameEntity* wisp = Named("wisp");
    ASSERT_NE(wisp, nullptr);
    EXPECT_EQ(wisp->type, 2);
    EXPECT_TRUE(IntoLoader(wisp->think));
    EXPECT_TRUE(IntoLoader(wisp->touch));
    // Think and touch lead into the loader, while the kill pointer is still that of the game's own
    // routine.
    EXPECT_EQ(wisp->kill, Image().Address(Standin::kMonsterKillAddress));
    // An object box without a size takes the main box.
    float object[6];
    // The handler wrote 0.1 and 0.2 to the main box alone, so finding them here shows that the box
    // was copied.
    std::memcpy(object, reinterpret_cast<uint8_t*>(wisp) + 0x158 + 4, sizeof object);
    EXPECT_FLOAT_EQ(object[3], 0.1f);
    EXPECT_FLOAT_EQ(object[4], 0.2f);

    Frame();
    EXPECT_EQ(log.thinksSeen, 1);
    EXPECT_EQ(log.lastLiving, IndexOf(wisp));
}

TEST_F(MonsterSpawnTest, AKindAnsweringNothingAtSpawnLeavesItsPlacementLiveWithoutAMonster) {
    LoadMonsterLevel();
    KindLog log;
    log.answerAtSpawn = 0;
    const uint32_t id = M().RegisterKind(mod, "wisp", &Kind, &log);
    MonsterPlaceInfo info = Cell(6, 20);
    // The answer is 1 even though no monster stands there, because it reports the placement. Named
    // looks through the entities and finds nothing, while FindPlaced looks through the placements
    // and finds it.
    ASSERT_EQ(M().PlaceKind(mod, id, -1, &info), 1);
    EXPECT_EQ(Named("wisp"), nullptr);
    EXPECT_EQ(M().FindPlaced(mod, -1, "wisp") >= 0, true);
}

TEST_F(MonsterSpawnTest, AKindBorrowsATouchOnlyFromASpeciesWithATypeAndATouch) {
    LoadMonsterLevel();
    struct Case {
        const char* actsLike;
        int species;  // the touch row that runs when the kind lets the touch through; -1 none
        bool warned;
    };
    // The spider's touch is row 3. The scorpion has no row to lend, and its -1 equals no species
    // in the loop below, so all six counts must stay as they were.
    const Case cases[] = {{"spider", 3, false}, {"scorpion", -1, true}};
    for (const Case& c : cases) {
        KindLog log;
        log.actsLike = c.actsLike;
        // Both rounds register under the same mod, and a name already taken is refused, so each
        // round needs its own.
        const std::string name = std::string("wisp_") + c.actsLike;
        const uint32_t id = M().RegisterKind(mod, name.c_str(), &Kind, &log);
        MonsterPlaceInfo info = Cell(6, 20);
        ASSERT_EQ(M().PlaceKind(mod, id, -1, &info), 1);
        Standin::GameEntity* wisp = Named(name.c_str());
        ASSERT_NE(wisp, nullptr);
        uint32_t before[6];
        std::memcpy(before, Standin::MonsterSpawns::Seen().touches, sizeof before);
        using Touch =
            int32_t(__attribute__((cdecl))*)(Standin::GameEntity*, Standin::GameEntity*, int32_t);
        // Called through the pointer the entity holds, as the game does. The log answers 0 to a
        // touch, so the contact goes on to the borrowed species if there is one.
        reinterpret_cast<Touch>(wisp->touch)(wisp, Player(), 0);
        EXPECT_EQ(log.events.back(), OXEL_MONSTER_KIND_TOUCH) << c.actsLike;
        for (int species = 0; species < 6; ++species) {
            EXPECT_EQ(Standin::MonsterSpawns::Seen().touches[species],
                      before[species] + (species == c.species ? 1u : 0u))
                << c.actsLike << ", species " << species;
        }
        EXPECT_EQ(
            Logged("[WARN ] Monsters: kind " + std::to_string(id) + " acts like '" + c.actsLike +
                   "', which is no species the game has both a type and a "
                   "touch for, so contact falls to the kind alone"),
            c.warned);
    }
}

TEST_F(MonsterSpawnTest, ARoomFileNamingAKindWhoseModIsGoneSpawnsNothing) {
    KindLog log;
    // Registered before the level is loaded, because the room's monsters are spawned during the
    // load.
    ASSERT_NE(M().RegisterKind(mod, "sample_wisp", &Kind, &log), 0u);
    LoadMonsterLevel();
    Standin::GameEntity* wisp = Named("sample_wisp");
    ASSERT_NE(wisp, nullptr);  // named by the first room's file while its mod is here
    EXPECT_EQ(wisp->type, 2);
    // Spawned while the game loaded the level, it is driven in that level.
    Frame();
    EXPECT_EQ(log.thinksSeen, 1);
    Standin::Level::Free(Image());

    KindRegistry::DropMod(mod);
    MonstersCapability::DropMod(*mod);
    // The mod was dropped by hand, and this keeps TearDown from dropping it a second time.
    dropped = true;
    const uint32_t refused = Standin::MonsterSpawns::Seen().refused;
    LoadMonsterLevel();
    // The game's own lookup no longer knows the name, so no monster with an empty type is made.
    EXPECT_EQ(Named("sample_wisp"), nullptr);
    EXPECT_EQ(Standin::MonsterSpawns::Seen().refused, refused + 1);
}

TEST_F(MonsterSpawnTest, KillListenersTakeTheMonsterOutSpareItOrLetTheGameKillIt) {
    LoadMonsterLevel();
    struct Case {
        int answer;
        int taken;
        int live;
        uint32_t gameKills;
    };
    // With answer 2 the monster is not taken, its placement stays live and the game's kill does
    // not run. Answers 1 and 0 both take it out, but only 0 adds one to the game's kill count.
    for (const Case& c : {Case{1, 1, 0, 0}, Case{2, 0, 1, 0}, Case{0, 1, 0, 1}}) {
        ASSERT_EQ(M().Spawn(mod, "spider", 20, 20), 1);
        const auto& body = Standin::Level::Object(Image())->currentRoom->body;
        auto* const* placements = reinterpret_cast<void* const*>(uintptr_t{body.placements});
        // Spawn adds its placement at the end of the room's array. The entity is then matched by
        // that placement, because Named would give the first spider, which may be the room's own.
        auto* placement =
            static_cast<Standin::MonsterPlacementRecord*>(placements[body.placementCount - 1]);
        Standin::GameEntity* spider = nullptr;
        for (Standin::GameEntity* entity : Standin::Level::Entities(Image())) {
            if (entity->placement == placement) spider = entity;
        }
        ASSERT_NE(spider, nullptr);
        Answer answer{c.answer};
        const uint32_t release = M().OnKill(mod, &AnswerKill, &answer);
        ASSERT_NE(release, 0u);
        const uint32_t gameKills = Standin::MonsterSpawns::Seen().kills;
        // Kill answers 1 even when the listener spares the monster, so the return value alone does
        // not say that it died.
        EXPECT_EQ(M().Kill(mod, IndexOf(spider)), 1) << "answer " << c.answer;
        EXPECT_EQ(answer.calls, 1);
        EXPECT_EQ(spider->taken, c.taken) << "answer " << c.answer;
        EXPECT_EQ(placement->live, c.live) << "answer " << c.answer;
        EXPECT_EQ(Standin::MonsterSpawns::Seen().kills, gameKills + c.gameKills);
        // Released before the answer goes out of scope, and so that the next round's kill is heard
        // by one listener.
        M().ReleaseKill(mod, release);
    }
}

TEST_F(MonsterSpawnTest, ATouchListenerAnsweringKeepsTheGamesTouchFromRunning) {
    LoadMonsterLevel();
    Standin::GameEntity* spider = Named("spider");
    ASSERT_NE(spider, nullptr);
    Answer answer{1};
    ASSERT_NE(M().OnTouch(mod, &AnswerTouch, &answer), 0u);
    const uint32_t before = Standin::MonsterSpawns::Seen().touches[3];
    EXPECT_EQ(Standin::MonsterSpawns::Touch(Image(), 3, spider, Player(), 0), 1);
    EXPECT_EQ(Standin::MonsterSpawns::Seen().touches[3], before);
    answer.value = 0;
    Standin::MonsterSpawns::Touch(Image(), 3, spider, Player(), 0);
    EXPECT_EQ(Standin::MonsterSpawns::Seen().touches[3], before + 1);
    EXPECT_EQ(answer.calls, 2);
    EXPECT_EQ(M().OnTouch(mod, nullptr, nullptr), 0u);
}

TEST_F(MonsterSpawnTest, KillWithoutTheKillHookIsNotAvailableInThisBuild) {
    // The fixture has already booted the loader. Shutting it down first makes Boot look for the
    // routine again, now with its first byte changed.
    Shutdown::Run();
    uint8_t* kill = Image().At<uint8_t>(Standin::kMonsterKillAddress);
    const auto write = [kill](uint8_t byte) {
        uint32_t previous = 0;
        ASSERT_TRUE(Platform::MakeWritable(kill, 1, previous));
        kill[0] = byte;
        ASSERT_TRUE(Platform::RestoreProtection(kill, 1, previous));
    };
    const uint8_t first = kill[0];
    write(0x90);  // the routine opens otherwise: it is neither found nor hooked
    const bool booted = Boot::Run();
    // Put back before the result is checked, so that a failed boot does not leave the routine
    // altered.
    write(first);
    ASSERT_TRUE(booted);
    EXPECT_EQ(M().OnKill, nullptr);
    LoadMonsterLevel();
    // With at least one monster alive, index 0 is valid, so the refusal below comes from the
    // missing hook and not from the index.
    ASSERT_GT(M().GetCount(mod), 0);
    EXPECT_EQ(M().Kill(mod, 0), 0);
    EXPECT_EQ(LastCode(), 6);
}

TEST_F(MonsterSpawnTest, NoGameRecordLeadsIntoTheLoaderAfterTheModsAndTheLoaderAreGone) {
    LoadMonsterLevel();
    KindLog log;
    const uint32_t id = M().RegisterKind(mod, "wisp", &Kind, &log);
    MonsterPlaceInfo info = Cell(6, 20);
    ASSERT_EQ(M().PlaceKind(mod, id, -1, &info), 1);
    Standin::GameEntity* spider = Named("spider");
    Standin::GameEntity* skull = Named("skull");
    // The two takeovers, by index and by name, belong to the other mod. They outlast the drop of
    // the first mod and are left for the shutdown to undo.
    ASSERT_EQ(M().TakeOver(other, IndexOf(spider), &Hold, nullptr), 1);
    ASSERT_EQ(M().TakeOverName(other, "skull", &Hold, nullptr), 1);
    ASSERT_TRUE(IntoLoader(spider->think));
    ASSERT_TRUE(IntoLoader(skull->think));

    KindRegistry::DropMod(mod);
    MonstersCapability::DropMod(*mod);
    Frame();
    Shutdown::Run();
    for (const Standin::GameEntity* entity : Standin::Level::Entities(Image())) {
        EXPECT_FALSE(IntoLoader(entity->think)) << entity->name;
        EXPECT_FALSE(IntoLoader(entity->touch)) << entity->name;
    }
    // A monster that was taken over must get its own species' think back, not merely some address
    // inside the game.
    EXPECT_EQ(spider->think, ThinkOf("spider"));
    EXPECT_EQ(skull->think, ThinkOf("skull"));
    dropped = true;
    ASSERT_TRUE(Boot::Run());  // the fixture shuts down once more
}
