/* Textures ("textures"): the game's textures, each handed around as the address of the
 * game's own record, which mods never look inside. Every texture a mod passes in is checked
 * against the game's list first; a released or foreign address counts as no texture. Pixels
 * are width x height x 4 bytes R, G, B, A, rows from the top, sides 1 to 4096. What a mod
 * loads or makes is given back, and every texture it changed gets its pixels back, when it
 * unloads. Only Save sets error codes; the other operations answer 0 or null on failure. */
#ifndef OXEL_TEXTURES_H
#define OXEL_TEXTURES_H

typedef struct TextureInfo {
    uint32_t size;          /* 32 */
    const char* fileName;   /* "" for a texture made from pixels */
    int32_t width;
    int32_t height;
    int32_t creationFlag;   /* 1 when made with a non-zero flag */
    int32_t keepAlpha;
    int32_t madeFromPixels; /* made or changed by a mod */
    int32_t references;
} TextureInfo;
typedef struct TexturesInterface {
    uint32_t size; /* 64 */
    /* Textures in the game's list (at most 16384), and the one at a position of it. */
    int(OXEL_CALL* Count)(ModHandle* handle);
    GameTexture*(OXEL_CALL* GetAt)(ModHandle* handle, int index);
    /* The first texture read from a file of that name (slashes either way, any case). */
    GameTexture*(OXEL_CALL* Find)(ModHandle* handle, const char* name);
    int(OXEL_CALL* GetInfo)(ModHandle* handle, GameTexture* texture, TextureInfo* info);
    int(OXEL_CALL* IsValid)(ModHandle* handle, GameTexture* texture);
    /* The game's own load of a texture file; a and b go to the game as they are. */
    GameTexture*(OXEL_CALL* Load)(ModHandle* handle, const char* path, uint32_t a, uint32_t b);
    /* 1 when one of this mod's loads of the texture was given back. */
    int(OXEL_CALL* Release)(ModHandle* handle, GameTexture* texture);
    GameTexture*(OXEL_CALL* Create)(ModHandle* handle, int width, int height,
                                    const uint8_t* rgba, int flag, int keepAlpha);
    int(OXEL_CALL* SetPixels)(ModHandle* handle, GameTexture* texture, int width, int height,
                              const uint8_t* rgba);
    /* The texture answers the game's requests for a file name; null slots when the loader
     * could not hook the game's texture loading. */
    int(OXEL_CALL* StandIn)(ModHandle* handle, const char* path, GameTexture* texture);
    int(OXEL_CALL* StopStandIn)(ModHandle* handle, const char* path);
    /* The bytes copied (at most length), or the size needed when buffer is null; 0 for a
     * texture whose pixels are only on the card. */
    int(OXEL_CALL* GetPixels)(ModHandle* handle, GameTexture* texture, void* buffer,
                              int length);
    /* The texture when it is one of the game's now, else null. */
    GameTexture*(OXEL_CALL* Resolve)(ModHandle* handle, GameTexture* texture);
    GameTexture*(OXEL_CALL* Resolve2)(ModHandle* handle, GameTexture* texture);
    /* Writes the pixels of a texture made from pixels to an image file, PNG unless the path
     * ends in .bmp, .jpg, .jpeg, .tif or .tiff; a relative path is taken from the loader's
     * folder. A file already there is replaced only once the new one is complete. 1, or 0
     * with code 2 (no texture or path) or 5 (no pixels here, or not written). */
    int(OXEL_CALL* Save)(ModHandle* handle, GameTexture* texture, const char* path);
} TexturesInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(TextureInfo) == 32, "TextureInfo layout");
OXEL_STATIC_ASSERT(offsetof(TextureInfo, references) == 28, "TextureInfo layout");
OXEL_STATIC_ASSERT(sizeof(TexturesInterface) == 64, "TexturesInterface is 16 words");
OXEL_STATIC_ASSERT(offsetof(TexturesInterface, StandIn) == 40, "TexturesInterface layout");
OXEL_STATIC_ASSERT(offsetof(TexturesInterface, Save) == 60, "TexturesInterface layout");
#endif

#endif /* OXEL_TEXTURES_H */
