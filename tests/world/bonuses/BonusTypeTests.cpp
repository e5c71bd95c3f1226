// Bonus types: the game's table read in place, definitions queued until the game has read it,
// refused with the log's reasons, their slots reused after an unload, their shared resources
// kept from being freed twice; the type key table; points and chained points.
#include "BonusesFixture.h"

#include <sys/mman.h>

#include "standin/textures/TextureRoutines.h"

namespace {

using Standin::Bonuses::kTypeCount;

// Tests compare two views of one table: what a mod is told through B() and what the record itself
// holds through Type().
class BonusTypes : public BonusesTest {
protected:
    // The index is not checked here, so tests first confirm the count or the definition's result
    // before they look past the game's own types. Slot kTypeCount is where the first added
    // definition lands.
    static Standin::BonusTypeRecord* Type(int index) {
        return &Standin::Bonuses::Table(Image())[index];
    }
    int Define(ModHandle* handle, const BonusTypeDefinition& definition) {
        return B().DefineType(handle, &definition);
    }
};

TEST_F(BonusTypes, TheTableIsReadOnlyOnceTheGameHasIt) {
    BonusTypeInfo info{};
    info.size = sizeof info;
    EXPECT_EQ(B().GetTypeCount(mod), 0);
    EXPECT_EQ(B().GetType(mod, 0, &info), 0);
    ReadTable();
    EXPECT_EQ(B().GetTypeCount(mod), kTypeCount);
    // The two nearest indexes outside the valid range 0 to kTypeCount - 1.
    for (int index : {-1, kTypeCount}) EXPECT_EQ(B().GetType(mod, index, &info), 0) << index;
    ASSERT_EQ(B().GetType(mod, 1, &info), 1);
    // The answer carries the address of the game's own record and not of a copy, which is why it
    // can be compared with Type(1).
    EXPECT_EQ(info.type, Type(1));
    EXPECT_STREQ(info.resId, "b_mega");
    EXPECT_EQ(info.ptsTake, 500);
    EXPECT_NE(info.model, 0u) << "the type's model has an id";
    // By name first, then by id; exact comparison; nothing for a null text.
    ASSERT_EQ(B().FindType(mod, "clock", &info), 1);
    EXPECT_EQ(info.type, Type(3));
    ASSERT_EQ(B().FindType(mod, "b_key", &info), 1);
    EXPECT_EQ(info.type, Type(2));
    EXPECT_EQ(B().FindType(mod, "Clock", &info), 0);
    EXPECT_EQ(B().FindType(mod, nullptr, &info), 0);
    // A count the game would never hold means no table.
    *Image().At<int32_t>(Standin::kBonusTypeCountAddress) = 4096;
    // The count word is looked at on each call, so overwriting it takes effect at once and the mod
    // sees an empty table, not 4096 rows.
    EXPECT_EQ(B().GetTypeCount(mod), 0);
    *Image().At<int32_t>(Standin::kBonusTypeCountAddress) = kTypeCount;
}

TEST_F(BonusTypes, DefinitionsWaitForTheTableAndAreAddedInQueueOrder) {
    BonusTypeDefinition star = Definition("b_star");
    // The given mask says which fields replace the base's. With only this bit set the new type
    // ends with 250 points while its model stays that of b_bonus, type 0.
    star.given = OXEL_BONUS_PTS_TAKE;
    star.ptsTake = 250;
    EXPECT_EQ(Define(mod, star), 1) << "queued";
    // A clash of ids is not looked for while definitions wait, so a 1 here means queued and not
    // added. The clash shows when the queue is worked through.
    EXPECT_EQ(Define(other, star), 1) << "queued too: the table decides";
    Frame();
    EXPECT_EQ(B().GetTypeCount(mod), 0) << "nothing added without a table";
    ReadTable();
    LoadLevel();
    Frame();
    EXPECT_EQ(B().GetTypeCount(mod), kTypeCount) << "nothing added while a level is up";
    // Each of the three frames differs in one condition: no table, a table with a level up, then a
    // table with no level. Only the last lets the queue through.
    Standin::Level::Free(Image());
    Frame();
    // Two definitions were queued but the count grows by one: mod's came first and took the id, so
    // other's was refused with the line checked below.
    ASSERT_EQ(B().GetTypeCount(mod), kTypeCount + 1);
    EXPECT_STREQ(Type(kTypeCount)->name, "b_star") << "the id names a type without a name";
    EXPECT_EQ(Type(kTypeCount)->ptsTake, 250);
    EXPECT_EQ(Type(kTypeCount)->model, Type(0)->model) << "copied from its base";
    EXPECT_TRUE(Logged("[ERROR] A bonus of id 'b_star' is already known"));
    // Only the first definer owns it.
    PropertyValue value{OXEL_VALUE_INT, 0, 300, {}, nullptr};
    // The 1 that other got for queueing gives it no rights over the type; only the mod whose entry
    // was added may write it.
    EXPECT_EQ(B().SetTypeProperty(other, "b_star", "pts_take", &value), 0);
    EXPECT_EQ(B().SetTypeProperty(mod, "b_star", "pts_take", &value), 1);
    EXPECT_EQ(Type(kTypeCount)->ptsTake, 300);
}

TEST_F(BonusTypes, ADefinitionIsRefusedWithItsReason) {
    // With the table read and no level up, a definition is settled inside the call, so the refusal
    // and its log line can be checked at once without a frame.
    ReadTable();
    struct Case {
        const char* what;
        BonusTypeDefinition definition;
        const char* line;
    };
    BonusTypeDefinition bare = Definition("b_bare", "");
    // Without a base but with a model named, so the refusal comes from the model lookup and not
    // from having nothing to draw.
    BonusTypeDefinition unknownModel = Definition("b_shape", "");
    unknownModel.model = "statue";
    // Keeps the default base b_bonus, which already gives it a model, so the sound is the only
    // thing that can be refused.
    BonusTypeDefinition unknownSound = Definition("b_loud");
    unknownSound.takeSound = "bang";
    const Case cases[] = {
        {"no id", Definition(""), "[ERROR] A bonus type needs an id of its own"},
        {"an unknown base", Definition("b_x", "x"),
         "[ERROR] Bonus 'b_x' is based on 'x', which is not one of the 4 types the game knows"},
        {"no base, model or texture", bare,
         "[ERROR] Bonus 'b_bare' is based on nothing, so it needs a model or a texture of its "
         "own or it is drawn as nothing"},
        {"a model the game lacks", unknownModel,
         "[ERROR] Bonus 'b_shape' asks for a model the game has no 'statue' for"},
        {"a sound the game lacks", unknownSound,
         "[ERROR] Bonus 'b_loud' asks for a sound the game has no 'bang' for"},
        {"a game type's id", Definition("b_key"), "[ERROR] A bonus of id 'b_key' is already known"},
    };
    for (const Case& c : cases) {
        // Primed with -1, since a 0 afterwards would otherwise not tell a cleared code from an
        // untouched one.
        mod->lastErrorCode = -1;
        EXPECT_EQ(Define(mod, c.definition), 0) << c.what;
        EXPECT_TRUE(Logged(c.line)) << c.what;
        EXPECT_EQ(mod->lastErrorCode, 0) << c.what << ": cleared, never set";
    }
    BonusTypeDefinition shortRecord = Definition("b_short");
    // Too short to be a definition, so the record is refused although its id and base are good. A
    // null definition is refused the same way.
    shortRecord.size = 3;
    EXPECT_EQ(Define(mod, shortRecord), 0);
    EXPECT_EQ(B().DefineType(mod, nullptr), 0);
    EXPECT_EQ(B().GetTypeCount(mod), kTypeCount) << "nothing was added";
    LoadLevel();
    // Once the table has been read, a level being up refuses a good definition outright. It is not
    // kept for later, unlike the ones queued before the table existed.
    EXPECT_EQ(Define(mod, Definition("b_late")), 0);
    EXPECT_TRUE(Logged("[ERROR] Bonus 'b_late' cannot be defined while a level is loaded"));
}

TEST_F(BonusTypes, WithoutABaseATextureIsEnoughAndTheFirstTypesTouchBoxIsTaken) {
    ReadTable();
    // A texture at the head of the game's list, as its loads leave one.
    Standin::GameTexture star{};
    star.tag = Standin::kGameTextureTag;
    std::strcpy(star.fileName, "textures/star.tex");
    auto*& head = *Image().At<Standin::GameTexture*>(Standin::kTexManagerAddress);
    Standin::GameTexture* const before = head;
    // Pushed on the front of the list, with the old head kept behind it so the game's other
    // textures stay reachable.
    star.next = head;
    head = &star;
    BonusTypeDefinition drawn = Definition("b_drawn", "");
    drawn.texture = "textures/star.tex";
    const int defined = Define(mod, drawn);
    // The old head goes back before the first assertion. A failing ASSERT returns from the test at
    // once and would leave the game's list pointing at a local that is gone.
    head = before;
    ASSERT_EQ(defined, 1);
    Standin::BonusTypeRecord* added = Type(kTypeCount);
    EXPECT_EQ(added->texture, &star);
    EXPECT_EQ(added->model, nullptr);
    // The 28 bytes from boxWord on are compared as one block, so a field left out of the copy
    // would show.
    EXPECT_EQ(std::memcmp(&added->boxWord, &Type(0)->boxWord, 28), 0);
    // Type 0 is worth 100 points, so a 0 shows that only the box was taken from it.
    EXPECT_EQ(added->ptsTake, 0) << "nothing else of the first type";
}

TEST_F(BonusTypes, TheMaskedFieldsAndTheTimerModeChangeACopiedBase) {
    ReadTable();
    // The base starts with flags 0xD, so every bit the definition is meant to clear is set
    // beforehand.
    Type(2)->flags = 0x1 | 0x8 | 0x4;  // a totem whose timer is the player's, making a train
    BonusTypeDefinition plain = Definition("b_plain", "b_key");
    // One bit may cover several fields: OXEL_BONUS_TRAIN brings both makesTrain and trainIdx.
    // Timer mode 0 clears 0x1 and 0x8, makesTrain 0 clears 0x4, and 0xD becomes 0.
    plain.given = OXEL_BONUS_TIMER_MODE | OXEL_BONUS_TRAIN | OXEL_BONUS_TIME;
    plain.timerMode = 0;
    plain.makesTrain = 0;
    plain.trainIdx = 6;
    plain.time = 2.5f;
    ASSERT_EQ(Define(mod, plain), 1);
    EXPECT_EQ(Type(kTypeCount)->flags, 0u);
    EXPECT_EQ(Type(kTypeCount)->time, 2.5f);
    PropertyValue value{};
    ASSERT_EQ(B().GetTypeProperty(mod, "b_plain", "train_idx", &value), 1);
    // The train index is stored even though the flag for making a train is off.
    EXPECT_EQ(value.intValue, 6);
    // A type added by a mod can itself be a base. Starting from flags of 0, timer mode 2 sets 0x1
    // and 0x8 together, which gives 0x9.
    BonusTypeDefinition totem = Definition("b_totem", "b_plain");
    totem.given = OXEL_BONUS_TIMER_MODE;
    totem.timerMode = 2;
    ASSERT_EQ(Define(mod, totem), 1);
    EXPECT_EQ(Type(kTypeCount + 1)->flags, 0x9u);
}

TEST_F(BonusTypes, AnUnloadClearsItsTypesAndTheNextDefinitionReusesTheLastIndex) {
    ReadTable();
    // A byte copy of the game's own rows, taken before any definition, to prove later that the
    // unload changed none of them.
    const std::vector<uint8_t> before = Standin::Bonuses::TableBytes(Image());
    ASSERT_EQ(Define(mod, Definition("b_one")), 1);
    ASSERT_EQ(Define(mod, Definition("b_two")), 1);
    ASSERT_EQ(B().GetTypeCount(mod), kTypeCount + 2);
    BonusesCapability::DropMod(*mod);
    BonusesCapability::DropMod(*mod);  // twice is harmless
    const std::vector<uint8_t> after = Standin::Bonuses::TableBytes(Image());
    // A record is 280 bytes. The two slots stay counted after the unload and are only zeroed, so
    // the types behind them would keep their indexes.
    ASSERT_EQ(after.size(), before.size() + 2 * 280);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    EXPECT_TRUE(std::all_of(after.begin() + before.size(), after.end(),
                            [](uint8_t b) { return b == 0; }));
    BonusTypeInfo info{};
    info.size = sizeof info;
    EXPECT_EQ(B().FindType(mod, "b_one", &info), 0);
    // Freed slots are not tied to the mod that had them: other takes one that mod left.
    ASSERT_EQ(Define(other, Definition("b_three")), 1);
    EXPECT_EQ(B().GetTypeCount(other), kTypeCount + 2) << "the table did not grow";
    // b_one held slot kTypeCount and b_two the one after it. Finding b_three in the lower slot
    // shows that b_two's was given up first and b_one's last.
    EXPECT_STREQ(Type(kTypeCount)->resId, "b_three") << "the last index freed is the first reused";
}

TEST_F(BonusTypes, TheGameFreesADefinedTypesSharedResourcesOnlyOnce) {
    ReadTable();
    ASSERT_EQ(Define(mod, Definition("b_copy", "b_bonus")), 1);
    // The copy holds the same model pointer as its base, which is the condition that could make
    // the game free one model twice.
    ASSERT_EQ(Type(kTypeCount)->model, Type(0)->model);
    Standin::Bonuses::FreeResources(Image());
    EXPECT_EQ(Standin::Bonuses::FreedTwice(), 0u);
    EXPECT_EQ(Standin::Bonuses::Seen().freed.size(), 3u) << "the game's three models";
}

TEST_F(BonusTypes, TheKeyTableNamesItsRowsExactly) {
    ReadTable();
    // Rows run from 0 to 24. Index 25 and a null handle both answer with an empty string and not
    // with null, so a caller can use the text directly.
    EXPECT_EQ(B().GetTypePropertyCount(mod), 25);
    EXPECT_STREQ(B().GetTypePropertyName(mod, 0), "name");
    EXPECT_STREQ(B().GetTypePropertyName(mod, 24), "timer_is_mine");
    EXPECT_STREQ(B().GetTypePropertyName(mod, 25), "");
    EXPECT_STREQ(B().GetTypePropertyName(nullptr, 0), "");
    EXPECT_EQ(B().HasTypeProperty(mod, "b_bonus", "pts_take"), 1);
    EXPECT_EQ(B().HasTypeProperty(mod, "b_bonus", "PTS_TAKE"), 0);
    EXPECT_EQ(B().HasTypeProperty(mod, "b_none", "pts_take"), 0);
    PropertyValue value{};
    ASSERT_EQ(B().GetTypeProperty(mod, "b_mega", "name", &value), 1);
    EXPECT_STREQ(value.text, "mega_bonus");
    ASSERT_EQ(B().GetTypeProperty(mod, "b_key", "is_totem", &value), 1);
    EXPECT_EQ(value.intValue, 0);
    // The game's own types are read, never written.
    PropertyValue points{OXEL_VALUE_INT, 0, 1, {}, nullptr};
    EXPECT_EQ(B().SetTypeProperty(mod, "b_bonus", "pts_take", &points), 0);
    EXPECT_EQ(Type(0)->ptsTake, 100);
    ASSERT_EQ(Define(mod, Definition("b_mine")), 1);
    PropertyValue name{OXEL_VALUE_TEXT, 0, 0, {}, "renamed"};
    EXPECT_EQ(B().SetTypeProperty(mod, "b_mine", "name", &name), 0) << "not writable";
    EXPECT_EQ(B().SetTypeProperty(mod, "b_mine", "pts_take", nullptr), 0);
    PropertyValue sound{OXEL_VALUE_TEXT, 0, 0, {}, "use"};
    // The text is a sound's name; the record ends up holding a pointer to the sound found under
    // it.
    EXPECT_EQ(B().SetTypeProperty(mod, "b_mine", "sound_use", &sound), 1);
    EXPECT_NE(Type(kTypeCount)->soundUse, nullptr);
    EXPECT_EQ(B().SetTypeIcon(mod, "b_mine", nullptr), 0);
    EXPECT_EQ(B().SetTypeIcon(mod, "b_bonus", "textures/wall.tex"), 0) << "not its own";
}

TEST_F(BonusTypes, ChainedPointsGrowWithinTheWindow) {
    LoadLevel();
    // Compared as a difference, so the test does not depend on the score a level starts with.
    const int32_t score = Standin::Bonuses::Score(Image());
    std::vector<int> given;
    for (int i = 0; i < 3; ++i) given.push_back(B().AddChainPoints(mod, 100, nullptr));
    // Each link adds the number of links before it: 100 + 0, 100 + 1 and 100 + 2, which makes the
    // total of 303 checked below.
    EXPECT_EQ(given, (std::vector<int>{100, 101, 102}));
    EXPECT_EQ(*Image().At<int32_t>(Standin::kChainCountAddress), 3);
    EXPECT_EQ(*Image().At<int32_t>(Standin::kChainTotalAddress), 303);
    EXPECT_EQ(Standin::Bonuses::Score(Image()) - score, 303);
    EXPECT_EQ(Standin::Bonuses::Seen().sounds,
              (std::vector<std::string>{"chain", "chain", "chain"}))
        << "played where the player is";
    // The clock ran out: a new chain.
    *Image().At<float>(Standin::kChainClockAddress) = 0.0f;
    // With the clock at 0 the count starts over, so the fourth call gets the plain 100 and not
    // 103.
    EXPECT_EQ(B().AddChainPoints(mod, 100, nullptr), 100);
    EXPECT_EQ(*Image().At<int32_t>(Standin::kChainCountAddress), 1);
}

TEST_F(BonusTypes, APositionTheGameIsGivenIsReadableOrNull) {
    LoadLevel();
    float where[3] = {0.5f, -1.0f, 0.1f};
    EXPECT_EQ(B().AddPoints(mod, 7, where), 1);
    EXPECT_EQ(B().AddPoints(mod, 8, nullptr), 1);
    // A PROT_NONE page is mapped but faults on any read, so the address is not null and only a
    // check of its readability can refuse it.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure with MAP_FAILED, which is not null.
    ASSERT_NE(page, MAP_FAILED);
    auto* unreadable = static_cast<float*>(page);
    // The game's score routine reads the position: it must never be handed this one.
    EXPECT_EQ(B().AddPoints(mod, 9, unreadable), 0);
    EXPECT_EQ(B().AddChainPoints(mod, 9, unreadable), 0);
    munmap(page, 4096);
    // Neither call with 9 got as far as the game's score routine; a refusal made after the call
    // would leave a 9 here.
    EXPECT_EQ(Standin::Bonuses::Seen().scored, (std::vector<int32_t>{7, 8}));
    // The game is handed the mod's own pointer, not the address of a copy.
    EXPECT_EQ(Standin::Bonuses::Seen().scoredAt[0], where);
    Standin::Level::Free(Image());
    EXPECT_EQ(B().AddPoints(mod, 1, nullptr), 0) << "no player, no score";
}

}  // namespace
