// The menu elements interface on the stand-in game: a fragment of every kind built into the
// game's own menu by the game's parsers, the elements found, enumerated, read and written,
// table cells set, click events with a subscriber that swallows the click and one that
// faults, the NEW GAME guard, and what is left once the mod is gone and the game exits.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "standin/memory/Allocator.h"
#include "MappedPages.h"
#include "standin/menus/MenuElementTables.h"
#include "standin/menus/MenuContents.h"
#include "MenuElementsFixture.h"
#include "standin/menus/NewGameRoutines.h"

namespace {

const char kFragment[] =
    "$menu_items {\n"
    "  $item { $id ID_HELLO $group mods $text Hello $pos 100 200 $size 80 20 }\n"
    "  $item { $group mods $text \"no id, refused\" }\n"
    "  $logo { $id ID_LOGO $group mods }\n"
    "}\n"
    "$text_buttons { $button { $id ID_TEXT $group mods $text Press } }\n"
    "$img_buttons { $button { $id ID_IMAGE $group mods } }\n"
    "$hotkey_buttons { $button { $id ID_KEY $group mods } }\n"
    "$castle_buttons { $button { $id ID_CASTLE $group castles } }\n"
    "$lists { $list { $id ID_LIST $group mods $items { $item alpha $item beta $item gamma } } }\n"
    "$sliders { $slider { $id ID_SLIDER $group mods } }\n"
    "$tables { $table { $id SCORES $column Name $column Points $lines 3 } }\n"
    "$images { $image { $texture 7 $pos 1 2 $size 3 4 } }\n"
    "$images_anim { $image { $animation 5 $pos 6 7 } }\n"
    "$static_text { $static { $id ST_WELCOME $text Welcome } }\n"
    "$models { $item { $name crate $pos 1 2 3 } $item { $pos 0 0 0 } }\n";

// Elements, records and model slots the fragment builds: 9 elements, 3 records, 1 model.
constexpr int kBuilt = 13;

struct Heard {
    std::vector<std::string> clicks;
    std::vector<std::string> loaded;
    bool swallow = false;
};

void OXEL_CALL Listen(int event, void* data, void* user) {
    auto* heard = static_cast<Heard*>(user);
    if (event == OXEL_MENU_LOADED) {
        heard->loaded.push_back(*static_cast<const char* const*>(data));
        return;
    }
    auto* click = static_cast<MenuClick*>(data);
    heard->clicks.push_back(std::string(click->menu) + "/" + click->item);
    if (heard->swallow) click->handled = 1;
}

void OXEL_CALL Fault(int, void*, void* user) {
    ++*static_cast<int*>(user);
    *static_cast<volatile int*>(nullptr) = 1;
}

std::string Kind(const MenuInterface& menus, ModHandle* handle, void* element) {
    PropertyValue value{};
    if (menus.GetProperty(handle, element, "kind", &value) != 1) return "?";
    return value.text;
}

TEST_F(MenuElementsTest, AFragmentOfEveryKindIsBuiltIntoTheGamesMenuByItsParsers) {
    RegisterGameMenus();
    ModHandle* mod = NewHandle("menu_mod");
    const int before = Menus().CountObjects(mod, "main");
    void* first = Menus().AddFromFragment(mod, "main", kFragment);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Logged("[INFO ] [menu_mod] added 13 object(s) to menu 'main'"));
    EXPECT_EQ(Menus().CountObjects(mod, "main"), before + kBuilt - 1);  // the model is no element
    EXPECT_STREQ(Menus().GetObjectId(mod, first), "ID_HELLO");

    // Each element is found by its id (through the game's routine, or for a table by its "id"
    // key) and has the kind its block size tells.
    const struct {
        const char* id;
        const char* kind;
    } expected[] = {{"ID_HELLO", "item"},       {"ID_LOGO", "logo"},
                    {"ID_TEXT", "text_button"}, {"ID_IMAGE", "img_button"},
                    {"ID_KEY", "hotkey_button"}, {"ID_CASTLE", "castle_button"},
                    {"ID_LIST", "list"},        {"ID_SLIDER", "slider"},
                    {"SCORES", "table"},        {"ST_WELCOME", "static"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.id);
        void* element = Menus().FindObject(mod, "main", e.id);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(Kind(Menus(), mod, element), e.kind);
        EXPECT_STREQ(Menus().GetObjectId(mod, element), e.id);
        EXPECT_EQ(Menus().GetGameObject(mod, element, 1), element);
        EXPECT_EQ(Menus().GetGameObject(mod, element, 2), nullptr);
    }
    // The entry without an id was refused and destroyed through its own table: the game
    // holds the nine elements built, each in a block of the loader's.
    EXPECT_EQ(Standin::MenuElementTables::Destroyed().size(), 1u);
    size_t elementBlocks = 0;
    for (const Standin::LiveBlock& block : Standin::Allocator::LiveBlocks()) {
        elementBlocks += block.source == ".\\Vestrel" && block.line == 1061 ? 1 : 0;
    }
    EXPECT_EQ(elementBlocks, 9u);

    // Records and the model landed in the menu's arrays.
    Standin::GameMenu* main = GameMenu("main");
    ASSERT_NE(main->images, nullptr);
    EXPECT_EQ(main->images->count, 1);
    EXPECT_EQ(main->modelCount, 1);
    EXPECT_STREQ(static_cast<const char*>(main->models), "crate");
    EXPECT_TRUE(Logged("[WARN ] A mod's $models entry was refused by the game's parser"));
    void* image = nullptr;
    for (int i = 0; i < Menus().CountObjects(mod, "main"); ++i) {
        void* element = Menus().GetObject(mod, "main", i);
        if (Kind(Menus(), mod, element) == "image") image = element;
    }
    ASSERT_EQ(image, main->images->records);
    PropertyValue value{};
    ASSERT_EQ(Menus().GetProperty(mod, image, "texture", &value), 1);
    EXPECT_EQ(value.intValue, 7);

    // The list's items through indexed keys.
    void* list = Menus().FindObject(mod, "main", "ID_LIST");
    ASSERT_EQ(Menus().GetProperty(mod, list, "items[1]", &value), 1);
    EXPECT_STREQ(value.text, "beta");
    EXPECT_EQ(Menus().HasProperty(mod, list, "items[3]"), 0);
    EXPECT_EQ(Menus().CountProperties(mod, list), 31);
    EXPECT_STREQ(Menus().GetPropertyName(mod, list, 0), "kind");
}

TEST_F(MenuElementsTest, AFragmentAddsToRecordsTheMenuHasAlready) {
    RegisterGameMenus();
    ModHandle* mod = NewHandle("menu_mod");
    const char fragment[] = "$images { $image { $texture 1 } $image { $texture 2 } }";
    void* first = Menus().AddFromFragment(mod, "options", fragment);
    ASSERT_NE(first, nullptr);
    void* more = Menus().AddFromFragment(mod, "options", "$images { $image { $texture 3 } }");
    Standin::GameMenu* options = GameMenu("options");
    ASSERT_EQ(options->images->count, 3);
    auto* records = static_cast<uint8_t*>(options->images->records);
    EXPECT_EQ(more, records + 2 * 40);
    int32_t textures[3];
    for (int i = 0; i < 3; ++i) std::memcpy(&textures[i], records + i * 40, 4);
    EXPECT_EQ(textures[0], 1);
    EXPECT_EQ(textures[2], 3);
    // The merged array's old records were handed back to the game.
    EXPECT_FALSE(Standin::Allocator::Find(first).has_value());

    // A block the game's parser refuses, and a fragment that builds nothing.
    EXPECT_EQ(Menus().AddFromFragment(mod, "options", "$images { $image { $pos 1 2 } }"),
              nullptr);
    EXPECT_TRUE(Logged("[WARN ] A mod's $images block was refused by the game's parser"));
    EXPECT_TRUE(Logged("[WARN ] [menu_mod] built nothing from its fragment for menu 'options'"));
    EXPECT_EQ(Menus().AddFromFragment(mod, "no_such_menu", fragment), nullptr);
    EXPECT_EQ(Menus().AddFromFragment(mod, "options", "$images {"), nullptr);
    EXPECT_TRUE(Logged("[ERROR] A mod's fragment did not produce a parser"));
}

// A record array the menu does not take goes back to the game's allocator, records and all,
// and nothing is read that is not there: the menu's own array and the parser's.
TEST_F(MenuElementsTest, RecordsTheMenuCannotTakeAreFreedAndUnreadableArraysAreLeftAlone) {
    RegisterGameMenus();
    ModHandle* mod = NewHandle("menu_mod");
    ASSERT_NE(Menus().AddFromFragment(mod, "options", "$images { $image { $texture 1 } "
                                                      "$image { $texture 2 } }"),
              nullptr);
    Standin::GameMenu* options = GameMenu("options");
    Standin::GameRecordArray* own = options->images;
    void* ownRecords = own->records;
    MappedPages absent;
    ASSERT_TRUE(absent.Map({PageKind::Reserved}));
    auto* nowhere = reinterpret_cast<Standin::GameRecordArray*>(absent.Page(0) + 0x200);

    struct Case {
        const char* name;
        // Sets the game up once the parser has built its array; answers what the parser gives.
        std::function<Standin::GameRecordArray*(Standin::GameRecordArray*)> answer;
        // The built array record and its records went back to the game.
        bool arrayFreed;
        bool recordsFreed;
    };
    const Case cases[] = {
        {"empty", [](Standin::GameRecordArray* built) { built->count = 0; return built; }, true,
         true},
        {"resize refused",
         [](Standin::GameRecordArray* built) {
             Standin::Allocator::RefuseAt(1);
             return built;
         },
         true, true},
        {"menu's pair not there",
         [&](Standin::GameRecordArray* built) {
             options->images = nowhere;
             return built;
         },
         true, true},
        {"menu's records not there",
         [&](Standin::GameRecordArray* built) {
             own->records = nowhere;
             return built;
         },
         true, true},
        {"parser's pair not there", [&](Standin::GameRecordArray*) { return nowhere; }, false,
         false},
        {"parser's records not there",
         [&](Standin::GameRecordArray* built) {
             built->records = nowhere;
             return built;
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Standin::GameRecordArray* built = nullptr;
        void* builtRecords = nullptr;
        Standin::MenuContents::AnswerNextRecords([&](Standin::GameRecordArray* array) {
            built = array;
            builtRecords = array->records;
            return c.answer(array);
        });
        EXPECT_EQ(Menus().AddFromFragment(mod, "options", "$images { $image { $texture 3 } }"),
                  nullptr);
        options->images = own;
        own->records = ownRecords;
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(own->count, 2);
        EXPECT_EQ(Standin::Allocator::Find(built).has_value(), !c.arrayFreed);
        EXPECT_EQ(Standin::Allocator::Find(builtRecords).has_value(), !c.recordsFreed);
    }
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), 0u);
    EXPECT_TRUE(Standin::Allocator::Find(ownRecords).has_value());
}

// The game moves its model array each time it grows it: the slot answered is where the first
// new model lies once the last one was added.
TEST_F(MenuElementsTest, TheFirstModelSlotIsAnsweredWhereItLiesAfterTheLastWasAdded) {
    RegisterGameMenus();
    ModHandle* mod = NewHandle("menu_mod");
    ASSERT_NE(Menus().AddFromFragment(mod, "options", "$models { $item { $name crate } }"),
              nullptr);
    void* first = Menus().AddFromFragment(
        mod, "options", "$models { $item { $name barrel } $item { $name lamp } }");
    Standin::GameMenu* options = GameMenu("options");
    ASSERT_EQ(options->modelCount, 3);
    auto* models = static_cast<uint8_t*>(options->models);
    ASSERT_EQ(first, models + 168);
    EXPECT_STREQ(static_cast<const char*>(first), "barrel");
}

TEST_F(MenuElementsTest, TableCellsDotsAndStylesGoThroughTheGamesRoutinesWithinTheTable) {
    RegisterGameMenus();
    ModHandle* mod = NewHandle("menu_mod");
    void* table = Menus().AddFromFragment(mod, "main", "$tables { $table { $id T $column A "
                                                       "$column B $lines 2 } }");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Menus().CountTableLines(mod, table), 2);
    EXPECT_EQ(Menus().SetTableCell(mod, table, 1, 1, "42"), 1);
    EXPECT_EQ(Standin::MenuContents::Cell(table, 1, 1), "42");
    EXPECT_EQ(Menus().SetTableLineDots(mod, table, 0, 1), 1);
    EXPECT_TRUE(Standin::MenuContents::LineDots(table, 0));
    EXPECT_EQ(Menus().SetTableLineStyle(mod, table, 1, 5, 6), 1);
    EXPECT_EQ(Standin::MenuContents::LineStyle(table, 1), (std::vector<int32_t>{5, 6}));
    const struct {
        int column;
        int line;
    } outside[] = {{2, 0}, {0, 2}, {-1, 0}, {0, -1}};
    for (const auto& cell : outside) {
        EXPECT_EQ(Menus().SetTableCell(mod, table, cell.column, cell.line, "x"), 0);
    }
    // line = count is refused, though the game's own routine would take it.
    EXPECT_EQ(Menus().SetTableLineDots(mod, table, 2, 1), 0);
    EXPECT_EQ(Menus().SetTableLineStyle(mod, table, 2, 1, 1), 0);
    // Only tables.
    void* item = Menus().AddFromFragment(mod, "main", "$menu_items { $item { $id I } }");
    EXPECT_EQ(Menus().CountTableLines(mod, item), 0);
    EXPECT_EQ(Menus().SetTableCell(mod, item, 0, 0, "x"), 0);
}

TEST_F(MenuElementsTest, ElementsTheRegistryDidNotCollectAreRefused) {
    RegisterGameMenus();
    ModHandle* mod = NewHandle("menu_mod");
    std::vector<uint8_t> stray(9000, 0);
    PropertyValue value{};
    EXPECT_EQ(Menus().GetProperty(mod, stray.data(), "kind", &value), 0);
    EXPECT_EQ(Menus().SetProperty(mod, stray.data(), "visible", &value), 0);
    EXPECT_EQ(Menus().HasProperty(mod, stray.data(), "kind"), 0);
    EXPECT_STREQ(Menus().GetObjectId(mod, stray.data()), "");
    EXPECT_EQ(Menus().GetGameObject(mod, stray.data(), 1), nullptr);
    EXPECT_EQ(Menus().CountProperties(mod, stray.data()), 0);
    // Without the OXEL tag nothing is done.
    EXPECT_EQ(Menus().AddFromFragment(reinterpret_cast<ModHandle*>(stray.data()), "main",
                                      kFragment),
              nullptr);
}

TEST_F(MenuElementsTest, AClickReachesSubscribersAndOneThatSetsHandledSwallowsIt) {
    RegisterGameMenus();
    ModHandle* mod = NewHandle("menu_mod");
    void* hello = Menus().AddFromFragment(mod, "main", kFragment);
    Heard heard;
    const uint32_t id = Menus().Subscribe(mod, OXEL_MENU_CLICKED, &Listen, &heard);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(Menus().Subscribe(mod, OXEL_MENU_CLICKED, nullptr, &heard), 0u);

    Standin::Menus::Frame frame = ClickOn("main", hello);
    EXPECT_EQ(heard.clicks, (std::vector<std::string>{"main/ID_HELLO"}));
    EXPECT_EQ(frame.itemId, "ID_HELLO");

    heard.swallow = true;
    frame = ClickOn("main", hello);
    EXPECT_EQ(heard.clicks.size(), 2u);
    EXPECT_EQ(frame.itemId, "");
    EXPECT_EQ(frame.menuName, "");

    // Released: no more clicks.
    Menus().Release(mod, id);
    ClickOn("main", hello);
    EXPECT_EQ(heard.clicks.size(), 2u);
}

// A subscriber that swallows the click and asks for a step in the same dispatch: the step
// goes to the game with this click's result, which is not swallowed.
ModHandle* g_navigator = nullptr;
void OXEL_CALL SwallowAndEnter(int, void* data, void*) {
    static_cast<MenuClick*>(data)->handled = 1;
    BoxMenuCapability::EnterMenu(g_navigator, "options");
}

TEST_F(MenuElementsTest, AStepAskedForInsideTheClickGoesToTheGameWithIt) {
    RegisterGameMenus();
    g_navigator = NewHandle("navigator");
    void* hello = Menus().AddFromFragment(g_navigator, "main", kFragment);
    ASSERT_NE(Menus().Subscribe(g_navigator, OXEL_MENU_CLICKED, &SwallowAndEnter, nullptr), 0u);
    const Standin::Menus::Frame frame = ClickOn("main", hello);
    EXPECT_EQ(frame.enterMenu, "options");
    EXPECT_EQ(frame.act, Standin::Menus::Frame::Act::Entered);
    EXPECT_EQ(Standin::Menus::CurrentName(image), "options");
}

// With nothing clicked, the click detour hands the top menu's result a step asked for while
// the menu was up.
TEST_F(MenuElementsTest, AWaitingStepGoesToTheGameInTheTopMenusResultWhenNothingWasClicked) {
    RegisterGameMenus();
    ModHandle* mod = NewHandle("navigator");
    Standin::Menus::Enter(image, "main");
    ASSERT_EQ(BoxMenuCapability::EnterMenu(mod, "options"), 1);
    EXPECT_EQ(Standin::Menus::CurrentName(image), "main");
    Standin::Menus::Frame frame = Standin::Menus::Update(image);
    EXPECT_EQ(frame.enterMenu, "options");
    EXPECT_EQ(frame.act, Standin::Menus::Frame::Act::Entered);
    EXPECT_EQ(Standin::Menus::CurrentName(image), "options");

    BoxMenuCapability::Back(mod);
    frame = Standin::Menus::Update(image);
    EXPECT_EQ(frame.itemId, "ID_BACK");
    EXPECT_EQ(frame.act, Standin::Menus::Frame::Act::WentBack);
    EXPECT_EQ(Standin::Menus::CurrentName(image), "main");
    EXPECT_EQ(Standin::Menus::Update(image).act, Standin::Menus::Frame::Act::Nothing);
}

TEST_F(MenuElementsTest, ASubscriberThatFaultsIsReportedEvictedAndTheGameGoesOn) {
    ModHandle* faulty = NewHandle("faulty");
    ModHandle* steady = NewHandle("steady");
    int faults = 0;
    Heard heard;
    ASSERT_NE(Menus().Subscribe(faulty, OXEL_MENU_LOADED, &Fault, &faults), 0u);
    ASSERT_NE(Menus().Subscribe(faulty, OXEL_MENU_CLICKED, &Fault, &faults), 0u);
    ASSERT_NE(Menus().Subscribe(steady, OXEL_MENU_LOADED, &Listen, &heard), 0u);
    ASSERT_NE(Menus().Subscribe(steady, OXEL_MENU_CLICKED, &Listen, &heard), 0u);

    // The game registers its two menus, each heard when its script is loaded and again when
    // it is registered: the first costs the faulty mod everything.
    RegisterGameMenus();
    EXPECT_EQ(faults, 1);
    EXPECT_EQ(CountLogged("[ERROR] [faulty] faulted in its menu callback (loaded); it gets no "
                          "more menu events"),
              1u);
    EXPECT_EQ(heard.loaded, (std::vector<std::string>{"main", "main", "options", "options"}));

    void* hello = Menus().AddFromFragment(steady, "main", kFragment);
    ClickOn("main", hello);
    EXPECT_EQ(faults, 1);
    EXPECT_EQ(heard.clicks, (std::vector<std::string>{"main/ID_HELLO"}));

    // A later subscription of the same mod that faults on a click goes the same way.
    ASSERT_NE(Menus().Subscribe(faulty, OXEL_MENU_CLICKED, &Fault, &faults), 0u);
    const Standin::Menus::Frame frame = ClickOn("main", hello);
    EXPECT_EQ(faults, 2);
    EXPECT_TRUE(Logged("[ERROR] [faulty] faulted in its menu callback (clicked); it gets no "
                       "more menu events"));
    EXPECT_EQ(frame.itemId, "ID_HELLO");
    ClickOn("main", hello);
    EXPECT_EQ(faults, 2);
    EXPECT_EQ(heard.clicks.size(), 3u);
}

// The game's add routines give no result the loader may go by (the stand-in's Menu_AddElement
// leaves 0): an element the game parsed goes into the menu and stays there, found through the
// game's own lookup, and nothing is destroyed.
TEST_F(MenuElementsTest, AnElementTheGameParsedStaysInTheMenuWhateverTheAddRoutineAnswers) {
    RegisterGameMenus();
    ModHandle* mod = NewHandle("menu_mod");
    const struct {
        const char* fragment;
        const char* id;
    } cases[] = {
        {"$text_buttons { $button { $id ID_ADDED $group mods $text Press } }", "ID_ADDED"},
        {"$tables { $table { $id T_ADDED $column A $lines 1 } }", "T_ADDED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const size_t before = CountLogged("[INFO ] [menu_mod] added 1 object(s) to menu 'options'");
        void* element = Menus().AddFromFragment(mod, "options", c.fragment);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(Menus().FindObject(mod, "options", c.id), element);
        EXPECT_EQ(CountLogged("[INFO ] [menu_mod] added 1 object(s) to menu 'options'"),
                  before + 1);
        EXPECT_TRUE(Standin::Allocator::Find(element).has_value());
    }
    EXPECT_TRUE(Standin::MenuElementTables::Destroyed().empty());
    Standin::GameMenu* options = GameMenu("options");
    ASSERT_EQ(options->groupCount, 1);
    ASSERT_EQ(options->groups[0].count, 1);
    EXPECT_STREQ(Menus().GetObjectId(mod, options->groups[0].elements[0]), "ID_ADDED");
    EXPECT_EQ(options->tableCount, 1);
}

TEST_F(MenuElementsTest, ASubscriberHearsTheMenusKnownAlreadyAtOnce) {
    RegisterGameMenus();
    ModHandle* mod = NewHandle("menu_mod");
    Heard heard;
    ASSERT_NE(Menus().Subscribe(mod, OXEL_MENU_LOADED, &Listen, &heard), 0u);
    EXPECT_EQ(heard.loaded, (std::vector<std::string>{"main", "options"}));
}

TEST_F(MenuElementsTest, AfterTheModAndTheGameAreGoneNothingOfOursIsLeft) {
    RegisterGameMenus();
    Standin::GameMenu* main = GameMenu("main");
    const Standin::GameMenu asRegistered = *main;
    ModHandle* mod = NewHandle("menu_mod");
    Heard heard;
    Menus().Subscribe(mod, OXEL_MENU_CLICKED, &Listen, &heard);
    void* hello = Menus().AddFromFragment(mod, "main", kFragment);
    ASSERT_NE(hello, nullptr);
    ModHandle::Unload(mod);
    ClickOn("main", hello);
    EXPECT_TRUE(heard.clicks.empty());
    // The game's other menu is untouched; the game lets go of its menus, and with them of
    // every block the fragment made.
    EXPECT_EQ(GameMenu("options")->groupCount, asRegistered.groupCount);
    Standin::Menus::Release(image);
    EXPECT_EQ(Standin::Allocator::LiveBlocks().size(), 0u);
}

TEST_F(MenuElementsTest, TheNewGameGuardDropsAClickThatLandedOnNothing) {
    using Click = uint32_t(__attribute__((fastcall)) *)(void* menu, uint32_t edx, float x,
                                                        float y);
    const auto click =
        reinterpret_cast<Click>(image.Address(Standin::kNewGameClickAddress));
    RegisterGameMenus();
    Standin::GameMenu* menu = GameMenu("main");
    ASSERT_NE(menu, nullptr);
    Standin::NewGameScreen::SetLanded(false);
    click(menu, 7, 1.5f, 2.5f);
    click(menu, 7, 1.5f, 2.5f);
    Standin::NewGameScreen::SetLanded(true);
    click(menu, 7, 3.0f, 4.0f);
    const auto calls = Standin::NewGameScreen::Calls();
    ASSERT_EQ(calls.size(), 3u);
    using Routine = Standin::NewGameScreen::Call::Routine;
    EXPECT_EQ(calls[0].routine, Routine::Fallback);
    EXPECT_EQ(calls[0].menu, menu);
    EXPECT_EQ(calls[0].edx, 0u);
    EXPECT_EQ(calls[0].x, 1.5f);
    EXPECT_EQ(calls[0].y, 2.5f);
    EXPECT_EQ(calls[2].routine, Routine::Click);
    EXPECT_EQ(calls[2].menu, menu);
    EXPECT_EQ(calls[2].edx, 7u);
    EXPECT_EQ(calls[2].y, 4.0f);
    EXPECT_FALSE(calls[2].fell);
    EXPECT_EQ(CountLogged("[WARN ] A NEW GAME click landed on nothing, which that screen does "
                          "not survive on its own - the click is being dropped"),
              1u);
}

}  // namespace
