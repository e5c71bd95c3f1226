// AddBrush, RemoveBrush, the group operations, selection, names and colours.
#include "progress/level_editor/BrushSlots.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/memory/RangeCommitted.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/mods/SizedRecord.h"
#include "core/text/ModText.h"
#include "graphics/textures/TextureSnapshot.h"
#include "progress/level_editor/BrushEdits.h"
#include "progress/level_editor/BrushGroups.h"
#include "progress/level_editor/ModBrushes.h"

namespace BrushSlots {

namespace {

using EditorGame::GameBrush;
using EditorGame::GameBrushGroup;

// Carries out the brush and group calls mods make through the editor table, and takes a mod's
// share back at unload. Each call runs as a lambda under Operation and reports a refusal through
// ModError. Brushes are found by group and index through BrushGroups; ModBrushes keeps the records
// of mods' brushes, and BrushEdits the changes that can be undone. Group ids are positions, so
// removing a group moves the later ones down, and their brushes' records must be renumbered with
// them.
constexpr uint32_t kShortInfo = 36;
// A record of at least this size also has its mask, blockId and write read; a shorter one is
// accepted from 36 bytes on and those three keep their defaults.
constexpr uint32_t kFullInfo = 48;
// One byte less than the buffer, which leaves room for the terminator.
constexpr size_t kMaxName = EditorGame::kNameSize - 1;

using Answer = uint32_t(__attribute__((fastcall))*)(GameBrush*, uint32_t);

// GroupName and GetBrush answer through one buffer.
char nameAnswer[EditorGame::kNameSize];

// The answer lasts until the next GroupName or GetBrush, which writes over the same buffer. Text
// that cannot be read within kMaxName answers as an empty string.
const char* Answered(const char* text) {
    size_t length = 0;
    if (!Memory::IsCommittedText(text, kMaxName, length)) length = 0;
    std::memcpy(nameAnswer, text, length);
    nameAnswer[length] = '\0';
    return nameAnswer;
}

// Calls a routine from the brush's own table, with the brush in ECX and 0 filling EDX.
uint32_t SlotAnswer(GameBrush* brush, uint32_t slot) {
    return reinterpret_cast<Answer>(brush->table[slot])(brush, 0);
}

uint8_t ColourByte(float channel) {
    const float scaled = channel * 255.0f;
    // Written as a negated comparison so that NaN gives 0 too. The two bounds keep the cast within
    // a byte, and fractions are cut off: 0.5 gives 127.5 and so 127.
    if (!(scaled > 0.0f)) return 0;
    return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
}

int NoBrush(ModHandle* handle, int group, int index) {
    return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "group %d has no brush %d", group, index);
}

// On false, out is left as it was. An empty text is refused like an unreadable one.
bool ReadName(const char* text, std::string& out) {
    std::string_view read;
    if (ModText::ReadAtMost(text, kMaxName, read) != ModText::Status::Read || read.empty()) {
        return false;
    }
    out.assign(read);
    return true;
}

int32_t OXEL_CALL AddBrush(ModHandle* handle, const BrushInfo* info) {
    return Operation::Register("a mod's call of AddBrush", handle, 0, LastError::Clear,
                               [&]() -> int32_t {
        ModBrushes::Made made{};
        made.owner = handle;
        // The size word is checked before it is read, and then as much of the record as will be
        // used: a size of 40 has 36 bytes checked, a size of 64 has 48.
        const bool sized = info != nullptr && Memory::IsCommitted(info, sizeof(uint32_t)) &&
                           info->size >= kShortInfo &&
                           Memory::IsCommitted(info, info->size >= kFullInfo ? kFullInfo : kShortInfo);
        if (!sized || !ReadName(info->label, made.label)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "AddBrush wants a label");
        }
        if (info->group < 0 || info->group >= BrushGroups::Count()) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "there is no brush group %d",
                                 info->group);
        }
        if (BrushGroups::Lookup(info->group) == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "the brush palette is not up yet");
        }
        // For a built-in group the first call fills the list with the game's own brushes, so the
        // new one joins behind them. Both refusals come before Add, so neither leaves a brush
        // record behind.
        std::vector<GameBrush*>* list = BrushGroups::ListOf(info->group);
        if (list == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "the brush palette is not up yet");
        }
        if (info->draw != nullptr && info->texture != nullptr) {
            Log::Write(LogLevel::Warn,
                       "Brush '%s' gave a draw handler and a texture; the handler draws and the "
                       "texture is ignored",
                       made.label.c_str());
        }
        made.texture = info->texture != nullptr ? TextureSnapshot::Resolve(info->texture) : nullptr;
        // Characters are kept as one byte, which is also how the lookups compare them: 0x141 is
        // stored as 0x41.
        made.paintCharacter = static_cast<uint8_t>(info->paintCharacter & 0xFF);
        made.paletteCharacter = static_cast<uint8_t>(info->paletteCharacter & 0xFF);
        made.group = info->group;
        made.draw = info->draw;
        made.paint = info->paint;
        made.user = info->user;
        // All bits set, so the brush meets any mask a lookup asks for. This stays for a short
        // record and for a full one that gives 0, since a stored 0 would share no bit with a
        // lookup's mask.
        made.mask = -1;
        if (info->size >= kFullInfo) {
            if (info->mask != 0) made.mask = info->mask;
            made.blockId = info->blockId;
            made.write = info->write;
        }
        ModBrushes::ModBrush& brush = ModBrushes::Add(made);
        // Joining the list is not enough: Sync then brings the group object's array and count in
        // line with it, which is what the game reads.
        list->push_back(brush.object);
        BrushGroups::Sync(info->group);
        return brush.id;
    });
}

int OXEL_CALL RemoveBrush(ModHandle* handle, int32_t id) {
    return Operation::Run("a mod's call of RemoveBrush", handle, 0, LastError::Clear,
                          [&]() -> int {
                              // The search takes the handle, so a mod cannot remove a brush
                              // another mod added.
                              ModBrushes::ModBrush* brush = ModBrushes::Find(handle, id);
                              if (brush == nullptr) {
                                  return ModError::Set(handle, OXEL_ERROR_NOT_FOUND,
                                                       "this mod added no brush %d", id);
                              }
                              ModBrushes::Remove(brush);
                              return 1;
                          });
}

int OXEL_CALL BrushCount(ModHandle* handle, int group) {
    return Operation::Run("a mod's call of BrushCount", handle, 0, LastError::Clear,
                          [&]() -> int { return BrushGroups::CountOf(BrushGroups::Lookup(group)); });
}

int OXEL_CALL GetBrush(ModHandle* handle, int group, int index, BrushRecord* out) {
    return Operation::Run("a mod's call of GetBrush", handle, 0, LastError::Clear, [&]() -> int {
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetBrush wants somewhere to answer");
        }
        GameBrush* brush = BrushGroups::BrushAt(group, index);
        if (brush == nullptr) return NoBrush(handle, group, index);
        const ModBrushes::ModBrush* own = ModBrushes::Of(brush);
        // Name and characters are asked of the brush's own routines and not read from its fields,
        // since a game brush need not answer its name from its record.
        const char* name = reinterpret_cast<const char*>(
            static_cast<uintptr_t>(SlotAnswer(brush, EditorGame::kBrushName)));
        BrushRecord answer{};
        answer.size = sizeof answer;
        // The record points into the shared buffer, so a mod that wants to keep the name must copy
        // it before its next GetBrush or GroupName.
        answer.name = Answered(name);
        answer.group = group;
        // The routine answers a full register, of which the low byte is the character.
        answer.paintCharacter =
            static_cast<int32_t>(SlotAnswer(brush, EditorGame::kBrushPaintCharacter) & 0xFF);
        answer.paletteCharacter =
            static_cast<int32_t>(SlotAnswer(brush, EditorGame::kBrushPaletteCharacter) & 0xFF);
        answer.mine = own != nullptr && own->owner == handle ? 1 : 0;
        // Packs component 3 on top, then 0, 1 and 2: components {1.0, 0.5, 0.0, 1.0} give
        // 0xFFFF7F00.
        answer.colour = static_cast<uint32_t>(ColourByte(brush->colour[3])) << 24 |
                        static_cast<uint32_t>(ColourByte(brush->colour[0])) << 16 |
                        static_cast<uint32_t>(ColourByte(brush->colour[1])) << 8 |
                        ColourByte(brush->colour[2]);
        return SizedRecords::CopyOut(out, &answer, sizeof answer) != 0 ? 1 : 0;
    });
}

// A read-only word is committed too: only one the loader may write takes the answer.
void WriteOut(int* out, int value) {
    // A null pointer is passed over, so a mod may ask for the group or the index alone.
    if (out != nullptr && RangeCommitted(out, sizeof *out, Access::kWritableMask)) *out = value;
}

int OXEL_CALL SelectedBrush(ModHandle* handle, int* group, int* index) {
    return Operation::Run("a mod's call of SelectedBrush", handle, 0, LastError::Clear,
                          [&]() -> int {
        const EditorGame::BrushPalette* palette = BrushGroups::GamePalette();
        if (palette == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "the brush palette is not up yet");
        }
        // A selected mods' group sits in one of the palette's two slots, and the palette cannot
        // tell it from the built-in one. The loader's own selection therefore comes first: with
        // group 3 selected the answer is 3, not a slot number. Otherwise the palette's current
        // group holds.
        const int32_t g = BrushGroups::FindModGroup(BrushGroups::Selected()) != nullptr
                              ? BrushGroups::Selected()
                              : palette->current;
        const GameBrushGroup* object = BrushGroups::Lookup(g);
        WriteOut(group, g);
        // Without a group object the index is -1 and the call answers 0, though the group number
        // is still written.
        WriteOut(index, object != nullptr ? object->selected : -1);
        return object != nullptr ? 1 : 0;
    });
}

int OXEL_CALL SelectBrush(ModHandle* handle, int group, int index) {
    return Operation::Run("a mod's call of SelectBrush", handle, 0, LastError::Clear,
                          [&]() -> int {
        GameBrushGroup* object = BrushGroups::Lookup(group);
        if (BrushGroups::GamePalette() == nullptr || object == nullptr ||
            group >= BrushGroups::Count()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no brush group %d",
                                 group);
        }
        // Checked before the selection changes, so a bad index leaves the earlier group selected.
        if (index < 0 || index >= BrushGroups::CountOf(object)) return NoBrush(handle, group, index);
        // The group is chosen and swapped into the palette first; the index is written last, so it
        // stands whatever the swap does to the group object.
        BrushGroups::Select(group);
        BrushGroups::ApplySelection();
        object->selected = index;
        return 1;
    });
}

int OXEL_CALL BrushByCell(ModHandle* handle, int group, int character) {
    return Operation::Run("a mod's call of BrushByCell", handle, -1, LastError::Clear,
                          [&]() -> int {
        const GameBrushGroup* object = BrushGroups::Lookup(group);
        const int32_t count = BrushGroups::CountOf(object);
        // Answers the first index whose paint character matches in its low byte. An unreadable
        // brush is skipped but still counts as a position, so the index fits GetBrush and
        // SelectBrush. None is -1, since 0 is an index.
        for (int32_t j = 0; j < count; ++j) {
            const GameBrush* brush = BrushGroups::BrushAt(group, j);
            if (brush != nullptr && brush->paintCharacter == static_cast<uint8_t>(character)) {
                return j;
            }
        }
        return -1;
    });
}

int OXEL_CALL AddGroup(ModHandle* handle, const char* name, int layer) {
    return Operation::Register("a mod's call of AddGroup", handle, 0, LastError::Clear,
                               [&]() -> int {
        std::string text;
        // The name and the layer are both checked before the group is made, so a refusal adds
        // nothing.
        if (!ReadName(name, text)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "AddGroup wants a name");
        }
        if (layer != 0 && layer != 1) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "a group paints one of the two grids, and %d is neither", layer);
        }
        return BrushGroups::AddGroup(handle, text, layer);
    });
}

// The group and every brush in it go; the later groups move down one with their brushes.
void RemoveGroupAt(int32_t id) {
    // While selected, the group's object is in the palette. The built-in group must be back in its
    // slot before the object goes, or the game would be left with a pointer to it.
    if (BrushGroups::Selected() == id) {
        BrushGroups::Select(0);
        BrushGroups::ApplySelection();
    }
    // Comes before RemoveGroup, which leaves the brush records to its caller. Brushes other mods
    // added to this group go as well.
    ModBrushes::DropGroup(id);
    // Taken before the removal, while it is still the highest id.
    const int32_t last = BrushGroups::Count() - 1;
    BrushGroups::RemoveGroup(id);
    // Goes upward so that each target number is already empty. With groups 2, 3 and 4, removing 2
    // turns 3 into 2 and then 4 into 3; going downward, the brushes of 4 would become 3 and then 2
    // along with the others.
    for (int32_t from = id + 1; from <= last; ++from) ModBrushes::RenumberGroup(from, from - 1);
}

int OXEL_CALL RemoveGroup(ModHandle* handle, int id) {
    return Operation::Run("a mod's call of RemoveGroup", handle, 0, LastError::Clear,
                          [&]() -> int {
                              const BrushGroups::ModGroup* group = BrushGroups::FindModGroup(id);
                              if (group == nullptr || group->owner != handle) {
                                  return ModError::Set(handle, OXEL_ERROR_NOT_FOUND,
                                                       "this mod added no group %d", id);
                              }
                              // Later ids drop by one, for other mods' groups as well, so an id a
                              // mod kept from AddGroup may now name another group.
                              RemoveGroupAt(id);
                              return 1;
                          });
}

int OXEL_CALL GroupCount(ModHandle* handle) {
    // The two built-in groups are counted, so valid ids run from 0 to one below this: a single
    // mods' group gives 3.
    return Operation::Run("a mod's call of GroupCount", handle, 0, LastError::Clear,
                          [&]() -> int { return BrushGroups::Count(); });
}

const char* OXEL_CALL GroupName(ModHandle* handle, int group) {
    return Operation::Run("a mod's call of GroupName", handle, "", LastError::Clear,
                          [&]() -> const char* {
                              const GameBrushGroup* object = BrushGroups::Lookup(group);
                              // A group that does not exist answers an empty string, in the same
                              // shared buffer as a real name.
                              return Answered(object != nullptr ? object->name : "");
                          });
}

int OXEL_CALL GroupLayer(ModHandle* handle, int group) {
    return Operation::Run("a mod's call of GroupLayer", handle, 0, LastError::Clear,
                          [&]() -> int {
                              // A built-in group's number is also its layer. An unknown group
                              // gives -1, because 0 is a layer.
                              if (group == 0 || group == 1) return group;
                              const BrushGroups::ModGroup* own = BrushGroups::FindModGroup(group);
                              return own != nullptr ? own->layer : -1;
                          });
}

int OXEL_CALL SetBrushName(ModHandle* handle, int group, int index, const char* name) {
    return Operation::Run("a mod's call of SetBrushName", handle, 0, LastError::Clear,
                          [&]() -> int {
        GameBrush* brush = BrushGroups::BrushAt(group, index);
        if (brush == nullptr) return NoBrush(handle, group, index);
        std::string_view read;
        const ModText::Status status = ModText::ReadAtMost(name, kMaxName, read);
        // Null passes here because it asks for the game's name back; it is told apart by the
        // pointer below. Unlike a label for AddBrush, an empty name is accepted.
        if (status != ModText::Status::Null && status != ModText::Status::Read) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "the name cannot be read");
        }
        const std::string text(read);
        if (ModBrushes::ModBrush* own = ModBrushes::Of(brush)) {
            if (name == nullptr) {
                return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                     "a mod's own brush has no name to go back to");
            }
            // The brush object and the mod's record each hold the name, so both are changed
            // together. No edit is recorded, as there is no game name to return to.
            std::snprintf(brush->name, sizeof brush->name, "%s", text.c_str());
            own->name = text;
            return 1;
        }
        if (name == nullptr) {
            // The handle goes along because edits are kept by mod, which is also how DropMod
            // undoes them.
            BrushEdits::GiveNameBack(handle, brush);
            return 1;
        }
        if (!BrushEdits::SetName(handle, brush, text.c_str())) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED,
                                 "brush %d of group %d does not read its name from its record",
                                 index, group);
        }
        return 1;
    });
}

int OXEL_CALL SetBrushColour(ModHandle* handle, int group, int index, uint32_t colour) {
    return Operation::Run("a mod's call of SetBrushColour", handle, 0, LastError::Clear,
                          [&]() -> int {
                              GameBrush* brush = BrushGroups::BrushAt(group, index);
                              if (brush == nullptr) return NoBrush(handle, group, index);
                              // Unlike a name, the colour goes through BrushEdits for a mod's own
                              // brush too, under the handle of the calling mod.
                              BrushEdits::SetColour(handle, brush, colour);
                              return 1;
                          });
}

}  // namespace

// Sets just these rows and leaves the rest of the table as it was.
void FillSlots(LevelEditorInterface& table) {
    table.AddBrush = &AddBrush;
    table.RemoveBrush = &RemoveBrush;
    table.BrushCount = &BrushCount;
    table.GetBrush = &GetBrush;
    table.SelectedBrush = &SelectedBrush;
    table.SelectBrush = &SelectBrush;
    table.BrushByCell = &BrushByCell;
    table.AddGroup = &AddGroup;
    table.RemoveGroup = &RemoveGroup;
    table.GroupCount = &GroupCount;
    table.GroupName = &GroupName;
    table.GroupLayer = &GroupLayer;
    table.SetBrushName = &SetBrushName;
    table.SetBrushColour = &SetBrushColour;
}

void DropMod(ModHandle& handle) {
    // Edits are undone first, while the brushes they refer to still exist. The mod's brushes go
    // next, including those it put in built-in groups or other mods' groups, which the loop below
    // does not remove.
    BrushEdits::DropMod(&handle);
    ModBrushes::DropMod(&handle);
    // Goes downward because a removal shifts the higher ids alone. If the mod owns 2 and 3, going
    // upward would remove 2, turn 3 into 2 and then look at 3, missing it. Ids 0 and 1 are the
    // game's.
    for (int32_t id = BrushGroups::Count() - 1; id >= 2; --id) {
        const BrushGroups::ModGroup* group = BrushGroups::FindModGroup(id);
        if (group != nullptr && group->owner == &handle) RemoveGroupAt(id);
    }
    // RemoveGroupAt applies the selection only when the selected group itself goes, so it is
    // applied once more for the other cases.
    BrushGroups::ApplySelection();
}

}  // namespace BrushSlots
