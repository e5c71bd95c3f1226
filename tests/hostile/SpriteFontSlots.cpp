// The sprite-font table's slots for the hostile-call sweep: no font has a hostile id, and the
// mod's own fonts are made and destroyed in the call. The hostile pointer stands for a font's
// name, a glyph's texture, the characters a grid is cut into or a text, the hostile integer for
// a font id, a character, a size or a colour.
#include "HostileSlots.h"

#include "graphics/sprite_font/SpriteFontCapability.h"
#include "graphics/sprite_font/SpriteFontQueue.h"

// Builds the table of sprite-font calls, each entry pairing a name, the failure answer and when it
// is expected with a lambda that feeds the hostile pointer or integer to the interface. Calls with
// several hostile arguments spoil one at a time beside usable ones and add up the answers. Fonts
// made by a lambda are destroyed before it returns, and queued text is cleared, so one run leaves
// neither for the next.
std::vector<Slot> SpriteFontSlots() {
    // The lambdas capture by value, so each holds its own copy of the interface and stays usable
    // after this function returns.
    const SpriteFontInterface& s = SpriteFontCapability::Table();
    using F = Failure;
    using W = When;
    return {
        {"spriteFont.CreateFont", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) {
             const int id = s.CreateFont(h, AsText(p));
             // Runs even when creation answered 0; the id is kept for the answer.
             s.DestroyFont(h, id);
             return Answer(id);
         }},
        {"spriteFont.DestroyFont", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.DestroyFont(h, n)); }},
        {"spriteFont.UseGameFont", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(s.UseGameFont(h, AsText(p))); }},
        {"spriteFont.SetGlyph", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             const int id = s.CreateFont(h, "hostile");
             // The sum is 0 when both calls answer 0: first a real font with the hostile character
             // and texture, then a hostile font id with a plain character.
             const int answer = s.SetGlyph(h, id, n, static_cast<GameTexture*>(p), 0, 0, 1, 1, 0, 0) +
                                s.SetGlyph(h, n, 'A', static_cast<GameTexture*>(p), 0, 0, 1, 1, 0, 0);
             s.DestroyFont(h, id);
             return Answer(answer);
         }},
        {"spriteFont.CutGrid", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real& real) {
             const int id = s.CreateFont(h, "hostile");
             const float cell = static_cast<float>(n);
             // The hostile values take turns: characters, then texture, then cell size, while n is
             // the last argument throughout.
             const int answer = s.CutGrid(h, id, real.texture, AsText(p), 1, 1, n) +
                                s.CutGrid(h, id, static_cast<GameTexture*>(p), "AB", 1, 1, n) +
                                s.CutGrid(h, id, real.texture, "AB", cell, cell, n);
             s.DestroyFont(h, id);
             return Answer(answer);
         }},
        {"spriteFont.SetLineHeight", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.SetLineHeight(h, n, 1)); }},
        {"spriteFont.GetLineHeight", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.GetLineHeight(h, n)); }},
        {"spriteFont.MeasureText", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             const int font = s.UseGameFont(h, "menu");
             return Answer(s.MeasureText(h, font, AsText(p), 1) + s.MeasureText(h, n, "A", 1));
         }},
        {"spriteFont.DrawText", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int n, const Real&) {
             const int font = s.UseGameFont(h, "menu");
             const size_t before = SpriteFontQueue::Size();
             // The draws' own answers are dropped; queue growth is the evidence. A size of 2
             // before and 3 after answers 1.
             s.DrawText(h, font, 0, 0, AsText(p), 1, 0, n);
             s.DrawText(h, n, 0, 0, "A", 1, 0, n);
             const size_t queued = SpriteFontQueue::Size() - before;
             // Must follow the subtraction: emptying first could wrap the unsigned difference. It
             // also drops entries queued earlier.
             SpriteFontQueue::Clear();
             return Answer(queued);
         }},
        {"spriteFont.GetGameFont", F::EmptyText, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) {
             // Index 0 may name a font; other values go through PastTheEnd with the current count,
             // as a small positive n could be a real index.
             return Answer(s.GetGameFont(h, n == 0 ? 0 : PastTheEnd(n, s.GetGameFontCount(h))));
         }},
        {"spriteFont.GetGameFontCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(s.GetGameFontCount(h)); }},
        {"spriteFont.DrawOver", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             const int font = s.UseGameFont(h, "menu");
             // Hostile text with the menu font, then a plain name with a hostile font id.
             return Answer(s.DrawOver(h, AsText(p), font) + s.DrawOver(h, "title", n));
         }},
        {"spriteFont.StopDrawingOver", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(s.StopDrawingOver(h, AsText(p)));
         }},
    };
}
