// The screen's operations. The scale part's (kScale) size is the game's own editor scale, read
// and written in the editor object; everything else of the parts is the loader's, read by the
// room drawing.
#include "progress/level_editor/EditorScreen.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/mods/SizedRecord.h"
#include "core/text/ModText.h"
#include "graphics/textures/TextureSnapshot.h"
#include "progress/level_editor/EditorGame.h"

namespace EditorScreen {

namespace {

// One row for each part index. The size in the scale part's row is never reported, since GetPart
// answers with the editor's own scale.
constexpr Part kDefaults[kPartCount] = {
    {true, 20, 122, 12, 1}, {true, 0, 0, 0, 1}, {true, 5, 20, 15, 1},
    {true, 530, 20, 15, 1}, {true, 0, 0, 0, 1}};
// Six 4-byte fields: the record's size, shown, x, y, the part's size and its scale.
constexpr uint32_t kPartRecordSize = 24;
constexpr size_t kMaxLine = 1024;
constexpr float kMinScale = 0.1f;
constexpr float kMaxScale = 2.0f;

// The flag is separate from the text so that a line can be overridden with nothing: an empty text
// with the flag set shows a blank line, while a cleared flag shows the game's own.
struct Line {
    bool overridden = false;
    std::string text;
};

// The game's texture is meaningful only while replaced is set, and it must outlast several
// replacements, since it is what goes back into the editor.
struct Icon {
    bool replaced = false;
    GameTexture* game = nullptr;    // the game's own, kept at the first change
    GameTexture* texture = nullptr; // what a mod put there
    ModHandle* owner = nullptr;
};

Part parts[kPartCount];
Line lines[kLineCount];
Icon icons[2];
// One mod is remembered for all parts and status lines together, whoever changed any of them last.
// Icons keep their own owners.
ModHandle* lastChanger = nullptr;
// Holds the text behind the pointer GetStatusLine returns. The next successful call overwrites it,
// so a caller must copy what it wants to keep.
std::string lineAnswer;

// The address is that of the object itself and not of a pointer to it, so one check over the whole
// record is enough.
EditorGame::EditorObject* Editor() {
    auto* editor = reinterpret_cast<EditorGame::EditorObject*>(
        HostModule::GameAddress(EditorGame::kEditor));
    return Memory::IsCommitted(editor, sizeof *editor) ? editor : nullptr;
}

// The game's word is null until the cvar exists, so both the word and the value at +12 are checked
// on each call and nothing is cached.
float* EnableValue() {
    auto** pointer = reinterpret_cast<uint8_t**>(
        HostModule::GameAddress(EditorGame::kEnableCvarPointer));
    if (!Memory::IsCommitted(pointer, sizeof *pointer)) return nullptr;
    uint8_t* cvar = *pointer;
    if (cvar == nullptr || !Memory::IsCommitted(cvar + EditorGame::kCvarValueOffset, sizeof(float))) {
        return nullptr;
    }
    return reinterpret_cast<float*>(cvar + EditorGame::kCvarValueOffset);
}

void PartsAndLinesToDefaults() {
    std::copy(std::begin(kDefaults), std::end(kDefaults), parts);
    for (Line& line : lines) line = Line{};
    lastChanger = nullptr;
}

void PutIconBack(int index) {
    Icon& icon = icons[index];
    // Without a replacement the kept texture is null, and writing it would wipe the game's own
    // icon.
    if (!icon.replaced) return;
    // When the editor cannot be reached the write is skipped, but the replacement is still
    // forgotten.
    if (EditorGame::EditorObject* editor = Editor()) editor->icons[index] = icon.game;
    icon = Icon{};
}

int NoPart(ModHandle* handle, int part) {
    return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%d is not a part of the editor", part);
}

int OXEL_CALL GetEnabled(ModHandle* handle) {
    return Operation::Run("a mod's call of GetEnabled", handle, 0, LastError::Clear,
                          [&]() -> int {
                              const float* value = EnableValue();
                              // An unreachable value reads as not enabled, so 0 does not tell the
                              // two cases apart.
                              return value != nullptr && *value != 0.0f ? 1 : 0;
                          });
}

int OXEL_CALL SetEnabled(ModHandle* handle, int on) {
    return Operation::Run("a mod's call of SetEnabled", handle, 0, LastError::Clear,
                          [&]() -> int {
                              float* value = EnableValue();
                              if (value == nullptr) {
                                  return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                                       "ed_enable is not registered yet");
                              }
                              *value = on != 0 ? 1.0f : 0.0f;
                              return 1;
                          });
}

int OXEL_CALL GetPart(ModHandle* handle, int part, EditorPartRecord* out) {
    return Operation::Run("a mod's call of GetPart", handle, 0, LastError::Clear, [&]() -> int {
        if (part < 0 || part >= kPartCount || out == nullptr) return NoPart(handle, part);
        const Part& own = parts[part];
        EditorPartRecord answer{kPartRecordSize, own.shown ? 1 : 0, own.x, own.y, own.size,
                                own.scale};
        // The size comes from the editor object, so a change the game made itself is seen. It is 0
        // while the editor cannot be reached.
        if (part == kScale) {
            const EditorGame::EditorObject* editor = Editor();
            answer.partSize = editor != nullptr ? editor->scale : 0.0f;
        }
        return SizedRecords::CopyOut(out, &answer, sizeof answer) != 0 ? 1 : 0;
    });
}

int OXEL_CALL SetPart(ModHandle* handle, int part, const EditorPartRecord* in) {
    return Operation::Run("a mod's call of SetPart", handle, 0, LastError::Clear, [&]() -> int {
        if (part < 0 || part >= kPartCount || in == nullptr) return NoPart(handle, part);
        // The size field must be readable before it is trusted to say that the whole record is
        // there. Larger records are accepted and only the first 24 bytes are used.
        if (!Memory::IsCommitted(in, sizeof(uint32_t)) || in->size < kPartRecordSize ||
            !Memory::IsCommitted(in, kPartRecordSize)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "the part was not filled in");
        }
        Part& own = parts[part];
        own.shown = in->shown != 0;
        own.x = in->x;
        own.y = in->y;
        // Zero or a negative number keeps the present size or scale, while shown, x and y are
        // taken as given.
        if (in->partSize > 0.0f) own.size = in->partSize;
        if (in->scale > 0.0f) own.scale = in->scale;
        if (part == kScale && in->partSize > 0.0f) {
            if (EditorGame::EditorObject* editor = Editor()) {
                // The game's scale stays within 0.1 to 2: a size of 5 is stored as 2, and 0.05 as
                // 0.1. A later GetPart reports this clamped value.
                editor->scale = std::clamp(in->partSize, kMinScale, kMaxScale);
            }
        }
        // Makes this mod the one whose unload puts the parts and lines back to their defaults.
        lastChanger = handle;
        return 1;
    });
}

const char* OXEL_CALL GetStatusLine(ModHandle* handle, int line) {
    return Operation::Run("a mod's call of GetStatusLine", handle, "", LastError::Clear,
                          [&]() -> const char* {
                              if (line < 0 || line >= kLineCount) {
                                  ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                                "the status has no line %d", line);
                                  return "";
                              }
                              lineAnswer = LineText(line);
                              return lineAnswer.c_str();
                          });
}

int OXEL_CALL SetStatusLine(ModHandle* handle, int line, const char* text) {
    return Operation::Register("a mod's call of SetStatusLine", handle, 0, LastError::Clear,
                               [&]() -> int {
        if (line < 0 || line >= kLineCount) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "the status has no line %d",
                                 line);
        }
        std::string_view read;
        const ModText::Status status = ModText::ReadAtMost(text, kMaxLine, read);
        // A null text gives the line back to the game. Any other outcome overrides it, with the
        // text when it was read and with an empty line when it was not.
        lines[line].overridden = status != ModText::Status::Null;
        lines[line].text = status == ModText::Status::Read ? std::string(read) : std::string();
        lastChanger = handle;
        return 1;
    });
}

int OXEL_CALL GetScreen(ModHandle* handle) {
    return Operation::Run("a mod's call of GetScreen", handle, -1, LastError::Clear,
                          [&]() -> int {
                              const EditorGame::EditorObject* editor = Editor();
                              // Screens are 0 and 1, so -1 can stand for an editor that cannot be
                              // reached.
                              return editor != nullptr ? editor->screen : -1;
                          });
}

int OXEL_CALL SetScreen(ModHandle* handle, int screen) {
    return Operation::Run("a mod's call of SetScreen", handle, 0, LastError::Clear, [&]() -> int {
        if (screen != 0 && screen != 1) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "there is no editor screen %d",
                                 screen);
        }
        EditorGame::EditorObject* editor = Editor();
        if (editor == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW, "the editor is not up yet");
        }
        editor->screen = screen;
        return 1;
    });
}

int OXEL_CALL SetIcon(ModHandle* handle, int index, GameTexture* texture) {
    return Operation::Run("a mod's call of SetIcon", handle, 0, LastError::Clear, [&]() -> int {
        if (index != 0 && index != 1) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "the editor has no icon %d",
                                 index);
        }
        EditorGame::EditorObject* editor = Editor();
        if (editor == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW, "the editor is not up yet");
        }
        if (texture == nullptr) {
            // Any mod may ask for this, whichever mod put the present icon there.
            PutIconBack(index);
            return 1;
        }
        GameTexture* resolved = TextureSnapshot::Resolve(texture);
        if (resolved == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no texture %d",
                                 static_cast<int>(reinterpret_cast<uintptr_t>(texture)));
        }
        Icon& icon = icons[index];
        // The game's icon is saved only at the first change. If mod A sets an icon and mod B then
        // sets another, the saved one is still the game's, B becomes the owner, and putting the
        // icon back skips A's texture.
        if (!icon.replaced) {
            icon.replaced = true;
            icon.game = editor->icons[index];
        }
        icon.texture = resolved;
        icon.owner = handle;
        editor->icons[index] = resolved;
        return 1;
    });
}

}  // namespace

void FillSlots(LevelEditorInterface& table) {
    table.GetEnabled = &GetEnabled;
    table.SetEnabled = &SetEnabled;
    table.GetPart = &GetPart;
    table.SetPart = &SetPart;
    table.GetStatusLine = &GetStatusLine;
    table.SetStatusLine = &SetStatusLine;
    table.GetScreen = &GetScreen;
    table.SetScreen = &SetScreen;
    table.SetIcon = &SetIcon;
}

// The index is not checked here; callers must pass 0 up to kPartCount - 1.
const Part& PartAt(int part) { return parts[part]; }

// An override wins even when it is empty. Otherwise the game's template is read afresh, and an
// unreadable one gives an empty string. The line must already be in range, as it indexes both
// tables unchecked.
std::string LineText(int line) {
    if (lines[line].overridden) return lines[line].text;
    const auto* text =
        reinterpret_cast<const char*>(HostModule::GameAddress(EditorGame::kStatusTemplates[line]));
    size_t length = 0;
    if (!Memory::IsCommittedText(text, kMaxLine, length)) return {};
    return std::string(text, length);
}

// Forgets the icons without writing to the editor, so anything that should be put back must be put
// back before this runs.
void Reset() {
    PartsAndLinesToDefaults();
    for (Icon& icon : icons) icon = Icon{};
    lineAnswer.clear();
}

void DropMod(ModHandle& handle) {
    // Resets every part and line, including those an earlier mod changed, because only the last
    // changer is known.
    if (lastChanger == &handle) PartsAndLinesToDefaults();
    // Textures are withdrawn before the editor is, so an icon on a texture the mod gave back
    // shows a texture that is no longer in the game's list.
    for (int index = 0; index < 2; ++index) {
        const Icon& icon = icons[index];
        if (!icon.replaced) continue;
        // The second test catches an icon whose texture has left the game's list although its
        // owner is another mod.
        if (icon.owner == &handle || !TextureSnapshot::InListNow(icon.texture)) PutIconBack(index);
    }
}

// The icons go back first, because Reset discards the saved game textures they are restored from.
void Uninstall() {
    PutIconBack(0);
    PutIconBack(1);
    Reset();
}

}  // namespace EditorScreen
