// Brush edits in one list; a record with neither flag set is dropped.
#include "progress/level_editor/BrushEdits.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/memory/CommittedMemory.h"

namespace BrushEdits {

namespace {

using EditorGame::GameBrush;

// One record per brush. Both name and colour are taken when the record is made, even if just one
// is being changed, and the flags say which of them has to be put back.
struct Edit {
    ModHandle* owner;
    GameBrush* brush;
    char name[EditorGame::kNameSize];
    float colour[4];
    bool nameChanged;
    bool colourChanged;
};

std::vector<Edit> edits;

using NameSlot = const char*(__attribute__((fastcall))*)(GameBrush*, uint32_t);

// A second mod's change takes over the record but not the kept values. If A names a brush and B
// renames it, B's unload brings back the name from before A. The reference returned points into
// the vector, so it ends with the next insertion or erasure.
Edit& FindOrMake(ModHandle* owner, GameBrush* brush) {
    for (Edit& edit : edits) {
        if (edit.brush != brush) continue;
        edit.owner = owner;
        return edit;
    }
    Edit edit{owner, brush, {}, {}, false, false};
    std::memcpy(edit.name, brush->name, sizeof edit.name);
    edit.name[sizeof edit.name - 1] = '\0';
    std::memcpy(edit.colour, brush->colour, sizeof edit.colour);
    edits.push_back(edit);
    return edits.back();
}

void DropCleared() {
    edits.erase(std::remove_if(edits.begin(), edits.end(),
                               [](const Edit& e) { return !e.nameChanged && !e.colourChanged; }),
                edits.end());
}

bool Readable(const GameBrush* brush) { return Memory::IsCommitted(brush, sizeof *brush); }

// A brush whose memory is gone is passed over, and a part whose flag is not set keeps what it has
// now.
void Undo(Edit& edit) {
    if (!Readable(edit.brush)) return;
    if (edit.nameChanged) std::memcpy(edit.brush->name, edit.name, sizeof edit.name);
    if (edit.colourChanged) std::memcpy(edit.brush->colour, edit.colour, sizeof edit.colour);
}

}  // namespace

// The name is cut to the record's field, then asked for through the brush's own function table and
// compared with the cut form. On false, the new name and its record both stay in place.
bool SetName(ModHandle* owner, GameBrush* brush, const char* name) {
    Edit& edit = FindOrMake(owner, brush);
    edit.nameChanged = true;
    std::snprintf(brush->name, sizeof brush->name, "%s", name);
    const auto answer = reinterpret_cast<NameSlot>(brush->table[EditorGame::kBrushName]);
    const char* read = answer(brush, 0);
    size_t length = 0;
    return Memory::IsCommittedText(read, EditorGame::kNameSize, length) &&
           std::strncmp(read, brush->name, EditorGame::kNameSize) == 0;
}

// For a brush with no record, FindOrMake makes one from the present name, which is copied back
// unchanged and then dropped, so the call has no effect.
void GiveNameBack(ModHandle* owner, GameBrush* brush) {
    Edit& edit = FindOrMake(owner, brush);
    if (Readable(brush)) std::memcpy(brush->name, edit.name, sizeof edit.name);
    edit.nameChanged = false;
    DropCleared();
}

void SetColour(ModHandle* owner, GameBrush* brush, uint32_t colour) {
    Edit& edit = FindOrMake(owner, brush);
    if (colour != 0) {
        // 0xFF804020 gives red 128/255, about 0.50, green 64/255, about 0.25, blue 32/255, about
        // 0.13, and alpha 1. Because 0 means restore, fully transparent black cannot be set.
        edit.colourChanged = true;
        brush->colour[0] = static_cast<float>((colour >> 16) & 255) / 255.0f;
        brush->colour[1] = static_cast<float>((colour >> 8) & 255) / 255.0f;
        brush->colour[2] = static_cast<float>(colour & 255) / 255.0f;
        brush->colour[3] = static_cast<float>(colour >> 24) / 255.0f;
        return;
    }
    if (Readable(brush)) std::memcpy(brush->colour, edit.colour, sizeof edit.colour);
    edit.colourChanged = false;
    DropCleared();
}

void DropMod(const ModHandle* owner) {
    for (Edit& edit : edits) {
        if (edit.owner != owner) continue;
        Undo(edit);
        // Clearing the flags marks the record for DropCleared, so nothing is erased while the loop
        // is still walking the vector.
        edit.nameChanged = edit.colourChanged = false;
    }
    DropCleared();
}

void UndoAll() {
    for (Edit& edit : edits) Undo(edit);
    edits.clear();
}

// Without this, a new brush at the same address would be taken for the old one and given its name
// and colour.
void Forget(const GameBrush* brush) {
    edits.erase(std::remove_if(edits.begin(), edits.end(),
                               [brush](const Edit& e) { return e.brush == brush; }),
                edits.end());
}

}  // namespace BrushEdits
