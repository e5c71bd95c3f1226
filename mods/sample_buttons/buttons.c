/* A sample mod on the game's menus: when the game loads its main menu, the mod adds a button
 * of its own there from a fragment of menu script (built by the game's own parser), reads
 * and writes it by key, and handles the button's click itself, so the game never sees it. */
#include <stddef.h>
#include <string.h>

#include "api/OxelHost.h"

#include "SampleMod.h"

static const char kMenu[] = "main";
static const char kButtonId[] = "ID_SAMPLE_BUTTON";
static const char kFragment[] =
    "$text_buttons {\n"
    "  $button { $id ID_SAMPLE_BUTTON $group mods $text \"Sample Buttons\" $pos 320 400 $size 160 24 }\n"
    "}\n";

static const MenuInterface* g_menus;
static void* g_button;
static unsigned g_clicks;

static void AddButton(void) {
    ModHandle* self = g_host->handle;
    g_button = g_menus->AddFromFragment(self, kMenu, kFragment);
    if (g_button == NULL) {
        SayAt(OXEL_LOG_ERROR, "the game built nothing from the fragment");
        return;
    }
    PropertyValue kind = {0};
    PropertyValue size = {0};
    g_menus->GetProperty(self, g_button, "kind", &kind);
    g_menus->GetProperty(self, g_button, "size", &size);
    PropertyValue caption = {0};
    caption.kind = 4;
    caption.text = "Made by a mod";
    const int written = g_menus->SetProperty(self, g_button, "caption.text", &caption);
    Say("added %s '%s' to menu '%s', %.0f x %.0f; caption written: %d",
        kind.text, g_menus->GetObjectId(self, g_button), kMenu, size.floats[0], size.floats[1],
        written);
}

static void OXEL_CALL OnMenu(int event, void* data, void* user) {
    (void)user;
    if (event == OXEL_MENU_LOADED) {
        const char* name = *(const char* const*)data;
        if (g_button == NULL && strcmp(name, kMenu) == 0) AddButton();
        return;
    }
    MenuClick* click = (MenuClick*)data;
    if (strcmp(click->item, kButtonId) != 0) return;
    ++g_clicks;
    click->handled = 1;
    Say("handled the click on '%s' in menu '%s'", click->item, click->menu);
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    g_menus = host->objectsMenu;
    g_button = NULL;
    g_clicks = 0;
    if (g_menus == NULL || g_menus->size < sizeof(MenuInterface)) {
        SayAt(OXEL_LOG_ERROR, "the loader gave this mod no menu elements interface");
        return -1;
    }
    if (g_menus->Subscribe(host->handle, OXEL_MENU_LOADED, &OnMenu, NULL) == 0 ||
        g_menus->Subscribe(host->handle, OXEL_MENU_CLICKED, &OnMenu, NULL) == 0) {
        return -1;
    }
    return 0;
}

void OXEL_CALL OxelShutdown(void) {
    Say("handled %u click(s); its button stays in the game's menu", g_clicks);
}
