/* A mod that adds menus through the menu-navigation interface, as a mod author would write
 * one. At start it registers "vault", which the game builds from the mod's own script
 * (files/menus/vault.menu, served to the game in place of a game file), and an empty
 * "vault_box", and shows the vault at once since no menu is up yet. Later, while the game's
 * own menu is up, it asks to step into the vault and, a second later, back: steps the game
 * takes the next time it reads the menu's click result. Each step says through the log what
 * it got. */
#include <stddef.h>

#include "api/OxelHost.h"

#include "SampleMod.h"

static const MenuNavigationInterface* g_menus;
static unsigned g_frames;

static void SayOnShow(const char* when) {
    Say("%s: menu '%s', box '%s'", when, g_menus->CurrentMenuName(g_host->handle),
        g_menus->CurrentBoxName(g_host->handle));
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL || host->size < sizeof(OxelHost)) return -2;
    g_host = host;
    g_menus = host->boxMenu;
    if (g_menus == NULL || g_menus->size < sizeof(MenuNavigationInterface)) {
        Say("there is no menu-navigation interface");
        return -1;
    }
    ModHandle* handle = host->handle;
    const int fromScript = g_menus->RegisterMenuFromScript(handle, "vault", "menus/vault.menu");
    const int box = g_menus->RegisterMenu(handle, "vault_box");
    const int entered = g_menus->EnterMenu(handle, "vault");
    Say("vault from its script: %d, vault_box: %d, vault entered: %d", fromScript, box, entered);
    SayOnShow("at start");
    return 0;
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) {
    (void)frame;
    ++g_frames;
    if (g_frames == 30) {
        SayOnShow("frame 30");
        Say("asked to enter the vault: %d", g_menus->EnterMenu(g_host->handle, "vault"));
    } else if (g_frames == 90) {
        SayOnShow("frame 90");
        g_menus->Back(g_host->handle);
        Say("asked to go back");
    } else if (g_frames == 150) {
        SayOnShow("frame 150");
    }
}

void OXEL_CALL OxelShutdown(void) { Say("leaving its menus to the loader"); }
