/* The hud capability: ten layout values of the game's HUD by key, and the HUD's images, added
 * from a fragment in the game's own markup and removed by index. The operations clear the last
 * error and set none: a failure answers 0 ("" for a key name).
 *
 * The first change any mod makes (a value, an image added or removed) saves the HUD as it was;
 * when that mod unloads, and at the loader's shutdown, the values and the images are put back.
 *
 * Keys, in this order: "items.start_pos", "items.offs", "items.size", "item_frame.texture",
 * "item_frame.size", "points_pos", "pbar_offs" (two floats each, save the texture),
 * "bonus_pulse_scale", "life_pulse_scale", "life_pulse_time" (one float each). The texture is
 * read as an int (the game's texture) and set by its name as text.
 *
 * A fragment holds "$images { $image { ... } $image { ... } }"; what an image block may hold
 * is the game's own HUD script's business. */
#ifndef OXEL_HUD_H
#define OXEL_HUD_H

typedef struct HudInterface {
    uint32_t size; /* 36 */
    int(OXEL_CALL* GetProperty)(ModHandle* handle, const char* key, PropertyValue* out);
    int(OXEL_CALL* SetProperty)(ModHandle* handle, const char* key, const PropertyValue* value);
    /* 1 when the HUD is there and the key is one of the ten. */
    int(OXEL_CALL* HasProperty)(ModHandle* handle, const char* key);
    int(OXEL_CALL* GetPropertyCount)(ModHandle* handle); /* 10 */
    /* The index-th key (0 to 9), else "". */
    const char*(OXEL_CALL* GetPropertyName)(ModHandle* handle, uint32_t index);
    /* The number of images the game's parser read from the fragment and the HUD took. */
    int(OXEL_CALL* AddImages)(ModHandle* handle, const char* fragment);
    int(OXEL_CALL* GetImageCount)(ModHandle* handle);
    /* 1 when the index-th image was removed; those after it move down by one. */
    int(OXEL_CALL* RemoveImage)(ModHandle* handle, int index);
} HudInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(HudInterface) == 36, "HudInterface is 9 words");
OXEL_STATIC_ASSERT(offsetof(HudInterface, RemoveImage) == 32, "HudInterface layout");
#endif

#endif /* OXEL_HUD_H */
