// The detours keep the routines' calling forms: the object in ECX, EDX handed on, stack
// arguments removed as the game's routine removes them. Nothing here queries memory while
// nobody holds the editor and no mod registered anything, so play frames cost a branch each.
#include "progress/level_editor/EditorDetours.h"

#include <vector>

#include "core/crash/Guard.h"
#include "core/frame/FrameCapability.h"
#include "core/frame/FrameLists.h"
#include "core/game/HostModule.h"
#include "core/hooks/Hook.h"
#include "core/hooks/SlotPatch.h"
#include "core/hooks/VerifiedHook.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "platform/Window.h"
#include "progress/level_editor/EditorGame.h"
#include "progress/level_editor/EditorHandlers.h"
#include "progress/level_editor/EditorHold.h"
#include "progress/level_editor/EditorScreen.h"
#include "screens/input/GameInput.h"

namespace EditorDetours {

namespace {

// GCC's fastcall takes the first argument in ECX and the second in EDX, and the callee removes the
// rest from the stack, which is how the game calls these member routines. The stack is realigned
// on entry because 32-bit game code need not keep the alignment GCC assumes.
#define DETOUR __attribute__((fastcall, force_align_arg_pointer))

using EditorHandlers::Kind;

// SUB ESP,0xC / FLDZ.
constexpr uint8_t kEntitiesUpdatePrologue[] = {0x83, 0xEC, 0x0C, 0xD9, 0xEE};
// SUB ESP,0x34 / PUSH ESI / MOV ESI,ECX.
constexpr uint8_t kRenderWorldPrologue[] = {0x83, 0xEC, 0x34, 0x56, 0x8B, 0xF1};
// SUB ESP,0x6C / PUSH EBX / PUSH EBP.
constexpr uint8_t kDrawObjectsPrologue[] = {0x83, 0xEC, 0x6C, 0x53, 0x55};
// PUSH EBP / MOV EBP,ESP / AND ESP,-8.
constexpr uint8_t kEditorDrawPrologue[] = {0x55, 0x8B, 0xEC, 0x83, 0xE4, 0xF8};

using OneArgument = uint32_t(__attribute__((fastcall))*)(void*, uint32_t, uint32_t);
using NoArgument = uint32_t(__attribute__((fastcall))*)(void*, uint32_t);
using KeyRoutine = uint32_t(__attribute__((fastcall))*)(void*, uint32_t, uint32_t, uint32_t);
using FrameHandler = void(OXEL_CALL*)(float, void*);
using DrawHandler = void(OXEL_CALL*)(void*);
using KeyHandler = int(OXEL_CALL*)(uint32_t, uint32_t, void*);

Hook entitiesHook;
Hook renderWorldHook;
Hook drawObjectsHook;
Hook editorDrawHook;
SlotPatch::Patch keySlot;

// While the holder freezes entities, the game's update is skipped and the caller gets 0. No holder
// check is needed, because the flags are all off when nobody holds the editor.
DETOUR uint32_t EntitiesUpdateDetour(void* self, uint32_t edx, uint32_t argument) {
    if (EditorHold::Current().freeze) return 0;
    const auto game = reinterpret_cast<OneArgument>(entitiesHook.Trampoline());
    return game != nullptr ? game(self, edx, argument) : 0;
}

// The world's draw flag while the holder hides the world; null when it cannot be reached.
uint32_t* WorldDrawFlag() {
    // Two steps, each checked before it is followed: first the word holding the record's address,
    // then the flag at +12 inside that record.
    auto** pointer = reinterpret_cast<uint8_t**>(
        HostModule::GameAddress(EditorGame::kWorldDrawPointer));
    if (!Memory::IsCommitted(pointer, sizeof *pointer)) return nullptr;
    uint8_t* record = *pointer;
    uint8_t* flag = record != nullptr ? record + EditorGame::kWorldDrawFlagOffset : nullptr;
    return Memory::IsCommitted(flag, sizeof(uint32_t)) ? reinterpret_cast<uint32_t*>(flag) : nullptr;
}

// Hiding works by zeroing the game's draw flag just for the length of its own routine, so the
// routine still runs. When the flag cannot be reached, the world is drawn as usual.
DETOUR uint32_t RenderWorldDetour(void* self, uint32_t edx) {
    uint32_t* flag = nullptr;
    uint32_t kept = 0;
    if (EditorHold::Current().hide) {
        Guard::Run("the world hidden for the editor's holder", [&] {
            flag = WorldDrawFlag();
            if (flag == nullptr) return;
            kept = *flag;
            *flag = 0;
        });
    }
    const auto game = reinterpret_cast<NoArgument>(renderWorldHook.Trampoline());
    const uint32_t result = game != nullptr ? game(self, edx) : 0;
    // Tested by the pointer and not by the hide setting, so the kept value goes back even if the
    // mode changed while the game's routine ran. It goes back before the phase 1 handlers run.
    if (flag != nullptr) *flag = kept;
    if (EditorHold::Holder() != nullptr) DrawPhase(1);
    return result;
}

// The game draws its objects first, so phase 0 handlers draw after them but still inside the
// world's drawing.
DETOUR uint32_t DrawObjectsDetour(void* self, uint32_t edx) {
    const auto game = reinterpret_cast<NoArgument>(drawObjectsHook.Trampoline());
    const uint32_t result = game != nullptr ? game(self, edx) : 0;
    if (EditorHold::Holder() != nullptr) DrawPhase(0);
    return result;
}

// Three outcomes: nothing more when the holder replaces the editor, one inner drawing routine when
// the scale part is hidden on screen 1, else the game's whole routine. The overlay handlers run
// before that choice, so they draw even when the editor is replaced, and a mode they set counts in
// the same call.
DETOUR uint32_t EditorDrawDetour(EditorGame::EditorObject* editor, uint32_t edx) {
    DrawPhase(2);
    if (EditorHold::Current().replace) return 0;
    const bool partDrawn = Guard::Run("the editor's screen-1 drawing", false, [&] {
        // Either return of false here leads to the game's whole drawing routine below.
        if (EditorScreen::PartAt(EditorScreen::kScale).shown) return false;
        if (!Memory::IsCommitted(editor, sizeof *editor) || editor->screen != 1) return false;
        const auto part = reinterpret_cast<NoArgument>(
            HostModule::GameAddress(EditorGame::kEditorDrawPart));
        part(editor, 0);
        return true;
    });
    if (partDrawn) return 0;
    const auto game = reinterpret_cast<NoArgument>(editorDrawHook.Trampoline());
    return game != nullptr ? game(editor, edx) : 0;
}

// Every mod's key handlers are called, not just the holder's, and one that eats the key does not
// stop the later ones from seeing it. A single nonzero answer is enough to keep the key from the
// game.
DETOUR uint32_t KeyDetour(void* self, uint32_t edx, uint32_t a, uint32_t b) {
    bool eaten = false;
    if (!EditorHandlers::Of(Kind::Key).Empty()) {
        Guard::Run("the mods' editor key handlers", [&] {
            for (const EditorHandlers::Entry& entry : EditorHandlers::Copy(Kind::Key)) {
                const auto handler = reinterpret_cast<KeyHandler>(entry.payload.fn);
                if (handler(a, b, entry.payload.user) != 0) eaten = true;
            }
        });
    }
    // Replacement is tested after the handlers, so a mod that replaces the editor still receives
    // its keys.
    if (eaten || EditorHold::Current().replace) return 0;
    // The patch swaps a pointer in a data word and leaves the routine's code alone, so the
    // original pointer can be called directly, with no trampoline.
    const auto game = reinterpret_cast<KeyRoutine>(keySlot.original);
    return game != nullptr ? game(self, edx, a, b) : 0;
}

// Only while the game's window is in front: keys pressed in another window are not the
// editor's.
void PollKeys(uint8_t* input) {
    const Platform::WindowHandle window = GameInput::Window();
    // The null test matters because the foreground window can be null too, and two nulls would
    // compare equal.
    if (window == nullptr || Platform::ForegroundWindow() != window) return;
    // Writes a 0 or 1 for keys 0 to 254, so a released key is cleared on the next poll.
    for (uint32_t key = 0; key < EditorGame::kPolledKeys; ++key) {
        input[GameInput::kKeyStatesOffset + key] =
            Platform::IsKeyDownNow(static_cast<int>(key)) ? 1 : 0;
    }
}

// Does nothing without a holder. Key states are written before the frame handlers run, so the
// handlers see this frame's keys.
void FrameCallback() {
    ModHandle* holder = EditorHold::Holder();
    if (holder == nullptr) return;
    Guard::Run("the editor's frame", [&] {
        if (uint8_t* input = GameInput::Object()) {
            if (EditorHold::Current().poll) input[GameInput::kKeyboardModeOffset] = 1;
            // Tests the game's mode byte and not the holder's flag, so the keys are also polled
            // when the byte was already 1 for another reason.
            if (input[GameInput::kKeyboardModeOffset] == 1) PollKeys(input);
        }
        if (EditorHandlers::Of(Kind::Frame).Empty()) return;
        const auto* time =
            reinterpret_cast<const float*>(HostModule::GameAddress(FrameCapability::kFrameTimeAddress));
        // Handlers still run when the frame time cannot be read; they are then given 0.
        const float frameTime = Memory::IsCommitted(time, sizeof *time) ? *time : 0.0f;
        for (const EditorHandlers::Entry& entry : EditorHandlers::Copy(Kind::Frame)) {
            // A handler may have taken the hold away from its own mod.
            if (entry.owner != EditorHold::Holder()) continue;
            reinterpret_cast<FrameHandler>(entry.payload.fn)(frameTime, entry.payload.user);
        }
    });
}

// An empty reason means the hook was placed. The format must hold exactly one %s, for the reason.
void WarnUnless(const std::string& reason, const char* format) {
    if (!reason.empty()) Log::Write(LogLevel::Warn, format, reason.c_str());
}

}  // namespace

bool PlaceRequired() {
    std::string reason = VerifiedHook::Try(
        entitiesHook, EditorGame::kEntitiesUpdate,
        reinterpret_cast<const void*>(&EntitiesUpdateDetour), kEntitiesUpdatePrologue,
        sizeof kEntitiesUpdatePrologue);
    if (!reason.empty()) {
        Log::Write(LogLevel::Error, "Cannot hook Entities_Update: %s", reason.c_str());
        return false;
    }
    reason = VerifiedHook::Try(renderWorldHook, EditorGame::kSceneRenderWorld,
                               reinterpret_cast<const void*>(&RenderWorldDetour),
                               kRenderWorldPrologue, sizeof kRenderWorldPrologue);
    if (!reason.empty()) {
        Log::Write(LogLevel::Error, "Cannot hook Scene_RenderWorld: %s", reason.c_str());
        // The first hook is already in place here, so it is taken out again to keep the promise
        // that false means neither is placed.
        entitiesHook.Remove();
        return false;
    }
    return true;
}

void PlaceEditorDraw() {
    WarnUnless(VerifiedHook::Try(editorDrawHook, EditorGame::kLevelEditorDraw,
                                 reinterpret_cast<const void*>(&EditorDrawDetour),
                                 kEditorDrawPrologue, sizeof kEditorDrawPrologue),
               "LevelEditor_Draw is not hooked, so the game's own editor keeps drawing: %s");
}

void PlaceObjectsDraw() {
    WarnUnless(VerifiedHook::Try(drawObjectsHook, EditorGame::kSceneDrawObjects,
                                 reinterpret_cast<const void*>(&DrawObjectsDetour),
                                 kDrawObjectsPrologue, sizeof kDrawObjectsPrologue),
               "Scene_DrawObjects is not hooked, so there is no world draw phase: %s");
}

void PatchKeySlot() {
    auto** slot = reinterpret_cast<void**>(HostModule::GameAddress(EditorGame::kKeySlot));
    if (!Memory::IsCommitted(slot, sizeof *slot) ||
        !SlotPatch::Place(keySlot, slot, reinterpret_cast<void*>(&KeyDetour))) {
        Log::Write(LogLevel::Warn,
                   "The editor's key slot is not patched, so the game's own editor keeps its keys");
    }
}

void JoinFrame() { FrameCallbackList::Append(&FrameCallback); }

// The holder is read again for each entry, so a handler that gives up the hold stops its mod's
// remaining phase 0 and 1 handlers. For example, with mods A and B registered for phases 1 and 2
// and A holding, phase 1 calls only A's handlers and phase 2 calls both mods'.
void DrawPhase(int32_t phase) {
    if (EditorHandlers::Of(Kind::Draw).Empty()) return;
    Guard::Run("the mods' editor draw handlers", [&] {
        for (const EditorHandlers::Entry& entry : EditorHandlers::Copy(Kind::Draw)) {
            if (entry.payload.phase != phase) continue;
            if (phase != 2 && entry.owner != EditorHold::Holder()) continue;
            reinterpret_cast<DrawHandler>(entry.payload.fn)(entry.payload.user);
        }
    });
}

void Remove() {
    editorDrawHook.Remove();
    drawObjectsHook.Remove();
    renderWorldHook.Remove();
    entitiesHook.Remove();
    SlotPatch::Restore(keySlot);
}

}  // namespace EditorDetours
