/* "render": the game's frame and 2-D drawing on a 640 x 480 virtual screen scaled to the
 * back buffer. x runs to the right from 0; for the text, rectangle and quad operations y runs
 * upward from the bottom edge, for DrawSprites downward from the top. Colours are D3DCOLOR
 * ARGB words. Registrations answer an id from one counter for every list and every mod (0 when
 * refused) and go when the mod unloads. Nothing here clears or sets the last error. */
#ifndef OXEL_RENDER_H
#define OXEL_RENDER_H

typedef void(OXEL_CALL* OxelFrameCallback)(const FrameInfo* frame, void* user);
/* phase: 1 before the element's draw, 2 after it. */
typedef void(OXEL_CALL* OxelElementDrawCallback)(void* element, int phase, void* user);
/* colour R, G, B, A from 0 to 1 and size, both changeable in place; element is null for the
 * game's plain colour draws. */
typedef void(OXEL_CALL* OxelElementColourCallback)(void* element, float* colour, float* size,
                                                   void* user);
/* Non-zero hides the game's own decorations of that menu. */
typedef int(OXEL_CALL* OxelDecorationsCallback)(const char* menuName, void* user);
typedef void(OXEL_CALL* OxelDeviceCallback)(DeviceEvent event, void* device, void* user);

/* Element-draw flags. */
enum { OXEL_ELEMENT_BEFORE = 1, OXEL_ELEMENT_AFTER = 2, OXEL_ELEMENT_SUPPRESS = 4 };

/* One sprite of DrawSprites: its top-left corner and extents in virtual pixels (y downward),
 * turned by angle radians about its centre; texture coordinates of the top-left and the
 * bottom-right corner; colour used unchanged. */
typedef struct SpriteItem {
    float x, y, width, height;
    float angle;
    float ua, va, ub, vb;
    uint32_t colour;
} SpriteItem;

typedef struct RenderInterface {
    uint32_t size; /* 92 */
    /* The game's IDirect3DDevice8; null without a renderer or while the device is lost. */
    void*(OXEL_CALL* GetDevice)(ModHandle* handle);
    /* The back buffer's size into the pointers that are not null. */
    void(OXEL_CALL* GetScreenSize)(ModHandle* handle, int* width, int* height);
    /* Runs before each present, while the device is not lost. */
    uint32_t(OXEL_CALL* AddFrameCallback)(ModHandle* handle, OxelFrameCallback fn, void* user);
    /* Removes this mod's frame or frame-begin callback with that id. */
    void(OXEL_CALL* RemoveFrameCallback)(ModHandle* handle, uint32_t id);
    /* Runs once the game has begun a frame; the frame number is the one the frame's end sees. */
    uint32_t(OXEL_CALL* AddFrameBeginCallback)(ModHandle* handle, OxelFrameCallback fn,
                                               void* user);
    /* filter: the element's id text, or null or "" for every element; flags OXEL_ELEMENT_. */
    uint32_t(OXEL_CALL* AddElementDrawCallback)(ModHandle* handle, const char* filter,
                                                uint32_t flags, OxelElementDrawCallback fn,
                                                void* user);
    void(OXEL_CALL* RemoveElementDrawCallback)(ModHandle* handle, uint32_t id);
    uint32_t(OXEL_CALL* AddElementColourCallback)(ModHandle* handle, const char* filter,
                                                  OxelElementColourCallback fn, void* user);
    void(OXEL_CALL* RemoveElementColourCallback)(ModHandle* handle, uint32_t id);
    uint32_t(OXEL_CALL* AddDecorationsCallback)(ModHandle* handle, OxelDecorationsCallback fn,
                                                void* user);
    void(OXEL_CALL* RemoveDecorationsCallback)(ModHandle* handle, uint32_t id);
    /* The game's font of that name, or null. */
    void*(OXEL_CALL* FindFont)(ModHandle* handle, const char* name);
    /* font null: the game's default font. (x, y) is where the text starts. */
    void(OXEL_CALL* DrawText)(ModHandle* handle, void* font, float x, float y, const char* text,
                              float size, uint32_t colour);
    /* (x, y) is the rectangle's bottom-left corner. */
    void(OXEL_CALL* DrawTexturedRect)(ModHandle* handle, struct GameTexture* texture, float x,
                                      float y, float width, float height, uint32_t colour);
    void(OXEL_CALL* FillRect)(ModHandle* handle, float x, float y, float width, float height,
                              uint32_t colour);
    void(OXEL_CALL* DrawTextEx)(ModHandle* handle, void* font, float x, float y,
                                const char* text, float size, uint32_t colour, uint32_t flags);
    uint32_t(OXEL_CALL* AddDeviceCallback)(ModHandle* handle, OxelDeviceCallback fn, void* user);
    /* Removes this mod's registration with that id from whichever list holds it. */
    void(OXEL_CALL* RemoveCallback)(ModHandle* handle, uint32_t id);
    uint32_t(OXEL_CALL* GetDeviceIncarnation)(ModHandle* handle);
    void(OXEL_CALL* DrawQuad)(ModHandle* handle, struct GameTexture* texture, float x, float y,
                              float width, float height, float ua, float va, float ub, float vb,
                              uint32_t colour);
    void*(OXEL_CALL* GetWindow)(ModHandle* handle);
    /* count when drawn, else 0; texture null draws untextured sprites. */
    int(OXEL_CALL* DrawSprites)(ModHandle* handle, struct GameTexture* texture,
                                const SpriteItem* items, int count);
} RenderInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(RenderInterface) == 92, "RenderInterface is 23 words");
OXEL_STATIC_ASSERT(offsetof(RenderInterface, AddFrameCallback) == 12, "RenderInterface layout");
OXEL_STATIC_ASSERT(offsetof(RenderInterface, FindFont) == 48, "RenderInterface layout");
OXEL_STATIC_ASSERT(offsetof(RenderInterface, AddDeviceCallback) == 68, "RenderInterface layout");
OXEL_STATIC_ASSERT(offsetof(RenderInterface, DrawSprites) == 88, "RenderInterface layout");
OXEL_STATIC_ASSERT(sizeof(SpriteItem) == 40, "SpriteItem layout");
OXEL_STATIC_ASSERT(offsetof(SpriteItem, colour) == 36, "SpriteItem layout");
#endif

#endif /* OXEL_RENDER_H */
