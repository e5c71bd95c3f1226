// The menu-navigation table called the way a mod calls it, with the loader inside this program
// over the stand-in's menu manager: menus registered empty or from a script, steps taken at
// once or handed to the game in a click result within 500 ms, menus retired at unload and kept
// for the game, which lets go of them at its own exit.
#include <cstring>
#include <string>
#include <vector>

#include "core/mods/ModHandle.h"
#include "core/mods/ReleaseList.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "screens/box_menu/BoxMenuCapability.h"
#include "screens/objects_menu/ObjectsMenuCapability.h"
#include "screens/shared/menus/MenuElements.h"
#include "screens/shared/menus/RegisteredMenu.h"
#include "standin/files/PackageRoutines.h"
#include "standin/memory/Allocator.h"
#include "standin/menus/GameMenus.h"

namespace {

using Standin::Menus::Frame;

class MenuNavigationTest : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        PosixControl::FreeClock();
        Standin::Menus::SetUp(Image());
        Standin::Allocator::Attach(Image().At<Standin::MemTracker>(Standin::kMemTrackerRecordAddress));
        mod = ModHandle::New();
        mod->id = "vaults";
        // The sample's archive: its files/ tree serves menus/vault.menu to the game.
        Install({"sample_menus"});
        ASSERT_TRUE(Boot::Run());
        RegisterMenus();  // the game's own menus; phase 1 brings the sample up too
        firstLine = LinesFrom().size();
    }
    void TearDown() override {
        ModHandle::Delete(mod);
        Shutdown::Run();
        PosixControl::FreeClock();
    }

    const Standin::GameImage& image() const { return Image(); }
    std::string OnShow() const {
        return Standin::Menus::CurrentName(image()) + "|" + Standin::Menus::BoxName(image());
    }
    // One menu frame of the game with the click detour's part played here: the result taken
    // from the top menu, the hand-off when nothing was clicked, the result acted on.
    Frame::Act GameFrame() {
        GameClickResult result{};
        auto& taken = reinterpret_cast<Standin::GameClickResult&>(result);
        Standin::GameMenu* top = Standin::Menus::Take(image(), taken);
        if (top == nullptr) return Frame::Act::Nothing;
        BoxMenuCapability::HandOffWhenNothingClicked(top, &result);
        return Standin::Menus::Apply(image(), taken);
    }
    // Blocks of the game allocator with the loader's tag.
    static std::vector<Standin::LiveBlock> OurBlocks() {
        std::vector<Standin::LiveBlock> ours;
        for (const Standin::LiveBlock& block : Standin::Allocator::LiveBlocks()) {
            if (block.source == ".\\Vestrel") ours.push_back(block);
        }
        return ours;
    }
    std::vector<std::string> NewLines() const { return LinesFrom(firstLine); }
    bool Logged(const std::string& line) const {
        const std::vector<std::string> lines = NewLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    ModHandle* mod = nullptr;
    size_t firstLine = 0;
};

static_assert(sizeof(GameClickResult) == sizeof(Standin::GameClickResult));

TEST_F(MenuNavigationTest, MenusAreRegisteredEmptyOrFromAScriptAndRefusedOnceTaken) {
    const std::string seventy(70, 'n');
    EXPECT_EQ(BoxMenuCapability::RegisterMenu(mod, seventy.c_str()), 1);
    EXPECT_EQ(BoxMenuCapability::MenuExists(mod, seventy.substr(0, 63).c_str()), 1);
    EXPECT_EQ(BoxMenuCapability::MenuExists(mod, seventy.c_str()), 0);
    EXPECT_EQ(BoxMenuCapability::RegisterMenuFromScript(mod, "vault2", "menus/vault.menu"), 1);
    Standin::GameMenu* vault = Standin::Menus::Find(image(), "vault2");
    ASSERT_NE(vault, nullptr);
    ASSERT_EQ(Standin::Menus::Items(vault).size(), 3u);
    EXPECT_EQ(Standin::Menus::Items(vault)[1].subMenu, "main");
    // Each answered 1, with a release entry of its own on the handle.
    EXPECT_EQ(mod->releases.size(), 2u);

    struct Refusal {
        const char* name;
        const char* path;
        const char* warning;  // null: none
    };
    for (const Refusal& c : std::vector<Refusal>{
             {"main", nullptr, "[WARN ] A mod tried to register menu 'main', which already exists"},
             {"vault2", "menus/vault.menu",
              "[WARN ] A mod tried to register menu 'vault2', which already exists"},
             {"", nullptr, nullptr},
             {nullptr, nullptr, nullptr},
             {"spare", "", nullptr},
             {"spare", "menus/none.menu",
              "[WARN ] [vaults] asked for menu 'spare' from 'menus/none.menu', which no mod or "
              "the game provides"},
             // The game has the file, but it is no menu script.
             {"spare", "data/credits.txt",
              "[WARN ] [vaults] menu 'spare' could not be built from 'data/credits.txt'"},
         }) {
        const size_t before = NewLines().size();
        const int result = c.path != nullptr
                               ? BoxMenuCapability::RegisterMenuFromScript(mod, c.name, c.path)
                               : BoxMenuCapability::RegisterMenu(mod, c.name);
        EXPECT_EQ(result, 0) << (c.name ? c.name : "(null)");
        const std::vector<std::string> lines = NewLines();
        if (c.warning != nullptr) {
            ASSERT_EQ(lines.size(), before + 1) << c.warning;
            EXPECT_EQ(lines.back(), c.warning);
        } else {
            EXPECT_EQ(lines.size(), before) << (c.name ? c.name : "(null)");
        }
    }
    // The allocator refuses the object: nothing registered.
    Standin::Allocator::RefuseAt(1);
    EXPECT_EQ(BoxMenuCapability::RegisterMenu(mod, "spare"), 0);
    EXPECT_EQ(BoxMenuCapability::MenuExists(mod, "spare"), 0);

    // The loader's blocks are the sample mod's two menus, these two, and the objects of the
    // two menus whose scripts failed: constructed by the game, they stay the game's.
    std::vector<uint32_t> lines;
    for (const Standin::LiveBlock& block : OurBlocks()) lines.push_back(block.line);
    EXPECT_EQ(lines, (std::vector<uint32_t>{274, 226, 226, 274, 274, 274}));
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), 0u);
    EXPECT_TRUE(Logged("[INFO ] [vaults] registered menu '" + seventy.substr(0, 63) + "'"));
    EXPECT_TRUE(Logged("[INFO ] [vaults] registered menu 'vault2' from 'menus/vault.menu'"));

    auto* stranger = reinterpret_cast<ModHandle*>(const_cast<char*>("not a handle at all"));
    EXPECT_EQ(BoxMenuCapability::RegisterMenu(stranger, "other"), 0);
    EXPECT_EQ(BoxMenuCapability::EnterMenu(stranger, "main"), 0);
    EXPECT_STREQ(BoxMenuCapability::CurrentMenuName(stranger), "");
    EXPECT_EQ(BoxMenuCapability::Table().size, 40u);
}

TEST_F(MenuNavigationTest, StepsGoAtOnceWithNothingUpAndOtherwiseWaitForTheGameFor500Ms) {
    // The sample mod showed its vault at once while nothing was up.
    EXPECT_EQ(OnShow(), "vault|");
    BoxMenuCapability::CloseAll(mod);
    EXPECT_EQ(OnShow(), "|");
    EXPECT_EQ(BoxMenuCapability::EnterMenu(mod, "main"), 1);
    EXPECT_EQ(OnShow(), "main|");
    EXPECT_STREQ(BoxMenuCapability::CurrentMenuName(mod), "main");
    EXPECT_EQ(BoxMenuCapability::EnterMenu(mod, "nowhere"), 0);
    EXPECT_EQ(BoxMenuCapability::ShowBox(mod, "nowhere"), 0);

    // With a menu up a step waits; of two, the later one is handed over.
    PosixControl::FixClock(10000);
    EXPECT_EQ(BoxMenuCapability::EnterMenu(mod, "vault"), 1);
    EXPECT_EQ(BoxMenuCapability::EnterMenu(mod, "options"), 1);
    EXPECT_EQ(OnShow(), "main|");
    PosixControl::FixClock(10500);
    EXPECT_EQ(GameFrame(), Frame::Act::Entered);
    EXPECT_EQ(OnShow(), "options|");
    EXPECT_EQ(GameFrame(), Frame::Act::Nothing);  // handed over once

    // Back on a plain menu is the game's ID_BACK.
    BoxMenuCapability::Back(mod);
    EXPECT_EQ(GameFrame(), Frame::Act::WentBack);
    EXPECT_EQ(OnShow(), "main|");

    // A box: shown on the next frame, and back on it dismisses the box only.
    EXPECT_EQ(BoxMenuCapability::ShowBox(mod, "vault_box"), 1);
    EXPECT_EQ(GameFrame(), Frame::Act::ShownBox);
    EXPECT_EQ(OnShow(), "main|vault_box");
    EXPECT_STREQ(BoxMenuCapability::CurrentBoxName(mod), "vault_box");
    BoxMenuCapability::Back(mod);
    EXPECT_EQ(GameFrame(), Frame::Act::WentBack);
    EXPECT_EQ(OnShow(), "main|");

    // A step the game did not take within 500 ms is dropped, a back request too.
    EXPECT_EQ(BoxMenuCapability::EnterMenu(mod, "vault"), 1);
    BoxMenuCapability::Back(mod);
    PosixControl::FixClock(11001);
    EXPECT_EQ(GameFrame(), Frame::Act::Nothing);
    EXPECT_EQ(GameFrame(), Frame::Act::Nothing);
    EXPECT_EQ(OnShow(), "main|");

    // The tick count wraps: the difference still counts.
    PosixControl::FixClock(0xFFFFFF00u);
    EXPECT_EQ(BoxMenuCapability::EnterMenu(mod, "vault"), 1);
    PosixControl::FixClock(0xF0);  // 496 ms later
    EXPECT_EQ(GameFrame(), Frame::Act::Entered);
    EXPECT_EQ(OnShow(), "vault|");
}

TEST_F(MenuNavigationTest, AStepAskedForInsideAClickBecomesThatClicksResult) {
    BoxMenuCapability::CloseAll(mod);
    BoxMenuCapability::EnterMenu(mod, "main");
    struct Case {
        const char* what;
        void (*ask)(ModHandle*);
        const char* itemId;
        const char* enterMenu;
        const char* showBox;
        const char* onShow;
    };
    for (const Case& c : std::vector<Case>{
             {"enter", [](ModHandle* h) { BoxMenuCapability::EnterMenu(h, "vault"); }, "", "vault",
              nullptr, "vault|"},
             {"back", [](ModHandle* h) { BoxMenuCapability::Back(h); }, "ID_BACK", nullptr, nullptr,
              "main|"},
             {"box", [](ModHandle* h) { BoxMenuCapability::ShowBox(h, "vault_box"); }, "", nullptr,
              "vault_box", "main|vault_box"},
             {"back on the box", [](ModHandle* h) { BoxMenuCapability::Back(h); }, "", nullptr,
              nullptr, "main|"},
         }) {
        GameClickResult result{};
        auto& taken = reinterpret_cast<Standin::GameClickResult&>(result);
        Standin::GameMenu* top = Standin::Menus::Take(image(), taken);
        ASSERT_NE(top, nullptr);
        BoxMenuCapability::BeginClickDispatch();
        c.ask(mod);  // a mod's click callback
        BoxMenuCapability::EndClickDispatch();
        ASSERT_TRUE(BoxMenuCapability::HandOffAfterClick(top, &result)) << c.what;
        EXPECT_STREQ(result.itemId, c.itemId) << c.what;
        EXPECT_STREQ(result.menuName, c.enterMenu || c.showBox ? nullptr : top->name) << c.what;
        EXPECT_EQ(result.enterMenu ? std::string(result.enterMenu) : "(null)",
                  c.enterMenu ? c.enterMenu : "(null)")
            << c.what;
        EXPECT_EQ(result.showBox ? std::string(result.showBox) : "(null)",
                  c.showBox ? c.showBox : "(null)")
            << c.what;
        Standin::Menus::Apply(image(), taken);
        EXPECT_EQ(OnShow(), c.onShow) << c.what;
    }
    // A dispatch in which no mod asked for anything hands nothing over.
    GameClickResult result{};
    BoxMenuCapability::BeginClickDispatch();
    BoxMenuCapability::EndClickDispatch();
    EXPECT_FALSE(BoxMenuCapability::HandOffAfterClick(Standin::Menus::Find(image(), "main"), &result));
    EXPECT_EQ(result.itemId, nullptr);
}

TEST_F(MenuNavigationTest, OnlyTheTopMenusResultTakesAPendingStep) {
    BoxMenuCapability::CloseAll(mod);
    BoxMenuCapability::EnterMenu(mod, "main");
    BoxMenuCapability::EnterMenu(mod, "vault");
    GameClickResult result{};
    BoxMenuCapability::HandOffWhenNothingClicked(Standin::Menus::Find(image(), "options"), &result);
    EXPECT_EQ(result.enterMenu, nullptr);
    EXPECT_EQ(GameFrame(), Frame::Act::Entered);  // still pending for the top menu
    EXPECT_EQ(OnShow(), "vault|");
}

TEST_F(MenuNavigationTest, UnloadRetiresTheModsMenusAndNeitherItNorShutdownFreesThem) {
    ModHandle* other = ModHandle::New();
    other->id = "other";
    ASSERT_EQ(BoxMenuCapability::RegisterMenu(mod, "closed"), 1);
    ASSERT_EQ(BoxMenuCapability::RegisterMenu(mod, "open"), 1);
    ASSERT_EQ(BoxMenuCapability::RegisterMenu(other, "kept"), 1);
    const size_t registered = RegisteredMenus::Count();
    BoxMenuCapability::CloseAll(mod);
    BoxMenuCapability::EnterMenu(mod, "open");
    Standin::Menus::Enter(image(), "main");  // "open" is in the game's history now
    void* open = Standin::Menus::Find(image(), "open");

    ModHandle::Unload(mod);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{
                              "[INFO ] [vaults] registered menu 'closed'",
                              "[INFO ] [vaults] registered menu 'open'",
                              "[INFO ] [other] registered menu 'kept'",
                              "[INFO ] Menu 'closed' retired with the mod that registered it",
                              "[WARN ] Menu 'open' was retired while the game still had it open; "
                              "it is disabled and unreachable, and the game will let go of it on "
                              "the next Back"}));
    EXPECT_EQ(Standin::Menus::Find(image(), "closed"), nullptr);
    EXPECT_EQ(Standin::Menus::Find(image(), "open"), nullptr);
    EXPECT_NE(Standin::Menus::Find(image(), "kept"), nullptr);
    EXPECT_EQ(static_cast<Standin::GameMenu*>(open)->disabled, 1);
    EXPECT_TRUE(mod->releases.empty());
    ModHandle::Unload(mod);  // a second time finds nothing
    EXPECT_EQ(RegisteredMenus::Count(), registered - 2);

    // The game lets go of it on its next Back; the disabled menu is not entered again.
    Standin::Menus::GoBack(image());
    EXPECT_EQ(OnShow(), "open|");
    Standin::Menus::Enter(image(), "open");
    Standin::Menus::CloseAll(image());

    // Releasing by id retires too; shutdown (the sample's menus retired with it) frees none
    // of them: the game may hold any, and lets go of them at its own exit, after the loader.
    ASSERT_EQ(other->releases.size(), 1u);
    ReleaseList::Release(other->releases, other->releases[0].id);
    EXPECT_EQ(Standin::Menus::Find(image(), "kept"), nullptr);
    ModHandle::Delete(other);
    Shutdown::Run();
    EXPECT_EQ(BoxMenuCapability::Table().size, 0u);
    EXPECT_EQ(Standin::Menus::Manager(image())->menuCount, 2);
    size_t menuObjects = 0;
    for (const Standin::LiveBlock& block : OurBlocks()) {
        menuObjects += block.size == sizeof(Standin::GameMenu) ? 1 : 0;
    }
    EXPECT_EQ(menuObjects, 5u);  // closed, open, kept, and the sample's vault and vault_box
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), 0u);

    Standin::Menus::Release(image());
    EXPECT_EQ(OurBlocks().size(), 0u);
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), 0u);
}

// The game loads the script into the menu object (the element registry learns it under the
// script's name, and a mod adds its elements on hearing it) and only then fails to grow its
// array: the object stays the game's, unfreed, and the registry must not keep answering it or
// its elements.
struct FailAfterLoad {
    ModHandle* mod = nullptr;
    bool armed = false;
    uint8_t* menu = nullptr;
    std::vector<uint8_t*> elements;
};

void OXEL_CALL AddThenExhaust(int /*event*/, void* data, void* user) {
    auto& fail = *static_cast<FailAfterLoad*>(user);
    const char* name = *static_cast<const char**>(data);
    if (!fail.armed || std::strcmp(name, "vault") != 0) return;
    fail.armed = false;
    ObjectsMenuCapability::Table().AddFromFragment(fail.mod, name,
                                                   "$menu_items { $item { $id ID_EXTRA $group mods } }\n"
                                                   "$static_text { $static { $id ST_EXTRA $text Extra } }\n");
    fail.menu = reinterpret_cast<uint8_t*>(const_cast<char*>(name)) - GameMenuLayout::kNameOffset;
    if (const std::vector<uint8_t*>* elements = MenuElements::ElementsOf(fail.menu)) {
        fail.elements = *elements;
    }
    // The next allocation of the game's is the growth of the manager's array.
    Standin::Allocator::RefuseAt(1);
}

TEST_F(MenuNavigationTest, AMenuLoadedButNotRegisteredIsForgottenAndKept) {
    const MenuInterface& elements = ObjectsMenuCapability::Table();
    FailAfterLoad fail;
    fail.mod = mod;
    ASSERT_NE(elements.Subscribe(mod, OXEL_MENU_LOADED, &AddThenExhaust, &fail), 0u);
    void* vault = Standin::Menus::Find(image(), "vault");  // the sample's, from the same script
    ASSERT_NE(vault, nullptr);

    fail.armed = true;
    EXPECT_EQ(BoxMenuCapability::RegisterMenuFromScript(mod, "spare", "menus/vault.menu"), 0);
    Standin::Allocator::RefuseAt(0);
    EXPECT_TRUE(Logged("[WARN ] [vaults] menu 'spare' could not be built from 'menus/vault.menu'"));
    ASSERT_NE(fail.menu, nullptr);
    ASSERT_TRUE(Standin::Allocator::Find(fail.menu).has_value());  // the object was kept
    EXPECT_EQ(Standin::Menus::Find(image(), "spare"), nullptr);

    // Nothing of it is known any more: not its name, its element list or its elements.
    EXPECT_EQ(fail.elements.size(), 2u);
    EXPECT_EQ(MenuElements::ElementsOf(fail.menu), nullptr);
    for (const uint8_t* element : fail.elements) {
        EXPECT_FALSE(MenuElements::Contains(element));
    }
    for (const auto& [name, menu] : MenuElements::KnownMenus()) EXPECT_NE(menu, fail.menu) << name;
    // The script's name leads to the sample's menu again.
    ASSERT_EQ(static_cast<void*>(MenuElements::FindMenu("vault")), vault);
    EXPECT_EQ(elements.FindObject(mod, "vault", "ID_EXTRA"), nullptr);
    EXPECT_EQ(elements.CountObjects(mod, "vault"), 0);

    // With memory to spare the same registration goes through and is known by its name.
    EXPECT_EQ(BoxMenuCapability::RegisterMenuFromScript(mod, "spare", "menus/vault.menu"), 1);
    EXPECT_EQ(static_cast<void*>(MenuElements::FindMenu("spare")),
              static_cast<void*>(Standin::Menus::Find(image(), "spare")));
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), 0u);
}

// The game takes a click result every frame: with nothing clicked and no step waiting, the
// hand-off reads nothing of the game and asks the system nothing.
TEST_F(MenuNavigationTest, ANothingClickedFrameWithNoStepWaitingAsksTheSystemNothing) {
    GameClickResult result{};
    Standin::GameMenu* top = Standin::Menus::Find(image(), "main");
    ASSERT_NE(top, nullptr);
    const uint32_t before = PosixControl::RegionQueries();
    for (int frame = 0; frame < 10; ++frame) BoxMenuCapability::HandOffWhenNothingClicked(top, &result);
    EXPECT_EQ(PosixControl::RegionQueries() - before, 0u);
    EXPECT_EQ(result.enterMenu, nullptr);
    EXPECT_EQ(result.showBox, nullptr);
}

}  // namespace
