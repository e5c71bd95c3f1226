// The detours run on the game's thread inside the game's own calls: each calls the game's
// routine through its trampoline with the calling form the game used, and does its own work
// under Guard, so nothing the loader does can throw into the game.
#include "MenuHooks.h"

#include <cstdint>

#include "core/crash/Guard.h"
#include "core/game/HostModule.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/hooks/Hook.h"
#include "core/hooks/VerifiedHook.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "screens/box_menu/BoxMenuCapability.h"
#include "screens/shared/menus/MenuElements.h"
#include "screens/shared/menus/MenuEvents.h"
#include "screens/shared/menus/MenuGameRecords.h"

namespace MenuHooks {

namespace {

using MenuGame::ClickResult;

// Whole instructions, so they run as well from the trampoline.
constexpr uint8_t kParseScriptPrologue[] = {0x55, 0x8B, 0xEC, 0x6A, 0xFF};
// Each of these arrays serves twice: its bytes are what the routine must begin with, and its
// sizeof is the length handed to the hook. Changing one changes both the check and the patch.
constexpr uint8_t kLoadFromScriptPrologue[] = {0x56, 0x57, 0x8B, 0x7C, 0x24, 0x0C};
constexpr uint8_t kRegisterPrologue[] = {0x8B, 0x44, 0x24, 0x08, 0x53};
constexpr uint8_t kTakeClickResultPrologue[] = {0x8B, 0x51, 0x5C, 0x8B, 0x44, 0x24, 0x04};
constexpr uint8_t kNewGameClickPrologue[] = {0xD9, 0x44, 0x24, 0x08, 0x56, 0x57};

// The NEW GAME screen's click routine, its check whether a click landed on an element, and
// the routine the game runs for a click that did not.
constexpr uintptr_t kNewGameClickAddress = 0x4582B0;
constexpr uintptr_t kNewGameCheckAddress = 0x451920;
constexpr uintptr_t kNewGameFallbackAddress = 0x452310;

using ParseScript = uint8_t(__attribute__((fastcall)) *)(uint8_t* menu, uint32_t edx,
                                                         uint32_t word);
using LoadFromScript = uint8_t(__attribute__((thiscall)) *)(uint8_t* menu, uint32_t first,
                                                            uint32_t second);
using Register = uint8_t(__attribute__((thiscall)) *)(void* manager, uint8_t* menu,
                                                      const char* path, const char* name,
                                                      uint32_t flag);
using TakeClickResult = uint32_t(__attribute__((thiscall)) *)(uint8_t* menu,
                                                              ClickResult* result);
using NewGameClick = uint32_t(__attribute__((fastcall)) *)(uint8_t* menu, uint32_t edx,
                                                           float x, float y);
using NewGameCheck = uint32_t(__attribute__((thiscall)) *)(uint8_t* menu, uint32_t zero);

// One hook for each detour, kept at file level because a detour has no other way to reach its
// trampoline.
Hook parseScriptHook;
Hook loadFromScriptHook;
Hook registerHook;
Hook takeClickResultHook;
Hook newGameHook;

// Passes a menu from ParseScriptDetour to LoadFromScriptDetour: the first sets it after a
// successful parse, the second clears it before the game's load and reads it afterwards.
uint8_t* lastParsed = nullptr;
// This and newGameFallback are both set or both zero once PlaceNewGameGuard has returned; with
// either at zero, NewGameClickDetour goes straight to the game's own routine.
uintptr_t newGameCheck = 0;
uintptr_t newGameFallback = 0;
// Keeps the NEW GAME warning to one line in the log. Remove does not reset it.
bool newGameWarned = false;

// The caller names the routine's type, and nothing checks it against the hook: a wrong calling
// form here would corrupt registers or the stack.
template <typename Routine>
Routine Trampoline(const Hook& hook) {
    return reinterpret_cast<Routine>(hook.Trampoline());
}

// ---- Detours ---------------------------------------------------------------------------------

__attribute__((fastcall, force_align_arg_pointer)) uint8_t ParseScriptDetour(uint8_t* menu,
                                                                            uint32_t edx,
                                                                            uint32_t word) {
    // The drop comes before the game's parse, so it happens even when that parse then fails. The
    // edx value is handed on as it came, since the routine takes its second argument there.
    Guard::Run("the menu registry before a menu is parsed", [&] { MenuElements::Drop(menu); });
    const uint8_t result = Trampoline<ParseScript>(parseScriptHook)(menu, edx, word);
    // Only a successful parse is recorded, and a later one overwrites it, so the last menu parsed
    // during a load is the one reported.
    if (result != 0) lastParsed = menu;
    return result;
}

// The menu reported as loaded is the one ParseScriptDetour recorded during the call, not this
// routine's own menu argument.
__attribute__((thiscall, force_align_arg_pointer)) uint8_t LoadFromScriptDetour(
    uint8_t* menu, uint32_t first, uint32_t second) {
    // Without this, a load that succeeds without parsing anything would report the menu left over
    // from an earlier parse.
    lastParsed = nullptr;
    const uint8_t result = Trampoline<LoadFromScript>(loadFromScriptHook)(menu, first, second);
    if (result != 0 && lastParsed != nullptr) {
        uint8_t* parsed = lastParsed;
        Guard::Run("the menu registry after a menu was loaded",
                   [&] { MenuElements::Loaded(parsed); });
    }
    return result;
}

// Here the menu argument itself is reported, and only after the game has accepted the
// registration.
__attribute__((thiscall, force_align_arg_pointer)) uint8_t RegisterDetour(
    void* manager, uint8_t* menu, const char* path, const char* name, uint32_t flag) {
    const uint8_t result = Trampoline<Register>(registerHook)(manager, menu, path, name, flag);
    if (result != 0) {
        Guard::Run("the menu registry after a menu was registered",
                   [&] { MenuElements::Loaded(menu); });
    }
    return result;
}

// A null, unreadable or empty item id all count as nothing clicked; an id of "" passes the text
// test but has length 0.
bool ItemClicked(const ClickResult& result) {
    size_t length = 0;
    return result.itemId != nullptr && Memory::IsCommittedText(result.itemId, 4096, length) &&
           length > 0;
}

// Works on the result the game has just filled in. With no item clicked, only the box menu gets a
// turn; with one, the subscribers hear the click first, then the box menu may hand over its steps,
// and last the click may be taken from the game.
void OnClickTaken(uint8_t* menu, ClickResult* result) {
    if (result == nullptr || !Memory::IsCommitted(result, sizeof *result)) return;
    if (!ItemClicked(*result)) {
        BoxMenuCapability::HandOffWhenNothingClicked(menu, result);
        return;
    }
    // A menu name that is null or unreadable becomes an empty string, so the click is still
    // dispatched: only the item id is required.
    size_t length = 0;
    const char* menuName = result->menuName != nullptr &&
                                   Memory::IsCommittedText(result->menuName, 4096, length)
                               ? result->menuName
                               : "";
    // The handled field starts at zero, and a subscriber that wants to keep the click from the
    // game sets it. Both texts are passed as the result's own pointers, not as copies.
    MenuClick click{menuName, result->itemId, 0};
    // Steps the subscribers ask for now are handed over with this very result; the mark goes
    // whatever the dispatch does.
    struct DispatchMark {
        // Tied to a destructor so that EndClickDispatch also runs when a subscriber throws;
        // otherwise the box menu would go on believing a dispatch is under way.
        DispatchMark() { BoxMenuCapability::BeginClickDispatch(); }
        ~DispatchMark() { BoxMenuCapability::EndClickDispatch(); }
    };
    {
        // The inner block ends the mark before HandOffAfterClick is called, so the hand-off runs
        // with the dispatch already closed.
        const DispatchMark mark;
        MenuEvents::Dispatch(OXEL_MENU_CLICKED, &click);
    }
    // The hand-off is tried even when a subscriber handled the click, and it wins: the result then
    // stays as the box menu left it. With no hand-off, a non-zero handled empties the result, so
    // the game finds no item in it.
    const bool handedOver = BoxMenuCapability::HandOffAfterClick(menu, result);
    if (!handedOver && click.handled != 0) *result = ClickResult{};
}

__attribute__((thiscall, force_align_arg_pointer)) uint32_t TakeClickResultDetour(
    uint8_t* menu, ClickResult* result) {
    // The game's routine runs first because it fills the result the mods are shown. Its return
    // value goes back unchanged; the mods' work can alter only the result's contents.
    const uint32_t answer = Trampoline<TakeClickResult>(takeClickResultHook)(menu, result);
    Guard::Run("the mods' menu click events", [&] { OnClickTaken(menu, result); });
    return answer;
}

// Asks the game's own check before each click. An answer of 0 sends the click, with the same x and
// y, to the fallback routine in place of the screen's own; any other answer takes the normal way
// through the trampoline.
__attribute__((fastcall, force_align_arg_pointer)) uint32_t NewGameClickDetour(uint8_t* menu,
                                                                              uint32_t edx,
                                                                              float x, float y) {
    if (newGameCheck != 0 && newGameFallback != 0 &&
        reinterpret_cast<NewGameCheck>(newGameCheck)(menu, 0) == 0) {
        // Only the log line is limited to once; later clicks that land on nothing are still sent
        // to the fallback.
        if (!newGameWarned) {
            newGameWarned = true;
            Log::Write(LogLevel::Warn,
                       "A NEW GAME click landed on nothing, which that screen does not survive "
                       "on its own - the click is being dropped");
        }
        return reinterpret_cast<NewGameClick>(newGameFallback)(menu, 0, x, y);
    }
    return Trampoline<NewGameClick>(newGameHook)(menu, edx, x, y);
}

// ---- Placing ---------------------------------------------------------------------------------

uintptr_t Row(const char* name) { return Signatures::Resolved(SignatureTable::RowOf(name)); }

using HostModule::GameAddress;

// The three registry hooks log with the interface's own words.
bool PlaceRequired(Hook& hook, const char* name, const void* detour, const uint8_t* prologue,
                   uint32_t length) {
    // Row answers 0 for a routine that was not located, which must stop here: there is no address
    // to compare or patch.
    const uintptr_t address = Row(name);
    if (address == 0) {
        Log::Write(LogLevel::Error, "%s was not located, the menu interface is not available",
                   name);
        return false;
    }
    return VerifiedHook::Place(hook, name, address, detour, prologue, length,
                               VerifiedHook::Mismatch::InstructionsStolen);
}

// An optional hook: false with the reason.
bool PlaceOptional(Hook& hook, uintptr_t address, const void* detour, const uint8_t* prologue,
                   uint32_t length, std::string& reason) {
    // Tested before the address is used as a pointer; the bytes at it are read next.
    if (address == 0) {
        reason = "the routine was not located";
        return false;
    }
    void* target = reinterpret_cast<void*>(address);
    // The order matters: the bytes are compared first, and on a mismatch Install is never reached,
    // so an unexpected routine is left unpatched. Whichever step fails gives the reason.
    return HostModule::VerifyBytes(target, prologue, length, reason) &&
           hook.Install(target, detour, prologue, length, reason);
}

}  // namespace

// Placing stops at the first failure, and the hooks placed before it stay in until Remove is
// called.
bool PlaceRegistryHooks() {
    return PlaceRequired(parseScriptHook, "Menu_ParseScript",
                         reinterpret_cast<const void*>(&ParseScriptDetour), kParseScriptPrologue,
                         sizeof kParseScriptPrologue) &&
           PlaceRequired(loadFromScriptHook, "Menu_LoadFromScript",
                         reinterpret_cast<const void*>(&LoadFromScriptDetour),
                         kLoadFromScriptPrologue, sizeof kLoadFromScriptPrologue) &&
           PlaceRequired(registerHook, "Menu_Register",
                         reinterpret_cast<const void*>(&RegisterDetour), kRegisterPrologue,
                         sizeof kRegisterPrologue);
}

// A failure here costs only the click events; the registry hooks do not depend on it.
bool PlaceClickHook() {
    std::string reason;
    if (PlaceOptional(takeClickResultHook, Row("Menu_TakeClickResult"),
                      reinterpret_cast<const void*>(&TakeClickResultDetour),
                      kTakeClickResultPrologue, sizeof kTakeClickResultPrologue, reason)) {
        return true;
    }
    Log::Write(LogLevel::Warn, "Menu_TakeClickResult was not hooked, so click events are off");
    return false;
}

bool PlaceNewGameGuard() {
    // Both addresses are set before the hook goes in, because the detour reads them from its first
    // call.
    newGameCheck = GameAddress(kNewGameCheckAddress);
    newGameFallback = GameAddress(kNewGameFallbackAddress);
    std::string reason;
    // Both routines must be mapped before the click is hooked, since the detour calls them
    // directly and not through a trampoline.
    if (!Memory::IsCommitted(reinterpret_cast<void*>(newGameCheck), 1) ||
        !Memory::IsCommitted(reinterpret_cast<void*>(newGameFallback), 1)) {
        reason = "the check or the replacement routine is not mapped";
    } else if (PlaceOptional(newGameHook, GameAddress(kNewGameClickAddress),
                             reinterpret_cast<const void*>(&NewGameClickDetour),
                             kNewGameClickPrologue, sizeof kNewGameClickPrologue, reason)) {
        return true;
    }
    // Reached on either failure. Clearing both restores the state in which the detour would do
    // nothing of its own.
    newGameCheck = 0;
    newGameFallback = 0;
    Log::Write(LogLevel::Warn,
               "The NEW GAME click is not guarded, so a click landing on nothing still crashes: %s",
               reason.c_str());
    return false;
}

// Takes the hooks out in the reverse of the order they are listed and placed in. The two NEW GAME
// addresses are cleared only after their hook is gone, so the detour has them for as long as it
// can be entered.
void Remove() {
    newGameHook.Remove();
    takeClickResultHook.Remove();
    registerHook.Remove();
    loadFromScriptHook.Remove();
    parseScriptHook.Remove();
    lastParsed = nullptr;
    newGameCheck = 0;
    newGameFallback = 0;
}

}  // namespace MenuHooks
