// The level-pack slots of the progress table called the way a mod calls them, with the loader
// inside this program over the stand-in's pack list: the game opens levels and writes
// packs.sav through its own routines at their addresses, so the two detours run as they do
// for the game.
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/mods/Availability.h"
#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "modhost/kept/KeptSettings.h"
#include "progress/sav/SavCapability.h"
#include "standin/menus/GameMenus.h"
#include "standin/progress/GamePacks.h"

namespace {

namespace Packs = Standin::Packs;
using Levels = std::vector<std::string>;

Levels Sorted(Levels levels) {
    std::sort(levels.begin(), levels.end());
    return levels;
}

// The game adds a menu of that name built from the script, as it adds its own.
bool RegisterMenu(const Standin::GameImage& image, const char* name, const char* script) {
    using Register = uint8_t(__attribute__((thiscall))*)(Standin::GameMenuManager*,
                                                         Standin::GameMenu*, const char*,
                                                         const char*, uint32_t);
    static Standin::GameMenu menu;
    std::memset(&menu, 0, sizeof menu);
    Standin::Menus::Construct(&menu);
    return reinterpret_cast<Register>(image.Address(Standin::kMenuRegisterAddress))(
               Standin::Menus::Manager(image), &menu, script, name, 1) != 0;
}

class PackTest : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        // The game's packs as a new game has them: "castle" open; packs.sav in the folder.
        Packs::SetUp(Image());
        Packs::SetGameFolder(Folder().Folder());
        std::remove(Packs::ProgressPath().c_str());
        ASSERT_EQ(Packs::OpenLevel(Image(), "keep"), 1);
        first = NewMod("first");
        second = NewMod("second");
        ASSERT_TRUE(Boot::Run());
        ASSERT_TRUE(Availability::IsAvailable("sav"));
    }
    void TearDown() override {
        ModHandle::Delete(first);
        ModHandle::Delete(second);
        Shutdown::Run();
        SavCapability::Uninstall();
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
    Levels Open() const { return Packs::OpenLevels(Image()); }
    Levels WrittenByTheGame() const {
        EXPECT_EQ(Packs::Write(Image()), 1u);
        return Packs::FileLevels().value_or(Levels{"(no packs.sav)"});
    }

    const ProgressInterface& table = SavCapability::Table();
    ModHandle* first = nullptr;
    ModHandle* second = nullptr;
};

TEST_F(PackTest, TheTableIsInstalledAndBothPackRoutinesAreDetoured) {
    EXPECT_EQ(table.size, 148u);
    EXPECT_NE(table.OpenCount, nullptr);
    EXPECT_NE(table.RenameOpenAt, nullptr);
    EXPECT_NE(table.Keep, nullptr);
    EXPECT_NE(table.LoadPackMenu, nullptr);
    const auto* write = Image().At<uint8_t>(Standin::kGamePacksWriteAddress);
    const auto* openLevel = Image().At<uint8_t>(Standin::kGamePacksOpenLevelAddress);
    EXPECT_EQ(write[0], 0xE9);
    EXPECT_EQ(openLevel[0], 0xE9);
    const std::vector<std::string> lines = LinesFrom();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[INFO ] Progress interface installed"),
              lines.end());
    Shutdown::Run();
    EXPECT_EQ(write[0], 0x55) << "the shutdown takes the detours out";
    EXPECT_EQ(openLevel[0], 0x81);
    EXPECT_EQ(table.size, 148u) << "and leaves the table filled";
    EXPECT_EQ(table.OpenCount(first), 2);
}

// Another build's routine, whose first byte differs: each detour that cannot be placed costs
// its own feature, and the capability stays available.
TEST_F(PackTest, APackRoutineThatOpensDifferentlyCostsItsFeatureOnly) {
    struct Case {
        uint32_t routine;
        const char* warning;
    };
    for (const Case& c : std::vector<Case>{
             {Standin::kGamePacksWriteAddress,
              "[WARN ] GamePacks_Write is not hooked, so a level a mod opened is saved into "
              "packs.sav as the player's own"},
             {Standin::kGamePacksOpenLevelAddress,
              "[WARN ] GamePacks_OpenLevel is not hooked, so a closed level will not stay "
              "closed: expected 81 EC 04 01 00 00, found CC EC 04 01 00 00"},
         }) {
        SavCapability::Uninstall();
        auto* code = Image().At<uint8_t>(c.routine);
        auto* page = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(code) & ~uintptr_t{0xFFF});
        ASSERT_EQ(mprotect(page, 0x2000, PROT_READ | PROT_WRITE | PROT_EXEC), 0);
        const uint8_t firstByte = code[0];
        code[0] = 0xCC;
        const size_t before = LinesFrom().size();
        ASSERT_TRUE(SavCapability::Install());
        code[0] = firstByte;
        EXPECT_EQ(LinesFrom(before), (std::vector<std::string>{
                                         c.warning, "[INFO ] Progress interface installed"}));
        EXPECT_EQ(table.size, 148u);
    }
    // Without the OpenLevel detour a closed level is still blocked, but the game opens it.
    EXPECT_EQ(table.Close(first, "keep"), 1);
    EXPECT_EQ(table.IsBlocked(first, "keep"), 1);
    EXPECT_EQ(Packs::OpenLevel(Image(), "keep"), 1);
    EXPECT_EQ(table.IsOpen(first, "keep"), 1);
    // And the write detour is back: packs.sav keeps the player's levels.
    EXPECT_EQ(table.Open(first, "tower"), 2);
    EXPECT_EQ(Sorted(WrittenByTheGame()), (Levels{"castle", "keep"}));
}

TEST_F(PackTest, ReadingTheOpenList) {
    EXPECT_EQ(table.OpenCount(first), 2);
    EXPECT_STREQ(table.OpenAt(first, 1), "keep");
    EXPECT_STREQ(table.OpenAt(first, 2), "");
    EXPECT_STREQ(table.OpenAt(first, -1), "");
    EXPECT_EQ(table.IsOpen(first, "castle"), 1);
    EXPECT_EQ(table.IsOpen(first, "Castle"), 0);
    EXPECT_EQ(table.IsOpen(first, nullptr), 0);
    EXPECT_EQ(table.PackCount(first), 2);
    EXPECT_EQ(table.CurrentPack(first), 0);
    char notAHandle[64] = {};
    auto* untagged = reinterpret_cast<ModHandle*>(notAHandle);
    EXPECT_EQ(table.OpenCount(untagged), 0);
    EXPECT_STREQ(table.OpenAt(untagged, 0), "");
    // A count the game never has reads as an empty list.
    Packs::List(Image())->openCount = 4096;
    EXPECT_EQ(table.OpenCount(first), 0);
    EXPECT_EQ(table.IsOpen(first, "castle"), 0);
}

TEST_F(PackTest, OpenAndCloseRememberTheLevelAndBlockIt) {
    // Open of an open level answers its index and still takes it off the blocked list.
    EXPECT_EQ(table.Block(first, "keep", 1), 1);
    EXPECT_EQ(table.IsBlocked(second, "keep"), 1);
    EXPECT_EQ(table.Open(first, "keep"), 1);
    EXPECT_EQ(table.IsBlocked(first, "keep"), 0);

    EXPECT_EQ(table.Open(first, "tower"), 2);
    EXPECT_EQ(Open(), (Levels{"castle", "keep", "tower"}));
    for (const char* level : {"", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(table.Open(first, level), 0);
        EXPECT_EQ(Error(first), "2 Open wants a level id");
    }
    // A level the game would not take: -1 and no error.
    const std::string tooLong(300, 'x');
    EXPECT_EQ(table.Open(first, tooLong.c_str()), 0) << "longer than an entry is no level id";

    EXPECT_EQ(table.Close(first, "castle"), 1);
    EXPECT_EQ(first->lastErrorCode, 0);
    EXPECT_EQ(Open(), (Levels{"keep", "tower"}));
    // Closing a level that is not open fails, yet blocks it.
    EXPECT_EQ(table.Close(second, "crypt"), 0);
    EXPECT_EQ(Error(second), "1 'crypt' is not open");
    EXPECT_EQ(table.IsBlocked(first, "crypt"), 1);
    EXPECT_EQ(table.Close(second, nullptr), 0);
    EXPECT_EQ(Error(second), "1 '' is not open");

    // A blocked level stays closed when the game opens it.
    EXPECT_EQ(Packs::OpenLevel(Image(), "crypt"), 1);
    EXPECT_EQ(Packs::OpenLevel(Image(), "castle"), 1);
    EXPECT_EQ(Open(), (Levels{"keep", "tower"}));
    // Blocked by one mod, opened by another: no longer blocked.
    EXPECT_EQ(table.Open(first, "crypt"), 2);
    EXPECT_EQ(table.IsBlocked(second, "crypt"), 0);
    EXPECT_EQ(table.Block(first, "", 1), 0);
    EXPECT_EQ(Error(first), "2 Block wants a level id");
    EXPECT_EQ(table.Block(second, "castle", 0), 1) << "unblocks whoever blocked it";
    EXPECT_EQ(table.IsBlocked(first, "castle"), 0);
    EXPECT_EQ(Packs::OpenLevel(Image(), "castle"), 1);
    EXPECT_EQ(Open(), (Levels{"keep", "tower", "crypt", "castle"}));
}

// packs.sav holds the player's levels whatever the mods changed, the mods' changes are back
// right after the write, and each mod's go when it unloads. The order of the open list is the
// game's to keep as levels come and go, so the lists are compared as sets.
TEST_F(PackTest, PacksSavKeepsThePlayersLevels) {
    EXPECT_EQ(table.Open(first, "tower"), 2);
    EXPECT_EQ(table.Close(second, "castle"), 1);
    EXPECT_EQ(table.Close(first, "keep"), 1);
    // The player opens a level of their own meanwhile.
    EXPECT_EQ(Packs::OpenLevel(Image(), "crypt"), 1);
    const Levels mods{"crypt", "tower"};
    const Levels players{"castle", "crypt", "keep"};
    ASSERT_EQ(Sorted(Open()), mods);

    EXPECT_EQ(Sorted(WrittenByTheGame()), players);
    EXPECT_EQ(Sorted(Open()), mods) << "every mod's state is back after the write";
    EXPECT_EQ(table.IsBlocked(first, "castle"), 1);
    EXPECT_EQ(table.IsBlocked(first, "keep"), 1);
    EXPECT_EQ(table.IsBlocked(first, "tower"), 0);
    EXPECT_EQ(table.WritePacks(second), 1);
    EXPECT_EQ(Sorted(Packs::FileLevels().value_or(Levels{})), players);
    EXPECT_EQ(Sorted(Open()), mods);

    ModHandle::Unload(first);
    EXPECT_EQ(Sorted(Open()), (Levels{"crypt", "keep"})) << "tower closed again, keep back";
    EXPECT_EQ(table.IsBlocked(second, "tower"), 0) << "the mod's blocks go with it";
    EXPECT_EQ(table.IsBlocked(second, "castle"), 1);
    ModHandle::Unload(second);
    EXPECT_EQ(Sorted(Open()), players);
    EXPECT_EQ(table.IsBlocked(first, "castle"), 0);
    EXPECT_EQ(Sorted(WrittenByTheGame()), players);
}

// Another mod's block of a level survives the loader's own opening and closing around a write.
TEST_F(PackTest, AWriteLeavesEveryBlockAsItWas) {
    EXPECT_EQ(table.Open(first, "tower"), 2);
    EXPECT_EQ(table.Block(second, "tower", 1), 1);
    EXPECT_EQ(Sorted(WrittenByTheGame()), (Levels{"castle", "keep"}));
    EXPECT_EQ(table.IsBlocked(first, "tower"), 1);
    EXPECT_EQ(table.IsOpen(first, "tower"), 1);
}

// A level taken out or renamed by its index is a change of the mod's like any other: the
// file keeps the player's names and the unload puts them back.
TEST_F(PackTest, ChangesByIndexStayOutOfPacksSavAndAreUndone) {
    EXPECT_EQ(table.CloseOpenAt(first, 0), 1);
    EXPECT_EQ(table.IsBlocked(first, "castle"), 1);
    EXPECT_EQ(table.RenameOpenAt(second, 0, "keep of the north"), 1);
    ASSERT_EQ(Open(), (Levels{"keep of the north"}));

    EXPECT_EQ(Sorted(WrittenByTheGame()), (Levels{"castle", "keep"}));
    EXPECT_EQ(Open(), (Levels{"keep of the north"}));

    ModHandle::Unload(second);
    EXPECT_EQ(Open(), (Levels{"keep"}));
    ModHandle::Unload(first);
    EXPECT_EQ(Sorted(Open()), (Levels{"castle", "keep"}));
    EXPECT_EQ(table.IsBlocked(first, "castle"), 0);
}

TEST_F(PackTest, ChangesByIndexRefuseWhatIsNotThere) {
    struct Case {
        int index;
        const char* text;
        const char* renameError;
    };
    for (const Case& c : std::vector<Case>{
             {2, "x", "1 there is no open level 2 to name"},
             {-1, "x", "1 there is no open level -1 to name"},
             {0, "", "1 there is no open level 0 to name"},
             {0, nullptr, "1 there is no open level 0 to name"},
         }) {
        EXPECT_EQ(table.RenameOpenAt(first, c.index, c.text), 0) << c.index;
        EXPECT_EQ(Error(first), c.renameError);
    }
    EXPECT_EQ(table.CloseOpenAt(first, 2), 0);
    EXPECT_EQ(Error(first), "1 there is no open level 2");
    EXPECT_EQ(Open(), (Levels{"castle", "keep"}));
    // A name is cut to what an entry holds.
    const std::string longName(300, 'n');
    EXPECT_EQ(table.RenameOpenAt(first, 1, longName.c_str()), 1);
    EXPECT_EQ(std::string(table.OpenAt(first, 1)), longName.substr(0, 255));
    ModHandle::Unload(first);
    EXPECT_EQ(Sorted(Open()), (Levels{"castle", "keep"}));
}

// A kept state comes back at the mod's next load before its OxelInit, and follows the live
// state of the level when the mod unloads.
TEST_F(PackTest, KeptStatesComeBack) {
    EXPECT_EQ(table.Open(first, "tower"), 2);
    EXPECT_EQ(table.Keep(first, "tower", 1, 0), 1);
    EXPECT_EQ(table.Keep(first, "castle", 1, 1), 1);
    EXPECT_EQ(table.Close(first, "castle"), 1);
    EXPECT_EQ(table.Keep(first, nullptr, 1, 0), 0);
    EXPECT_EQ(Error(first), "2 Keep wants a level id");
    ModHandle::Unload(first);
    EXPECT_EQ(Sorted(Open()), (Levels{"castle", "keep"}));
    const std::string kept =
        Standin::GameFolder::ReadFile(Folder().Mods() + "/state/first.torve").value_or("");
    EXPECT_EQ(kept.rfind("packs tower open ", 0), 0u) << kept;
    EXPECT_NE(kept.find("+packs castle "), std::string::npos) << "sealed: " << kept;

    ModHandle* again = NewMod("first");
    SavCapability::PutBackKept(again);
    EXPECT_EQ(Sorted(Open()), (Levels{"keep", "tower"})) << "tower opened, castle closed";
    EXPECT_EQ(Sorted(WrittenByTheGame()), (Levels{"castle", "keep"})) << "still the player's";
    EXPECT_EQ(table.Keep(again, "tower", 0, 0), 1);
    ModHandle::Unload(again);
    EXPECT_EQ(Sorted(Open()), (Levels{"castle", "keep"}));
    const std::string after =
        Standin::GameFolder::ReadFile(Folder().Mods() + "/state/first.torve").value_or("");
    EXPECT_EQ(after.find("tower"), std::string::npos) << after;
    ModHandle::Delete(again);
}

TEST_F(PackTest, ThePacks) {
    EXPECT_EQ(table.SetPack(first, 1), 1);
    EXPECT_EQ(table.CurrentPack(first), 1);
    for (int index : {2, -1}) {
        EXPECT_EQ(table.SetPack(first, index), 0);
        EXPECT_EQ(Error(first), "2 there is no pack " + std::to_string(index));
    }
    EXPECT_EQ(table.CurrentPack(first), 1);

    PackRecord whole{};
    whole.size = 40;
    EXPECT_EQ(table.GetPack(first, 1, &whole), 1);
    EXPECT_EQ(whole.size, 20u);
    EXPECT_EQ(whole.firstWord, 2u);
    EXPECT_STREQ(whole.name, "Crypts");
    EXPECT_STREQ(whole.newGameMenu, "menus/new_crypts.menu");
    EXPECT_STREQ(whole.text, "Below the castle.");
    PackRecord part{};
    std::memset(&part, 0x5A, sizeof part);
    part.size = 12;
    EXPECT_EQ(table.GetPack(first, 0, &part), 1);
    EXPECT_EQ(part.size, 12u);
    EXPECT_EQ(part.firstWord, 1u);
    EXPECT_STREQ(part.name, "Morvanth");
    EXPECT_EQ(reinterpret_cast<uintptr_t>(part.newGameMenu), 0x5A5A5A5Au);
    part.size = 3;
    EXPECT_EQ(table.GetPack(first, 0, &part), 0);
    EXPECT_EQ(table.GetPack(first, 0, nullptr), 0);
    EXPECT_EQ(Error(first), "2 GetPack wants somewhere to answer");
    EXPECT_EQ(table.GetPack(first, 2, &whole), 0);
    EXPECT_EQ(Error(first), "1 there is no pack 2");
}

// The new-game menu is rebuilt from a pack's script, but never while it is on show.
TEST_F(PackTest, APacksNewGameMenu) {
    ASSERT_TRUE(RegisterMenu(Image(), "IDM_NEW_GAME", "menus/new_morvanth.menu"));
    EXPECT_EQ(table.LoadPackMenu(first, 1), 1);
    EXPECT_EQ(table.CurrentPack(first), 1);
    const Standin::GameMenu* menu = Standin::Menus::Find(Image(), "IDM_NEW_GAME");
    ASSERT_NE(menu, nullptr);
    const auto items = Standin::Menus::Items(menu);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, "ID_CRYPT");
    const std::vector<std::string> lines = LinesFrom();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[INFO ] 'IDM_NEW_GAME' rebuilt from pack 1's 'menus/new_crypts.menu'"),
              lines.end());

    Standin::Menus::Enter(Image(), "IDM_NEW_GAME");
    EXPECT_EQ(table.LoadPackMenu(first, 0), 0);
    EXPECT_EQ(Error(first), "5 'IDM_NEW_GAME' is the screen on show; leave it before loading a "
                            "pack into it");
    EXPECT_EQ(table.CurrentPack(first), 1) << "the current pack is left as it was";
    Standin::Menus::CloseAll(Image());
    EXPECT_EQ(table.LoadPackMenu(first, 2), 0);
    EXPECT_EQ(Error(first), "1 there is no pack 2 to take a menu from");
    std::strcpy(const_cast<Standin::GamePack*>(Packs::GetPack(Image(), 0))->newGameMenu, "");
    EXPECT_EQ(table.LoadPackMenu(first, 0), 0);
    EXPECT_EQ(Error(first), "5 pack 0 names no $new_menu");
}

}  // namespace
