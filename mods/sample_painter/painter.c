/* A sample mod that draws over the game's every frame through the render interface: a line of
 * text near the top of the screen, a translucent rectangle near its bottom-left corner and a
 * textured quad beside it (the virtual screen is 640 x 480, y counted up from the bottom). It
 * follows the game's "play" button, writes a line when it starts drawing and one for each
 * event of the game's Direct3D device, and says how many frames it drew when it stops. */
#include "api/OxelHost.h"

#include "SampleMod.h"

static const RenderInterface* g_render;
static GameTexture* g_checker;
static unsigned long g_frames;
static unsigned long g_buttonDraws;

/* Where the painter draws, in virtual pixels. */
enum { kTextX = 20, kTextY = 440, kTextSize = 16 };
enum { kRectX = 20, kRectY = 20, kRectWidth = 120, kRectHeight = 40 };
enum { kQuadX = 480, kQuadY = 40, kQuadSide = 96 };

static void OXEL_CALL Paint(const FrameInfo* frame, void* user) {
    (void)user;
    ModHandle* handle = g_host->handle;
    if (frame->frameNumber == 0) {
        int width = 0;
        int height = 0;
        g_render->GetScreenSize(handle, &width, &height);
        Say("painting on a %dx%d back buffer from frame %llu", width, height,
            (unsigned long long)frame->frameNumber);
    }
    g_render->DrawText(handle, NULL, kTextX, kTextY, "Vestrel", kTextSize, 0xFFFFE040u);
    g_render->FillRect(handle, kRectX, kRectY, kRectWidth, kRectHeight, 0xC0204080u);
    g_render->DrawQuad(handle, g_checker, kQuadX, kQuadY, kQuadSide, kQuadSide, 0, 0, 1, 1,
                       0xFFFFFFFFu);
    ++g_frames;
}

/* The game's "play" button, seen after each of its draws. */
static void OXEL_CALL AfterButton(void* element, int phase, void* user) {
    (void)element;
    (void)phase;
    (void)user;
    ++g_buttonDraws;
}

static const char* EventName(DeviceEvent event) {
    switch (event) {
        case OXEL_DEVICE_CREATED: return "created";
        case OXEL_DEVICE_LOST: return "lost";
        case OXEL_DEVICE_RESET: return "reset";
        case OXEL_DEVICE_RELEASED: return "released";
        default: return "unknown";
    }
}

static void OXEL_CALL OnDevice(DeviceEvent event, void* device, void* user) {
    (void)device;
    (void)user;
    Say("the game's device was %s (incarnation %u)", EventName(event),
        g_render->GetDeviceIncarnation(g_host->handle));
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    g_render = host->render;
    if (g_render == NULL || g_render->size < sizeof(RenderInterface)) return -1;
    if (g_render->AddFrameCallback(host->handle, &Paint, NULL) == 0 ||
        g_render->AddDeviceCallback(host->handle, &OnDevice, NULL) == 0) {
        return -1;
    }
    /* A 4 x 4 checkerboard of the mod's own, given back to the game when the mod unloads. */
    if (host->textures != NULL && host->textures->size >= sizeof(TexturesInterface)) {
        uint8_t pixels[4 * 4 * 4];
        for (int i = 0; i < 16; ++i) {
            const uint8_t value = ((i / 4 + i % 4) % 2) != 0 ? 255 : 40;
            pixels[4 * i] = value;
            pixels[4 * i + 1] = 160;
            pixels[4 * i + 2] = 255 - value;
            pixels[4 * i + 3] = 255;
        }
        g_checker = host->textures->Create(host->handle, 4, 4, pixels, 0, 1);
    }
    if (g_checker == NULL) SayAt(OXEL_LOG_WARN, "no texture of its own, so no quad");
    if (g_render->AddElementDrawCallback(host->handle, "play", OXEL_ELEMENT_AFTER, &AfterButton,
                                         NULL) == 0) {
        SayAt(OXEL_LOG_WARN, "the game's menu elements cannot be followed");
    }
    return 0;
}

void OXEL_CALL OxelShutdown(void) {
    Say("painted %lu frames; the play button was drawn %lu times", g_frames,
        g_buttonDraws);
}
