// The signature table checked against a copy written down separately, row by row: the stand-in
// game builds its image from the loader's table, so a byte mistyped there would be found by
// every boot. Only this copy can tell that the table is wrong.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/game/SignatureTable.h"

namespace {

// The copy and the table meet in one test, which takes each known row, fetches the table row with
// the same index and compares name, address and byte pattern. Both patterns pass through Tokens
// first, so spacing and letter case drop out while the number and order of bytes still count. The
// two size checks come before the loop because it indexes the table without any bounds check.
// Inside the loop a mismatch is reported but does not stop the test, so one run lists the
// differing rows together.
struct KnownRow {
    // Index into SignatureTable::kRows, written out instead of being taken from the position in
    // the list. Keep each index from 0 to 77 present exactly once: the size checks only count
    // entries, so a repeated index would leave some other table row uncompared, and an index of 78
    // or more would read past the rows they vouch for.
    size_t row;
    // Compared character by character, case included, so a rename in the table has to be repeated
    // here. It also labels the row in failure messages.
    const char* name;
    // An absolute address with the preferred base already included, compared as it stands: row 0
    // holds 0x422F00, which is offset 0x22F00 from 0x400000. An offset from the base entered here
    // would not match the table.
    uint32_t expectedAddress;
    const char* pattern;
};

// The game build's routines as reversed: name, address at the preferred base 0x400000, and
// the bytes that identify it ("??" a wildcard byte).
const KnownRow kKnownRows[] = {
    {0, "Package_OpenFile", 0x422F00,
     "56 8B 74 24 08 57 8B F9 85 F6 74 29 8B C6 8D 50 01 8A 08 40 84 C9 75 F9 2B C2 74 19 56 8B CF E8 ?? ?? ?? ??"},
    {1, "Mem_AllocTracked", 0x421DF0,
     "53 8B 5C 24 08 56 57 8D BB 18 01 00 00 57 E8 ?? ?? ?? ?? 8B F0 83 C4 04"},
    {2, "Mem_FreeTracked", 0x421CE0,
     "8B 44 24 04 85 C0 74 75 8B 0D ?? ?? ?? ?? 05 E8 FE FF FF 85 C9 74 57 BA AF AF 00 00 66 39 10"},
    {3, "NameBuffer_Assign", 0x4022B0,
     "8B 44 24 04 56 8B F1 85 C0 74 21 68 FF 00 00 00 50 68 00 01 00 00 56 E8 ?? ?? ?? ??"},
    {4, "App_Shutdown", 0x424EF0,
     "53 68 ?? ?? ?? ?? 6A 01 E8 ?? ?? ?? ?? 68 ?? ?? ?? ?? 68 ?? ?? ?? ?? 32 DB E8 ?? ?? ?? ?? 83 C4 10 85 C0 74 15"},
    {5, "Launcher_OnInitDialog", 0x40C7E0,
     "56 57 6A 03 68 ?? ?? ?? ?? 68 ?? ?? ?? ?? 8B F9 E8 ?? ?? ?? ?? 83 C4 0C B9 ?? ?? ?? ?? A3 ?? ?? ?? ??"},
    {6, "Launcher_OnCommand", 0x40C5D0,
     "6A FF 68 ?? ?? ?? ?? 64 A1 00 00 00 00 50 83 EC 08 56 57 A1 ?? ?? ?? ?? 33 C4 50 8D 44 24 14 64"},
    {7, "Dialog_RunModal", 0x424520,
     "8B 44 24 0C 85 C0 75 03 C2 0C 00 8B 54 24 04 51 8B 4C 24 0C 68 ?? ?? ?? ?? 51 50 52 FF 15 ?? ?? ?? ??"},
    {8, "Launcher_HideOptionalButtons", 0x40C3B0,
     "56 6A 00 68 EC 03 00 00 8B F1 E8 ?? ?? ?? ?? 6A 00 68 EA 03 00 00 8B CE E8 ?? ?? ?? ?? 6A 00 68 EE 03 00 00"},
    {9, "Menu_Register", 0x43CA40,
     "8B 44 24 08 53 57 8B 7C 24 0C 8B D9 50 8B CF E8 ?? ?? ?? ?? 80 7C 24 18 00 75 09 84 C0 75 05 5F 5B C2 10 00"},
    {10, "Menu_LoadFromScript", 0x43C090,
     "56 57 8B 7C 24 0C 85 FF 74 4E 8B C7 8D 70 01 90 8A 10 40 84 D2 75 F9 2B C6 74 3D 57 E8 ?? ?? ?? ??"},
    {11, "Menu_ParseScript", 0x4527A0,
     "55 8B EC 6A FF 68 ?? ?? ?? ?? 64 A1 00 00 00 00 50 81 EC D0 00 00 00 53 56 57 A1 ?? ?? ?? ?? 33 C5 50 8D 45 F4 64 A3 ?? ?? ?? ??"},
    {12, "MenuItem_Parse", 0x45F550,
     "56 57 8B 7C 24 0C 57 8B F1 E8 ?? ?? ?? ?? 84 C0 75 07 5F 32 C0 5E C2 08 00 8D 86 58 07 00 00 50"},
    {13, "Menu_FindItemById", 0x451860,
     "83 EC 08 83 7C 24 0C 00 75 08 33 C0 83 C4 08 C2 04 00 53 55 8B 69 4C 8B 49 50 56 57 C7 44 24 10"},
    {14, "Parser_CreateFromBuffer", 0x420F70,
     "57 8B 7C 24 08 85 FF 74 5A 8B C7 8D 50 01 8B FF 8A 08 40 84 C9 75 F9 2B C2 74 48 56 68 8E 00 00 00 68 ?? ?? ?? ?? 68 5C 05 00 00"},
    {15, "Parser_Destroy", 0x421AB0,
     "55 8B EC 83 E4 F8 83 EC 5C A1 ?? ?? ?? ?? 33 C4 89 44 24 58 53 8B 5D 08 56 57 8D B3 C8 04 00 00 B9 13 00 00 00"},
    {16, "Parser_EnterBlock", 0x421B40,
     "83 EC 48 A1 ?? ?? ?? ?? 33 C4 89 44 24 44 8B 4C 24 50 56 8B 74 24 50 89 4C 24 04 85 F6 75 12 32 C0 5E"},
    {17, "Parser_NextBlock", 0x421350,
     "83 EC 48 A1 ?? ?? ?? ?? 33 C4 89 44 24 44 56 8B 74 24 50 85 F6 0F 84 22 01 00 00 83 3E 00 0F 84 19 01 00 00 83 BE C8 04 00 00 00"},
    {18, "Parser_LeaveBlock", 0x421C60,
     "83 EC 50 A1 ?? ?? ?? ?? 33 C4 89 44 24 4C 53 8B 5C 24 58 85 DB 74 54 8B 93 C4 04 00 00 8D 43 04 85 D2 7C 3D 56 8B F2 6B F6 4C"},
    {19, "Menu_AddElement", 0x4525C0,
     "83 EC 08 53 8B 5C 24 10 55 56 57 8B E9 8D BB 94 01 00 00 57 89 6C 24 14 E8 ?? ?? ?? ?? 8B F0 85 F6 75 0A 57 8B CD E8 ?? ?? ?? ??"},
    {20, "MenuItem_Create", 0x45F4F0,
     "56 8B F1 E8 ?? ?? ?? ?? D9 05 ?? ?? ?? ?? D9 9E B8 05 00 00 32 C0 D9 EE 88 86 58 07 00 00 D9 96 BC 05 00 00 88 86 BC 07 00 00"},
    {21, "MenuLogo_Create", 0x45F2A0,
     "56 8B F1 E8 ?? ?? ?? ?? C7 06 D4 34 4D 00 8B C6 5E C3"},
    {22, "TextButton_Create", 0x45EB80,
     "6A FF 68 08 64 4C 00 64 A1 00 00 00 00 50 51 56 A1 ?? ?? ?? ?? 33 C4 50 8D 44 24 0C 64 A3 00 00 00 00 8B F1"},
    {23, "ImageButton_Create", 0x45EAC0,
     "56 8B F1 E8 ?? ?? ?? ?? D9 E8 C7 06 DC 33 4D 00 D9 96 70 07 00 00 D9 96 6C 07 00 00 33 C0 D9 96 68 07 00 00"},
    {24, "HotkeyButton_Create", 0x45E130,
     "53 56 57 8B F1 E8 ?? ?? ?? ?? 68 FF 00 00 00 33 DB C7 06 34 33 4D 00 88 9E B8 09 00 00"},
    {25, "CastleButton_Create", 0x45D380,
     "56 8B F1 E8 ?? ?? ?? ?? D9 E8 C7 06 BC 32 4D 00 D9 96 E8 0A 00 00 D9 96 E4 0A 00 00 8D 8E 14 13 00 00"},
    {26, "MenuList_Create", 0x45BF50,
     "6A FF 68 84 63 4C 00 64 A1 00 00 00 00 50 51 56 A1 ?? ?? ?? ?? 33 C4 50 8D 44 24 0C 64 A3 00 00 00 00 8B F1"},
    {27, "MenuSlider_Create", 0x45B460,
     "56 8B F1 E8 ?? ?? ?? ?? D9 EE B0 01 D9 9E 80 07 00 00 88 86 FC 05 00 00 88 86 FE 05 00 00 C7 06 DC 30 4D 00"},
    {28, "MenuLogo_Parse", 0x45F2D0,
     "56 57 8B 7C 24 0C 57 8B F1 E8 ?? ?? ?? ?? 84 C0 75 05 5F 5E C2 08 00 55 6A 00 68 1C 35 4D 00 57"},
    {29, "MenuList_Parse", 0x45CAE0,
     "83 EC 48 A1 ?? ?? ?? ?? 33 C4 89 44 24 44 56 57 8B 7C 24 54 57 8B F1 E8 ?? ?? ?? ?? 84 C0"},
    {30, "MenuTable_Create", 0x459790,
     "8B C1 33 C9 C7 00 0C 2F 4D 00 89 88 88 00 00 00 89 48 7C 89 88 98 00 00 00 89 88 94 00 00 00 89 88 84 00 00 00"},
    {31, "MenuTable_Parse", 0x45A0B0,
     "83 EC 60 A1 ?? ?? ?? ?? 33 C4 89 44 24 5C 53 55 8B 6C 24 6C 68 ?? ?? ?? ?? 55 8B D9 E8 ?? ?? ?? ??"},
    {32, "Menu_AddTable", 0x452780,
     "8D 41 58 83 C1 54 50 51 8D 4C 24 0C E8 ?? ?? ?? ?? 85 C0 74 06 8B 4C 24 04 89 08 B0 01 C2 04 00"},
    {33, "MenuTable_SetCell", 0x4598D0,
     "56 8B 74 24 08 85 F6 7C ?? 3B B1 94 00 00 00 7D ?? 8B 44 24 0C 85 C0 7C ?? 3B 81 84 00 00 00 7D ?? 8B 54 24 10 8B 89 88 00 00 00"},
    {34, "MenuTable_SetLineDots", 0x459870,
     "8B 44 24 04 85 C0 7C ?? 3B 81 84 00 00 00 7F ?? 8B 89 88 00 00 00 8A 54 24 08 8D 04 C0 88 54 81 20 C2 08 00"},
    {35, "MenuTable_SetLineStyle", 0x459970,
     "8B 44 24 04 85 C0 0F 8C ?? ?? ?? ?? 3B 81 84 00 00 00 0F 8D ?? ?? ?? ?? 8B 54 24 08 8D 04 C0"},
    {36, "Menu_ParseImages", 0x44B320,
     "55 8B EC 6A FF 68 20 60 4C 00 64 A1 00 00 00 00 50 83 EC 44 53 56 57 A1 ?? ?? ?? ?? 33 C5 50 8D 45 F4 64 A3 00 00 00 00"},
    {37, "Menu_ParseAnimatedImages", 0x44B5C0,
     "55 8B EC 6A FF 68 40 60 4C 00 64 A1 00 00 00 00 50 83 EC 3C 53 56 57 A1 ?? ?? ?? ?? 33 C5 50 8D 45 F4 64 A3 00 00 00 00"},
    {38, "Menu_ParseStaticText", 0x44B7E0,
     "55 8D AC 24 8C FB FF FF 81 EC 74 04 00 00 6A FF 68 60 60 4C 00 64 A1 00 00 00 00 50 83 EC 20 A1 ?? ?? ?? ?? 33 C5"},
    {39, "ui_ModelParse", 0x4494A0,
     "56 8B 74 24 0C 57 68 A8 00 00 00 6A 00 56 E8 ?? ?? ?? ?? 8B 7C 24 18 6A 00 68 ?? ?? ?? ?? 57"},
    {40, "Menu_ModelsGrow", 0x451B00,
     "56 8B 74 24 0C 57 8B 7C 24 0C 8B 07 85 C0 75 18 6A 1D 68 ?? ?? ?? ?? 68 A8 00 00 00 89 06"},
    {41, "Mem_ReallocTracked", 0x421EC0,
     "53 55 8B 6C 24 0C 56 57 8B 7C 24 18 8D 9F 18 01 00 00 53 E8 ?? ?? ?? ?? 8B F0 83 C4 04 85 F6 75 1E"},
    {42, "Menu_FindByMenuId", 0x43BF00,
     "55 8B 6C 24 08 56 85 ED 0F 84 8A 00 00 00 8B C5 8D 70 01 8A 10 40 84 D2 75 F9 2B C6 74 7A 53 8B 59 38"},
    {43, "CBaseMenu_Construct", 0x451BE0,
     "53 33 DB 33 C0 56 8B F1 C7 06 AC 1A 4D 00 88 9E 08 01 00 00 89 46 5C 89 46 60 89 46 64 89 46 68 89 46 6C"},
    {44, "Menu_EnterMenu", 0x43C5A0,
     "8B 44 24 04 56 57 50 8B F1 E8 ?? ?? ?? ?? 8B F8 85 FF 74 4E 80 BF 09 02 00 00 00 75 45 8B 4E 0C"},
    {45, "Menu_ShowBox", 0x43C610,
     "8B 44 24 04 56 57 50 8B F1 E8 ?? ?? ?? ?? 8B F8 85 FF 74 34 80 BF 09 02 00 00 00 75 2B 8B 4E 0C"},
    {46, "Menu_GoBack", 0x43C660,
     "56 8B F1 8B 4E 10 85 C9 74 28 6A 00 E8 ?? ?? ?? ?? 8B 4E 10 8B 01 8B 50 54 FF D2 8B 4E 0C C7 46 10 00 00 00 00"},
    {47, "Menu_CloseAll", 0x43C6F0,
     "56 8B F1 8B 4E 10 57 85 C9 74 11 6A 00 E8 ?? ?? ?? ?? 8B 4E 10 8B 01 8B 50 54 FF D2 8B 4E 0C 85 C9 74 11"},
    {48, "Menu_TakeClickResult", 0x451660,
     "8B 51 5C 8B 44 24 04 89 10 8B 51 60 89 50 04 8B 51 64 89 50 08 8B 51 68 89 50 0C 8B 51 6C 89 50 10 33 C0 89 41 5C"},
    {49, "Game_FrameTick", 0x425000,
     "83 EC 50 56 57 E8 ?? ?? ?? ?? 8B F0 8D 44 24 0C 50 68 ?? ?? ?? ?? C7 44 24 14 00 00 00 00"},
    {50, "GameConsoleWrite", 0x4220C0,
     "81 EC 08 04 00 00 A1 ?? ?? ?? ?? 33 C4 89 84 24 04 04 00 00 56 8B B4 24 14 04 00 00 8B C6"},
    {51, "Cmd_Register", 0x423990,
     "57 8B 7C 24 08 85 FF 74 66 55 8B 6C 24 10 85 ED 74 5C 8B C7 56 8D 70 01 8A 10 40 84 D2 75 F9 2B C6"},
    {52, "Console_Execute", 0x4237B0,
     "6A FF 68 B8 58 4C 00 64 A1 00 00 00 00 50 83 EC 0C 53 56 57"},
    {53, "Render_Begin", 0x47B230,
     "56 8B F1 83 7E 0C 00 75 04 32 C0 5E C3 80 7E 58 00 74 22 8B 46 04 6A 01 6A 00 50 FF 15 ?? ?? ?? ??"},
    {54, "Render_Present", 0x47A110,
     "56 8B F1 80 7E 20 00 0F 85 85 00 00 00 8B 46 0C 8B 08 8B 91 8C 00 00 00 50 FF D2 85 C0 7D 10 50 68 ?? ?? ?? ?? E8 ?? ?? ?? ??"},
    {55, "MenuItem_Render", 0x45F620,
     "83 EC 10 56 8B F1 8B 86 98 07 00 00 85 C0 74 35 0F B6 8E D1 05 00 00 D9 86 CC 05 00 00 80 BE B5 05 00 00 00 51 0F 94 C2 0F B6 CA 51 51 8D 96 C0 05 00 00 D9 1C 24 50 52"},
    {56, "Menu_DrawDecorations", 0x451420,
     "83 EC 0C 56 8B F1 8B 46 74 6A 00 50 E8 ?? ?? ?? ?? 8B 4E 78 51 E8 ?? ?? ?? ?? 83 C4 0C 80 BE F4 00 00 00 00 74 68"},
    {57, "Menu_FindFont", 0x444380,
     "53 55 8B 6C 24 0C 56 57 85 ED 75 05 BD ?? ?? ?? ?? 8B 1D ?? ?? ?? ?? 33 F6 85 DB 7E 3B 8B 3D ?? ?? ?? ??"},
    {58, "Level_Load", 0x40E4B0,
     "6A FF 68 ?? ?? ?? ?? 64 A1 00 00 00 00 50 B8 D0 27 00 00 E8 ?? ?? ?? ?? A1 ?? ?? ?? ?? 33 C4"},
    {59, "Level_Free", 0x40E050,
     "56 57 68 ?? ?? ?? ?? 6A 01 8B F1 E8 ?? ?? ?? ?? 33 FF 83 C4 08 39 BE 30 09 00 00 7E 23 53 33 DB 8B 86 2C 09 00 00 03 C3 50 8B CE"},
    {60, "Level_ActivateRoom", 0x40E110,
     "56 8B F1 8B 86 34 09 00 00 85 C0 75 15 68 ?? ?? ?? ?? 6A 01 E8 ?? ?? ?? ?? 83 C4 08 33 C0 5E C2 08 00 53 8B 9E 3C 09 00 00 03 5C 24 0C"},
    {61, "Loading_SetProgress", 0x43A560,
     "56 8B F1 83 3E 07 75 31 83 7E 0C 00 74 2B 8B 4E 0C 8B 01 8B 54 24 08 8B 40 0C 6A 00 52 FF D0 FF 15 ?? ?? ?? ?? 84 C0 74 10"},
    {62, "Menu_RegisterAll", 0x43CAB0,
     "56 6A 00 6A 00 8B F1 68 ?? ?? ?? ?? 8D 46 40 50 E8 ?? ?? ?? ?? 6A 00 6A 00 68 ?? ?? ?? ?? 8D 8E 4C 02 00 00 51 8B CE E8 ?? ?? ?? ??"},
    {63, "Bonus_OnTouch", 0x430B80,
     "51 53 55 8B 6C 24 10 8B 85 CC 05 00 00 33 DB 56 3B C3 74 09 83 38 09 89 44 24 0C 74 04 89 5C 24 0C 8B 74 24 18 83 3E 01"},
    {64, "Bonuses_FreeResources", 0x430700,
     "68 ?? ?? ?? ?? 6A 01 E8 ?? ?? ?? ?? A1 ?? ?? ?? ?? 83 C4 08 85 C0 74 0A 50 FF 15 ?? ?? ?? ?? 83 C4 04 57 B9 ?? ?? ?? ?? E8 ?? ?? ?? ?? 33 FF"},
    {65, "Monsters_FreeResources", 0x42F660,
     "83 3D ?? ?? ?? ?? 00 0F 84 ?? ?? ?? ?? 57 68 ?? ?? ?? ?? 6A 01 E8 ?? ?? ?? ?? 33 FF 83 C4 08 39 3D ?? ?? ?? ?? 7E 77 56"},
    {66, "Monster_ParseSpawn", 0x42F730,
     "81 EC 5C 01 00 00 A1 ?? ?? ?? ?? 33 C4 89 84 24 58 01 00 00 56 8B B4 24 6C 01 00 00 57 8B BC 24 68 01 00 00"},
    {67, "Monster_SpawnPlacement", 0x42FD60,
     "57 8B 7C 24 08 85 FF 74 45 83 3F 0A 75 40 80 7F 54 00 74 3A 53 56 33 F6 8D 5F 04 EB 03 8D 49 00"},
    {68, "Monster_Kill", 0x42FDB0,
     "83 EC 0C 56 8B 74 24 14 57 8B BE CC 05 00 00 85 FF 74 7B 83 3F 0A 75 76 8D 44 24 08 50 8D 8E 20 01 00 00"},
    {69, "LoadOrFindModel", 0x406B80,
     "57 8B 7C 24 08 85 FF 74 78 8B C7 8D 50 01 8B FF 8A 08 40 84 C9 75 F9 2B C2 74 66 56 57 68 ?? ?? ?? ?? 6A 01 E8 ?? ?? ?? ??"},
    {70, "Model_Release", 0x406300,
     "56 8B 74 24 08 85 F6 0F 84 B4 00 00 00 81 3E 22 22 00 00 0F 85 A8 00 00 00 8B 86 24 01 00 00 85 C0"},
    {71, "Model_DrawNode", 0x408470,
     "8B 0D ?? ?? ?? ?? 8B 01 8B 40 28 56 8B 74 24 08 8B 56 08 52 FF D0 8B 0D ?? ?? ?? ?? 8B 11 8B 52 50 8D 46 0C 50 FF D2"},
    {72, "Model_RenderAnimated", 0x406760,
     "53 8B 5C 24 08 85 DB 0F 84 39 01 00 00 81 3B 22 22 00 00 0F 85 2D 01 00 00 83 BB 04 01 00 00 02 74 17 68 ?? ?? ?? ??"},
    {73, "Scene_DrawModels", 0x40A0A0,
     "81 EC 8C 00 00 00 56 57 8B F9 8D 77 04 89 7C 24 10 85 F6 0F 84 6D 02 00 00 8B 0D ?? ?? ?? ?? 8B 01 8B 50 3C"},
    {74, "Scene_SortObjects", 0x40A640,
     "83 EC 3C 53 8B D9 55 56 57 33 FF 89 BB 38 E5 00 00 89 BB 3C E5 00 00 89 BB 40 E5 00 00 89 BB 44 E5 00 00 89 BB 48 E5 00 00"},
    {75, "Scene_AddLight", 0x409440,
     "55 8B EC 83 E4 F8 83 EC 64 53 56 57 8B F9 8B 87 A0 13 00 00 83 F8 0F 0F 8D ?? ?? ?? ?? 8B 4D 08 D9 EE 8B 11 C1 E0 05"},
    {76, "LoadOrFindAnim", 0x4146B0,
     "56 8B 74 24 08 56 68 ?? ?? ?? ?? 6A 01 E8 ?? ?? ?? ?? 83 C4 0C 56 B9 ?? ?? ?? ?? E8 ?? ?? ?? ?? 85 C0 74 08"},
    {77, "LoadOrFindTexture", 0x47C200,
     "51 57 8B 7C 24 0C 57 89 4C 24 08 E8 ?? ?? ?? ?? 83 C4 04 84 C0 75 07 33 C0 5F 59 C2 0C 00 53 8B 5C 24 14 55 8B 6C 24 1C"},
};

// The pattern's tokens in upper case: blanks between them are layout, not content.
std::vector<std::string> Tokens(const char* pattern) {
    // Order and count are kept, so a missing, added or swapped byte makes two lists unequal even
    // when the rest agrees.
    std::vector<std::string> tokens;
    // Building a string from a null pointer is undefined, so null is turned into empty text before
    // the stream sees it. A table row with no pattern then gives an empty list, which differs from
    // the known tokens and shows up as an ordinary mismatch instead of a crash here.
    std::istringstream text(pattern == nullptr ? "" : pattern);
    // Extraction skips any run of whitespace, line breaks and tabs included, and the loop ends
    // when nothing is left to extract. "56  8B 74" with a double blank gives three tokens, but
    // "568B 74" gives two, because only whitespace separates bytes.
    for (std::string token; text >> token;) {
        // The loop variable is a reference, so the token itself is changed: "8b" becomes "8B",
        // while digits and '?' stay as they are. The cast to unsigned char is needed because
        // toupper is undefined for negative values other than EOF, which a plain char may hold.
        for (char& c : token) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        tokens.push_back(token);
    }
    return tokens;
}

TEST(SignatureTable, HoldsEveryRowOfTheGameBuild) {
    // A literal count guards the copy itself. Without it, taking the same last row out of both the
    // table and this list would leave their sizes equal and the test would pass. When a row is
    // added, the list, this number and the table's kRowCount have to change together.
    ASSERT_EQ(std::size(kKnownRows), 78u);
    // This has to be an ASSERT, since it leaves the test before the loop uses any index. With a
    // table shorter than the list, the later lookups would run past its end; with a longer one,
    // the extra rows would never be compared.
    ASSERT_EQ(SignatureTable::kRowCount, std::size(kKnownRows));
    // The loop walks the known list, not the table. That reaches the whole table only because the
    // sizes are equal and the indices do not repeat.
    for (const KnownRow& known : kKnownRows) {
        // The lookup uses the stored index, so moving an entry to another place in the list
        // changes nothing, whereas moving a row inside the table makes the comparison fail.
        const Signature& row = SignatureTable::kRows[known.row];
        // For row 21 this reads "row 21 (MenuLogo_Create)". The three checks below sit on the same
        // source lines for all rows, so without this label a failure would not say directly which
        // row it belongs to.
        const std::string where = "row " + std::to_string(known.row) + " (" + known.name + ")";
        // EXPECT_STREQ compares the characters. EXPECT_EQ on two C strings would compare pointers,
        // and equal texts held in different places could then fail. A null name in the table
        // counts as different from the known one.
        EXPECT_STREQ(row.name, known.name) << where;
        // GoogleTest prints the two integers in decimal, where 0x421CE0 appears as 4332768, so the
        // message repeats them in hex. The manipulators stay in force for the rest of the message,
        // which is why they are given once but shape both addresses; the "0x" prefixes are typed
        // as text.
        EXPECT_EQ(row.expectedAddress, known.expectedAddress)
            << where << ": expected address 0x" << std::hex << std::uppercase
            << known.expectedAddress << ", the table has 0x" << row.expectedAddress;
        EXPECT_EQ(Tokens(row.pattern), Tokens(known.pattern))
            << where << "\n  table: " << row.pattern << "\n  known: " << known.pattern;
    }
}

}  // namespace
