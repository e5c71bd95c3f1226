// The three NEW GAME routines. The click routine starts with the bytes the loader's guard
// steals (FLD [ESP+8] / PUSH ESI / PUSH EDI); the check and the fallback are the stand-in's
// own, with the calling forms the game uses.
#include "NewGameRoutines.h"

#include "standin/image/GameAddresses.h"
#include "standin/menus/MenusArea.h"
#include "GameMenus.h"

namespace Standin {

namespace {

using X86::Reg;

struct Screen {
    bool landed = true;
    std::vector<NewGameScreen::Call> calls;
};

Screen& TheScreen() {
    static Screen screen;
    return screen;
}

__attribute__((cdecl, force_align_arg_pointer)) uint32_t Clicked(const void* menu, uint32_t edx,
                                                                 float x, float y) {
    const bool fell = !TheScreen().landed;
    TheScreen().calls.push_back({NewGameScreen::Call::Routine::Click, menu, edx, x, y, fell});
    return fell ? 0 : 1;
}

__attribute__((cdecl, force_align_arg_pointer)) uint32_t FellBack(const void* menu, uint32_t edx,
                                                                  float x, float y) {
    TheScreen().calls.push_back(
        {NewGameScreen::Call::Routine::Fallback, menu, edx, x, y, false});
    return 2;
}

// The game's check looks through the menu it is handed for an element under the cursor, so
// it reads that menu: what is no menu of the game's has no element to land on. Whether the
// cursor is over one is the screen's landed flag.
__attribute__((cdecl, force_align_arg_pointer)) uint32_t Landed(const GameMenu* menu) {
    const auto* table = reinterpret_cast<const void*>(Menus::Address(kMenuVtableAddress));
    return menu != nullptr && menu->vtable == table && TheScreen().landed ? 1 : 0;
}

// The two floats passed on, then EDX and the menu: the recording call's four arguments.
void PassClick(CodeWriter& code, uint8_t floatsAt, const void* record) {
    code.PushStackSlot(floatsAt + 4);  // y
    code.PushStackSlot(floatsAt + 4);  // x
    code.Push(Reg::Edx);
    code.Push(Reg::Ecx);
    code.Call(record);
    code.AddEsp(0x10);
}

Routine NewGameClick() {
    Routine routine;
    routine.name = "NewGame_Click";
    routine.address = kNewGameClickAddress;
    routine.pattern = "D9 44 24 08 56 57";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Bytes({0xDD, 0xD8});  // FSTP ST(0): the float the signature loaded
        // [ESP] EDI, ESI, return, x, y.
        PassClick(code, 0x0C, reinterpret_cast<const void*>(&Clicked));
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Ret(8);
    };
    return routine;
}

Routine NewGameCheck() {
    Routine routine;
    routine.name = "NewGame_ClickLanded";
    routine.address = kNewGameCheckAddress;
    routine.pattern = "51 E8 ?? ?? ?? ??";  // PUSH ECX / CALL Landed
    routine.fills = {Fill::CallTo(&Landed)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.AddEsp(0x04);
        code.Ret(4);
    };
    return routine;
}

Routine NewGameFallback() {
    Routine routine;
    routine.name = "NewGame_ClickOnNothing";
    routine.address = kNewGameFallbackAddress;
    routine.pattern = "90";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // [ESP] return, x, y.
        PassClick(code, 0x04, reinterpret_cast<const void*>(&FellBack));
        code.Ret(8);
    };
    return routine;
}

}  // namespace

std::vector<Routine> NewGameRoutines() {
    return {NewGameClick(), NewGameCheck(), NewGameFallback()};
}

namespace NewGameScreen {

void SetLanded(bool landed) { TheScreen().landed = landed; }

std::vector<Call> Calls() { return TheScreen().calls; }

void Reset() { TheScreen() = Screen{}; }

}  // namespace NewGameScreen

}  // namespace Standin
