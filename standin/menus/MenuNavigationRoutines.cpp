// The routines that move through the game's menus: enter a menu (the one before joins the
// history), show a box over it, go back (the box goes, or the last menu of the history comes
// back) and close everything. Each takes the manager in ECX and starts with its signature
// bytes, run for real: entering and showing find the menu through Menu_FindByMenuId at its
// address and refuse a disabled one; going back and closing call the box's slot 21.
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "GameMenus.h"
#include "standin/menus/MenusArea.h"

namespace Standin {

namespace {

using X86::Reg;

constexpr int32_t kHistorySize = 8;

__attribute__((cdecl, force_align_arg_pointer)) void EnterFound(GameMenuManager* manager,
                                                               GameMenu* menu) {
    manager->box = nullptr;
    if (manager->current == menu) return;
    if (manager->current != nullptr) {
        if (manager->historyTop == kHistorySize - 1) {
            for (int32_t i = 1; i < kHistorySize; ++i) {
                manager->history[i - 1] = manager->history[i];
            }
            --manager->historyTop;
        }
        manager->history[++manager->historyTop] = manager->current;
    }
    manager->current = menu;
}

__attribute__((cdecl, force_align_arg_pointer)) void ShowFound(GameMenuManager* manager,
                                                              GameMenu* menu) {
    manager->box = menu;
}

// No box was up: the last menu of the history comes back; without one the menu stays.
__attribute__((cdecl, force_align_arg_pointer)) void BackFromMenu(GameMenuManager* manager) {
    if (manager->historyTop < 0) return;
    manager->current = manager->history[manager->historyTop];
    manager->history[manager->historyTop] = nullptr;
    --manager->historyTop;
}

__attribute__((cdecl, force_align_arg_pointer)) void CloseMenus(GameMenuManager* manager) {
    manager->box = nullptr;
    manager->current = nullptr;
    for (GameMenu*& entry : manager->history) entry = nullptr;
    manager->historyTop = -1;
}

// The box is let go before slot 21 runs on it; (box in ECX, 0).
__attribute__((thiscall, force_align_arg_pointer)) void LeaveBox(GameMenu* /*box*/,
                                                                uint32_t /*zero*/) {}

// Menu_EnterMenu and Menu_ShowBox share their form: (name), the menu found through
// Menu_FindByMenuId, nothing done for a missing or disabled one.
Routine NameStep(const char* name, uint32_t address, const char* pattern, uint32_t atRefused,
                 void (*found)(GameMenuManager*, GameMenu*)) {
    Routine routine;
    routine.name = name;
    routine.address = address;
    routine.pattern = pattern;
    routine.fills = {Fill::CallToGame(kMenuFindByMenuIdAddress)};
    routine.continuation = [atRefused, found](CodeWriter& code, const GameImage&) {
        code.Push(Reg::Edi);  // the menu
        code.Push(Reg::Esi);  // the manager
        code.Call(reinterpret_cast<const void*>(found));
        code.AddEsp(0x08);
        code.JumpTo(atRefused);
        code.At(atRefused);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Ret(4);
    };
    return routine;
}

Routine MenuEnterMenu() {
    return NameStep("Menu_EnterMenu", kMenuEnterMenuAddress,
                    "8B 44 24 04 56 57 50 8B F1 E8 ?? ?? ?? ?? 8B F8 85 FF 74 4E 80 BF 09 02 00 00 "
                    "00 75 45 8B 4E 0C",
                    0x62, &EnterFound);  // 74 4E at +0x12 and 75 45 at +0x1B
}

Routine MenuShowBox() {
    return NameStep("Menu_ShowBox", kMenuShowBoxAddress,
                    "8B 44 24 04 56 57 50 8B F1 E8 ?? ?? ?? ?? 8B F8 85 FF 74 34 80 BF 09 02 00 00 "
                    "00 75 2B 8B 4E 0C",
                    0x48, &ShowFound);  // 74 34 at +0x12 and 75 2B at +0x1B
}

// (). The signature closes a box that is up; the continuation steps back otherwise.
Routine MenuGoBack() {
    constexpr uint32_t kAtNoBox = 0x32;  // 74 28 at +0x08
    Routine routine;
    routine.name = "Menu_GoBack";
    routine.address = kMenuGoBackAddress;
    routine.pattern =
        "56 8B F1 8B 4E 10 85 C9 74 28 6A 00 E8 ?? ?? ?? ?? 8B 4E 10 8B 01 8B 50 54 FF D2 8B 4E "
        "0C C7 46 10 00 00 00 00";
    routine.fills = {Fill::CallTo(&LeaveBox)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Pop(Reg::Esi);
        code.Ret();

        code.At(kAtNoBox);
        code.Push(Reg::Esi);
        code.Call(reinterpret_cast<const void*>(&BackFromMenu));
        code.AddEsp(0x04);
        code.Pop(Reg::Esi);
        code.Ret();
    };
    return routine;
}

// (). The signature closes a box that is up and tests for a current menu; either way the
// continuation clears the menu, the box and the history.
Routine MenuCloseAll() {
    constexpr uint32_t kAtClear = 0x34;  // 74 11 at +0x21
    Routine routine;
    routine.name = "Menu_CloseAll";
    routine.address = kMenuCloseAllAddress;
    routine.pattern =
        "56 8B F1 8B 4E 10 57 85 C9 74 11 6A 00 E8 ?? ?? ?? ?? 8B 4E 10 8B 01 8B 50 54 FF D2 8B "
        "4E 0C 85 C9 74 11";
    routine.fills = {Fill::CallTo(&LeaveBox)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.JumpTo(kAtClear);
        code.At(kAtClear);
        code.Push(Reg::Esi);
        code.Call(reinterpret_cast<const void*>(&CloseMenus));
        code.AddEsp(0x04);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Ret();
    };
    return routine;
}

}  // namespace

std::vector<Routine> MenuNavigationRoutines() {
    return {MenuEnterMenu(), MenuShowBox(), MenuGoBack(), MenuCloseAll()};
}

}  // namespace Standin
