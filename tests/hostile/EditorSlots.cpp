// The level editor table's slots for the hostile-call sweep. The hostile pointer stands for
// the record, the text, the texture or the handler's user word (the handler itself is null);
// the hostile integer for the part, line, group, index, id or value. The game's editor is not
// open: its palette is not up, so nothing of a brush or group of the game's answers.
#include "HostileSlots.h"

#include "progress/level_editor/LevelEditorCapability.h"

namespace {

const char* Text(void* p) { return static_cast<const char*>(p); }

}  // namespace

std::vector<Slot> EditorSlots() {
    const LevelEditorInterface& s = LevelEditorCapability::Table();
    using F = Failure;
    using W = When;
    return {
        // A null mode takes the editor with every flag off, as does a record of zeros.
        {"level_editor.Enter", F::Zero, W::UnlessNullOrEmptyText,
         [=](ModHandle* h, void* p, int, const Real&) {
             const int taken = s.Enter(h, In<EditorMode>(p));
             if (taken) s.Leave(h);
             return Answer(taken);
         }},
        {"level_editor.Leave", F::Zero, W::Always,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(s.Leave(h)); }},
        {"level_editor.IsHolding", F::Zero, W::Always,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(s.IsHolding(h)); }},
        {"level_editor.GetMode", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(s.GetMode(h, Out<EditorMode>(p)));
         }},
        {"level_editor.SetMode", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(s.SetMode(h, In<EditorMode>(p)));
         }},
        {"level_editor.OnFrame", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(s.OnFrame(h, nullptr, p)); }},
        {"level_editor.OnDraw", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(s.OnDraw(h, nullptr, p)); }},
        {"level_editor.OnDrawPhase", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(s.OnDrawPhase(h, n, nullptr, p));
         }},
        {"level_editor.OnKey", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(s.OnKey(h, nullptr, p)); }},
        {"level_editor.RemoveHandler", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return s.RemoveHandler(h, n), Answer(0); }},
        {"level_editor.GetEnabled", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(s.GetEnabled(h)); }},
        {"level_editor.AddBrush", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(s.AddBrush(h, In<BrushInfo>(p)));
         }},
        {"level_editor.RemoveBrush", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.RemoveBrush(h, n)); }},
        {"level_editor.BrushCount", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.BrushCount(h, n)); }},
        {"level_editor.GetBrush", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(s.GetBrush(h, n, n, Out<BrushRecord>(p)));
         }},
        {"level_editor.SelectedBrush", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(s.SelectedBrush(h, Out<int>(p), Out<int>(p)));
         }},
        {"level_editor.SelectBrush", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.SelectBrush(h, n, n)); }},
        {"level_editor.BrushByCell", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.BrushByCell(h, n, n)); }},
        {"level_editor.AddGroup", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Layer 0 with a readable name would be a real group: only hostile layers then.
             return Answer(s.AddGroup(h, Text(p), n == 0 ? 2 : n));
         }},
        {"level_editor.RemoveGroup", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.RemoveGroup(h, n)); }},
        {"level_editor.GroupName", F::EmptyText, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.GroupName(h, n)); }},
        {"level_editor.GetPart", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(s.GetPart(h, n, Out<EditorPartRecord>(p)));
         }},
        {"level_editor.SetPart", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(s.SetPart(h, n, In<EditorPartRecord>(p)));
         }},
        {"level_editor.GetStatusLine", F::EmptyText, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.GetStatusLine(h, n)); }},
        {"level_editor.SetStatusLine", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void* p, int n, const Real&) {
             const int set = s.SetStatusLine(h, n, Text(p));
             if (set) s.SetStatusLine(h, n, nullptr);
             return Answer(set);
         }},
        {"level_editor.SetBrushName", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(s.SetBrushName(h, n, n, Text(p)));
         }},
        {"level_editor.GetScreen", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(s.GetScreen(h)); }},
        {"level_editor.SetScreen", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.SetScreen(h, n)); }},
        {"level_editor.SetBrushColour", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(s.SetBrushColour(h, n, n, static_cast<uint32_t>(n)));
         }},
        // Icon 0 with a null texture gives back an icon nobody set: no change, an answer of 1.
        {"level_editor.SetIcon", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(s.SetIcon(h, n, p != nullptr ? static_cast<GameTexture*>(p) : nullptr));
         }},
    };
}
