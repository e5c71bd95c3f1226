// The input table, its two per-frame routines and the capability's install, drop and
// uninstall. Each operation is a way in from a mod: guarded, its handle's tag checked first,
// a key out of range answered with 0; none touches the last error. Every game address is
// checked where it is formed (GameInput), and a mod's pointers before they are written.
#include "InputCapability.h"

#include <cstddef>

#include "CursorHideHook.h"
#include "GameInput.h"
#include "InputBindings.h"
#include "KeyPresses.h"
#include "KeyboardPoll.h"
#include "WindowWatch.h"
#include "core/crash/Guard.h"
#include "core/frame/FrameLists.h"
#include "core/log/Log.h"
#include "core/memory/RangeCommitted.h"
#include "core/mods/ModApi.h"
#include "core/mods/Operation.h"
#include "screens/shared/GameConsole.h"

namespace {

::InputInterface table{};

// The virtual screen's height: the game counts the cursor's y upward, mods downward.
constexpr float kScreenHeight = 480.0f;

KeyPresses& Presses() { return KeyPresses::Process(); }

// The state byte of a key, 0 for a key out of range or without the game's input object.
uint8_t StateOf(int key) {
    // State answers null both for a key outside 0 to 263 and for a missing object, so neither
    // needs a test here.
    const uint8_t* state = GameInput::State(GameInput::FrameObject(), key);
    return state != nullptr ? *state : 0;
}

// The offset must lie between the key states and the mode byte (14340 to 15057), the stretch
// FrameObject checks; a flag outside it would be read unchecked.
int Flag(uint32_t offset) {
    const uint8_t* object = GameInput::FrameObject();
    return object != nullptr && object[offset] != 0 ? 1 : 0;
}

// The limit is KeyPresses' own and not GameInput::kKeyCount, which also takes in the mouse buttons
// from 256 up.
bool PressableKey(int key) { return key >= 0 && key < KeyPresses::kPressKeys; }

// A flag that cannot be reached counts as a closed console, so PollKeyboard goes on filling the
// keys.
bool ConsoleOpen() {
    const uint8_t* open = GameConsole::OpenFlag();
    return open != nullptr && *open != 0;
}

void FillTable() {
    table.size = sizeof table;
    table.IsDown = &InputCapability::IsDown;
    table.WasPressed = &InputCapability::WasPressed;
    table.WasReleased = &InputCapability::WasReleased;
    table.GetCursor = &InputCapability::GetCursor;
    table.SetCursor = &InputCapability::SetCursor;
    table.GetStateFlagA = &InputCapability::GetStateFlagA;
    table.IsReadingKeyboard = &InputCapability::IsReadingKeyboard;
    table.GetWheel = &InputCapability::GetWheel;
    table.KeyCount = &InputCapability::KeyCount;
    table.GetBinding = &InputBindings::GetBinding;
    table.FindKey = &InputBindings::FindKey;
    table.GetCommandArg = &InputBindings::GetCommandArg;
    table.BindCommand = &InputBindings::BindCommand;
    table.BindCvar = &InputBindings::BindCvar;
    table.Unbind = &InputBindings::Unbind;
    table.GetStateFlagB = &InputCapability::GetStateFlagB;
    table.Keep = &InputBindings::Keep;
    table.Press = &InputCapability::Press;
    table.Hold = &InputCapability::Hold;
    table.IsHeld = &InputCapability::IsHeld;
    table.ShowSystemCursor = &InputCapability::ShowSystemCursor;
}

}  // namespace

namespace InputCapability {

bool Install() {
    // Tested before anything is registered or hooked, so a false answer leaves nothing to undo.
    if (GameInput::Object() == nullptr || GameInput::CursorGet() == nullptr ||
        GameInput::CursorSet() == nullptr) {
        Log::Write(LogLevel::Warn, "The game's input was not located, so the input interface is "
                                   "not offered");
        return false;
    }
    FrameCallbackList::Append(&PollKeyboard);
    PostUpdateCallbackList::Append(&Age);
    // Not fatal: Press, Hold and TakeMouse each ask Taken and refuse, while the key, cursor and
    // wheel reads do without the slot.
    if (!KeyboardPoll::Take()) {
        Log::Write(LogLevel::Warn, "The keyboard poll was not taken, so a mod cannot press a key "
                                   "on the player's behalf");
    }
    // Filled before SetTable hands out its address, so a mod never finds the slots still empty.
    FillTable();
    ModApi::SetTable(offsetof(OxelHost, input), &table);
    if (!CursorHideHook::Install()) {
        Log::Write(LogLevel::Warn, "The game's cursor hiding was not taken, so a mod cannot keep "
                                   "the system cursor up");
    }
    Log::Write(LogLevel::Info, "Input interface installed");
    return true;
}

::InputInterface& Table() { return table; }

int OXEL_CALL IsDown(ModHandle* handle, int key) {
    return Operation::Run("a mod's call of IsDown", handle, 0, LastError::Keep,
                          [&] { return StateOf(key) != 0 ? 1 : 0; });
}

int OXEL_CALL WasPressed(ModHandle* handle, int key) {
    return Operation::Run("a mod's call of WasPressed", handle, 0, LastError::Keep, [&] {
        // Previous is what Age stored at the end of the last frame pass. A key that goes from 0 to
        // non-zero answers 1 until the next Age stores the new state, then 0 while it stays down.
        // A press and release that both fall between two fills is not seen.
        return StateOf(key) != 0 && Presses().Previous(key) == 0 ? 1 : 0;
    });
}

int OXEL_CALL WasReleased(ModHandle* handle, int key) {
    return Operation::Run("a mod's call of WasReleased", handle, 0, LastError::Keep, [&] {
        return StateOf(key) == 0 && Presses().Previous(key) != 0 ? 1 : 0;
    });
}

void OXEL_CALL GetCursor(ModHandle* handle, float* x, float* y) {
    Operation::Run("a mod's call of GetCursor", handle, LastError::Keep, [&] {
        const GameInput::CursorGetRoutine get = GameInput::CursorGet();
        if (get == nullptr) return;
        // The game writes into these locals, never through the mod's pointers. Each pointer is
        // then tested by itself, so a mod may pass null for the coordinate it does not want.
        float gameX = 0.0f;
        float gameY = 0.0f;
        get(&gameX, &gameY);
        if (x != nullptr && RangeCommitted(x, sizeof *x, Access::kWritableMask)) *x = gameX;
        // The y axis is mirrored: a game y of 100 reaches the mod as 380.
        if (y != nullptr && RangeCommitted(y, sizeof *y, Access::kWritableMask)) {
            *y = kScreenHeight - gameY;
        }
    });
}

void OXEL_CALL SetCursor(ModHandle* handle, float x, float y) {
    Operation::Run("a mod's call of SetCursor", handle, LastError::Keep, [&] {
        const GameInput::CursorSetRoutine set = GameInput::CursorSet();
        // The same mirror as in GetCursor, so a position read there and set here lands on the same
        // spot: 380 goes back to the game as 100.
        if (set != nullptr) set(x, kScreenHeight - y);
    });
}

int OXEL_CALL GetStateFlagA(ModHandle* handle) {
    return Operation::Run("a mod's call of GetStateFlagA", handle, 0, LastError::Keep,
                          [] { return Flag(GameInput::kStateFlagAOffset); });
}

int OXEL_CALL IsReadingKeyboard(ModHandle* handle) {
    return Operation::Run("a mod's call of IsReadingKeyboard", handle, 0, LastError::Keep,
                          [] { return Flag(GameInput::kKeyboardModeOffset); });
}

int OXEL_CALL GetWheel(ModHandle* handle) {
    return Operation::Run("a mod's call of GetWheel", handle, 0, LastError::Keep,
                          [] { return WindowWatch::LastFrameNotches(); });
}

int OXEL_CALL KeyCount(ModHandle* handle) {
    return Operation::Run("a mod's call of KeyCount", handle, 0, LastError::Keep,
                          [] { return GameInput::kKeyCount; });
}

int OXEL_CALL GetStateFlagB(ModHandle* handle) {
    return Operation::Run("a mod's call of GetStateFlagB", handle, 0, LastError::Keep,
                          [] { return Flag(GameInput::kStateFlagBOffset); });
}

int OXEL_CALL Press(ModHandle* handle, int key) {
    // Press and Hold go through Register where the other operations use Run; what they leave in
    // KeyPresses stands under the handle after the call returns, until it is used up, released or
    // dropped by DropMod.
    return Operation::Register("a mod's call of Press", handle, 0, LastError::Keep, [&] {
        if (!KeyboardPoll::Taken() || !PressableKey(key)) return 0;
        Presses().Press(handle, key);
        return 1;
    });
}

int OXEL_CALL Hold(ModHandle* handle, int key, int on, int swallow) {
    return Operation::Register("a mod's call of Hold", handle, 0, LastError::Keep, [&] {
        // This also refuses a release (on of 0) when the poll slot is not taken; no hold can have
        // been accepted without it.
        if (!KeyboardPoll::Taken() || !PressableKey(key)) return 0;
        Presses().Hold(handle, key, on != 0, swallow != 0);
        return 1;
    });
}

int OXEL_CALL IsHeld(ModHandle* handle, int key) {
    return Operation::Run("a mod's call of IsHeld", handle, 0, LastError::Keep,
                          [&] { return Presses().Taken(key) ? 1 : 0; });
}

int OXEL_CALL ShowSystemCursor(ModHandle* handle, int mode) {
    return Operation::Run("a mod's call of ShowSystemCursor", handle, 0, LastError::Keep,
                          [&] { return CursorHideHook::Show(mode) ? 1 : 0; });
}

void PollKeyboard() {
    // The loader's frame pass starts here, after the game's own tick; Age ends it.
    GameInput::ContinueFrameCheck();
    uint8_t* object = GameInput::FrameObject();
    // The fill below adds an offset to object without a null test, so it relies on KeyboardMode
    // being false for a null object. With the console open the state bytes are left as they stand.
    if (!GameInput::KeyboardMode(object) || ConsoleOpen()) return;
    Presses().FillStates(object + GameInput::kKeyStatesOffset, KeyboardPoll::HaveGamePoll(),
                         [](int key) { return KeyboardPoll::GamePoll(key); });
}

void Age() {
    // The window and the wheel come before the object test, so the wheel's count is closed each
    // frame even while the game has no input object.
    WindowWatch::Watch(GameInput::Window());
    WindowWatch::EndFrame();
    // Fetched before EndFrameCheck so that it still uses the pass's shared check; the pointer is
    // not kept beyond this call.
    uint8_t* object = GameInput::FrameObject();
    GameInput::EndFrameCheck();
    if (object == nullptr) return;
    // This has to follow the frame's callbacks: stored any earlier, the previous states would
    // equal the current ones and WasPressed and WasReleased would miss the change. Both bases are
    // indexed by the full key number, so button 256 is at 14792 + 256 = 15048, while key 255 is at
    // 14340 + 255 = 14595.
    Presses().RememberStates(object + GameInput::kKeyStatesOffset,
                             object + GameInput::kMouseStatesOffset);
    Presses().Age(GameInput::KeyboardMode(object));
}

bool ForceSystemCursor(bool on) { return CursorHideHook::Force(on); }

bool TakeMouse(ModHandle* handle, bool take) {
    return KeyboardPoll::Taken() && Presses().TakeMouse(handle, take);
}

// The handle must still be usable here, since the bindings' part reads and rewrites the mod's kept
// settings through it.
void DropMod(ModHandle* handle) {
    if (handle == nullptr) return;
    Presses().DropMod(handle);
    InputBindings::DropMod(handle);
}

// The hooks and the poll slot go first, so that the game no longer calls in when the presses
// behind them are cleared. The bindings' list is emptied without applying it, so keys that mods
// changed keep their present bindings.
void Uninstall() {
    WindowWatch::Restore();
    CursorHideHook::Uninstall();
    KeyboardPoll::Restore();
    Presses().Clear();
    InputBindings::Clear();
    // The table keeps its address, so a pointer a mod still holds then reads a size of 0 and null
    // slots.
    table = ::InputInterface{};
}

}  // namespace InputCapability
