// The sprite font table and the capability's install, drop and uninstall. Each operation is
// a way in from a mod: guarded, its handle's tag checked and its last error cleared first,
// every text and texture it passes checked before use.
#include "SpriteFontCapability.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "SpriteFontList.h"
#include "SpriteFontPhaseHook.h"
#include "SpriteFontQueue.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModApi.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/text/ModText.h"
#include "graphics/render/RenderCapability.h"
#include "graphics/render/RenderLists.h"
#include "graphics/textures/TextureSnapshot.h"

namespace SpriteFontCapability {

namespace {

::SpriteFontInterface table{};

// The first limit is for the names of fonts and game fonts, the second for texts to draw or
// measure and for the characters of a grid.
constexpr size_t kMaxName = 1024;
constexpr size_t kMaxText = 65536;

using SpriteFontList::ModFont;

// A text a mod passes: null reads as "", an unreadable or overlong one as none.
bool ReadText(const char* text, size_t limit, std::string& out) {
    // The view is only a step on the way: out gets its own copy, so a queued text does not depend
    // on the mod's buffer after the call.
    std::string_view view;
    switch (ModText::Read(text, limit, view)) {
        case ModText::Status::Null:
            out.clear();
            return true;
        case ModText::Status::Read:
            out.assign(view);
            return true;
        default:
            // out is left as it was. DrawOver and StopDrawingOver pass a fresh string, so their
            // error message then shows an empty name.
            return false;
    }
}

// Turns a pointer into the number that the %u of an error message prints; it is not used to reach
// the texture.
unsigned AsUnsigned(const void* pointer) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(pointer));
}

// Finds a font whose glyphs and line height the mod may change. An unknown id, another mod's font
// and a font taken from the game all end in the same error, which is already set when null comes
// back, so callers just return 0.
ModFont* OwnFont(ModHandle* handle, int id) {
    ModFont* font = SpriteFontList::FindOwn(handle, static_cast<uint32_t>(id));
    if (font == nullptr) {
        ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no font %u this mod can change",
                      static_cast<unsigned>(id));
    }
    return font;
}

// The one path by which a glyph enters a font, for SetGlyph and for each cell of CutGrid. The
// checks run in the order texture, character, size, and the first that fails sets the error.
// CutGrid adds up the results, so a success has to count as exactly 1.
int CutGlyph(ModHandle* handle, ModFont& font, int c, GameTexture* texture, float x, float y,
             float width, float height, int a, int b) {
    GameTexture* resolved = TextureSnapshot::Resolve(texture);
    if (resolved == nullptr) {
        return ModError::Set(handle, OXEL_ERROR_NOT_FOUND,
                             "there is no texture %u to cut a glyph from", AsUnsigned(texture));
    }
    // Compared unsigned, so a negative character is refused like one past the table.
    if (static_cast<uint32_t>(c) >= 256u) {
        return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                             "a glyph is one of 256 characters, not %d", c);
    }
    // SpriteFontList::SetGlyph divides by both sizes, so a texture without them has to stop here.
    if (resolved->width <= 0 || resolved->height <= 0) {
        return ModError::Set(handle, OXEL_ERROR_REFUSED, "texture %u has no size yet",
                             AsUnsigned(texture));
    }
    // The font keeps the resolved texture, not the pointer the mod passed. Position and extent are
    // still in texture pixels here; the list turns them into fractions of the texture.
    SpriteFontList::SetGlyph(font, static_cast<unsigned char>(c), resolved, resolved->width,
                             resolved->height, x, y, width, height, a, b);
    return 1;
}

// The measure routine's width of the text in the font's pixels; false without it.
bool MeasureIn(ModFont& font, const std::string& text, float& width) {
    // Brings the font's texture list and glyph textures up to date before the game's routine reads
    // them.
    SpriteFontList::Refresh(font);
    return SpriteFontGame::Measure(font.Data(), text.c_str(), width);
}

// Ids start at 1, so 0 can stand for failure. A null name makes a font with an empty name, while
// an unreadable one returns 0 without setting an error here.
int OXEL_CALL CreateFont(ModHandle* handle, const char* name) {
    return Operation::Register("a mod's call of CreateFont", handle, 0, LastError::Clear, [&]() -> int {
        std::string text;
        if (!ReadText(name, kMaxName, text)) return 0;
        return static_cast<int>(SpriteFontList::Create(handle, text));
    });
}

// Unlike OwnFont this also accepts a font taken with UseGameFont, so it compares the owner itself.
// For such a font only the mod's entry is freed, not the game's data.
int OXEL_CALL DestroyFont(ModHandle* handle, int id) {
    return Operation::Run("a mod's call of DestroyFont", handle, 0, LastError::Clear, [&]() -> int {
        const ModFont* font = SpriteFontList::Find(static_cast<uint32_t>(id));
        if (font == nullptr || font->owner != handle) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no font %u of this mod's",
                                 static_cast<unsigned>(id));
        }
        SpriteFontList::Destroy(static_cast<uint32_t>(id));
        return 1;
    });
}

// Gives the mod an id for a font of the game; a null or empty name means the game's default font.
int OXEL_CALL UseGameFont(ModHandle* handle, const char* name) {
    return Operation::Register("a mod's call of UseGameFont", handle, 0, LastError::Clear, [&]() -> int {
        std::string text;
        if (!ReadText(name, kMaxName, text)) {
            // The text could not be read, so there is no name to put in the message.
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "the game has no font called '%s'",
                                 "");
        }
        SpriteFontGame::FontData* data = nullptr;
        if (text.empty()) {
            data = SpriteFontGame::DefaultFont();
        } else if (SpriteFontGame::GameFont* game = SpriteFontGame::Find(text.c_str())) {
            // Under a draw-over the game font's own data: the font drawn over may go.
            data = SpriteFontList::DrawnOver(text) ? SpriteFontList::DataBeforeDrawOver(text)
                                                   : game->data;
        }
        if (data == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "the game has no font called '%s'",
                                 text.c_str());
        }
        // Wrap looks for the same owner and the same data, not the same name, so asking again
        // gives the id handed out before, even when the default font is asked for once by "" and
        // once by its name.
        return static_cast<int>(SpriteFontList::Wrap(handle, text, data));
    });
}

int OXEL_CALL SetGlyph(ModHandle* handle, int id, int c, GameTexture* texture, float x, float y,
                       float width, float height, int a, int b) {
    return Operation::Run("a mod's call of SetGlyph", handle, 0, LastError::Clear, [&]() -> int {
        ModFont* font = OwnFont(handle, id);
        return font != nullptr ? CutGlyph(handle, *font, c, texture, x, y, width, height, a, b)
                               : 0;
    });
}

// Cuts one glyph for each byte of the text from equal cells, left to right and then row by row,
// and returns how many were cut. An empty text passes the checks and gives 0.
int OXEL_CALL CutGrid(ModHandle* handle, int id, GameTexture* texture, const char* characters,
                      float cellWidth, float cellHeight, int a) {
    return Operation::Run("a mod's call of CutGrid", handle, 0, LastError::Clear, [&]() -> int {
        ModFont* font = OwnFont(handle, id);
        if (font == nullptr) return 0;
        std::string text;
        // ReadText would take null characters as an empty text, so null is refused here first.
        if (texture == nullptr || characters == nullptr || !ReadText(characters, kMaxText, text)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "a grid wants a texture and the characters on it");
        }
        // Written as a negated comparison so that NaN, for which every comparison is false, is
        // refused along with zero and negative sizes.
        if (!(cellWidth > 0) || !(cellHeight > 0)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "a grid cell cannot be %gx%g",
                                 static_cast<double>(cellWidth), static_cast<double>(cellHeight));
        }
        const GameTexture* resolved = TextureSnapshot::Resolve(texture);
        if (resolved == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND,
                                 "there is no texture %u to cut a glyph from",
                                 AsUnsigned(texture));
        }
        // Only whole cells count: a texture 100 wide with cells 30 wide has 3 columns, and the 10
        // pixels left over are not used.
        const double columns = resolved->width > 0 ? std::floor(resolved->width / cellWidth) : 0;
        // Past this point columns is at least 1, which keeps perRow from being 0 in the remainder
        // and division of the loop.
        if (resolved->width <= 0 || columns < 1) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED,
                                 "a %g wide cell does not fit texture %u",
                                 static_cast<double>(cellWidth), AsUnsigned(texture));
        }
        // Columns past the text's length all mean one row; the count then fits a size_t.
        const size_t perRow = columns < static_cast<double>(text.size())
                                  ? static_cast<size_t>(columns)
                                  : text.size() + 1;
        int cut = 0;
        for (size_t k = 0; k < text.size(); ++k) {
            // With 16 cells to a row and cells 16 wide and 20 high, character 17 is in column 1 of
            // row 1, at x = 16 and y = 20.
            const float x = static_cast<float>(k % perRow) * cellWidth;
            const float y = static_cast<float>(k / perRow) * cellHeight;
            // The cast keeps bytes from 128 up positive; as a signed char they would be negative
            // and CutGlyph would refuse them. A character that appears twice is counted twice, and
            // its later cell replaces the earlier one.
            cut += CutGlyph(handle, *font, static_cast<unsigned char>(text[k]), texture, x, y,
                            cellWidth, cellHeight, a, 0);
        }
        return cut;
    });
}

// Fixes the height for good: glyphs set later no longer change it. Works only on a font the mod
// made itself.
int OXEL_CALL SetLineHeight(ModHandle* handle, int id, float height) {
    return Operation::Run("a mod's call of SetLineHeight", handle, 0, LastError::Clear, [&] {
        ModFont* font = OwnFont(handle, id);
        if (font != nullptr) SpriteFontList::SetLineHeight(*font, height);
        return font != nullptr ? 1 : 0;
    });
}

// Reads any font by its id, whoever owns it. An unknown id gives 0 and sets no error here.
float OXEL_CALL GetLineHeight(ModHandle* handle, int id) {
    return Operation::Run("a mod's call of GetLineHeight", handle, 0.0f, LastError::Clear, [&] {
        const ModFont* font = SpriteFontList::Find(static_cast<uint32_t>(id));
        const SpriteFontGame::FontData* data = font != nullptr ? font->Data() : nullptr;
        // A font taken from the game points at data this code does not own, so the memory is
        // checked before the read.
        return Memory::IsCommitted(data, SpriteFontGame::kReadSize) ? data->lineHeight : 0.0f;
    });
}

// The width on the virtual screen of any mod's font, or 0 without an error set here when the font,
// the text or the measure routine is missing.
float OXEL_CALL MeasureText(ModHandle* handle, int id, const char* text, float scale) {
    return Operation::Run("a mod's call of MeasureText", handle, 0.0f, LastError::Clear, [&] {
        ModFont* font = SpriteFontList::Find(static_cast<uint32_t>(id));
        std::string bytes;
        float width = 0;
        // The order matters: the font is tested before it is dereferenced, and the text is read
        // before it is measured.
        const bool measured = font != nullptr && text != nullptr &&
                              ReadText(text, kMaxText, bytes) && MeasureIn(*font, bytes, width);
        // The routine measures at the font's own size, so a width of 120 at scale 0.5 gives 60.
        return measured ? width * scale : 0.0f;
    });
}

// Only queues the text; FlushText draws it later. There is no result, so a text that cannot be
// queued is dropped silently.
void OXEL_CALL DrawText(ModHandle* handle, int id, float x, float y, const char* text,
                        float scale, uint32_t colour, int align) {
    Operation::Run("a mod's call of DrawText", handle, LastError::Clear, [&] {
        ModFont* font = SpriteFontList::Find(static_cast<uint32_t>(id));
        std::string bytes;
        // A full queue turns away new texts and keeps those already waiting.
        if (font == nullptr || text == nullptr || !ReadText(text, kMaxText, bytes) ||
            !SpriteFontGame::RoutinesThere() ||
            SpriteFontQueue::Size() >= SpriteFontQueue::kCapacity) {
            return;
        }
        float width = 0;
        // Alignment is settled here, so the queue needs only a left edge. A width of 100 at scale
        // 2 moves x left by 100 when centred and by 200 when aligned right. Any other value of
        // align, or a failed measure, leaves x as given.
        if ((align == OXEL_ALIGN_CENTRE || align == OXEL_ALIGN_RIGHT) &&
            MeasureIn(*font, bytes, width)) {
            x -= align == OXEL_ALIGN_CENTRE ? width * scale / 2 : width * scale;
        }
        // The item holds the font's id rather than a pointer, and the handle by which DropMod
        // finds the mod's texts. The bytes are moved, so they must not be used after this.
        SpriteFontQueue::Append({handle, font->id, std::move(bytes), x, y, scale, colour});
    });
}

int OXEL_CALL GetGameFontCount(ModHandle* handle) {
    return Operation::Run("a mod's call of GetGameFontCount", handle, 0, LastError::Clear,
                          [] { return static_cast<int>(SpriteFontGame::Count()); });
}

// Returns the name as the game's record holds it, without a copy, and "" rather than null when
// there is no record at the index.
const char* OXEL_CALL GetGameFont(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of GetGameFont", handle, "", LastError::Clear,
                          [&]() -> const char* {
                              const SpriteFontGame::GameFont* game = SpriteFontGame::At(index);
                              return game != nullptr ? game->name : "";
                          });
}

// Makes a game font draw with any font that has data, including another mod's. The draw-over ends
// at the latest when that font is destroyed, since Destroy first undoes whatever points at its
// data.
int OXEL_CALL DrawOver(ModHandle* handle, const char* gameFontName, int id) {
    return Operation::Register("a mod's call of DrawOver", handle, 0, LastError::Clear, [&]() -> int {
        const ModFont* font = SpriteFontList::Find(static_cast<uint32_t>(id));
        if (font == nullptr || font->Data() == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no font %u",
                                 static_cast<unsigned>(id));
        }
        std::string name;
        // An unreadable name and a game font that cannot be found or written share one error.
        if (!ReadText(gameFontName, kMaxName, name) ||
            !SpriteFontList::BeginDrawOver(handle, name, font->Data())) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "the game has no font called '%s'",
                                 name.c_str());
        }
        return 1;
    });
}

int OXEL_CALL StopDrawingOver(ModHandle* handle, const char* gameFontName) {
    return Operation::Run("a mod's call of StopDrawingOver", handle, 0, LastError::Clear, [&] {
        std::string name;
        if (!ReadText(gameFontName, kMaxName, name) ||
            !SpriteFontList::StopDrawOver(handle, name)) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND,
                                 "this mod is not drawing over '%s'", name.c_str());
        }
        return 1;
    });
}

// Must run before the table's address is handed out, and again after an Uninstall, which zeroes
// every entry.
void Fill() {
    table.size = sizeof table;
    table.CreateFont = &CreateFont;
    table.DestroyFont = &DestroyFont;
    table.UseGameFont = &UseGameFont;
    table.SetGlyph = &SetGlyph;
    table.CutGrid = &CutGrid;
    table.SetLineHeight = &SetLineHeight;
    table.GetLineHeight = &GetLineHeight;
    table.MeasureText = &MeasureText;
    table.DrawText = &DrawText;
    table.GetGameFontCount = &GetGameFontCount;
    table.GetGameFont = &GetGameFont;
    table.DrawOver = &DrawOver;
    table.StopDrawingOver = &StopDrawingOver;
}

}  // namespace

// Nothing is published until the routines are found and the hook is placed, so a false return
// leaves the table zeroed and the interface unoffered.
bool Install() {
    if (!SpriteFontGame::RoutinesThere()) {
        Log::Write(LogLevel::Warn,
                   "The game's font routines were not located, so the sprite font interface is "
                   "not offered");
        return false;
    }
    // A size of 0 marks a table that was not filled in, so render has to be installed before this
    // runs to be noticed.
    const bool withRender = RenderCapability::Table().size != 0;
    std::string reason;
    // The flag tells the hook whether render is absent, as the texts must then be drawn from the
    // 2D phase instead of the before-present list.
    switch (SpriteFontPhaseHook::Install(!withRender, reason)) {
        case SpriteFontPhaseHook::Result::OpensOtherwise:
            Log::Write(LogLevel::Warn,
                       "The game's 2D phase does not open as expected, so text a mod draws would "
                       "land in the world");
            return false;
        case SpriteFontPhaseHook::Result::Refused:
            Log::Write(LogLevel::Error, "Cannot hook the 2D phase: %s", reason.c_str());
            return false;
        case SpriteFontPhaseHook::Result::Placed:
            break;
    }
    Fill();
    // The host gets the address of the static table, not a copy, so the filling above and the
    // zeroing in Uninstall both show through it.
    ModApi::SetTable(offsetof(OxelHost, spriteFont), &table);
    if (withRender) BeforePresentList::Append(&FlushText);
    Log::Write(LogLevel::Info, "Sprite font interface installed");
    return true;
}

// The queue goes first because its items name fonts by id. Clearing the list then points the
// game's fonts back at their own data before the mods' fonts are freed.
void Uninstall() {
    SpriteFontQueue::Clear();
    SpriteFontList::Clear();
    SpriteFontPhaseHook::Uninstall();
    table = ::SpriteFontInterface{};
}

// Texts go before fonts here too, so none is left waiting for a font that is about to be freed.
void DropMod(ModHandle& handle) {
    SpriteFontQueue::DropMod(&handle);
    SpriteFontList::DropMod(&handle);
}

SpriteFontGame::GameFont* FindGameFont(const char* name) { return SpriteFontGame::Find(name); }

// Runs the queue's flush inside the guard, since it is called from the frame and not from a mod's
// guarded operation.
void FlushText() {
    Guard::Run("the mods' texts of this frame", &SpriteFontQueue::FlushText);
}

const ::SpriteFontInterface& Table() { return table; }

}  // namespace SpriteFontCapability
