/* "sprite_font": text in the game's own font engine, with the game's named fonts or with
 * fonts a mod cuts from its textures, queued and drawn once a frame on the 640 x 480 virtual
 * screen (x to the right, y upward from the bottom; (x, y) is the text's bottom-left).
 * Every operation clears the last error. A mod changes only its own fonts (not wrappers of
 * game fonts); any mod may draw with any font. A text queued on a font goes with the font.
 * DrawOver makes one of the game's named fonts draw with a font of a mod; it is undone when
 * that font goes, when the mod that began it stops or unloads, and at shutdown. */
#ifndef OXEL_SPRITE_FONT_H
#define OXEL_SPRITE_FONT_H

enum { OXEL_ALIGN_LEFT = 0, OXEL_ALIGN_CENTRE = 1, OXEL_ALIGN_RIGHT = 2 };
typedef struct SpriteFontInterface {
    uint32_t size; /* 56 */
    /* The id of a new empty font of this mod's, 0 on failure. */
    int(OXEL_CALL* CreateFont)(ModHandle* handle, const char* name);
    int(OXEL_CALL* DestroyFont)(ModHandle* handle, int id);
    /* A font that draws with the game's font of that name (null or "": the default font);
     * the same id for the same game font. */
    int(OXEL_CALL* UseGameFont)(ModHandle* handle, const char* name);
    /* Character c (0 to 255) cut from the texture's pixel rectangle at (x, y), rows from the
     * top; a and b are kept with the glyph. The line height follows the tallest glyph unless
     * SetLineHeight fixed it. */
    int(OXEL_CALL* SetGlyph)(ModHandle* handle, int id, int c, GameTexture* texture, float x,
                             float y, float width, float height, int a, int b);
    /* The characters' glyphs from a grid of cells read left to right, top to bottom; the
     * number of glyphs cut. */
    int(OXEL_CALL* CutGrid)(ModHandle* handle, int id, GameTexture* texture,
                            const char* characters, float cellWidth, float cellHeight, int a);
    int(OXEL_CALL* SetLineHeight)(ModHandle* handle, int id, float height);
    float(OXEL_CALL* GetLineHeight)(ModHandle* handle, int id);
    /* The text's width in virtual pixels at that scale; 0 on failure. */
    float(OXEL_CALL* MeasureText)(ModHandle* handle, int id, const char* text, float scale);
    /* Queued for this frame (at most 256 texts a frame); align OXEL_ALIGN_ places x. */
    void(OXEL_CALL* DrawText)(ModHandle* handle, int id, float x, float y, const char* text,
                              float scale, uint32_t colour, int align);
    int(OXEL_CALL* GetGameFontCount)(ModHandle* handle);
    /* The index-th game font's record, whose name comes first; "" out of range. */
    const char*(OXEL_CALL* GetGameFont)(ModHandle* handle, int index);
    int(OXEL_CALL* DrawOver)(ModHandle* handle, const char* gameFontName, int id);
    int(OXEL_CALL* StopDrawingOver)(ModHandle* handle, const char* gameFontName);
} SpriteFontInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(SpriteFontInterface) == 56, "SpriteFontInterface is 14 words");
OXEL_STATIC_ASSERT(offsetof(SpriteFontInterface, SetGlyph) == 16, "SpriteFontInterface layout");
OXEL_STATIC_ASSERT(offsetof(SpriteFontInterface, StopDrawingOver) == 52,
                   "SpriteFontInterface layout");
#endif

#endif /* OXEL_SPRITE_FONT_H */
