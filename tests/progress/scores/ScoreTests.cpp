// The scores table called the way a mod calls it, with the loader inside this program over the
// stand-in's score table: the game saves scores.dat and places entries through its own
// routines at their addresses, so the saver's detour runs as it does for the game.
//
// The game's own table, by running index:
//   castle 0 (8 places): 0 Aldric castle 5000, 1 Brena keep 4200, 2 Player castle 3000,
//                        3 Corvin level1 1800, 4 Dagny keep 900
//   castle 1 (full, 5):  5 Edda crypt 6000, 6 Player monsters 4500, 7 Fenn bonus1 3500,
//                        8 Gorm crypt 2500, 9 Hild crypt 1200
//   castle 2 (8 places): 10 Ivo tower 2000, 11 Jory secret 1500, 12 Player ctrls 1000
#include <sys/mman.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/mods/Availability.h"
#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "modhost/kept/KeptSettings.h"
#include "progress/scores/ScoresCapability.h"
#include "standin/image/GameAddresses.h"
#include "standin/progress/Scores.h"

namespace {

namespace Scores = Standin::Scores;
using Castles = std::vector<std::vector<Standin::GameScoreEntry>>;

bool SameBytes(const Castles& a, const Castles& b) {
    if (a.size() != b.size()) return false;
    for (size_t c = 0; c < a.size(); ++c) {
        if (a[c].size() != b[c].size() ||
            std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof a[c][0]) != 0) {
            return false;
        }
    }
    return true;
}

std::string Described(const Castles& castles) {
    std::string text;
    for (const auto& castle : castles) text += "[" + Scores::Described(castle) + "] ";
    return text;
}

// scores.dat's entries as "name level points", castle after castle.
std::vector<std::string> FileLines() {
    std::vector<std::string> lines;
    for (const Scores::FileEntry& each : Scores::FileEntries().value_or(std::vector<Scores::FileEntry>{})) {
        lines.push_back(std::to_string(each.castle) + " " + each.entry.name + " " +
                        each.entry.level + " " + std::to_string(each.entry.points));
    }
    return lines;
}

// Makes a page of the game's code writable for a test that changes a routine.
void Unprotect(uint8_t* code) {
    auto* page = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(code) & ~uintptr_t{0xFFF});
    ASSERT_EQ(mprotect(page, 0x2000, PROT_READ | PROT_WRITE | PROT_EXEC), 0);
}

class ScoreTest : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        Scores::SetUp(Image());
        Scores::SetGameFolder(Folder().Folder());
        std::remove(Scores::ScoresPath().c_str());
        Scores::Build(Image());
        first = NewMod("first");
        second = NewMod("second");
        ASSERT_TRUE(Boot::Run());
        ASSERT_TRUE(Availability::IsAvailable("scores"));
        players = Scores::Capture(Image());
    }
    void TearDown() override {
        ModHandle::Delete(first);
        ModHandle::Delete(second);
        Shutdown::Run();
        ScoresCapability::Uninstall();
    }

    // A mod as its load leaves it: its kept settings read back.
    static ModHandle* NewMod(const char* id) {
        ModHandle* handle = ModHandle::New();
        handle->id = id;
        KeptSettings::ReadBack(handle, id);
        return handle;
    }
    static std::string Error(const ModHandle* handle) {
        return std::to_string(handle->lastErrorCode) + " " + handle->lastErrorText;
    }
    // The game's write of scores.dat, as it saves when the player ends a level.
    std::vector<std::string> SavedByTheGame() const {
        Scores::Save(Image());
        return FileLines();
    }
    bool TableIsThePlayers() const { return SameBytes(Scores::Capture(Image()), players); }

    const ScoresInterface& table = ScoresCapability::Table();
    ModHandle* first = nullptr;
    ModHandle* second = nullptr;
    Castles players;
};

TEST_F(ScoreTest, TheTableIsInstalledAndTheSaverDetoured) {
    EXPECT_EQ(table.size, 60u);
    const void* const* slots = reinterpret_cast<const void* const*>(&table.Count);
    for (int slot = 0; slot < 14; ++slot) EXPECT_NE(slots[slot], nullptr) << "slot " << slot + 1;
    const auto* saver = Image().At<uint8_t>(Standin::kScoreSaverSaveAddress);
    EXPECT_EQ(saver[0], 0xE9);
    const std::vector<std::string> lines = LinesFrom();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[INFO ] Scores interface installed"),
              lines.end());
    Shutdown::Run();
    EXPECT_EQ(saver[0], 0x55) << "the shutdown takes the detour out";
    EXPECT_EQ(table.size, 60u) << "and leaves the table filled";
    EXPECT_EQ(table.Count(first), 13);
}

// Another build's saver, whose first byte differs: the capability stays, and a mod's entry
// goes into scores.dat as the player's own, as the warning says.
TEST_F(ScoreTest, ASaverThatOpensDifferentlyCostsTheModsEntriesOnly) {
    ScoresCapability::Uninstall();
    auto* code = Image().At<uint8_t>(Standin::kScoreSaverSaveAddress);
    Unprotect(code);
    code[0] = 0xCC;
    const size_t before = LinesFrom().size();
    ASSERT_TRUE(ScoresCapability::Install());
    code[0] = 0x55;
    EXPECT_EQ(LinesFrom(before),
              (std::vector<std::string>{"[WARN ] ScoreSaver_Save is not hooked, so a mod's scores "
                                        "are saved into scores.dat as the player's own",
                                        "[INFO ] Scores interface installed"}));
    ASSERT_EQ(table.Submit(first, "levels/tower.lvl", "Mira", 1.0f, 1200), 12);
    const std::vector<std::string> saved = SavedByTheGame();
    EXPECT_NE(std::find(saved.begin(), saved.end(), "2 Mira levels/tower.lvl 1200"), saved.end());
}

TEST_F(ScoreTest, ReadingTheTable) {
    EXPECT_EQ(table.Count(first), 13);
    EXPECT_EQ(table.CastleCount(first), 3);
    EXPECT_EQ(table.CastleScoreCount(first, 1), 5);
    ScoreAnswer answer{sizeof answer};
    ASSERT_EQ(table.Get(first, 7, &answer), 1);
    EXPECT_STREQ(answer.name, "Fenn");
    EXPECT_STREQ(answer.level, "levels/bonus1.lvl");
    EXPECT_EQ(answer.points, 3500);
    EXPECT_EQ(answer.castle, 1);
    EXPECT_EQ(answer.place, 2);
    EXPECT_EQ(answer.written, 0);
    EXPECT_FLOAT_EQ(answer.value, 160.0f / 60.0f);
    EXPECT_STREQ(table.GetName(first, 12), "Player");
    EXPECT_STREQ(answer.name, "Player") << "GetName overwrites the texts Get answered";
    EXPECT_EQ(table.GetPoints(first, 10), 2000);
    // A record of the first 8 bytes gets those only.
    ScoreAnswer shortRecord{};
    shortRecord.size = 8;
    shortRecord.points = -7;
    EXPECT_EQ(table.Get(first, 0, &shortRecord), 1);
    EXPECT_STREQ(shortRecord.name, "Aldric");
    EXPECT_EQ(shortRecord.points, -7);
}

// Each slot's refusal, with the answer its row gives and the last error it leaves.
TEST_F(ScoreTest, EachSlotRefusesWhatIsNotThere) {
    struct Case {
        const char* what;
        int (*call)(const ScoresInterface&, ModHandle*);
        int answer;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"Get without a record, even of no entry",
         [](const ScoresInterface& t, ModHandle* m) { return t.Get(m, 99, nullptr); }, 0,
         "2 Get wants somewhere to answer"},
        {"Get of no entry",
         [](const ScoresInterface& t, ModHandle* m) {
             ScoreAnswer a{sizeof a};
             return t.Get(m, 13, &a);
         },
         0, "1 there is no score 13"},
        {"Set", [](const ScoresInterface& t, ModHandle* m) { return t.Set(m, -1, "x", 1, 2); }, 0,
         "1 there is no score -1 to write"},
        {"SetName of no entry",
         [](const ScoresInterface& t, ModHandle* m) { return t.SetName(m, 13, "x"); }, 0,
         "1 there is no score 13 to name"},
        {"SetName without a name",
         [](const ScoresInterface& t, ModHandle* m) { return t.SetName(m, 0, nullptr); }, 0,
         "1 there is no score 0 to name"},
        {"SetPoints",
         [](const ScoresInterface& t, ModHandle* m) { return t.SetPoints(m, 13, 5); }, 0,
         "1 there is no score 13 to write"},
        {"Drop", [](const ScoresInterface& t, ModHandle* m) { return t.Drop(m, 100); }, 0,
         "1 there is no score 100 to drop"},
        {"Keep of no entry",
         [](const ScoresInterface& t, ModHandle* m) { return t.Keep(m, 13, 1, 0); }, 0,
         "1 there is no score 13"},
        {"Submit of a level no castle owns",
         [](const ScoresInterface& t, ModHandle* m) {
             return t.Submit(m, "levels/none.lvl", "x", 1, 2);
         },
         -1, "1 no castle owns the level 'levels/none.lvl'"},
        {"Submit below every entry of a full castle",
         [](const ScoresInterface& t, ModHandle* m) {
             return t.Submit(m, "levels/crypt.lvl", "x", 1, 100);
         },
         -1, "5 100 earns no place in castle 1"},
        {"GetName of no entry",
         [](const ScoresInterface& t, ModHandle* m) { return *t.GetName(m, 13) == '\0' ? 0 : 1; },
         0, "0 "},
        {"GetPoints of no entry",
         [](const ScoresInterface& t, ModHandle* m) { return t.GetPoints(m, -1); }, 0, "0 "},
        {"CastleScoreCount of no castle",
         [](const ScoresInterface& t, ModHandle* m) { return t.CastleScoreCount(m, 3); }, 0,
         "0 "},
    };
    for (const Case& c : cases) {
        first->lastErrorCode = OXEL_ERROR_NOT_IN_THIS_BUILD;
        EXPECT_EQ(c.call(table, first), c.answer) << c.what;
        EXPECT_EQ(Error(first), c.error) << c.what;
    }
    EXPECT_TRUE(TableIsThePlayers()) << Described(Scores::Capture(Image()));

    // A handle the loader did not hand out: the row's failure and nothing changed.
    char notAHandle[64] = {};
    auto* untagged = reinterpret_cast<ModHandle*>(notAHandle);
    EXPECT_EQ(table.Count(untagged), 0);
    EXPECT_EQ(table.Submit(untagged, "levels/keep.lvl", "x", 1, 9999), -1);
    EXPECT_EQ(table.CastleOf(untagged, "levels/keep.lvl"), -1);
    EXPECT_STREQ(table.GetName(untagged, 0), "");
    EXPECT_EQ(table.Drop(untagged, 0), 0);
    EXPECT_TRUE(TableIsThePlayers());
}

TEST_F(ScoreTest, BeforeTheGameBuiltItsTable) {
    Scores::TearDown(Image());
    EXPECT_EQ(table.Count(first), 0);
    EXPECT_EQ(table.CastleCount(first), 0);
    EXPECT_EQ(table.Submit(first, "levels/keep.lvl", "x", 1, 2), -1);
    EXPECT_EQ(Error(first), "3 the score table is not up yet");
    EXPECT_EQ(table.SaveNow(first), 0);
    EXPECT_EQ(Error(first), "3 the score table is not up yet");
    // A castle count the game never has reads as no table.
    Scores::Build(Image());
    Scores::Table(Image())->castleCount = 4096;
    EXPECT_EQ(table.Count(first), 0);
    Scores::Table(Image())->castleCount = 3;
    EXPECT_EQ(table.Count(first), 13);
}

// Backslashes, capitals, quotes around it and blanks after it: the same castle. A level no
// castle lists is found through the entries that name it.
TEST_F(ScoreTest, CastleOfANormalizedLevel) {
    struct Case {
        const char* level;
        int castle;
    };
    for (const Case& c : std::vector<Case>{
             {"levels/keep.lvl", 0},
             {"  \"LEVELS\\Keep.LVL\"  ", 0},
             {"'levels/crypt.lvl'", 1},
             {"levels/ctrls.lvl   ", 2},
             {"levels/secret.lvl", 2},
             {"Levels\\SECRET.lvl", 2},
             {"levels/none.lvl", -1},
             {"levels/keep.lvl2", -1},
             {"", -1},
             {nullptr, -1},
         }) {
        first->lastErrorCode = OXEL_ERROR_REFUSED;
        EXPECT_EQ(table.CastleOf(first, c.level), c.castle) << (c.level ? c.level : "(null)");
        EXPECT_EQ(first->lastErrorCode, 0) << "CastleOf sets no error";
    }
}

TEST_F(ScoreTest, SubmitPlacesByPointsAndUnloadTakesItOut) {
    ASSERT_EQ(table.Submit(first, "LEVELS\\keep.lvl", "Mira", 2.5f, 4500), 1);
    EXPECT_EQ(first->lastErrorCode, 0);
    ScoreAnswer answer{sizeof answer};
    ASSERT_EQ(table.Get(first, 1, &answer), 1);
    EXPECT_STREQ(answer.name, "Mira");
    EXPECT_STREQ(answer.level, "LEVELS\\keep.lvl") << "kept as given";
    EXPECT_EQ(answer.written, 1);
    EXPECT_EQ(answer.place, 1);
    EXPECT_STREQ(table.GetName(first, 2), "Brena");
    // The same points go after the entries that have them.
    EXPECT_EQ(table.Submit(second, "levels/keep.lvl", "Tove", 0, 4500), 2);
    ModHandle::Unload(first);
    EXPECT_STREQ(table.GetName(second, 1), "Tove");
    ModHandle::Unload(second);
    EXPECT_TRUE(TableIsThePlayers()) << Described(Scores::Capture(Image()));
    ModHandle::Unload(second);
    EXPECT_TRUE(TableIsThePlayers()) << "a second unload finds nothing left";
}

// The game lets the crypts' last entry go for a mod's: it is back in scores.dat and in the
// table once the mod's entry is out.
TEST_F(ScoreTest, AnEntryTheGamePushedOffForAModsComesBack) {
    ASSERT_EQ(table.Submit(first, "levels/crypt.lvl", "Mira", 0, 3000), 8);
    EXPECT_EQ(table.CastleScoreCount(first, 1), 5);
    EXPECT_STRNE(table.GetName(first, 9), "Hild");
    const std::vector<std::string> saved = SavedByTheGame();
    EXPECT_NE(std::find(saved.begin(), saved.end(), "1 Hild levels/crypt.lvl 1200"), saved.end());
    EXPECT_EQ(std::find(saved.begin(), saved.end(), "1 Mira levels/crypt.lvl 3000"), saved.end());
    EXPECT_STREQ(table.GetName(first, 8), "Mira") << "after the save the mod's entry is back";
    ModHandle::Unload(first);
    EXPECT_TRUE(TableIsThePlayers()) << Described(Scores::Capture(Image()));
}

// A mod that submits an entry and sets its points twice: the save drops it for scores.dat
// and puts it back with the latest points, at their place.
TEST_F(ScoreTest, TheSaveLeavesAModsEntryOutAndPutsItBack) {
    const int index = table.Submit(first, "levels/tower.lvl", "Mira", 1.0f, 100);
    ASSERT_EQ(index, 13);
    EXPECT_EQ(table.SetPoints(first, index, 200), 1);
    EXPECT_EQ(table.SetPoints(first, index, 1800), 1);
    std::remove(Scores::ScoresPath().c_str());
    EXPECT_EQ(table.SaveNow(first), 1);
    const std::vector<std::string> saved = FileLines();
    EXPECT_EQ(saved.size(), 13u);
    for (const std::string& line : saved) EXPECT_EQ(line.find("Mira"), std::string::npos) << line;
    EXPECT_STREQ(table.GetName(first, 11), "Mira") << "back at the place its points earn";
    EXPECT_EQ(table.GetPoints(first, 11), 1800);
    EXPECT_EQ(table.Count(first), 14);
    ModHandle::Unload(first);
    EXPECT_TRUE(TableIsThePlayers()) << Described(Scores::Capture(Image()));
}

// A mod that drops and changes the player's entries: scores.dat still gets them as they were,
// the mod's changes are made again after the save, and its unload puts them back byte for byte.
TEST_F(ScoreTest, ChangesToThePlayersEntriesStayOutOfScoresDat) {
    EXPECT_EQ(table.Drop(first, 3), 1);  // Corvin
    EXPECT_EQ(table.Set(first, 0, "Mira", 9.0f, 100), 1);  // Aldric, renamed and lowered
    EXPECT_EQ(table.SetName(second, 4, "Tove"), 1);  // Edda
    EXPECT_STREQ(table.GetName(first, 3), "Dagny");
    const std::vector<std::string> saved = SavedByTheGame();
    const std::vector<std::string> players = {
        "0 Aldric levels/castle.lvl 5000", "0 Brena levels/keep.lvl 4200",
        "0 Player levels/castle.lvl 3000", "0 Corvin levels/level1.lvl 1800",
        "0 Dagny levels/keep.lvl 900",     "1 Edda levels/crypt.lvl 6000"};
    EXPECT_EQ(std::vector<std::string>(saved.begin(), saved.begin() + 6), players);
    // Made again after the save: Corvin dropped, Mira placed by her points, Edda renamed.
    EXPECT_STREQ(table.GetName(first, 2), "Dagny");
    EXPECT_STREQ(table.GetName(first, 3), "Mira");
    EXPECT_STREQ(table.GetName(first, 4), "Tove");
    ModHandle::Unload(first);
    ModHandle::Unload(second);
    EXPECT_TRUE(TableIsThePlayers()) << Described(Scores::Capture(Image()));
}

// A mod's entry named like the player's, on his level: the undo takes out the mod's entry, not
// the first one of that level and name, whether the mod named it so at once or renamed it.
TEST_F(ScoreTest, AModsEntryNamedLikeThePlayersLeavesHisAlone) {
    ASSERT_EQ(table.Submit(first, "levels/castle.lvl", "Player", 1.0f, 1000), 4);
    const int renamed = table.Submit(second, "levels/castle.lvl", "Mira", 2.0f, 950);
    ASSERT_EQ(renamed, 5);
    EXPECT_EQ(table.SetName(second, renamed, "Player"), 1);
    EXPECT_EQ(table.SetPoints(second, renamed, 700), 1);
    const std::vector<std::string> saved = SavedByTheGame();
    EXPECT_EQ(std::vector<std::string>(saved.begin(), saved.begin() + 5),
              (std::vector<std::string>{
                  "0 Aldric levels/castle.lvl 5000", "0 Brena levels/keep.lvl 4200",
                  "0 Player levels/castle.lvl 3000", "0 Corvin levels/level1.lvl 1800",
                  "0 Dagny levels/keep.lvl 900"}));
    EXPECT_EQ(table.GetPoints(first, 2), 3000);
    EXPECT_EQ(table.GetPoints(first, 4), 1000);
    EXPECT_EQ(table.GetPoints(first, 6), 700) << "placed by its points after the save";
    EXPECT_STREQ(table.GetName(first, 6), "Player");
    ModHandle::Unload(second);
    ModHandle::Unload(first);
    EXPECT_TRUE(TableIsThePlayers()) << Described(Scores::Capture(Image()));
}

// Two mods, one of which renames, re-points and drops the other's entries and the player's,
// unloaded in either order: once both are gone the table and the scores.dat the game saves are
// the player's, byte for byte.
TEST_F(ScoreTest, NoModsEntryOutlivesEveryModInEitherUnloadOrder) {
    const std::vector<std::string> playersFile = SavedByTheGame();
    const auto indexOf = [&](const char* name) {
        for (int i = 0, count = table.Count(second); i < count; ++i) {
            if (std::strcmp(table.GetName(second, i), name) == 0) return i;
        }
        return -1;
    };
    for (const bool firstGoesFirst : {true, false}) {
        const std::string order = firstGoesFirst ? "first, then second" : "second, then first";
        ModHandle* submitter = NewMod("first");
        ModHandle* changer = NewMod("second");
        ASSERT_GE(table.Submit(submitter, "levels/keep.lvl", "Mira", 1.0f, 4500), 0);
        ASSERT_GE(table.Submit(submitter, "levels/crypt.lvl", "Tove", 2.0f, 3000), 0)
            << "Hild gives way";
        ASSERT_GE(table.Submit(changer, "levels/tower.lvl", "Ulla", 3.0f, 1900), 0);
        EXPECT_EQ(table.SetName(changer, indexOf("Mira"), "chaos"), 1);
        EXPECT_EQ(table.SetPoints(changer, indexOf("chaos"), -814512740), 1);
        EXPECT_EQ(table.Drop(changer, indexOf("Tove")), 1);
        EXPECT_EQ(table.Set(changer, indexOf("Dagny"), "Dagny", 0.0f, 900000), 1);
        EXPECT_EQ(table.Drop(changer, indexOf("Corvin")), 1);
        EXPECT_EQ(table.SetName(submitter, indexOf("Ulla"), "Vera"), 1);
        ModHandle::Unload(firstGoesFirst ? submitter : changer);
        ModHandle::Unload(firstGoesFirst ? changer : submitter);
        EXPECT_TRUE(TableIsThePlayers()) << order << ": " << Described(Scores::Capture(Image()));
        EXPECT_EQ(SavedByTheGame(), playersFile) << order;
        ModHandle::Delete(submitter);
        ModHandle::Delete(changer);
    }
}

// Another build whose ScoreTable_Insert answers a record the table does not hold: no index to
// answer, and 0 would name the table's first entry.
Standin::GameScoreEntry staging;
__attribute__((fastcall)) Standin::GameScoreEntry* StagingInsert(void*, uint32_t, int32_t,
                                                                  int32_t) {
    return &staging;
}

TEST_F(ScoreTest, ASubmitTheTableDoesNotHoldAnswersNoIndex) {
    auto* code = Image().At<uint8_t>(Standin::kScoreTableInsertAddress);
    Unprotect(code);
    uint8_t saved[5];
    std::memcpy(saved, code, sizeof saved);
    const int32_t relative = static_cast<int32_t>(reinterpret_cast<uintptr_t>(&StagingInsert) -
                                                  reinterpret_cast<uintptr_t>(code + 5));
    code[0] = 0xE9;
    std::memcpy(code + 1, &relative, 4);
    const int answer = table.Submit(first, "levels/keep.lvl", "Mira", 1.0f, 4000);
    std::memcpy(code, saved, sizeof saved);
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(first->lastErrorCode, OXEL_ERROR_REFUSED);
    ModHandle::Unload(first);
    EXPECT_TRUE(TableIsThePlayers()) << Described(Scores::Capture(Image()));
}

// A kept entry takes the points it has at the unload and comes back at the next load, before
// OxelInit; a sealed one too; a mod loaded before the game built its table gets its kept
// entries on the first frame after.
TEST_F(ScoreTest, KeptScoresComeBack) {
    const int index = table.Submit(first, "levels/tower.lvl", "Mira", 1.5f, 1200);
    ASSERT_EQ(index, 12);
    EXPECT_EQ(table.Keep(first, index, 1, 0), 1);
    EXPECT_EQ(table.SetPoints(first, index, 1700), 1);
    EXPECT_EQ(table.Keep(first, 11, 1, 1), 1);  // Jory, sealed
    EXPECT_EQ(table.SetName(first, 11, "Jorun"), 1);
    ModHandle::Unload(first);
    EXPECT_TRUE(TableIsThePlayers()) << Described(Scores::Capture(Image()));
    const std::string kept =
        Standin::GameFolder::ReadFile(Folder().Mods() + "/state/first.torve").value_or("");
    EXPECT_NE(kept.find("scores levels/tower.lvl|Mira levels/tower.lvl Mira 1.500000 1700 "),
              std::string::npos)
        << kept;
    EXPECT_NE(kept.find("+scores levels/secret.lvl|Jory "), std::string::npos) << kept;
    EXPECT_EQ(kept.find("Jorun"), std::string::npos) << "sealed: " << kept;

    ModHandle* again = NewMod("first");
    ScoresCapability::PutBackKept(again);
    EXPECT_STREQ(table.GetName(again, 11), "Mira");
    EXPECT_EQ(table.GetPoints(again, 11), 1700);
    EXPECT_STREQ(table.GetName(again, 12), "Jorun") << "the entry it changed is changed again";
    EXPECT_EQ(table.Count(again), 14);
    const std::vector<std::string> saved = SavedByTheGame();
    EXPECT_EQ(saved.size(), 13u) << "still the player's";
    EXPECT_EQ(table.Keep(again, 11, 0, 0), 1);
    ModHandle::Unload(again);
    EXPECT_TRUE(TableIsThePlayers()) << Described(Scores::Capture(Image()));
    const std::string after =
        Standin::GameFolder::ReadFile(Folder().Mods() + "/state/first.torve").value_or("");
    EXPECT_EQ(after.find("Mira"), std::string::npos) << after;
    ModHandle::Delete(again);

    // The table not built yet: the kept entries wait for the first frame after it is.
    ModHandle* early = NewMod("first");
    Scores::TearDown(Image());
    ScoresCapability::PutBackKept(early);
    RunFrame();
    Scores::Build(Image());
    EXPECT_EQ(table.Count(early), 13);
    RunFrame();
    EXPECT_STREQ(table.GetName(early, 11), "Jorun");
    ModHandle::Unload(early);
    EXPECT_TRUE(TableIsThePlayers()) << Described(Scores::Capture(Image()));
    ModHandle::Delete(early);
}

TEST_F(ScoreTest, KeepWantsALevelAndAName) {
    EXPECT_EQ(table.SetName(first, 0, ""), 1);
    EXPECT_EQ(table.Keep(first, 0, 1, 0), 0);
    EXPECT_EQ(Error(first), "1 there is no score 0");
    EXPECT_EQ(table.Keep(first, 1, 0, 0), 1) << "not kept: nothing to remove";
    ModHandle::Unload(first);
    EXPECT_TRUE(TableIsThePlayers()) << Described(Scores::Capture(Image()));
}

}  // namespace
