// The game's menus as the stand-in keeps them: the menu manager at its game address with the
// game's own two menus inside it, menu objects with the fields game code and the loader read,
// and the game's side of a menu frame: the player clicks an item of the menu on top, the game
// takes that menu's click result through Menu_TakeClickResult and acts on it. A menu's items
// (id, the menu it enters, the box it shows) come from its script and are kept beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Standin {

class GameImage;

#pragma pack(push, 1)

// What Menu_TakeClickResult copies out of a menu (20 bytes).
struct GameClickResult {
    const char* menuName;    // +0
    const char* itemId;      // +4   empty or null: nothing clicked; "ID_BACK": back
    const char* enterMenu;   // +8
    const char* showBox;     // +12
    uint32_t word;           // +16
};
static_assert(sizeof(GameClickResult) == 20);

// One group of elements (268 bytes).
struct GameMenuGroup {
    uint8_t unknown[260];
    void** elements;         // +260
    int32_t count;           // +264
};
static_assert(sizeof(GameMenuGroup) == 268);

// {records, count}: a menu's images, animated images and static texts.
struct GameRecordArray {
    void* records;
    int32_t count;
};

// A menu object (524 bytes).
struct GameMenu {
    const void* vtable;              // +0    kMenuVtableAddress
    uint8_t unknown0[5];
    char name[64];                   // +9    also its id
    uint8_t unknown1[3];
    GameMenuGroup* groups;           // +76
    int32_t groupCount;              // +80
    void** tables;                   // +84
    int32_t tableCount;              // +88
    GameClickResult click;           // +92   the pending click, until taken
    uint32_t unknown2;
    GameRecordArray* images;         // +116  40-byte records
    GameRecordArray* animatedImages; // +120  24-byte records
    void* models;                    // +124  168-byte entries
    int32_t modelCount;              // +128
    GameRecordArray* staticTexts;    // +132  1136-byte records
    uint8_t unknown3[264 - 136];
    uint8_t constructed;             // +264  cleared by CBaseMenu_Construct
    uint8_t unknown4[521 - 265];
    uint8_t disabled;                // +521  1: never entered or shown
    uint8_t unknown5[2];
};
static_assert(sizeof(GameMenu) == 524);
static_assert(offsetof(GameMenu, groups) == 76 && offsetof(GameMenu, tables) == 84);
static_assert(offsetof(GameMenu, click) == 0x5C && offsetof(GameMenu, images) == 116);
static_assert(offsetof(GameMenu, models) == 124 && offsetof(GameMenu, staticTexts) == 132);
static_assert(offsetof(GameMenu, constructed) == 0x108 && offsetof(GameMenu, disabled) == 0x209);

struct GameMenuManager {
    uint8_t unknown0[8];
    GameMenu** menus;                // +8    from the tracked allocator
    GameMenu* current;               // +12
    GameMenu* box;                   // +16   null when none
    GameMenu* history[8];            // +20
    int32_t historyTop;              // +52   -1: empty
    int32_t menuCount;               // +56
    uint8_t unknown1[4];
    GameMenu own[2];                 // +64   the game's "main" and "options"
};
static_assert(offsetof(GameMenuManager, historyTop) == 52);
static_assert(offsetof(GameMenuManager, menuCount) == 56);
static_assert(offsetof(GameMenuManager, own) == 0x40 && sizeof(GameMenu) * 1 + 0x40 == 0x24C);

#pragma pack(pop)

// An item a menu script names: "$item { $id ID_PLAY $sub_menu play $box_menu quit_box }".
struct GameMenuItem {
    std::string id;
    std::string subMenu;
    std::string boxMenu;
};

namespace Menus {

// A new image: the manager record, its pointer, the menu function table and the game's own
// two menus constructed (not registered: Menu_RegisterAll does that).
void SetUp(const GameImage& image);
// The game exits: every menu it constructed (listed by the manager or not any more) lets go
// of what it holds, those from the allocator go back to it, and so does the manager's array.
void Release(const GameImage& image);

GameMenuManager* Manager(const GameImage& image);
// The items the menu's script gave it, in script order.
std::vector<GameMenuItem> Items(const GameMenu* menu);

// The player clicks the item of that id on the menu on top (the box, else the current
// menu): its click result is set as the game's click handling does. "ID_BACK" is always
// there. False when nothing is on show or the menu has no such item.
bool Click(const GameImage& image, const char* itemId);

// What the game took from the top menu in one frame, and what it did with it.
struct Frame {
    bool ran = false;            // a menu was on top
    std::string menuName, itemId, enterMenu, showBox;
    enum class Act { Nothing, Entered, ShownBox, WentBack } act = Act::Nothing;
};
// One frame of the game's menus: Menu_TakeClickResult on the top menu, then the step the
// result asks for through the game's own routines.
Frame Update(const GameImage& image);
// Its two halves: the top menu's result taken (null: no menu on top, result untouched), and
// a result acted on.
GameMenu* Take(const GameImage& image, GameClickResult& result);
Frame::Act Apply(const GameImage& image, const GameClickResult& result);

// Calls of the game's routines at their addresses, as game code makes them.
GameMenu* Find(const GameImage& image, const char* name);
void Enter(const GameImage& image, const char* name);
void ShowBox(const GameImage& image, const char* name);
void GoBack(const GameImage& image);
void CloseAll(const GameImage& image);

// The names on show: "" for none.
std::string CurrentName(const GameImage& image);
std::string BoxName(const GameImage& image);
// The history from the oldest entry to the top.
std::vector<std::string> History(const GameImage& image);

// CBaseMenu_Construct's work, which the game's own menus get when the image is set up: the
// function table, no elements, no pending click, enabled; the name is left as it is.
void Construct(GameMenu* menu);

// For the menu routines: the items a parsed script gave a menu (none: forgotten), and a
// game address in the image last set up.
void SetItems(const GameMenu* menu, std::vector<GameMenuItem> items);
uintptr_t Address(uint32_t preferredAddress);

}  // namespace Menus

}  // namespace Standin
