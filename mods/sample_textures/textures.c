/* A sample mod of the textures table: it makes an 8 x 8 texture of its own, paints a
 * checkerboard over it, saves it as a PNG picture beside the loader, stands it in for the
 * game's sky texture and paints the game's own wall texture blue. It undoes none of it
 * itself: when it stops the loader gives its texture back and the wall its own pixels. */
#include <stddef.h>
#include <string.h>

#include "api/OxelHost.h"

#include "SampleMod.h"

enum { kSide = 8, kWallSide = 4 };
static const char kSavedPath[] = "textures/sample_textures.png";


/* Red and white squares of two pixels, the top left one red; half transparent white. */
static void Checkerboard(uint8_t* pixels) {
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            uint8_t* pixel = pixels + (y * kSide + x) * 4;
            const int red = ((x / 2) + (y / 2)) % 2 == 0;
            pixel[0] = 0xFF;
            pixel[1] = red ? 0x20 : 0xFF;
            pixel[2] = red ? 0x20 : 0xFF;
            pixel[3] = 0xFF;
        }
    }
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    const TexturesInterface* textures = host->textures;
    if (textures == NULL || textures->size < sizeof(TexturesInterface)) {
        SayAt(OXEL_LOG_ERROR, "the loader gave this mod no textures table");
        return -1;
    }
    ModHandle* self = host->handle;

    uint8_t pixels[kSide * kSide * 4];
    for (int i = 0; i < kSide * kSide; ++i) {
        pixels[i * 4 + 0] = (uint8_t)(i * 4);
        pixels[i * 4 + 1] = 0x80;
        pixels[i * 4 + 2] = (uint8_t)(255 - i * 4);
        pixels[i * 4 + 3] = 0xFF;
    }
    GameTexture* made = textures->Create(self, kSide, kSide, pixels, 0, 0);
    if (made == NULL) {
        SayAt(OXEL_LOG_ERROR, "the game would not make an %dx%d texture", kSide, kSide);
        return -1;
    }
    Checkerboard(pixels);
    const int painted = textures->SetPixels(self, made, kSide, kSide, pixels);
    TextureInfo info;
    memset(&info, 0, sizeof info);
    info.size = sizeof info;
    textures->GetInfo(self, made, &info);
    Say("made a %dx%d texture and painted a checkerboard over it: %s",
        (int)info.width, (int)info.height, painted ? "done" : "refused");

    if (textures->Save(self, made, kSavedPath)) {
        Say("saved it as %s", kSavedPath);
    } else {
        SayAt(OXEL_LOG_WARN, "could not save it: %s", host->GetLastErrorText(self));
    }

    if (textures->StandIn != NULL && textures->StandIn(self, "textures/sky.tex", made)) {
        Say("it stands in for the game's textures/sky.tex from now on");
    }

    GameTexture* wall = textures->Find(self, "textures/wall.tex");
    if (wall != NULL) {
        uint8_t blue[kWallSide * kWallSide * 4];
        for (int i = 0; i < kWallSide * kWallSide; ++i) {
            blue[i * 4 + 0] = 0x20;
            blue[i * 4 + 1] = 0x40;
            blue[i * 4 + 2] = 0xE0;
            blue[i * 4 + 3] = 0xFF;
        }
        Say("painted the game's textures/wall.tex blue: %s",
            textures->SetPixels(self, wall, kWallSide, kWallSide, blue) ? "done" : "refused");
    } else {
        SayAt(OXEL_LOG_WARN, "the game has not loaded textures/wall.tex");
    }
    return 0;
}

void OXEL_CALL OxelShutdown(void) {}
