/* A sample mod that draws text with the sprite font interface. At start it paints a font of
 * its own (digits and the letters of "FONTS", 4 x 5 pixels each in 8 x 8 cells) into a 64 x 16
 * texture, cuts the texture into glyphs as a grid, and takes the game's "menu" font. Every
 * frame it queues a frame counter in its own font near the bottom-left of the 640 x 480
 * virtual screen and its name in the game's font at the bottom-right, and the game's own
 * "title" font draws with the mod's font until the mod unloads. */
#include <stdio.h>
#include <string.h>

#include "api/OxelHost.h"

#include "SampleMod.h"

static const SpriteFontInterface* g_fonts;
static int g_own;
static int g_menu;
static unsigned long g_frames;

/* The texture's cells, left to right and top to bottom; the last cell stays empty. */
static const char kCharacters[] = "0123456789FONTS ";
enum { kCell = 8, kColumns = 8, kRows = 2, kWidth = kColumns * kCell, kHeight = kRows * kCell };

/* Each glyph's five rows of four pixels, bit 3 the leftmost. */
static const uint8_t kGlyphs[15][5] = {
    {0xF, 0x9, 0x9, 0x9, 0xF}, {0x2, 0x6, 0x2, 0x2, 0x7}, {0xF, 0x1, 0xF, 0x8, 0xF},
    {0xF, 0x1, 0x7, 0x1, 0xF}, {0x9, 0x9, 0xF, 0x1, 0x1}, {0xF, 0x8, 0xF, 0x1, 0xF},
    {0xF, 0x8, 0xF, 0x9, 0xF}, {0xF, 0x1, 0x2, 0x4, 0x4}, {0xF, 0x9, 0xF, 0x9, 0xF},
    {0xF, 0x9, 0xF, 0x1, 0xF}, {0xF, 0x8, 0xE, 0x8, 0x8}, {0x6, 0x9, 0x9, 0x9, 0x6},
    {0x9, 0xD, 0xB, 0x9, 0x9}, {0xF, 0x4, 0x4, 0x4, 0x4}, {0x7, 0x8, 0x6, 0x1, 0xE},
};

static void Paint(uint8_t* pixels) {
    memset(pixels, 0, (size_t)kWidth * kHeight * 4);
    for (int cell = 0; cell < 15; ++cell) {
        const int left = cell % kColumns * kCell + 2;
        const int top = cell / kColumns * kCell + 1;
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 4; ++column) {
                if (((kGlyphs[cell][row] >> (3 - column)) & 1) == 0) continue;
                uint8_t* pixel = pixels + ((top + row) * kWidth + left + column) * 4;
                pixel[0] = 255;
                pixel[1] = (uint8_t)(200 - row * 30);
                pixel[2] = 64;
                pixel[3] = 255;
            }
        }
    }
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    g_fonts = host->spriteFont;
    if (g_fonts == NULL || g_fonts->size < sizeof(SpriteFontInterface) || host->textures == NULL) {
        return -1;
    }
    static uint8_t pixels[kWidth * kHeight * 4];
    Paint(pixels);
    GameTexture* texture = host->textures->Create(host->handle, kWidth, kHeight, pixels, 0, 1);
    g_own = g_fonts->CreateFont(host->handle, "sample digits");
    const int cut = g_fonts->CutGrid(host->handle, g_own, texture, kCharacters, kCell, kCell, 0);
    g_menu = g_fonts->UseGameFont(host->handle, "menu");
    const int count = g_fonts->GetGameFontCount(host->handle);
    Say("cut %d glyphs from its %dx%d texture (line height %g); the game has %d font(s), the "
        "first '%s'",
        cut, kWidth, kHeight, (double)g_fonts->GetLineHeight(host->handle, g_own), count,
        g_fonts->GetGameFont(host->handle, 0));
    if (g_own == 0 || cut == 0) {
        SayAt(OXEL_LOG_WARN, "no font of its own: %s", host->GetLastErrorText(host->handle));
    }
    if (g_menu == 0) SayAt(OXEL_LOG_WARN, "the game has no 'menu' font");
    /* The game's own titles draw with this font until the mod unloads. */
    if (g_fonts->DrawOver(host->handle, "title", g_own) != 0) {
        Say("the game's 'title' font now draws with its own");
    }
    return 0;
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) {
    char counter[32];
    snprintf(counter, sizeof counter, "FONTS %04lu", (unsigned long)(frame->frameNumber % 10000));
    ModHandle* handle = g_host->handle;
    g_fonts->DrawText(handle, g_own, 20, 24, counter, 2.0f, 0xFFFFFFFFu, OXEL_ALIGN_LEFT);
    g_fonts->DrawText(handle, g_menu, 620, 24, "sample_fonts", 1.0f, 0xFF80E0FFu,
                      OXEL_ALIGN_RIGHT);
    if (g_frames == 0) {
        Say("queued '%s' in its own font (%g pixels wide) and 'sample_fonts' in the game's "
            "'menu' font (%g pixels wide) on frame %llu",
            counter, (double)g_fonts->MeasureText(handle, g_own, counter, 2.0f),
            (double)g_fonts->MeasureText(handle, g_menu, "sample_fonts", 1.0f),
            (unsigned long long)frame->frameNumber);
    }
    ++g_frames;
}

void OXEL_CALL OxelShutdown(void) {
    Say("queued its texts on %lu frames", g_frames);
}
