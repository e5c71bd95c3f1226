// The render table and the capability's install, drop and uninstall. Each operation is a way
// in from a mod: guarded, its handle's tag checked first, every pointer it passes tested
// before use; none touches the last error, so a refusal shows only as 0 or nothing drawn.
#include "RenderCapability.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "RenderDrawing.h"
#include "RenderHooks.h"
#include "RenderLists.h"
#include "RenderTextures.h"
#include "core/hooks/D3d8.h"
#include "core/log/Log.h"
#include "core/memory/RangeCommitted.h"
#include "core/mods/ModApi.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/text/ModText.h"
#include "graphics/shared/GameRenderer.h"
#include "graphics/shared/GameTexture.h"

namespace {

::RenderInterface table{};

// A listener on the loader's side, told apart by its function pointer alone. It carries no mod
// handle, so DropMod and DropCode, which work on the render lists, leave it joined.
struct DeviceListener {
    // What is lost when it throws, as the guard's line names it.
    const char* what;
    void (*listener)(DeviceEvent event, void* device);
};
// In the order they joined; kept at uninstall, as the sink is gone then.
std::vector<DeviceListener> deviceListeners;

// Far longer than any element id text the game holds.
constexpr size_t kMaxFilter = 1024;
// A longer name is refused by FindFont rather than cut, unlike an overlong filter.
constexpr size_t kMaxFontName = 1024;

// The filter a mod passes: null is "", an unreadable one refuses the call. An overlong one is
// kept as its first kMaxFilter + 1 bytes, which are there to read: like the whole text, they
// match no element, and the registration stands.
bool ReadFilter(const char* filter, std::string& out) {
    std::string_view text;
    // Read only gives a view, so each accepted case copies into out: the registration keeps its
    // filter after the call has returned and the mod's text may be gone.
    switch (ModText::Read(filter, kMaxFilter, text)) {
        case ModText::Status::Null:
            out.clear();
            return true;
        case ModText::Status::Read:
            out.assign(text);
            return true;
        // Counted from the mod's pointer, since text is not relied on here: a filter of 3000 bytes
        // is stored as its first 1025.
        case ModText::Status::TooLong:
            out.assign(filter, kMaxFilter + 1);
            return true;
        // out is left as it was; the callers answer id 0 and register nothing.
        default:
            return false;
    }
}

// The shared way in for the operations that add a callback. The body answers the new id, or 0 when
// it refuses; a call refused before the body runs answers the same 0, so a mod has one value to
// test for failure.
template <typename Body>
uint32_t Register(const char* what, ModHandle* handle, Body&& body) {
    return Operation::Register(what, handle, 0u, LastError::Keep, std::forward<Body>(body));
}

void* OXEL_CALL GetDevice(ModHandle* handle) {
    return Operation::Run("a mod's call of GetDevice", handle, static_cast<void*>(nullptr),
                          LastError::Keep, []() -> void* {
                              // Taken afresh on each call, because the renderer may not be up yet
                              // and the device can be lost between two calls.
                              const GameRenderer::View view = GameRenderer::Current();
                              // A lost device is answered as null, just like a missing renderer,
                              // so a mod has to ask again later instead of keeping the answer. No
                              // reference is added here on the device handed out.
                              return view.renderer != nullptr && !view.lost ? view.device
                                                                            : nullptr;
                          });
}

void OXEL_CALL GetScreenSize(ModHandle* handle, int* width, int* height) {
    Operation::Run("a mod's call of GetScreenSize", handle, LastError::Keep, [&] {
        const GameRenderer::View view = GameRenderer::Current();
        // Both outputs keep what the mod had in them, so a mod that sets them to 0 first can tell
        // that there was no answer. A lost device does not stop the size from being given.
        if (view.renderer == nullptr) return;
        // Each pointer is tested by itself: a mod may pass null for the one it does not want, and
        // a bad one does not cost it the other.
        if (width != nullptr && RangeCommitted(width, sizeof *width, Access::kWritableMask)) {
            *width = view.width;
        }
        if (height != nullptr && RangeCommitted(height, sizeof *height, Access::kWritableMask)) {
            *height = view.height;
        }
    });
}

uint32_t OXEL_CALL AddFrameCallback(ModHandle* handle, OxelFrameCallback fn, void* user) {
    return Register("a mod's call of AddFrameCallback", handle, [&]() -> uint32_t {
        // No check of the hook is needed, as there is for the frame-begin callbacks: Install fails
        // when the present hook cannot be placed, and the table is then not filled.
        if (fn == nullptr) return 0;
        RenderLists::Lists& lists = RenderLists::Get();
        // The lists draw their ids from the one counter in lists.ids, so an id stands for one
        // registration across all of them. RemoveFrameCallback and RemoveCallback depend on this
        // when they look for an id in several lists.
        return lists.frameEnd.Add(lists.ids, handle, {fn, user});
    });
}

void OXEL_CALL RemoveFrameCallback(ModHandle* handle, uint32_t id) {
    Operation::Run("a mod's call of RemoveFrameCallback", handle, LastError::Keep, [&] {
        RenderLists::Lists& lists = RenderLists::Get();
        // This operation serves both kinds of frame callback, as the table has no separate removal
        // for the begin kind. The begin list is tried only when the end list did not have the id.
        if (!RenderLists::RemoveOwned(lists.frameEnd, handle, id)) {
            RenderLists::RemoveOwned(lists.frameBegin, handle, id);
        }
    });
}

uint32_t OXEL_CALL AddFrameBeginCallback(ModHandle* handle, OxelFrameCallback fn, void* user) {
    return Register("a mod's call of AddFrameBeginCallback", handle, [&]() -> uint32_t {
        // The begin hook is optional at install. Without it the callback would not be called, so
        // the mod gets 0 instead of an id that does nothing.
        if (fn == nullptr || !RenderHooks::BeginHooked()) return 0;
        RenderLists::Lists& lists = RenderLists::Get();
        return lists.frameBegin.Add(lists.ids, handle, {fn, user});
    });
}

uint32_t OXEL_CALL AddElementDrawCallback(ModHandle* handle, const char* filter, uint32_t flags,
                                          OxelElementDrawCallback fn, void* user) {
    return Register("a mod's call of AddElementDrawCallback", handle, [&]() -> uint32_t {
        std::string text;
        // ReadFilter stands last, so the mod's text is read only when the rest of the registration
        // can stand. Flags of 0 are refused, while a null filter is accepted and kept as "".
        if (fn == nullptr || flags == 0 || !RenderHooks::ElementsPatched() ||
            !ReadFilter(filter, text)) {
            return 0;
        }
        RenderLists::Lists& lists = RenderLists::Get();
        return lists.elementDraw.Add(lists.ids, handle, {std::move(text), flags, fn, user});
    });
}

void OXEL_CALL RemoveElementDrawCallback(ModHandle* handle, uint32_t id) {
    Operation::Run("a mod's call of RemoveElementDrawCallback", handle, LastError::Keep,
                   [&] { RenderLists::RemoveOwned(RenderLists::Get().elementDraw, handle, id); });
}

uint32_t OXEL_CALL AddElementColourCallback(ModHandle* handle, const char* filter,
                                            OxelElementColourCallback fn, void* user) {
    return Register("a mod's call of AddElementColourCallback", handle, [&]() -> uint32_t {
        std::string text;
        // As for the draw callbacks, the patched element slots are required; there are no flags to
        // check here.
        if (fn == nullptr || !RenderHooks::ElementsPatched() || !ReadFilter(filter, text)) {
            return 0;
        }
        RenderLists::Lists& lists = RenderLists::Get();
        return lists.colour.Add(lists.ids, handle, {std::move(text), fn, user});
    });
}

void OXEL_CALL RemoveElementColourCallback(ModHandle* handle, uint32_t id) {
    Operation::Run("a mod's call of RemoveElementColourCallback", handle, LastError::Keep,
                   [&] { RenderLists::RemoveOwned(RenderLists::Get().colour, handle, id); });
}

uint32_t OXEL_CALL AddDecorationsCallback(ModHandle* handle, OxelDecorationsCallback fn,
                                          void* user) {
    return Register("a mod's call of AddDecorationsCallback", handle, [&]() -> uint32_t {
        // The decorations hook is optional too, and its absence is answered with 0.
        if (fn == nullptr || !RenderHooks::DecorationsHooked()) return 0;
        RenderLists::Lists& lists = RenderLists::Get();
        return lists.decorations.Add(lists.ids, handle, {fn, user});
    });
}

void OXEL_CALL RemoveDecorationsCallback(ModHandle* handle, uint32_t id) {
    Operation::Run("a mod's call of RemoveDecorationsCallback", handle, LastError::Keep,
                   [&] { RenderLists::RemoveOwned(RenderLists::Get().decorations, handle, id); });
}

void* OXEL_CALL FindFont(ModHandle* handle, const char* name) {
    return Operation::Run("a mod's call of FindFont", handle, static_cast<void*>(nullptr),
                          LastError::Keep, [&]() -> void* {
                              using Routine = void*(__attribute__((cdecl))*)(const char*);
                              // Asked for on each call; it is null when no address was found, and
                              // the call then answers null.
                              const auto routine =
                                  reinterpret_cast<Routine>(RenderHooks::FindFontAddress());
                              std::string_view text;
                              const ModText::Status status =
                                  ModText::Read(name, kMaxFontName, text);
                              // A null name is let through to the game's routine, while an
                              // unreadable or overlong one stops here.
                              if (routine == nullptr || (status != ModText::Status::Read &&
                                                         status != ModText::Status::Null)) {
                                  return nullptr;
                              }
                              // The mod's own pointer is passed and not the view: the routine
                              // takes a C string, and a null must reach it as null.
                              return routine(name);
                          });
}

void OXEL_CALL DrawTextEx(ModHandle* handle, void* font, float x, float y, const char* text,
                          float size, uint32_t colour, uint32_t flags) {
    // A null font means the game's default one, and a font that is not the game's draws nothing.
    // The colour is ARGB: 0x80FF0000 becomes red 1.0, green and blue 0 and alpha 128/255, about
    // 0.5.
    Operation::Run("a mod's call of DrawTextEx", handle, LastError::Keep,
                   [&] { RenderDrawing::Text(font, x, y, text, size, colour, flags); });
}

void OXEL_CALL DrawText(ModHandle* handle, void* font, float x, float y, const char* text,
                        float size, uint32_t colour) {
    // DrawText is DrawTextEx with its flags fixed at this value; both end in the same drawing
    // routine.
    constexpr uint32_t kTextFlags = 36;
    Operation::Run("a mod's call of DrawText", handle, LastError::Keep,
                   [&] { RenderDrawing::Text(font, x, y, text, size, colour, kTextFlags); });
}

void OXEL_CALL DrawTexturedRect(ModHandle* handle, GameTexture* texture, float x, float y,
                                float width, float height, uint32_t colour) {
    Operation::Run("a mod's call of DrawTexturedRect", handle, LastError::Keep, [&] {
        // The texture is resolved at every draw, since the game may have released it since the mod
        // got it. A null result draws nothing.
        RenderDrawing::TexturedRect(RenderTextures::Resolve(texture), x, y, width, height,
                                    colour);
    });
}

void OXEL_CALL FillRect(ModHandle* handle, float x, float y, float width, float height,
                        uint32_t colour) {
    Operation::Run("a mod's call of FillRect", handle, LastError::Keep, [&] {
        // TexturedRect refuses a null texture, so a plain fill needs a real one for the colour to
        // be applied to.
        RenderDrawing::TexturedRect(RenderTextures::White(), x, y, width, height, colour);
    });
}

uint32_t OXEL_CALL AddDeviceCallback(ModHandle* handle, OxelDeviceCallback fn, void* user) {
    return Register("a mod's call of AddDeviceCallback", handle, [&]() -> uint32_t {
        if (fn == nullptr) return 0;
        RenderLists::Lists& lists = RenderLists::Get();
        // These callbacks are run from OnDeviceEvent, after the loader's own listeners.
        return lists.device.Add(lists.ids, handle, {fn, user});
    });
}

void OXEL_CALL RemoveCallback(ModHandle* handle, uint32_t id) {
    Operation::Run("a mod's call of RemoveCallback", handle, LastError::Keep, [&] {
        RenderLists::Lists& lists = RenderLists::Get();
        // The id does not say which list it came from, so all six are tried; as ids are shared out
        // from one counter, at most one has it. A new list in RenderLists needs its line here too.
        RenderLists::RemoveOwned(lists.frameEnd, handle, id);
        RenderLists::RemoveOwned(lists.frameBegin, handle, id);
        RenderLists::RemoveOwned(lists.elementDraw, handle, id);
        RenderLists::RemoveOwned(lists.colour, handle, id);
        RenderLists::RemoveOwned(lists.decorations, handle, id);
        RenderLists::RemoveOwned(lists.device, handle, id);
    });
}

uint32_t OXEL_CALL GetDeviceIncarnation(ModHandle* handle) {
    return Operation::Run("a mod's call of GetDeviceIncarnation", handle, 0u, LastError::Keep,
                          [] { return D3d8::Incarnation(); });
}

void OXEL_CALL DrawQuad(ModHandle* handle, GameTexture* texture, float x, float y, float width,
                        float height, float ua, float va, float ub, float vb, uint32_t colour) {
    Operation::Run("a mod's call of DrawQuad", handle, LastError::Keep, [&] {
        // Takes the texture's corner coordinates as well, and differs from DrawTexturedRect when
        // the sprite states are missing: it still draws, with the states the renderer has at that
        // moment.
        RenderDrawing::Quad(RenderTextures::Resolve(texture), x, y, width, height, ua, va, ub,
                            vb, colour);
    });
}

void* OXEL_CALL GetWindow(ModHandle* handle) {
    return Operation::Run("a mod's call of GetWindow", handle, static_cast<void*>(nullptr),
                          LastError::Keep, [] { return RenderHooks::Window(); });
}

int OXEL_CALL DrawSprites(ModHandle* handle, GameTexture* texture, const SpriteItem* items,
                          int count) {
    return Operation::Run("a mod's call of DrawSprites", handle, 0, LastError::Keep, [&] {
        // Null is a valid choice here, unlike in the rectangle and quad calls: the sprites are
        // then drawn untextured, in their colours alone. So it is passed on without being
        // resolved.
        void* resolved = texture != nullptr ? RenderTextures::Resolve(texture) : nullptr;
        // Answers the whole count or 0. One unreadable part of the array refuses the entire batch,
        // because its full length is tested before the first sprite is read.
        return RenderDrawing::Sprites(resolved, items, count);
    });
}

void FillTable() {
    table.GetDevice = &GetDevice;
    table.GetScreenSize = &GetScreenSize;
    table.AddFrameCallback = &AddFrameCallback;
    table.RemoveFrameCallback = &RemoveFrameCallback;
    table.AddFrameBeginCallback = &AddFrameBeginCallback;
    table.AddElementDrawCallback = &AddElementDrawCallback;
    table.RemoveElementDrawCallback = &RemoveElementDrawCallback;
    table.AddElementColourCallback = &AddElementColourCallback;
    table.RemoveElementColourCallback = &RemoveElementColourCallback;
    table.AddDecorationsCallback = &AddDecorationsCallback;
    table.RemoveDecorationsCallback = &RemoveDecorationsCallback;
    table.FindFont = &FindFont;
    table.DrawText = &DrawText;
    table.DrawTexturedRect = &DrawTexturedRect;
    table.FillRect = &FillRect;
    table.DrawTextEx = &DrawTextEx;
    table.AddDeviceCallback = &AddDeviceCallback;
    table.RemoveCallback = &RemoveCallback;
    table.GetDeviceIncarnation = &GetDeviceIncarnation;
    table.DrawQuad = &DrawQuad;
    table.GetWindow = &GetWindow;
    table.DrawSprites = &DrawSprites;
    // Set after the slots, so a size other than 0 means that the operations are in place. A slot
    // not assigned above stays null.
    table.size = sizeof table;
}

}  // namespace

namespace RenderCapability {

bool Install() {
    // The one hook that is required, so it goes first: when it fails, nothing else has been
    // patched or published.
    if (!RenderHooks::PlacePresent()) return false;
    // The results of this and the next steps are not checked. What is missing shows later, when
    // the operations that need it ask RenderHooks and refuse.
    RenderHooks::PlaceBegin();
    RenderHooks::PatchElementSlots();
    RenderHooks::TakeAddresses();
    RenderHooks::PlaceDecorations();
    FillTable();
    // Published only once filled, so a mod that finds the table finds its operations too. The host
    // gets the address of the static table, not a copy.
    ModApi::SetTable(offsetof(OxelHost, render), &table);
    D3d8::SetEventSink(&OnDeviceEvent);
    Log::Write(LogLevel::Info, "Render interface installed");
    return true;
}

void Uninstall() {
    // The hooks go before the lists they feed from, so that no frame runs callbacks while the
    // lists are being emptied. The event sink is cut before the lists for the same reason.
    RenderHooks::Uninstall();
    D3d8::SetEventSink(nullptr);
    RenderLists::Clear();
    BeforePresentList::Clear();
    AfterPresentList::Clear();
    RenderDrawing::Release();
    RenderTextures::Forget();
    // Emptied in place: a mod still holding the table's address reads a size of 0 and null slots.
    table = ::RenderInterface{};
}

void DropMod(ModHandle& handle) { RenderLists::DropMod(&handle); }

// Works by where the callback's code lies, so it also catches a function registered under another
// mod's handle, which DropMod would leave.
void DropCode(const CodeRange& code) { RenderLists::DropCode(code); }

void JoinDeviceEvents(const char* what, void (*listener)(DeviceEvent event, void* device)) {
    for (const DeviceListener& joined : deviceListeners) {
        // Only the function is compared, so a second join under another name keeps the first name
        // and the first place in the order.
        if (joined.listener == listener) return;
    }
    // The name is kept as a pointer, so it must outlive the list; a string literal does. A
    // listener must not join another while an event is being passed on, as growing the vector
    // would invalidate the loop in OnDeviceEvent.
    deviceListeners.push_back({what, listener});
}

void OnDeviceEvent(DeviceEvent event, void* device) {
    // What the loader keeps on the device is there again before a mod hears of it and draws
    // with it.
    for (const DeviceListener& joined : deviceListeners) {
        // Each listener has its own guard, so one that throws does not keep the event from the
        // listeners after it or from the mods.
        Guard::Run(joined.what, [&] { joined.listener(event, device); });
    }
    Guard::Run("the mods' device callbacks", [&] { RenderLists::RunDevice(event, device); });
}

// A reference to the live table, so what a caller keeps changes with Install and Uninstall.
const ::RenderInterface& Table() { return table; }

}  // namespace RenderCapability
