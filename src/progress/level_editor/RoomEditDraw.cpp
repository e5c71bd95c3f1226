// The game's routine is never called: everything it drew is drawn here through the game's
// own grid and text routines. Texts are drawn only when not empty, so a mod blanks a line
// by setting it to "".
#include "progress/level_editor/RoomEditDraw.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/crash/Guard.h"
#include "core/game/HostModule.h"
#include "core/hooks/Hook.h"
#include "core/hooks/VerifiedHook.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "graphics/shared/GameFonts.h"
#include "graphics/sprite_font/SpriteFontGame.h"
#include "progress/level_editor/BrushGroups.h"
#include "progress/level_editor/EditorGame.h"
#include "progress/level_editor/EditorScreen.h"

namespace RoomEditDraw {

namespace {

using EditorGame::GameBrush;
using EditorGame::GameBrushGroup;
using EditorScreen::Part;

// FLD DWORD [0x4CC068].
constexpr uint8_t kPrologue[] = {0xD9, 0x05, 0x68, 0xC0, 0x4C, 0x00};
// Parts give y downwards from the top while the game draws with y growing upwards, so each y is
// taken from this height: a part at y 20 is drawn at 460.
constexpr float kScreenHeight = 480.0f;
// Bounds both the format read from the game and the text made from it, terminator included.
constexpr size_t kCharacterText = 16;
constexpr float kWhite[4] = {1, 1, 1, 1};
constexpr float kPaleYellow[4] = {1, 1, 0.5f, 1};
constexpr float kRed[4] = {1, 0, 0, 1};

using GridDraw = void(__attribute__((fastcall))*)(void* room, uint32_t, float x, float y,
                                                  float size, uint32_t flag);

Hook hook;

// Glyphs are half as wide as the part's scale: a scale of 1 gives the size 0.5 by 1.
void Text(const std::string& text, float x, float y, const Part& part, const float* colour) {
    if (text.empty()) return;
    const float at[2] = {x, y};
    const float size[2] = {part.scale * 0.5f, part.scale};
    SpriteFontGame::Draw(GameFonts::DefaultFont(), text.c_str(), at, size, colour);
}

// The template with its first "%s" replaced.
std::string Filled(std::string text, const char* with) {
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, with);
    return text;
}

// The length is bounded by the name field, so a name that fills it without a terminator ends after
// kNameSize - 1 characters instead of running into the next field.
std::string NameOf(const char* name) { return std::string(name, strnlen(name, EditorGame::kNameSize - 1)); }

void StatusLines(const GameBrush* brush, const GameBrushGroup* group) {
    const Part& part = EditorScreen::PartAt(EditorScreen::kStatusLines);
    if (!part.shown) return;
    for (int k = 0; k < EditorScreen::kLineCount; ++k) {
        std::string text = EditorScreen::LineText(k);
        if (k == 0) {
            if (brush == nullptr) continue;
            text = Filled(text, NameOf(brush->name).c_str());
        } else if (k == 1) {
            text = Filled(text, group != nullptr ? NameOf(group->name).c_str() : "");
        }
        Text(text, part.x, kScreenHeight - part.y - static_cast<float>(k) * part.size, part,
             kWhite);
    }
}

// The game's one-character format, used only when it is one: a single %c among plain text.
std::string PaletteCharacter(uint8_t character) {
    // A zero would end the text at once, so it is shown as a space.
    const char shown = character != 0 ? static_cast<char>(character) : ' ';
    const auto* format = reinterpret_cast<const char*>(
        HostModule::GameAddress(EditorGame::kPaletteCharacterFormat));
    size_t length = 0;
    char text[kCharacterText] = {shown, '\0'};
    // The text starts as the bare character and stays so unless the format passes. The check
    // matters because snprintf gets one argument: "[%c]" is used, while "%s", "%5c" or "%c%c" is
    // not.
    if (Memory::IsCommittedText(format, kCharacterText, length)) {
        const std::string plain(format, length);
        const size_t at = plain.find('%');
        if (at != std::string::npos && plain.compare(at, 2, "%c") == 0 &&
            plain.find('%', at + 2) == std::string::npos) {
            std::snprintf(text, sizeof text, plain.c_str(), shown);
        }
    }
    return text;
}

// Brushes are listed downwards from the part's place, one part.size apart, with the selected one's
// name in red.
void Palette(const GameBrushGroup* group) {
    const Part& part = EditorScreen::PartAt(EditorScreen::kPalette);
    if (!part.shown || group == nullptr) return;
    const int32_t count = BrushGroups::CountOf(group);
    float y = kScreenHeight - part.y;
    for (int32_t i = 0; i < count; ++i, y -= part.size) {
        const GameBrush* brush = group->brushes[i];
        // An unreadable brush is skipped, but the loop still steps y, so later brushes stay level
        // with their index.
        if (!Memory::IsCommitted(brush, sizeof *brush)) continue;
        // The character stands left of the name by 30 times the scale, so the gap grows with the
        // text: 15 at a scale of 0.5.
        Text(PaletteCharacter(brush->paletteCharacter), part.x - part.scale * 30.0f, y, part,
             kPaleYellow);
        Text(NameOf(brush->name), part.x, y, part, i == group->selected ? kRed : kWhite);
    }
}

void Draw(void* room) {
    const Part& view = EditorScreen::PartAt(EditorScreen::kRoomView);
    if (view.shown && view.size > 0.0f) {
        const auto grid =
            reinterpret_cast<GridDraw>(HostModule::GameAddress(EditorGame::kRoomGridDraw));
        // The grid is placed by its lower edge, hence the whole grid height is taken off as well.
        // The 0 only fills the second fastcall register, and kRoomViewFlag's `shown` is passed on
        // as the routine's flag rather than hiding anything here.
        grid(room, 0, view.x, kScreenHeight - view.y - view.size * EditorGame::kGridRows,
             view.size, EditorScreen::PartAt(EditorScreen::kRoomViewFlag).shown ? 1 : 0);
    }
    EditorGame::BrushPalette* palette = BrushGroups::GamePalette();
    // Without a palette there is no brush or group to name, so only the room is drawn.
    if (palette == nullptr) return;
    const GameBrush* brush = BrushGroups::PaletteBrush(palette);
    const GameBrushGroup* group = BrushGroups::PaletteGroup(palette);
    StatusLines(brush, group);
    Palette(group);
}

// Fastcall receives the room in the register where the game's member call puts it. The stack is
// realigned because 32-bit game code need not keep the alignment this compiler's code expects.
__attribute__((fastcall, force_align_arg_pointer)) void Detour(void* room, uint32_t) {
    Guard::Run("the editor's room view", [&] { Draw(room); });
}

}  // namespace

void Place() {
    std::string reason;
    // Both routines are required before hooking: the detour replaces the game's drawing entirely,
    // so without them the view would lose its grid or its texts.
    if (HostModule::GameAddress(EditorGame::kRoomGridDraw) == 0 ||
        !SpriteFontGame::DrawThere()) {
        reason = "the room grid draw or the text draw is not located";
    } else {
        // An empty reason means the hook is in place; kPrologue holds the bytes expected at the
        // routine's start.
        reason = VerifiedHook::Try(hook, EditorGame::kRoomEditDraw,
                                   reinterpret_cast<const void*>(&Detour), kPrologue,
                                   sizeof kPrologue);
    }
    if (!reason.empty()) {
        Log::Write(LogLevel::Warn,
                   "RoomEdit_Draw is not hooked, so the editor's own pieces cannot be moved: %s",
                   reason.c_str());
    }
}

void Remove() { hook.Remove(); }

}  // namespace RoomEditDraw
