// The game's texture manager as the stand-in keeps it: the manager at its address, whose
// first word heads a doubly linked list of texture records, the game's own small texture
// files, and the four routines over them (LoadOrFindTexture, Texture_Construct,
// Texture_Upload, Texture_Release). Records come from the tracked allocator, as the game's do;
// an upload makes a texture on the device the game handed the manager. A released record is
// unlinked and freed, its bytes left as they were, as the game leaves them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Standin {

class GameImage;

#pragma pack(push, 1)
// The game's texture record (304 bytes).
struct GameTexture {
    uint32_t first;            // +0
    GameTexture* next;         // +4
    GameTexture* previous;     // +8
    uint32_t tag;              // +12  kGameTextureTag
    uint8_t madeFromPixels;    // +16
    char fileName[259];        // +17
    uint8_t* pixels;           // +276 R, G, B, A rows from the top; null for a file's texture
    uint32_t keepAlpha;        // +280
    void* deviceTexture;       // +284 IDirect3DTexture8*
    uint8_t creationFlag;      // +288
    uint8_t reserved[3];       // +289
    int32_t width;             // +292
    int32_t height;            // +296
    int32_t references;        // +300
};
#pragma pack(pop)
static_assert(sizeof(GameTexture) == 304);

constexpr uint32_t kGameTextureTag = 0x1111;

namespace Textures {

// The game's own texture files, by name as the game spells them.
struct File {
    const char* name;
    int32_t width;
    int32_t height;
};
const std::vector<File>& Own();
// A file's pixels as the game reads them (R, G, B, A, rows from the top); empty when the
// game has no such file (slashes either way, any case).
std::vector<uint8_t> FilePixels(const std::string& name);

// The device the manager makes its textures on (null: none, and uploads fail).
void UseDevice(void* device);
// The next count uploads answer 0.
void FailUploads(uint32_t count);
// The nth upload from now (1: the very next) faults reading address 0x10, as the game's
// does when a driver fails under it; 0 none.
void FaultInUpload(uint32_t nth);
// Texture_Upload calls since the last Reset.
uint32_t Uploads();

// The game asking for a texture by file name: LoadOrFindTexture called at its address with
// the manager, so a detour placed on it answers first.
GameTexture* LoadOrFind(const GameImage& image, const char* path, uint32_t a = 0,
                        uint32_t b = 0);
// The game giving a reference back through Texture_Release at its address.
void Release(const GameImage& image, GameTexture* texture);
// The list in order, as the game walks it.
std::vector<GameTexture*> List(const GameImage& image);
// Whether the list holds the texture, walked as the game walks it: nothing copied.
bool Listed(const GameImage& image, const GameTexture* texture);
// The game letting its device go: every listed texture's device texture is released and its
// pointer cleared; the records stay.
void ReleaseDeviceTextures(const GameImage& image);
// The device texture's texels as R, G, B, A rows without padding; empty without one.
std::vector<uint8_t> UploadedPixels(const GameTexture* texture);

// A new session: the list empty, no device, no injected failure.
void Reset(const GameImage& image);

}  // namespace Textures

}  // namespace Standin
