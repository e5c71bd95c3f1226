// Menu_RegisterAll: the menu system in ECX, a value in EDX and two stack arguments, which it
// removes. Its signature registers two menus: the first through a call that still sees the
// caller's ECX and EDX (ours is fastcall, so it receives both), the second thiscall on the
// menu system. Each registers one of the game's own menus into the manager through
// Menu_Register at its address, from the script "menus/<name>.menu". The continuation records
// the stack arguments and answers the call count.
#include <string>

#include "standin/image/GameAddresses.h"
#include "GameMenus.h"
#include "standin/menus/MenusArea.h"
#include "standin/stage/LoadingRoutines.h"
#include "MenuRoutines.h"

namespace Standin {

namespace {

using X86::Reg;

const char kMainMenu[] = "main";
const char kOptionsMenu[] = "options";

std::vector<MenuRegistrations::Call>& Ledger() {
    static std::vector<MenuRegistrations::Call> calls;
    return calls;
}

using RegisterRoutine = uint8_t(__attribute__((thiscall))*)(GameMenuManager*, GameMenu* menu,
                                                            const char* path, const char* name,
                                                            uint32_t flag);

// The menu system a caller passes may be any value (tests probe the routine with their own);
// the menus go into the manager the game's pointer holds.
void RegisterOwnMenu(size_t index, const char* name) {
    auto* manager = reinterpret_cast<GameMenuManager*>(static_cast<uintptr_t>(
        *reinterpret_cast<const uint32_t*>(Menus::Address(kMenuManagerAddress))));
    if (manager == nullptr) return;
    const std::string path = std::string("menus/") + name + ".menu";
    reinterpret_cast<RegisterRoutine>(Menus::Address(kMenuRegisterAddress))(
        manager, &manager->own[index], path.c_str(), nullptr, 0);
}

// The first registration, made before anything in the routine touched ECX or EDX: a new
// call begins here.
__attribute__((fastcall, force_align_arg_pointer)) void RegisterFirstMenu(
    uint32_t ecx, uint32_t edx, void* /*page*/, const char* name, uint32_t, uint32_t) {
    MenuRegistrations::Call call{};
    call.ecx = ecx;
    call.edx = edx;
    call.menus.push_back(name);
    call.progressCallsBefore = LoadingScreen::Calls().size();
    Ledger().push_back(call);
    RegisterOwnMenu(0, name);
}

__attribute__((thiscall, force_align_arg_pointer)) void RegisterMenu(void* /*menus*/,
                                                                     void* /*page*/,
                                                                     const char* name,
                                                                     uint32_t, uint32_t) {
    if (!Ledger().empty()) Ledger().back().menus.push_back(name);
    RegisterOwnMenu(1, name);
}

__attribute__((cdecl, force_align_arg_pointer)) uint32_t FinishRegistration(uint32_t /*ecx*/,
                                                                           uint32_t first,
                                                                           uint32_t second) {
    if (Ledger().empty()) return 0;
    Ledger().back().arguments[0] = first;
    Ledger().back().arguments[1] = second;
    return static_cast<uint32_t>(Ledger().size());
}

Routine MenuRegisterAll() {
    Routine routine;
    routine.name = "Menu_RegisterAll";
    routine.address = kMenuRegisterAllAddress;
    routine.pattern =
        "56 6A 00 6A 00 8B F1 68 ?? ?? ?? ?? 8D 46 40 50 E8 ?? ?? ?? ?? 6A 00 6A 00 68 ?? ?? ?? "
        "?? 8D 8E 4C 02 00 00 51 8B CE E8 ?? ?? ?? ??";
    routine.fills = {Fill::Pointer(kMainMenu), Fill::CallTo(&RegisterFirstMenu),
                     Fill::Pointer(kOptionsMenu), Fill::CallTo(&RegisterMenu)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // [ESP] ESI, return, the first and the second argument.
        code.PushStackSlot(0x0C);  // the second
        code.PushStackSlot(0x0C);  // the first
        code.Push(Reg::Esi);       // the menu system
        code.Call(reinterpret_cast<const void*>(&FinishRegistration));
        code.AddEsp(0x0C);
        code.Pop(Reg::Esi);
        code.Ret(8);
    };
    return routine;
}

}  // namespace

std::vector<Routine> MenuRoutines() {
    return {MenuRegisterAll()};
}

namespace MenuRegistrations {

std::vector<Call> Calls() {
    return Ledger();
}

void Reset() {
    Ledger().clear();
}

}  // namespace MenuRegistrations

}  // namespace Standin
