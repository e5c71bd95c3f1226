/* A sample mod for the game's launcher dialog. It declares "launcher", so the loader brings it
 * up before the dialog runs; it hears each of the dialog's events, renames the Play button,
 * shows the Mods button the game hides, answers the Readme button instead of the game and
 * puts a banner of its own (a .bmp it draws itself) on the dialog. */
#include <stdio.h>
#include <string.h>

#include "api/OxelHost.h"

#include "SampleMod.h"

/* The banner: 64 x 16 pixels, 24 bits, a gradient. */
enum { kBannerWidth = 64, kBannerHeight = 16, kRowBytes = kBannerWidth * 3 };
enum { kBannerSize = 14 + 40 + kRowBytes * kBannerHeight };

static const LauncherInterface* g_launcher;
static unsigned char g_banner[kBannerSize];
static unsigned g_events;

static void Put16(unsigned char* at, unsigned value) {
    at[0] = (unsigned char)value;
    at[1] = (unsigned char)(value >> 8);
}

static void Put32(unsigned char* at, unsigned long value) {
    Put16(at, (unsigned)(value & 0xFFFF));
    Put16(at + 2, (unsigned)(value >> 16));
}

/* A bottom-up 24-bit .bmp: file header, BITMAPINFOHEADER, then the rows. */
static void DrawBanner(void) {
    memset(g_banner, 0, sizeof g_banner);
    g_banner[0] = 'B';
    g_banner[1] = 'M';
    Put32(g_banner + 2, kBannerSize);
    Put32(g_banner + 10, 14 + 40);
    Put32(g_banner + 14, 40);
    Put32(g_banner + 18, kBannerWidth);
    Put32(g_banner + 22, kBannerHeight);
    Put16(g_banner + 26, 1);
    Put16(g_banner + 28, 24);
    for (int y = 0; y < kBannerHeight; ++y) {
        unsigned char* row = g_banner + 54 + y * kRowBytes;
        for (int x = 0; x < kBannerWidth; ++x) {
            row[x * 3 + 0] = (unsigned char)(x * 4);       /* blue */
            row[x * 3 + 1] = (unsigned char)(y * 16);      /* green */
            row[x * 3 + 2] = (unsigned char)(255 - x * 4); /* red */
        }
    }
}

static void OnShown(void) {
    const int play = g_launcher->FindItemId(g_host->handle, "IDOK");
    char before[64] = "";
    g_launcher->GetItemText(g_host->handle, play, before, (int)sizeof before);
    g_launcher->SetItemText(g_host->handle, play, "Play with mods");
    char after[64] = "";
    g_launcher->GetItemText(g_host->handle, play, after, (int)sizeof after);
    Say("the launcher is up: item %d '%s' is now '%s'", play, before, after);
    Say("banner of %dx%d set: %d", kBannerWidth, kBannerHeight,
        g_launcher->SetBanner(g_host->handle, g_banner, (uint32_t)sizeof g_banner));
    g_launcher->SetTitle(g_host->handle, "Morvanth (with mods)");
}

static void OXEL_CALL OnEvent(int event, void* data, void* user) {
    (void)user;
    ++g_events;
    switch (event) {
        case OXEL_LAUNCHER_SHOWN:
            OnShown();
            break;
        case OXEL_LAUNCHER_COMMAND: {
            LauncherCommand* command = (LauncherCommand*)data;
            const int readme = g_launcher->FindItemId(g_host->handle, "IDC_README");
            if ((int)(command->first & 0xFFFF) == readme) {
                command->handled = 1;
                Say("command %lu: the Readme button, answered by this mod",
                    (unsigned long)command->first);
            } else {
                Say("command %lu: left to the game", (unsigned long)command->first);
            }
            break;
        }
        case OXEL_LAUNCHER_CLOSED:
            Say("the launcher closed");
            break;
        case OXEL_LAUNCHER_BUTTONS_HIDDEN: {
            const int mods = g_launcher->FindItemId(g_host->handle, "IDC_MODS");
            Say("the launcher hid its optional buttons; showing 'Mods' again: %d",
                g_launcher->ShowItem(g_host->handle, mods, 1));
            break;
        }
        default:
            break;
    }
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    g_launcher = host->launcher;
    g_events = 0;
    if (g_launcher == NULL || g_launcher->size < sizeof(LauncherInterface)) {
        Say("no launcher interface: nothing to do");
        return -1;
    }
    DrawBanner();
    int handlers = 0;
    for (int event = OXEL_LAUNCHER_SHOWN; event <= OXEL_LAUNCHER_BUTTONS_HIDDEN; ++event) {
        if (g_launcher->AddHandler(host->handle, event, &OnEvent, NULL) != 0) ++handlers;
    }
    Say("listening to the launcher (%d handlers; the dialog is %s)", handlers,
        g_launcher->IsOpen(host->handle) ? "open" : "not open yet");
    return 0;
}

void OXEL_CALL OxelShutdown(void) {
    Say("goodbye after %u launcher events", g_events);
}
