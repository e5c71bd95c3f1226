// The routines of the game's menu objects: construction, building a menu from its script
// (Menu_Register -> Menu_LoadFromScript -> Package_OpenFile, the parser, Menu_ParseScript),
// finding a registered menu by its id, and handing out a menu's click result. Each starts with
// its signature bytes, run for real; the game routines they reach are called at their
// addresses, so a detour placed on any of them sees the game's own calls.
#include <cstring>

#include "standin/memory/Allocator.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "GameMenus.h"
#include "standin/menus/MenusArea.h"
#include "MenuParser.h"
#include "standin/files/PackageRoutines.h"

namespace Standin {

namespace {

using X86::Reg;

// The source tag and line of the manager's array, as the game's allocations carry them.
constexpr const char* kManagerSource = ".\\MenuManager.cpp";
constexpr uint32_t kArrayLine = 88;

using OpenRoutine = GameFileRecord*(__attribute__((thiscall))*)(void* package, const char*);
using CloseRoutine = void(__attribute__((cdecl))*)(GameFileRecord* record);
using CreateParserRoutine = void*(__attribute__((cdecl))*)(const char* text, uint32_t flags);
using DestroyParserRoutine = void(__attribute__((cdecl))*)(void* parser);
using ParseScriptRoutine = uint8_t(__attribute__((fastcall))*)(GameMenu* menu, uint32_t edx,
                                                               void* parser);
using LoadRoutine = uint8_t(__attribute__((thiscall))*)(GameMenu* menu, const char* path,
                                                        uint32_t word);

template <typename Routine>
Routine GameRoutine(uint32_t preferredAddress) {
    return reinterpret_cast<Routine>(Menus::Address(preferredAddress));
}

void CopyName(GameMenu* menu, const char* name) {
    std::strncpy(menu->name, name, sizeof menu->name - 1);
    menu->name[sizeof menu->name - 1] = '\0';
}

__attribute__((cdecl, force_align_arg_pointer)) void ConstructMenu(GameMenu* menu) {
    Menus::Construct(menu);
}

// Menu_ParseScript's work: the name ("$name") and the items ("$items { $item { ... } }").
// 0 for a script with no blocks at all.
__attribute__((cdecl, force_align_arg_pointer)) uint32_t ParseMenu(GameMenu* menu,
                                                                  void* parser) {
    const ScriptBlock* root = MenuParser::Root(parser);
    if (menu == nullptr || root == nullptr || root->blocks.empty()) return 0;
    std::vector<GameMenuItem> items;
    for (const ScriptBlock& block : root->blocks) {
        if (block.name == "name") CopyName(menu, block.value.c_str());
        if (block.name != "items") continue;
        for (const ScriptBlock& entry : block.blocks) {
            if (entry.name != "item") continue;
            GameMenuItem item;
            for (const ScriptBlock& key : entry.blocks) {
                if (key.name == "id") item.id = key.value;
                if (key.name == "sub_menu") item.subMenu = key.value;
                if (key.name == "box_menu") item.boxMenu = key.value;
            }
            items.push_back(std::move(item));
        }
    }
    Menus::SetItems(menu, std::move(items));
    return 1;
}

// The call inside Menu_LoadFromScript, fastcall as its callers leave ECX and EDX: the file
// through Package_OpenFile, a parser over its text, Menu_ParseScript, the parser destroyed.
__attribute__((fastcall, force_align_arg_pointer)) uint32_t LoadMenuScript(GameMenu* menu,
                                                                          uint32_t /*edx*/,
                                                                          const char* path) {
    static char package[64];
    GameFileRecord* record = GameRoutine<OpenRoutine>(kPackageOpenFileAddress)(package, path);
    if (record == nullptr) return 0;
    void* parser = GameRoutine<CreateParserRoutine>(kParserCreateFromBufferAddress)(
        reinterpret_cast<const char*>(record->data), MenuParser::kGameFlags);
    GameRoutine<CloseRoutine>(kPackageCloseFileAddress)(record);
    if (parser == nullptr) return 0;
    const uint8_t parsed = GameRoutine<ParseScriptRoutine>(kMenuParseScriptAddress)(menu, 0, parser);
    GameRoutine<DestroyParserRoutine>(kParserDestroyAddress)(parser);
    return parsed != 0 ? 1 : 0;
}

// The call inside Menu_Register: the menu in ECX, the script path its one argument.
__attribute__((thiscall, force_align_arg_pointer)) uint32_t LoadForRegister(GameMenu* menu,
                                                                            const char* path) {
    return GameRoutine<LoadRoutine>(kMenuLoadFromScriptAddress)(menu, path, 0) != 0 ? 1 : 0;
}

// Completes Menu_Register once the script was loaded: the name given (else the script's)
// and the menu added to the manager's array, once.
__attribute__((cdecl, force_align_arg_pointer)) uint32_t FinishRegister(
    GameMenuManager* manager, GameMenu* menu, const char* name, uint32_t loaded) {
    if ((loaded & 0xFF) == 0 || manager == nullptr || menu == nullptr) return 0;
    if (name != nullptr) CopyName(menu, name);
    for (int32_t i = 0; i < manager->menuCount; ++i) {
        if (manager->menus[i] == menu) return 1;
    }
    const uint32_t size = static_cast<uint32_t>(manager->menuCount + 1) * sizeof(GameMenu*);
    auto** menus = static_cast<GameMenu**>(Allocator::CompleteRealloc(
        Allocator::RawAlloc(size + sizeof(TrackedBlockHeader)), manager->menus, size,
        kManagerSource, kArrayLine));
    if (menus == nullptr) return 0;
    menus[manager->menuCount] = menu;
    manager->menus = menus;
    ++manager->menuCount;
    return 1;
}

__attribute__((cdecl, force_align_arg_pointer)) GameMenu* FindMenu(GameMenuManager* manager,
                                                                  const char* name) {
    for (int32_t i = 0; i < manager->menuCount; ++i) {
        GameMenu* menu = manager->menus[i];
        if (menu != nullptr && std::strcmp(menu->name, name) == 0) return menu;
    }
    return nullptr;
}

// (menu, script path, name, flag) -> byte, the manager in ECX; removes its arguments. The
// signature keeps the manager in EBX and the menu in EDI, loads the script and answers 0 at
// once when that failed and the flag is 0.
Routine MenuRegister() {
    constexpr uint32_t kAtLoaded = 0x24;  // 75 09 at +0x19 and 75 05 at +0x1D
    Routine routine;
    routine.name = "Menu_Register";
    routine.address = kMenuRegisterAddress;
    routine.pattern =
        "8B 44 24 08 53 57 8B 7C 24 0C 8B D9 50 8B CF E8 ?? ?? ?? ?? 80 7C 24 18 00 75 09 84 C0 "
        "75 05 5F 5B C2 10 00";
    routine.fills = {Fill::CallTo(&LoadForRegister)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.At(kAtLoaded);
        // [ESP] EDI, EBX, return, menu, path, name, flag.
        code.Push(Reg::Eax);       // loaded
        code.PushStackSlot(0x18);  // name
        code.Push(Reg::Edi);
        code.Push(Reg::Ebx);
        code.Call(reinterpret_cast<const void*>(&FinishRegister));
        code.AddEsp(0x10);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Ebx);
        code.Ret(0x10);
    };
    return routine;
}

// (name) -> menu or 0, the manager in ECX; removes its argument. The signature answers 0 for
// a null or empty name and reads the manager's count.
Routine MenuFindByMenuId() {
    constexpr uint32_t kAtNoName = 0x98;  // 0F 84 at +0x08 and 74 7A at +0x1C
    Routine routine;
    routine.name = "Menu_FindByMenuId";
    routine.address = kMenuFindByMenuIdAddress;
    routine.pattern =
        "55 8B 6C 24 08 56 85 ED 0F 84 8A 00 00 00 8B C5 8D 70 01 8A 10 40 84 D2 75 F9 2B C6 74 "
        "7A 53 8B 59 38";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Push(Reg::Ebp);  // name
        code.Push(Reg::Ecx);  // manager
        code.Call(reinterpret_cast<const void*>(&FindMenu));
        code.AddEsp(0x08);
        code.Pop(Reg::Ebx);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Ebp);
        code.Ret(4);

        code.At(kAtNoName);
        code.Zero(Reg::Eax);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Ebp);
        code.Ret(4);
    };
    return routine;
}

// The menu in ECX, no arguments; answers the menu. The signature writes the function table
// and clears the click result; the continuation completes the rest.
Routine MenuConstruct() {
    Routine routine;
    routine.name = "CBaseMenu_Construct";
    routine.address = kMenuConstructAddress;
    routine.pattern =
        "53 33 DB 33 C0 56 8B F1 C7 06 AC 1A 4D 00 88 9E 08 01 00 00 89 46 5C 89 46 60 89 46 64 "
        "89 46 68 89 46 6C";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Push(Reg::Esi);
        code.Call(reinterpret_cast<const void*>(&ConstructMenu));
        code.AddEsp(0x04);
        code.Move(Reg::Eax, Reg::Esi);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Ebx);
        code.Ret();
    };
    return routine;
}

// (script path, word) -> byte, the menu in ECX; removes its arguments. The signature answers
// 0 for a null or empty path and calls the loading with the menu still in ECX.
Routine MenuLoadFromScript() {
    constexpr uint32_t kAtNoPath = 0x58;  // 74 4E at +0x08 and 74 3D at +0x19
    Routine routine;
    routine.name = "Menu_LoadFromScript";
    routine.address = kMenuLoadFromScriptAddress;
    routine.pattern =
        "56 57 8B 7C 24 0C 85 FF 74 4E 8B C7 8D 70 01 90 8A 10 40 84 D2 75 F9 2B C6 74 3D 57 E8 "
        "?? ?? ?? ??";
    routine.fills = {Fill::CallTo(&LoadMenuScript)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Ret(8);

        code.At(kAtNoPath);
        code.Zero(Reg::Eax);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Ret(8);
    };
    return routine;
}

// The menu in ECX, a word in EDX, (parser) -> byte; removes its argument. The signature
// opens an exception frame (FS:[0]) that the continuation closes again.
Routine MenuParseScript() {
    Routine routine;
    routine.name = "Menu_ParseScript";
    routine.address = kMenuParseScriptAddress;
    routine.pattern =
        "55 8B EC 6A FF 68 ?? ?? ?? ?? 64 A1 00 00 00 00 50 81 EC D0 00 00 00 53 56 57 A1 ?? ?? "
        "?? ?? 33 C5 50 8D 45 F4 64 A3 ?? ?? ?? ??";
    routine.fills = {Fill::Address(kMenuParseScriptAddress),  // the frame's handler: never run
                     Fill::Address(kSecurityCookieAddress), Fill::Raw({0, 0, 0, 0})};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Bytes({0xFF, 0x75, 0x08});  // PUSH DWORD [EBP+8]: the parser
        code.Push(Reg::Ecx);             // the menu
        code.Call(reinterpret_cast<const void*>(&ParseMenu));
        code.AddEsp(0x08);
        code.Bytes({0x8B, 0x4D, 0xF4});                          // MOV ECX, [EBP-0C]
        code.Bytes({0x64, 0x89, 0x0D, 0x00, 0x00, 0x00, 0x00});  // MOV FS:[0], ECX
        code.Pop(Reg::Ecx);  // the cookie
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Ebx);
        code.Move(Reg::Esp, Reg::Ebp);
        code.Pop(Reg::Ebp);
        code.Ret(4);
    };
    return routine;
}

// (click result), the menu in ECX; removes its argument. The signature copies the five words
// out and clears the first; the continuation clears the other four.
Routine MenuTakeClickResult() {
    Routine routine;
    routine.name = "Menu_TakeClickResult";
    routine.address = kMenuTakeClickResultAddress;
    routine.pattern =
        "8B 51 5C 8B 44 24 04 89 10 8B 51 60 89 50 04 8B 51 64 89 50 08 8B 51 68 89 50 0C 8B 51 "
        "6C 89 50 10 33 C0 89 41 5C";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Bytes({0x89, 0x41, 0x60});  // MOV [ECX+60], EAX
        code.Bytes({0x89, 0x41, 0x64});  // MOV [ECX+64], EAX
        code.Bytes({0x89, 0x41, 0x68});  // MOV [ECX+68], EAX
        code.Bytes({0x89, 0x41, 0x6C});  // MOV [ECX+6C], EAX
        code.Ret(4);
    };
    return routine;
}

}  // namespace

std::vector<Routine> MenuObjectRoutines() {
    return {MenuRegister(),       MenuFindByMenuId(), MenuConstruct(),
            MenuLoadFromScript(), MenuParseScript(),  MenuTakeClickResult()};
}

}  // namespace Standin
