// The detours and patches of the render capability. The game's own routine always runs
// outside the guard, so whatever the loader loses, the game's frame, present and element draws
// happen. Mods' callbacks are called as they are: a fault inside one is not caught here.
#include "RenderHooks.h"

#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "RenderLists.h"
#include "core/crash/Guard.h"
#include "core/frame/FrameCapability.h"
#include "core/frame/FrameStamp.h"
#include "core/frame/GameMemoryCheck.h"
#include "core/game/HostModule.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/hooks/Hook.h"
#include "core/hooks/SlotPatch.h"
#include "core/hooks/VerifiedHook.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/memory/RangeCommitted.h"
#include "graphics/shared/GameRenderer.h"
#include "screens/shared/ScreensGame.h"
#include "screens/shared/menus/MenuGameRecords.h"

namespace RenderHooks {

namespace {

constexpr size_t kBeginRow = SignatureTable::RowOf("Render_Begin");
constexpr size_t kPresentRow = SignatureTable::RowOf("Render_Present");
constexpr size_t kDecorationsRow = SignatureTable::RowOf("Menu_DrawDecorations");
constexpr size_t kFindFontRow = SignatureTable::RowOf("Menu_FindFont");
static_assert(kBeginRow < SignatureTable::kRowCount && kPresentRow < SignatureTable::kRowCount &&
                  kDecorationsRow < SignatureTable::kRowCount &&
                  kFindFontRow < SignatureTable::kRowCount,
              "the render routines are table rows");

// PUSH ESI / MOV ESI,ECX / CMP BYTE [ESI+20],0: the lost test, relocatable as it is.
constexpr uint8_t kPresentPrologue[] = {0x56, 0x8B, 0xF1, 0x80, 0x7E, 0x20, 0x00};
// PUSH ESI / MOV ESI,ECX / CMP DWORD [ESI+0C],0: the device test.
constexpr uint8_t kBeginPrologue[] = {0x56, 0x8B, 0xF1, 0x83, 0x7E, 0x0C, 0x00};
// SUB ESP,0C / PUSH ESI / MOV ESI,ECX.
constexpr uint8_t kDecorationsPrologue[] = {0x83, 0xEC, 0x0C, 0x56, 0x8B, 0xF1};

// The longest element id text or menu name the loader reads.
constexpr size_t kMaxName = 256;

// Present and decorations take a second register argument that is passed through unchanged;
// fastcall receives and hands on ECX and EDX as they came.
using PresentRoutine = void(__attribute__((fastcall))*)(void* renderer, void* edx);
using BeginRoutine = uint8_t(__attribute__((thiscall))*)(void* renderer);
using DecorationsRoutine = void(__attribute__((fastcall))*)(void* menu, void* edx);
using ElementRoutine = void(__attribute__((fastcall))*)(void* element, void* edx);
using ColourRoutine = void(__attribute__((cdecl))*)(uint32_t, uint32_t, uint32_t, uint32_t,
                                                    uint32_t, float* colour, uint32_t);

struct DrawPointer {
    uintptr_t address = 0;      // 0 until taken
    uintptr_t saved = 0;        // the game's routine, 0 until first swapped
    const void* ours = nullptr;
};

struct State {
    Hook present;
    Hook begin;
    Hook decorations;
    std::array<SlotPatch::Patch, 8> elementSlots{};
    // Text, quad, colour.
    std::array<DrawPointer, 3> pointers{};
    uintptr_t findFont = 0;
    const float* frameTime = nullptr;
    // The element being drawn while colour callbacks apply to it, and its id text.
    void* currentElement = nullptr;
    std::string_view currentId;
};

State& S() {
    static State state;
    return state;
}

using HostModule::GameAddress;

// A game static: its page is checked once a frame, since a draw reads these per call.
template <typename T>
T ReadGame(uintptr_t address, T failure) {
    if (address == 0 || !GameMemoryCheck::Readable(address, sizeof(T))) {
        return failure;
    }
    T value;
    std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof value);
    return value;
}

// A game text that is there to read, at most kMaxName long; "" otherwise.
std::string_view GameText(const void* object, uint32_t offset) {
    if (object == nullptr) return {};
    const char* text = static_cast<const char*>(object) + offset;
    size_t length = 0;
    if (!Memory::IsCommittedText(text, kMaxName, length)) return {};
    return std::string_view(text, length);
}

// ---- Frame ---------------------------------------------------------------------------------

__attribute__((fastcall, force_align_arg_pointer)) void PresentHook(void* renderer, void* edx) {
    const bool there = Memory::IsCommitted(renderer, GameRenderer::kSize);
    const bool lost = there && static_cast<const uint8_t*>(renderer)[GameRenderer::kLostOffset];
    if (there && !lost) {
        Guard::Run("the mods' frame callbacks of this frame",
                   [] { RenderLists::RunFrameEnd(FrameTime()); });
        BeforePresentList::Run();
    }
    auto game = reinterpret_cast<PresentRoutine>(S().present.Trampoline());
    if (game != nullptr) game(renderer, edx);
    // What follows the present is the next frame's.
    FrameStamp::Advance();
    AfterPresentList::Run();
}

__attribute__((thiscall, force_align_arg_pointer)) uint8_t BeginHook(void* renderer) {
    auto game = reinterpret_cast<BeginRoutine>(S().begin.Trampoline());
    const uint8_t began = game != nullptr ? game(renderer) : 0;
    if (began != 0 && !RenderLists::Get().frameBegin.Empty() &&
        Memory::IsCommitted(renderer, GameRenderer::kSize) &&
        static_cast<const uint8_t*>(renderer)[GameRenderer::kLostOffset] == 0) {
        Guard::Run("the mods' frame-begin callbacks of this frame",
                   [] { RenderLists::RunFrameBegin(FrameTime()); });
    }
    return began;
}

__attribute__((fastcall, force_align_arg_pointer)) void DecorationsHook(void* menu, void* edx) {
    bool hide = false;
    if (menu != nullptr && !RenderLists::Get().decorations.Empty()) {
        hide = Guard::Run("the mods' decorations callbacks", false, [&] {
            const std::string name(GameText(menu, MenuGame::kNameOffset));
            return RenderLists::RunDecorations(name.c_str());
        });
    }
    auto game = reinterpret_cast<DecorationsRoutine>(S().decorations.Trampoline());
    if (!hide && game != nullptr) game(menu, edx);
}

// ---- Colour hooks --------------------------------------------------------------------------

// Calls each colour callback the filter lets through, over a copy of the list, so a callback
// may add or remove colour callbacks while the walk goes on.
template <typename Pass>
bool ForEachColour(Pass&& pass) {
    return Guard::Run("the mods' colour callbacks", false, [&] {
        bool ran = false;
        RenderLists::Get().colour.ForEachOverCopy([&](const auto& entry) {
            if (entry.payload.fn != nullptr && pass(entry.payload)) ran = true;
        });
        return ran;
    });
}

__attribute__((cdecl, force_align_arg_pointer)) void TextColourHook(
    void* font, const char* text, uint32_t zero, float* position, float* size, float* colour,
    uint32_t flags, uint32_t last) {
    State& s = S();
    if (s.currentElement != nullptr && !RenderLists::Get().colour.Empty()) {
        ForEachColour([&](const RenderLists::ElementColour& record) {
            if (!RenderLists::Matches(record.filter, s.currentId)) return false;
            record.fn(s.currentElement, colour, size, record.user);
            return true;
        });
    }
    auto game = reinterpret_cast<TextRoutine>(s.pointers[0].saved);
    if (game != nullptr) game(font, text, zero, position, size, colour, flags, last);
}

__attribute__((cdecl, force_align_arg_pointer)) void QuadColourHook(
    void* texture, float x, float y, float width, float height, uint32_t zero, float* colour,
    uint32_t last1, uint32_t last2) {
    State& s = S();
    if (s.currentElement != nullptr && colour != nullptr && !RenderLists::Get().colour.Empty()) {
        ForEachColour([&](const RenderLists::ElementColour& record) {
            if (!RenderLists::Matches(record.filter, s.currentId)) return false;
            float size[2] = {1.0f, 1.0f};
            record.fn(s.currentElement, colour, size, record.user);
            return true;
        });
    }
    auto game = reinterpret_cast<QuadRoutine>(s.pointers[1].saved);
    if (game != nullptr) game(texture, x, y, width, height, zero, colour, last1, last2);
}

// The game's plain colour draws belong to no element: callbacks get null in its place, and
// only those registered for every element are asked.
__attribute__((cdecl, force_align_arg_pointer)) void ColourDrawHook(uint32_t a, uint32_t b,
                                                                    uint32_t c, uint32_t d,
                                                                    uint32_t e, float* colour,
                                                                    uint32_t g) {
    float kept[4] = {};
    bool putBack = false;
    if (colour != nullptr && !RenderLists::Get().colour.Empty()) {
        // A colour the game keeps where it cannot be written is changed only in a copy the
        // callbacks see; the game draws with its own.
        const bool writable = RangeCommitted(colour, sizeof kept, Access::kWritableMask);
        if (writable || RangeCommitted(colour, sizeof kept, Access::kReadMask)) {
            std::memcpy(kept, colour, sizeof kept);
        }
        float copy[4] = {kept[0], kept[1], kept[2], kept[3]};
        float* seen = writable ? colour : copy;
        putBack = ForEachColour([&](const RenderLists::ElementColour& record) {
            if (!record.filter.empty()) return false;
            float size[2] = {1.0f, 1.0f};
            record.fn(nullptr, seen, size, record.user);
            return true;
        }) && writable;
    }
    auto game = reinterpret_cast<ColourRoutine>(S().pointers[2].saved);
    if (game != nullptr) game(a, b, c, d, e, colour, g);
    if (putBack) std::memcpy(colour, kept, sizeof kept);
}

// Each draw pointer that holds a game routine is replaced by its colour hook, once; the
// game's routine is kept for the hook to call.
void SwapDrawPointers() {
    for (DrawPointer& pointer : S().pointers) {
        const auto ours = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer.ours));
        uint32_t value = 0;
        if (pointer.address == 0 || !SlotPatch::Read(pointer.address, value) || value == 0 ||
            value == ours) {
            continue;
        }
        if (SlotPatch::Write(pointer.address, ours)) pointer.saved = value;
    }
}

// ---- Element draw --------------------------------------------------------------------------

ElementRoutine OwnDraw(void* element) {
    // The game reached this hook through the element's own table pointer, so that word was
    // just read: asking the system again on every element drawn would cost a query a draw.
    if (element == nullptr) return nullptr;
    void* table = *static_cast<void**>(element);
    for (const SlotPatch::Patch& patch : S().elementSlots) {
        if (patch.slot != nullptr && static_cast<void*>(patch.slot) == table) {
            return reinterpret_cast<ElementRoutine>(patch.original);
        }
    }
    return nullptr;
}

__attribute__((fastcall, force_align_arg_pointer)) void ElementDrawHook(void* element,
                                                                       void* edx) {
    const ElementRoutine own = OwnDraw(element);
    if (own == nullptr) return;
    RenderLists::Lists& lists = RenderLists::Get();
    if (lists.elementDraw.Empty() && lists.colour.Empty()) {
        own(element, edx);
        return;
    }
    State& s = S();
    const std::string_view id = GameText(element, MenuGame::kElementIdOffset);
    std::unique_ptr<RenderLists::ElementPass> pass;
    bool suppressed = false;
    Guard::Run("the mods' element-draw callbacks", [&] {
        pass = std::make_unique<RenderLists::ElementPass>(element, id);
        suppressed = pass->Before();
    });
    if (!suppressed) {
        void* const outerElement = s.currentElement;
        const std::string_view outerId = s.currentId;
        if (!lists.colour.Empty()) {
            SwapDrawPointers();
            if (RenderLists::ColourApplies(id)) {
                s.currentElement = element;
                s.currentId = id;
            }
        }
        own(element, edx);
        // A nested element's draw gives the outer element back.
        s.currentElement = outerElement;
        s.currentId = outerId;
    }
    if (pass != nullptr) Guard::Run("the mods' element-draw callbacks", [&] { pass->After(); });
}

// Removes a hook and forgets it.
void RemoveHook(Hook& hook) { hook.Remove(); }

}  // namespace

bool PlacePresent() {
    State& s = S();
    const uintptr_t address = Signatures::Resolved(kPresentRow);
    if (address == 0) {
        Log::Write(LogLevel::Warn,
                   "Render_Present was not located, so the render interface is not offered");
        return false;
    }
    s.frameTime = reinterpret_cast<const float*>(GameAddress(FrameCapability::kFrameTimeAddress));
    return VerifiedHook::Place(s.present, "Render_Present", address,
                               reinterpret_cast<const void*>(&PresentHook), kPresentPrologue,
                               sizeof kPresentPrologue);
}

bool PlaceBegin() {
    const uintptr_t address = Signatures::Resolved(kBeginRow);
    std::string reason;
    if (address == 0 ||
        !HostModule::VerifyBytes(reinterpret_cast<const void*>(address), kBeginPrologue,
                                 sizeof kBeginPrologue, reason) ||
        !S().begin.Install(reinterpret_cast<void*>(address),
                           reinterpret_cast<const void*>(&BeginHook), kBeginPrologue,
                           sizeof kBeginPrologue, reason)) {
        Log::Write(LogLevel::Warn,
                   "Render_Begin was not hooked, frame-begin callbacks are unavailable");
        return false;
    }
    return true;
}

size_t PatchElementSlots() {
    size_t patched = 0;
    for (size_t i = 0; i < S().elementSlots.size(); ++i) {
        auto** slot = reinterpret_cast<void**>(GameAddress(kElementTableAddresses[i]));
        if (SlotPatch::Place(S().elementSlots[i], slot,
                             reinterpret_cast<void*>(&ElementDrawHook))) {
            ++patched;
        }
    }
    if (patched == 0) {
        Log::Write(LogLevel::Warn,
                   "No element vtables were patched, element-draw callbacks are unavailable");
    }
    return patched;
}

void TakeAddresses() {
    State& s = S();
    s.pointers[0] = {GameAddress(kTextDrawPointerAddress), 0,
                     reinterpret_cast<const void*>(&TextColourHook)};
    s.pointers[1] = {GameAddress(kQuadDrawPointerAddress), 0,
                     reinterpret_cast<const void*>(&QuadColourHook)};
    s.pointers[2] = {GameAddress(kColourDrawPointerAddress), 0,
                     reinterpret_cast<const void*>(&ColourDrawHook)};
    s.findFont = Signatures::Resolved(kFindFontRow);
}

bool PlaceDecorations() {
    const uintptr_t address = Signatures::Resolved(kDecorationsRow);
    std::string reason;
    if (address == 0 ||
        !HostModule::VerifyBytes(reinterpret_cast<const void*>(address), kDecorationsPrologue,
                                 sizeof kDecorationsPrologue, reason) ||
        !S().decorations.Install(reinterpret_cast<void*>(address),
                                 reinterpret_cast<const void*>(&DecorationsHook),
                                 kDecorationsPrologue, sizeof kDecorationsPrologue, reason)) {
        Log::Write(LogLevel::Warn,
                   "Menu_DrawDecorations was not hooked, custom backgrounds are unavailable");
        return false;
    }
    return true;
}

bool BeginHooked() { return S().begin.Installed(); }
bool DecorationsHooked() { return S().decorations.Installed(); }
bool ElementsPatched() {
    for (const SlotPatch::Patch& patch : S().elementSlots) {
        if (patch.slot != nullptr) return true;
    }
    return false;
}

void Uninstall() {
    State& s = S();
    for (DrawPointer& pointer : s.pointers) {
        uint32_t value = 0;
        const auto ours = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer.ours));
        const bool holdsOurs = pointer.address != 0 && SlotPatch::Read(pointer.address, value) &&
                               value == ours;
        // A pointer that still holds our hook and cannot be written back keeps the game's
        // routine for the hook to call.
        if (holdsOurs && pointer.saved != 0 &&
            !SlotPatch::Write(pointer.address, static_cast<uint32_t>(pointer.saved))) {
            pointer.address = 0;
            continue;
        }
        pointer = DrawPointer{};
    }
    // A slot someone else replaced after us keeps its patch, and so its routine to call.
    for (SlotPatch::Patch& patch : s.elementSlots) SlotPatch::Restore(patch);
    RemoveHook(s.present);
    RemoveHook(s.begin);
    RemoveHook(s.decorations);
    s.findFont = 0;
    s.frameTime = nullptr;
    s.currentElement = nullptr;
    s.currentId = {};
    FrameStamp::Stop();
}

TextRoutine TextRoutineNow() {
    const DrawPointer& pointer = S().pointers[0];
    if (pointer.saved != 0) return reinterpret_cast<TextRoutine>(pointer.saved);
    return reinterpret_cast<TextRoutine>(ReadGame<uintptr_t>(pointer.address, 0));
}

QuadRoutine QuadRoutineNow() {
    return reinterpret_cast<QuadRoutine>(ReadGame<uintptr_t>(S().pointers[1].address, 0));
}

uintptr_t FindFontAddress() { return S().findFont; }

float FrameTime() {
    return ReadGame<float>(reinterpret_cast<uintptr_t>(S().frameTime), 0.0f);
}

uint32_t SpriteStates() { return ReadGame<uint32_t>(GameAddress(kSpriteStatesAddress), 0); }

void* Window() { return ReadGame<void*>(GameAddress(ScreensGame::kWindowHandleAddress), nullptr); }

}  // namespace RenderHooks
