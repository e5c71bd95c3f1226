// The game's texture records and the routines of its texture manager, as the loader reads
// and calls them. A texture is handed to mods as the address of its record; the manager's
// first word is the head of the game's doubly linked list of them.
#pragma once

#include <cstddef>
#include <cstdint>

// Addresses at the preferred base; shifted by the host's load delta before use.
namespace GameTextureAddresses {
// The texture manager; also the `this` of LoadOrFindTexture and Texture_Release.
constexpr uint32_t kTexManager = 0x695D38;
// thiscall, `this` = a new record.
constexpr uint32_t kTextureConstruct = 0x47BFE0;
// stdcall (record) -> nonzero on success; may raise a structured exception.
constexpr uint32_t kTextureUpload = 0x47C000;
// `this` = the manager in ECX, 0 in EDX, the texture on the stack, removed by the callee.
constexpr uint32_t kTextureRelease = 0x47C400;
}  // namespace GameTextureAddresses

#pragma pack(push, 1)
struct GameTexture {
    uint32_t first;            // +0    the game's own
    GameTexture* next;         // +4
    GameTexture* previous;     // +8
    uint32_t tag;              // +12   kGameTextureTag while the record is a texture
    uint8_t madeFromPixels;    // +16   1: made or changed by a mod, no file name shown
    char fileName[259];        // +17
    uint8_t* pixels;           // +276  width x height x 4 bytes R, G, B, A, rows from the top
    uint32_t keepAlpha;        // +280
    void* deviceTexture;       // +284  IDirect3DTexture8*
    uint8_t creationFlag;      // +288  the game's; the loader passes it on
    uint8_t reserved[3];       // +289
    int32_t width;             // +292
    int32_t height;            // +296
    int32_t references;        // +300
};
#pragma pack(pop)

constexpr uint32_t kGameTextureTag = 0x1111;
constexpr size_t kGameTextureSize = 304;
// How many records a walk of the game's list takes at most.
constexpr size_t kMaxGameTextures = 16384;
// The largest side a mod's texture may have.
constexpr int32_t kMaxTextureSide = 4096;
// The source tag the game's texture manager gives its allocations.
constexpr const char* kTexManagerSource = "TexManager";
constexpr uint32_t kTexManagerLine = 392;

static_assert(sizeof(void*) != 4 || sizeof(GameTexture) == kGameTextureSize, "GameTexture");
static_assert(sizeof(void*) != 4 || offsetof(GameTexture, tag) == 12, "GameTexture");
static_assert(sizeof(void*) != 4 || offsetof(GameTexture, fileName) == 17, "GameTexture");
static_assert(sizeof(void*) != 4 || offsetof(GameTexture, pixels) == 276, "GameTexture");
static_assert(sizeof(void*) != 4 || offsetof(GameTexture, deviceTexture) == 284, "GameTexture");
static_assert(sizeof(void*) != 4 || offsetof(GameTexture, creationFlag) == 288, "GameTexture");
static_assert(sizeof(void*) != 4 || offsetof(GameTexture, width) == 292, "GameTexture");
static_assert(sizeof(void*) != 4 || offsetof(GameTexture, references) == 300, "GameTexture");
