// Monster types: the game's table read in place, definitions queued until the game has read it
// or refused with the log's reasons, the type key table and boxes with their errors, the
// first-change backups put back when their owner unloads (also after the game grew, and so
// moved, its table), the resource words the game frees, the kinds' stand-in types, and the
// jump keys opened for as long as the capability is installed.
#include "MonstersFixture.h"

#include <cstring>

#include "PropertyValues.h"
#include "platform/posix/PosixControl.h"
#include "standin/image/GameAddresses.h"
#include "standin/models/GameModels.h"
#include "world/monsters/MonsterTypes.h"

namespace {

using PropertyValues::Floats;
using PropertyValues::Text;
using Standin::Monsters::kSpeciesCount;
constexpr int kSpider = 6;
constexpr int kBat = 3;

class TypeTable : public MonstersTest {
protected:
    // The record holds the two pointers as given, so the texts have to outlive it; the tests pass
    // literals, which also last while a definition waits in the queue. The rest is zero until a
    // test sets it.
    static MonsterDefinition Definition(const char* name, const char* base = "spider") {
        MonsterDefinition definition{};
        definition.size = sizeof definition;
        definition.name = name;
        definition.base = base;
        return definition;
    }
    static void* Model(const char* name) { return Standin::GameModels::Find(Image(), name); }
};

TEST_F(TypeTable, TheTableIsReadInPlaceOnceTheGameHasIt) {
    MonsterTypeInfo info{};
    info.size = sizeof info;
    // Until the game has read its table the count is 0 and even index 0 is refused, so a mod has
    // to expect an empty table early on.
    EXPECT_EQ(M().GetTypeCount(mod), 0);
    EXPECT_EQ(M().GetType(mod, 0, &info), 0);
    ReadTable();
    EXPECT_EQ(M().GetTypeCount(mod), kSpeciesCount);
    for (int index : {-1, kSpeciesCount}) EXPECT_EQ(M().GetType(mod, index, &info), 0) << index;
    EXPECT_EQ(M().GetType(mod, 0, nullptr), 0);
    ASSERT_EQ(M().GetType(mod, kBat, &info), 1);
    EXPECT_EQ(info.size, 56u);
    // info.type is the address of the game's own record, not of a copy, so it goes stale when the
    // game grows the table and moves it.
    EXPECT_EQ(info.type, Type(kBat));
    EXPECT_FLOAT_EQ(info.speed, Type(kBat)->speed);
    EXPECT_FLOAT_EQ(info.partColor[3], Type(kBat)->partColor[3]);
    EXPECT_STREQ(info.modelName, "crate");
    ASSERT_EQ(M().GetType(mod, 2, &info), 1);
    EXPECT_STREQ(info.modelName, "") << "a snake has no model";
    ASSERT_EQ(M().FindType(mod, "spider", &info), 1);
    EXPECT_EQ(info.type, Type(kSpider));
    EXPECT_EQ(M().FindType(mod, "Spider", &info), 0) << "exact comparison";
    EXPECT_EQ(M().FindType(mod, nullptr, &info), 0);
    *Image().At<int32_t>(Standin::kMonsterTypeCountAddress) = 4096;
    EXPECT_EQ(M().GetTypeCount(mod), 0) << "a count the game never holds is no table";
    *Image().At<int32_t>(Standin::kMonsterTypeCountAddress) = kSpeciesCount;
}

TEST_F(TypeTable, ADefinitionWaitsForTheTableAndCopiesItsBase) {
    MonsterDefinition imp = Definition("imp");
    imp.speed = 0.9f;
    imp.speedUp = -1.0f;  // not above 0: the base's
    imp.model = "lamp";
    MonsterDefinition ghoul = Definition("ghoul", "bat");
    ghoul.model = "no_such_model";
    // 1 means accepted, not yet added, as the count of 0 below shows. The ghoul's unknown model is
    // no reason to refuse it; it ends up with the bat's model instead.
    EXPECT_EQ(M().DefineType(mod, &imp), 1) << "queued";
    EXPECT_EQ(M().DefineType(mod, &ghoul), 1) << "queued";
    // A frame without a table must keep the queue. The frame after ReadTable adds both in the
    // order they were asked for: imp at kSpeciesCount, ghoul at kSpeciesCount + 1.
    Frame();
    EXPECT_EQ(M().GetTypeCount(mod), 0);
    ReadTable();
    Frame();
    ASSERT_EQ(M().GetTypeCount(mod), kSpeciesCount + 2);
    const Standin::MonsterTypeRecord* made = Type(kSpeciesCount);
    EXPECT_STREQ(made->name, "imp");
    EXPECT_FLOAT_EQ(made->speed, 0.9f);
    EXPECT_FLOAT_EQ(made->speedUp, Type(kSpider)->speedUp);
    EXPECT_EQ(made->model, Model("lamp"));
    EXPECT_EQ(std::memcmp(&made->boxes, &Type(kSpider)->boxes, sizeof made->boxes), 0);
    EXPECT_EQ(Type(kSpeciesCount + 1)->model, Type(kBat)->model) << "an unknown model keeps the base's";
    // Defined at once once the table is there.
    MonsterDefinition now = Definition("now");
    EXPECT_EQ(M().DefineType(mod, &now), 1);
    EXPECT_EQ(M().GetTypeCount(mod), kSpeciesCount + 3);
}

TEST_F(TypeTable, ADefinitionIsRefusedWithItsReasonAndTheTableStaysAsItWas) {
    ReadTable();
    const std::vector<uint8_t> before = Standin::Monsters::TableBytes(Image());
    struct Case {
        const char* what;
        MonsterDefinition definition;
        const char* line;  // null: refused without a line
    };
    MonsterDefinition small = Definition("small");
    small.size = 3;
    const Case cases[] = {
        {"a name the table has", Definition("bat"),
         "[ERROR] A monster of name 'bat' is already known"},
        {"a base it has not", Definition("imp", "dragon"),
         "[ERROR] Monster 'imp' is based on 'dragon', which monster_res.txt does not hold"},
        {"no name", Definition(nullptr), nullptr},
        {"an empty base", Definition("imp", ""), nullptr},
        {"a size below 4", small, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(M().DefineType(mod, &c.definition), 0) << c.what;
        if (c.line != nullptr) EXPECT_TRUE(Logged(c.line)) << c.what;
        // DefineType explains a refusal in the log, or not at all for the rows without a line. The
        // mod's last error stays 0, so the caller has just the answer 0 to go by.
        EXPECT_EQ(mod->lastErrorCode, 0) << c.what;
    }
    EXPECT_EQ(M().DefineType(mod, nullptr), 0);
    EXPECT_EQ(Standin::Monsters::TableBytes(Image()), before);
}

TEST_F(TypeTable, TypePropertiesAndTheirErrors) {
    ReadTable();
    EXPECT_EQ(M().GetTypePropertyCount(mod), 13);
    EXPECT_STREQ(M().GetTypePropertyName(mod, 0), "name");
    EXPECT_STREQ(M().GetTypePropertyName(mod, 12), "fall");
    EXPECT_STREQ(M().GetTypePropertyName(mod, 13), "");
    EXPECT_STREQ(M().GetTypePropertyName(mod, -1), "");
    EXPECT_EQ(M().HasTypeProperty(mod, "bat", "jump_factor"), 1);
    EXPECT_EQ(M().HasTypeProperty(mod, "bat", "jump factor"), 0);
    EXPECT_EQ(M().HasTypeProperty(mod, "owl", "speed"), 0);
    PropertyValue read{};
    ASSERT_EQ(M().GetTypeProperty(mod, "bat", "part_color", &read), 1);
    EXPECT_EQ(read.count, 4u);
    EXPECT_FLOAT_EQ(read.floats[1], Type(kBat)->partColor[1]);
    const PropertyValue fast = Floats({2.5f});
    const PropertyValue none = Floats({});
    const PropertyValue unknown = Text("no_such_model");
    struct Case {
        const char* type;
        const char* key;
        const PropertyValue* value;
        const char* error;
    };
    // The type is looked up first: the row with owl, sped and no value has three mistakes and
    // reports the type. The name is refused even when given a text, and a model the game does not
    // have gets code 5 rather than 2.
    const Case cases[] = {
        {"owl", "speed", &fast, "1 the game knows no monster called 'owl'"},
        {"bat", "sped", &fast, "1 a monster definition has no property called 'sped'"},
        {"owl", "sped", nullptr, "1 the game knows no monster called 'owl'"},
        {"bat", "speed", nullptr, "2 SetTypeProperty was given no value for 'speed'"},
        {"bat", "speed", &none, "2 'speed' would not take that value"},
        {"bat", "name", &unknown, "2 'name' would not take that value"},
        {"bat", "model", &unknown, "5 the game will not load 'no_such_model' for 'model'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(M().SetTypeProperty(mod, c.type, c.key, c.value), 0) << c.key;
        EXPECT_EQ(Error(mod), c.error);
    }
    EXPECT_EQ(M().GetTypeProperty(mod, "owl", "speed", &read), 0);
    EXPECT_EQ(Error(mod), "1 the game knows no monster called 'owl'");
    ASSERT_EQ(M().SetTypeProperty(mod, "bat", "speed", &fast), 1);
    EXPECT_EQ(Error(mod), "0 ");
    EXPECT_FLOAT_EQ(Type(kBat)->speed, 2.5f);
}

TEST_F(TypeTable, TheFirstChangerOwnsTheBackupAndItsUnloadPutsTheGameValuesBack) {
    ReadTable();
    const std::vector<uint8_t> before = Standin::Monsters::TableBytes(Image());
    const PropertyValue fast = Floats({2.5f}), faster = Floats({3.5f});
    const PropertyValue lamp = Text("lamp");
    ASSERT_EQ(M().SetTypeProperty(mod, "bat", "speed", &fast), 1);
    ASSERT_EQ(M().SetTypeProperty(other, "bat", "speed", &faster), 1);
    ASSERT_EQ(M().SetTypeProperty(other, "bat", "model", &lamp), 1);
    // mod touched just the speed, and the model was changed by other, yet dropping mod brings the
    // table back byte for byte. The backup is therefore kept for the whole type, not for each key,
    // and belongs to the first changer; other's speed of 3.5 and its lamp go with it.
    MonstersCapability::DropMod(*mod);
    EXPECT_EQ(Standin::Monsters::TableBytes(Image()), before)
        << "the game's values, though the second changer is still loaded";
    // other was the second changer and has no backup of its own, so its unload must not write
    // back, for example, the 2.5 that it found when it made its change.
    MonstersCapability::DropMod(*other);
    EXPECT_EQ(Standin::Monsters::TableBytes(Image()), before);
    // A type the mod defined is its own: its changes stay.
    MonsterDefinition imp = Definition("imp");
    ASSERT_EQ(M().DefineType(mod, &imp), 1);
    ASSERT_EQ(M().SetTypeProperty(mod, "imp", "speed", &fast), 1);
    MonstersCapability::DropMod(*mod);
    EXPECT_FLOAT_EQ(Type(kSpeciesCount)->speed, 2.5f);
}

TEST_F(TypeTable, ARestoreAfterTheGameGrewItsTableFindsTheTypeWhereItIsNow) {
    ReadTable();
    // A copy by value, because a pointer into the table would be worthless after Grow. The pointer
    // old below is kept for its address alone and is not read through.
    const Standin::MonsterTypeRecord spider = *Type(kSpider);
    const PropertyValue fast = Floats({2.5f});
    MonsterBox wide{sizeof(MonsterBox), {-1, -1, -1, 1, 1, 1}};
    ASSERT_EQ(M().SetTypeProperty(mod, "spider", "speed", &fast), 1);
    ASSERT_EQ(M().SetTypeBox(mod, "spider", 1, &wide), 1);
    const Standin::MonsterTypeRecord* old = Type(kSpider);
    // The game adds a type of its own: the table moves.
    ASSERT_NE(Standin::Monsters::Grow(Image()), nullptr);
    // Without a move the test would prove nothing. A restore that remembered the record's address
    // would write into the old table and leave the new one with the mod's speed and box.
    ASSERT_NE(Type(kSpider), old);
    MonstersCapability::DropMod(*mod);
    EXPECT_FLOAT_EQ(Type(kSpider)->speed, spider.speed);
    EXPECT_EQ(std::memcmp(&Type(kSpider)->boxes[1], &spider.boxes[1], sizeof spider.boxes[1]), 0);
}

TEST_F(TypeTable, AResourceWordTheGameReplacedIsNotPutBack) {
    ReadTable();
    const PropertyValue lamp = Text("lamp"), fast = Floats({2.5f});
    ASSERT_EQ(M().SetTypeProperty(mod, "spider", "model", &lamp), 1);
    ASSERT_EQ(M().SetTypeProperty(mod, "spider", "speed", &fast), 1);
    const float speed = Standin::Monsters::Table(Image())[kSpider].speed;
    ASSERT_FLOAT_EQ(speed, 2.5f);
    // The game loads a model of its own into the type afterwards.
    Type(kSpider)->model = Model("barrel");
    const Standin::MonsterTypeRecord bat = *Type(kBat);
    ASSERT_EQ(M().SetTypeProperty(mod, "bat", "model", &lamp), 1);
    // At unload the spider's model is the barrel, not the lamp the mod wrote, so it is left; the
    // bat still has the lamp and gets its old model back. Putting the spider's old word back could
    // point the type at a resource the game has since let go. A plain number such as the speed has
    // no such risk and is restored regardless.
    MonstersCapability::DropMod(*mod);
    EXPECT_EQ(Type(kSpider)->model, Model("barrel")) << "the game's own resource stays";
    EXPECT_NE(Type(kSpider)->speed, 2.5f) << "the values come back";
    EXPECT_EQ(Type(kBat)->model, bat.model) << "what the mod wrote goes";
}

TEST_F(TypeTable, TypeBoxesAndTheirErrors) {
    ReadTable();
    MonsterBox box{};
    box.size = sizeof box;
    ASSERT_EQ(M().GetTypeBox(mod, "bat", 2, &box), 1);
    EXPECT_EQ(box.size, 28u);
    EXPECT_FLOAT_EQ(box.values[3], Type(kBat)->boxes[2].values[3]);
    MonsterBox wide{sizeof(MonsterBox), {-1, -2, -3, 1, 2, 3}};
    MonsterBox shortBox = wide;
    // A full box is 28 bytes, the size word and six floats. 24 would leave the last float out, so
    // the record counts as no box at all.
    shortBox.size = 24;
    struct Case {
        const char* type;
        int box;
        const MonsterBox* record;
        const char* error;
    };
    const Case cases[] = {
        {"owl", 0, &wide, "1 the game knows no monster called 'owl'"},
        {"bat", 3, &wide, "2 3 is not one of the three boxes"},
        {"bat", -1, &wide, "2 -1 is not one of the three boxes"},
        {"bat", 0, nullptr, "2 SetTypeBox was given no box to write"},
        {"bat", 0, &shortBox, "2 SetTypeBox was given no box to write"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(M().SetTypeBox(mod, c.type, c.box, c.record), 0) << c.error;
        EXPECT_EQ(Error(mod), c.error);
    }
    EXPECT_EQ(M().GetTypeBox(mod, "bat", 1, nullptr), 0);
    EXPECT_EQ(Error(mod), "2 GetTypeBox was given nowhere to put the box");
    // A MonsterBox has no place for the leading word of the game's box, so the write has to leave
    // that word alone and fill just the six floats.
    const int32_t word0 = Type(kBat)->boxes[1].word0;
    ASSERT_EQ(M().SetTypeBox(mod, "bat", 1, &wide), 1);
    EXPECT_EQ(Type(kBat)->boxes[1].word0, word0) << "word 0 is the game's";
    EXPECT_FLOAT_EQ(Type(kBat)->boxes[1].values[5], 3.0f);
}

TEST_F(TypeTable, AnObjectBoxPutBackReachesTheLivingMonstersOfTheType) {
    ReadTable();
    LoadLevel();
    Standin::GameEntity* bat = Standin::Monsters::PlaceLiving(Image(), "bat", 10, 10);
    ASSERT_NE(bat, nullptr);
    auto objectBox = [&] {
        Standin::RoomBox box{};
        std::memcpy(&box, reinterpret_cast<uint8_t*>(bat) + Standin::Monsters::kEntityObjectBoxOffset,
                    sizeof box);
        return box;
    };
    const Standin::RoomBox spawned = objectBox();
    MonsterBox wide{sizeof(MonsterBox), {-1, -2, -3, 1, 2, 3}};
    // Two writes are made: the type's object box here, and the living bat's own copy through
    // SetBox below. The unload has to undo both, or a bat already in the room would keep the mod's
    // box.
    ASSERT_EQ(M().SetTypeBox(mod, "bat", 2, &wide), 1);
    const int index = M().IndexOfHandle(mod, M().Find(mod, "bat_10_10"));
    ASSERT_EQ(M().SetBox(mod, index, &wide), 1);
    ASSERT_FLOAT_EQ(objectBox().values[5], 3.0f);
    MonstersCapability::DropMod(*mod);
    const Standin::RoomBox restored = objectBox();
    EXPECT_EQ(std::memcmp(restored.values, spawned.values, sizeof spawned.values), 0);
}

TEST_F(TypeTable, FreeingTheGamesResourcesLeavesThoseOfDefinedTypesAlone) {
    ReadTable();
    MonsterDefinition imp = Definition("imp");
    imp.model = "lamp";
    ASSERT_EQ(M().DefineType(mod, &imp), 1);
    MonstersCapability::DropMod(*mod);  // the type stays, unowned
    // The ledger is emptied first so that freed holds just what FreeResources lets go.
    Standin::Monsters::ResetLedger();
    Standin::Monsters::FreeResources(Image());
    EXPECT_EQ(Standin::Monsters::Count(Image()), 0);
    // Two types of the game's own hold each model; the imp's lamp is not the game's to free.
    const auto& freed = Standin::Monsters::Seen().freed;
    // 6 is three models held by two types each. Were the imp treated as one of the game's types,
    // there would be 7 frees, and 3 of them would be the lamp.
    EXPECT_EQ(freed.size(), 6u);
    EXPECT_EQ(std::count(freed.begin(), freed.end(), Model("lamp")), 2);
}

TEST_F(TypeTable, TheGamesLookupFindsAKindOnlyWhileItsModIsLoaded) {
    ReadTable();
    ASSERT_NE(::MonsterTypes::KindTypeFor("imp", mod), nullptr);
    // From here on the game's own lookup by name goes through the hook, so the results below are
    // what the game would find, not just what the loader knows. Names that are no kind's still
    // have to reach the game's table.
    ASSERT_TRUE(::MonsterTypes::HookFindByName());
    const Standin::MonsterTypeRecord* found = Standin::Monsters::FindByName(Image(), "imp");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->name, "imp");
    EXPECT_EQ(found->speed, 0.0f) << "all zero but the name";
    EXPECT_EQ(Standin::Monsters::FindByName(Image(), "spider"), Type(kSpider)) << "the game's own";
    MonstersCapability::DropMod(*mod);
    EXPECT_EQ(Standin::Monsters::FindByName(Image(), "imp"), nullptr)
        << "a room file naming a kind whose mod is gone spawns nothing";
    // Registered again by another mod, the same record answers again.
    EXPECT_EQ(::MonsterTypes::KindTypeFor("imp", other), reinterpret_cast<const GameMonsterType*>(found));
    // The address is the same as before the unload, so the record was kept and not freed; pointers
    // to it that were taken earlier stay good.
    EXPECT_EQ(Standin::Monsters::FindByName(Image(), "imp"), found);
}

TEST_F(TypeTable, TheJumpKeysAreOpenWhileTheCapabilityIsInstalled) {
    const std::array<uint8_t, 2> open{0x90, 0x90};
    EXPECT_EQ(Standin::Monsters::JumpKeys(Image()), open);
}

// The loader booted over a game whose jump keys cannot be written, or hold other bytes.
class JumpKeysRefused : public MonstersTest {
protected:
    // The patch is made during boot, so the refusal has to be in place before it.
    void BeforeBoot() override {
        PosixControl::RefuseProtectionChangeAt(Image().At<uint8_t>(Standin::kJumpKeysAddress));
    }
    // The refusal is lifted here as well as in the test, so that a test that ends early cannot
    // leave it set for the next one.
    void TearDown() override {
        PosixControl::RefuseProtectionChangeAt(nullptr);
        MonstersTest::TearDown();
    }
};

TEST_F(JumpKeysRefused, BytesThatCannotBeWrittenStayAndShutdownWritesNothing) {
    const std::array<uint8_t, 2> shut{0x75, 0x4F};
    EXPECT_EQ(Standin::Monsters::JumpKeys(Image()), shut);
    EXPECT_EQ(M().size, 240u) << "the capability is offered without the patch";
    // Were the patch thought applied, the shutdown would write these back over the game's.
    PosixControl::RefuseProtectionChangeAt(nullptr);
    // 0xEB is neither the shut byte 0x75 nor the open 0x90, so a write of either by the shutdown
    // would show. The 0x75 goes back at the end, before the fixture tears down.
    SetSite(0, 0xEB);
    MonstersCapability::Uninstall();
    EXPECT_EQ(*Image().At<uint8_t>(Standin::kJumpKeysAddress), 0xEB);
    SetSite(0, 0x75);
}

class JumpKeysOtherwise : public MonstersTest {
protected:
    // Just the second byte differs from the 0x75 0x4F of a shut site, so a check of the first byte
    // alone would miss it.
    void BeforeBoot() override { SetSite(1, 0x10); }
    // The base tears down while the odd byte is still there, and the usual one goes back last. The
    // other way round, the shutdown would meet a site other than the one seen at boot.
    void TearDown() override {
        MonstersTest::TearDown();
        SetSite(1, 0x4F);
    }
};

TEST_F(JumpKeysOtherwise, ASiteHoldingOtherBytesIsLoggedOnceAndLeftAlone) {
    const std::vector<std::string> lines = LinesFrom(0);
    // rfind with position 0 can match at the start alone, so this tests for a prefix and leaves
    // open what follows the bracket. The whole log may hold exactly one such line.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.rfind("[ERROR] The jump keys stay shut: 0x004302B9 does "
                                                  "not hold what it was reversed as (",
                                                  0) == 0;
                            }),
              1);
    const std::array<uint8_t, 2> seen{0x75, 0x10};
    EXPECT_EQ(Standin::Monsters::JumpKeys(Image()), seen);
    // Nothing was patched, so uninstalling has nothing to undo and must not write 0x75 0x4F over
    // the bytes it found.
    MonstersCapability::Uninstall();
    EXPECT_EQ(Standin::Monsters::JumpKeys(Image()), seen);
}

}  // namespace
