// The game's menus, called through the routines' addresses with the game's calling forms:
// its own menus registered from their scripts, the parser walking a script, the steps through
// the menus and the click results a menu hands out, and the allocator's marks in front of a
// block that element code reads back.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "standin/memory/Allocator.h"
#include "standin/image/GameAddresses.h"
#include "standin/menus/GameMenus.h"
#include "MappedGame.h"
#include "standin/menus/MenuParser.h"
#include "standin/menus/MenuRoutines.h"
#include "RoutineProbe.h"

namespace {

using namespace Standin;

using RegisterRoutine = uint8_t(__attribute__((thiscall))*)(GameMenuManager*, GameMenu* menu,
                                                            const char* path, const char* name,
                                                            uint32_t flag);
using ConstructRoutine = GameMenu*(__attribute__((thiscall))*)(GameMenu* menu);
using CreateParserRoutine = void*(__attribute__((cdecl))*)(const char* text, uint32_t flags);
using ParserRoutine = uint8_t(__attribute__((cdecl))*)(void* parser);
using EnterRoutine = uint8_t(__attribute__((cdecl))*)(void* parser, const char* name);
using AllocRoutine = void*(__attribute__((cdecl))*)(uint32_t size, const char* source,
                                                      uint32_t line);

// Runs the menu system from start-up to clicks, mixing calls at game addresses with the Menus and
// MenuParser helpers that read or drive the same state. That state is the GameMenuManager reached
// through the image: its own two menus, the array of registered ones and its count. Menus must be
// registered before they can be entered, and a click takes effect only at the next Menus::Update.
// Several tests end by looking at the allocator's live blocks, so a parser left behind would show.
class MenuRoutines : public MappedGame {
protected:
    // The caller names the function type, and nothing checks it against the address; a type with
    // the wrong calling form would upset the stack or registers.
    template <typename Routine>
    Routine At(uint32_t address) const {
        return reinterpret_cast<Routine>(image.Address(address));
    }
    GameMenuManager* Manager() const { return Menus::Manager(image); }
    // The game's start: Menu_RegisterAll with its own menu system value, as the loader's
    // tests probe it.
    void RegisterGameMenus() {
        ProbeRoutine(image.Address(kMenuRegisterAllAddress), 0x0BADCAFE, {0, 0, 0, 0});
    }
    // Copies the names in array order, so a comparison checks both which menus are registered and
    // their order.
    std::vector<std::string> Registered() const {
        std::vector<std::string> names;
        for (int32_t i = 0; i < Manager()->menuCount; ++i) names.push_back(Manager()->menus[i]->name);
        return names;
    }
};

TEST_F(MenuRoutines, TheGameRegistersItsOwnMenusFromTheirScriptsOnce) {
    RegisterGameMenus();
    RegisterGameMenus();  // a second start registers nothing twice
    EXPECT_EQ(Registered(), (std::vector<std::string>{"main", "options"}));
    GameMenu* main = Menus::Find(image, "main");
    // The game's own menus live inside the manager, "main" at index 0 and "options" at index 1, so
    // they need no blocks from the allocator.
    ASSERT_EQ(main, &Manager()->own[0]);
    EXPECT_EQ(Menus::Find(image, "options"), &Manager()->own[1]);
    EXPECT_EQ(Menus::Find(image, "nowhere"), nullptr);
    EXPECT_EQ(Menus::Find(image, ""), nullptr);
    EXPECT_EQ(main->vtable, reinterpret_cast<const void*>(image.Address(kMenuVtableAddress)));
    const std::vector<GameMenuItem> items = Menus::Items(main);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].id, "ID_OPTIONS");
    // This link is what the click test follows when it clicks ID_OPTIONS in "main".
    EXPECT_EQ(items[1].subMenu, "options");
    EXPECT_EQ(items[2].boxMenu, "quit_box");
    EXPECT_EQ(MenuParser::LiveParsers(), 0u);
    // The parsers and file records it used went back to the allocator; the array stays.
    ASSERT_EQ(Allocator::LiveBlocks().size(), 1u);
    EXPECT_EQ(Allocator::LiveBlocks()[0].block, Manager()->menus);
}

TEST_F(MenuRoutines, MenuRegisterBuildsAMenuUnderTheNameGivenOrRefusesAMissingScript) {
    auto* menu = static_cast<GameMenu*>(
        At<AllocRoutine>(kMemAllocTrackedAddress)(sizeof(GameMenu), "test", 1));
    // The junk fill means that the null and zero fields checked next must have been written by the
    // constructor.
    std::memset(menu, 0xEE, sizeof *menu);
    ASSERT_EQ(At<ConstructRoutine>(kMenuConstructAddress)(menu), menu);
    EXPECT_EQ(menu->groups, nullptr);
    EXPECT_EQ(menu->click.itemId, nullptr);
    EXPECT_EQ(menu->disabled, 0);
    const auto registerMenu = At<RegisterRoutine>(kMenuRegisterAddress);
    // A missing script is refused with either value of the flag, and neither attempt may add to
    // the count. The same menu object is then still fit to be registered.
    EXPECT_EQ(registerMenu(Manager(), menu, "menus/none.menu", "extra", 1), 0);
    EXPECT_EQ(registerMenu(Manager(), menu, "menus/none.menu", "extra", 0), 0);
    EXPECT_EQ(Manager()->menuCount, 0);
    EXPECT_EQ(registerMenu(Manager(), menu, "menus/options.menu", "extra", 1), 1);
    // The name comes from the argument, not from the script, whose path says "options".
    EXPECT_STREQ(menu->name, "extra");
    EXPECT_EQ(Menus::Find(image, "extra"), menu);
}

TEST_F(MenuRoutines, ParserWalksBlocksByNameAndStepsBackOut) {
    const char* text =
        "$menu_items { $item { $id A } $logo { $id L } $item { $id B } }\n"
        "// a comment\n$tables { $table { $id \"T one\" } }";
    void* parser = At<CreateParserRoutine>(kParserCreateFromBufferAddress)(text, 36);
    ASSERT_NE(parser, nullptr);
    // Read while the parser is live; Find would have no record to give after the destroy call.
    EXPECT_EQ(Allocator::Find(parser)->size, 0x55Cu);
    const auto enter = At<EnterRoutine>(kParserEnterBlockAddress);
    const auto next = At<ParserRoutine>(kParserNextBlockAddress);
    const auto leave = At<ParserRoutine>(kParserLeaveBlockAddress);
    // Entering looks only at blocks directly inside the current one, and "item" lies one level
    // further down.
    EXPECT_EQ(enter(parser, "item"), 0);  // not at the top
    ASSERT_EQ(enter(parser, "menu_items"), 1);
    ASSERT_EQ(enter(parser, "item"), 1);
    EXPECT_STREQ(MenuParser::Value(parser, "id"), "A");
    // Moves to the next block of the same name at this level, stepping over the logo between A and
    // B.
    ASSERT_EQ(next(parser), 1);
    EXPECT_STREQ(MenuParser::Value(parser, "id"), "B");
    // With no third item the call fails but the parser stays inside item B, which is why two
    // leaves are needed to reach the top again.
    EXPECT_EQ(next(parser), 0);
    leave(parser);
    leave(parser);
    ASSERT_EQ(enter(parser, "tables"), 1);
    ASSERT_EQ(enter(parser, "table"), 1);
    // The quotes keep the space inside one value and are not part of it.
    EXPECT_STREQ(MenuParser::Value(parser, "id"), "T one");
    leave(parser);
    leave(parser);
    leave(parser);  // at the top already
    EXPECT_EQ(MenuParser::Current(parser), nullptr);
    At<ParserRoutine>(kParserDestroyAddress)(parser);
    EXPECT_TRUE(Allocator::LiveBlocks().empty());
    EXPECT_EQ(MenuParser::LiveParsers(), 0u);

    // In turn: empty text, a block left open, a closing brace with nothing open, and words where a
    // block should start. Each must give null and leave no block allocated.
    for (const char* bad : {"", "$open {", "}", "word first"}) {
        EXPECT_EQ(At<CreateParserRoutine>(kParserCreateFromBufferAddress)(bad, 36), nullptr)
            << bad;
    }
    EXPECT_EQ(At<CreateParserRoutine>(kParserCreateFromBufferAddress)(nullptr, 36), nullptr);
    EXPECT_TRUE(Allocator::LiveBlocks().empty());
    // Entering and stepping on a null parser report failure, and leaving one must simply return.
    EXPECT_EQ(enter(nullptr, "x"), 0);
    EXPECT_EQ(next(nullptr), 0);
    leave(nullptr);
}

TEST_F(MenuRoutines, ClicksEnterMenusShowBoxesAndGoBack) {
    RegisterGameMenus();
    Menus::Enter(image, "main");
    EXPECT_EQ(Menus::CurrentName(image), "main");

    // Nothing clicked: the result is empty and the game does nothing.
    Menus::Frame idle = Menus::Update(image);
    EXPECT_TRUE(idle.ran);
    EXPECT_EQ(idle.act, Menus::Frame::Act::Nothing);
    EXPECT_EQ(idle.menuName, "");

    // Click only stores the result; the menu changes when Update takes it.
    ASSERT_TRUE(Menus::Click(image, "ID_OPTIONS"));
    const Menus::Frame entered = Menus::Update(image);
    // The frame names the menu in which the click happened, although "options" is current by the
    // time it is read.
    EXPECT_EQ(entered.menuName, "main");
    EXPECT_EQ(entered.itemId, "ID_OPTIONS");
    EXPECT_EQ(entered.act, Menus::Frame::Act::Entered);
    EXPECT_EQ(Menus::CurrentName(image), "options");
    // Entering from an open menu puts that menu on the history; going back takes it off again, so
    // the history is empty once "main" returns.
    EXPECT_EQ(Menus::History(image), (std::vector<std::string>{"main"}));
    // Taken once: the next frame finds nothing.
    EXPECT_EQ(Menus::Update(image).act, Menus::Frame::Act::Nothing);

    ASSERT_TRUE(Menus::Click(image, "ID_BACK"));
    EXPECT_EQ(Menus::Update(image).act, Menus::Frame::Act::WentBack);
    EXPECT_EQ(Menus::CurrentName(image), "main");
    EXPECT_TRUE(Menus::History(image).empty());
    EXPECT_FALSE(Menus::Click(image, "ID_SOUND"));  // options' item, not main's

    // A box over the menu; back closes the box only.
    Menus::ShowBox(image, "options");
    EXPECT_EQ(Menus::BoxName(image), "options");
    Menus::GoBack(image);
    EXPECT_EQ(Menus::BoxName(image), "");
    EXPECT_EQ(Menus::CurrentName(image), "main");

    // A disabled menu is neither entered nor shown.
    Manager()->own[1].disabled = 1;
    Menus::Enter(image, "options");
    Menus::ShowBox(image, "options");
    EXPECT_EQ(Menus::CurrentName(image), "main");
    EXPECT_EQ(Menus::BoxName(image), "");
    // Enabled again because the steps below need "options" to open.
    Manager()->own[1].disabled = 0;

    Menus::Enter(image, "options");
    Menus::ShowBox(image, "main");
    // At this point a current menu, a box and one history entry exist, so the checks show that
    // closing clears all three.
    Menus::CloseAll(image);
    EXPECT_EQ(Menus::CurrentName(image), "");
    EXPECT_EQ(Menus::BoxName(image), "");
    EXPECT_TRUE(Menus::History(image).empty());
    // With no menu open, Update reports that no frame ran, unlike the idle frame above, which ran
    // and did nothing.
    EXPECT_FALSE(Menus::Update(image).ran);
}

// The tag is at 280 bytes before the block and the size at 272, eight bytes after the tag. For a
// block of 1988 bytes the word at block - 272 must read 1988, the size asked for without the
// header.
TEST_F(MenuRoutines, TheAllocatorMarksABlockWithItsTagAndSize) {
    for (uint32_t size : {160u, 1988u, 8992u}) {
        auto* block = static_cast<uint8_t*>(
            At<AllocRoutine>(kMemAllocTrackedAddress)(size, "test", 1));
        ASSERT_NE(block, nullptr);
        uint16_t tag = 0;
        uint32_t stored = 0;
        std::memcpy(&tag, block - 280, sizeof tag);
        std::memcpy(&stored, block - 272, sizeof stored);
        EXPECT_EQ(tag, 0xAFAF);
        EXPECT_EQ(stored, size);
    }
}

}  // namespace
