/* A sample mod for the game's level editor: it adds a brush group of its own ("Marks", which
 * paints the second grid) with one brush, a star, that draws its cells itself; it draws over
 * the editor, shows a status line of its own and puts a texture of its own on the editor's
 * first icon. It says when the game first draws its star and its overlay. The loader takes
 * the group, the brush, the line and the icon back when the mod goes. */
#include <stdio.h>
#include <string.h>

#include "api/OxelHost.h"

#include "SampleMod.h"

#include "files.h"

static const LevelEditorInterface* g_editor;
static int g_starsDrawn;
static int g_overlays;

static const char* ErrorText(void) { return g_host->GetLastErrorText(g_host->handle); }

static int Rendering(void) {
    return g_host->render != NULL && g_host->render->size >= sizeof(RenderInterface);
}

static void OXEL_CALL DrawStar(float x, float y, float size, void* user) {
    (void)user;
    if (g_starsDrawn++ == 0) Say("the game drew my star at %.0f,%.0f", x, y);
    if (Rendering()) g_host->render->FillRect(g_host->handle, x, y, size, size, 0xFFFFD700u);
}

/* The editor's icons are the game's to make when it opens the editor: the first overlay is
 * the first frame the editor is up. */
static void PutIconOn(void) {
    ModHandle* handle = g_host->handle;
    const TexturesInterface* textures = g_host->textures;
    if (textures == NULL || textures->size < sizeof(TexturesInterface)) return;
    uint8_t pixels[4 * 4 * 4];
    for (int i = 0; i < 16; ++i) {
        pixels[i * 4] = 255;
        pixels[i * 4 + 1] = 215;
        pixels[i * 4 + 2] = 0;
        pixels[i * 4 + 3] = 255;
    }
    GameTexture* icon = textures->Create(handle, 4, 4, pixels, 0, 1);
    if (icon != NULL && g_editor->SetIcon(handle, 0, icon)) {
        Say("put a 4x4 texture of its own on the editor's first icon");
    } else {
        Say("could not set the editor's icon: %s", ErrorText());
    }
}

static void OXEL_CALL DrawOverlay(void* user) {
    (void)user;
    if (g_overlays++ == 0) {
        Say("draws over the editor");
        PutIconOn();
    }
    if (Rendering()) g_host->render->FillRect(g_host->handle, 600, 440, 20, 20, 0x80FFD700u);
}

static void AddMarks(void) {
    ModHandle* handle = g_host->handle;
    const int group = g_editor->AddGroup(handle, "Marks", 1);
    if (group == 0) {
        Say("could not add my brush group: %s", ErrorText());
        return;
    }
    BrushInfo star;
    memset(&star, 0, sizeof star);
    star.size = sizeof star;
    star.label = "Star";
    star.paintCharacter = '*';
    star.group = group;
    star.draw = DrawStar;
    const int brush = g_editor->AddBrush(handle, &star);
    if (brush == 0) {
        Say("could not add my brush: %s", ErrorText());
        return;
    }
    Say("added brush group %d 'Marks' with the brush 'Star' painting '*'", group);
}

static void DressTheScreen(void) {
    ModHandle* handle = g_host->handle;
    if (g_editor->OnDrawPhase(handle, OXEL_EDITOR_DRAW_OVERLAY, DrawOverlay, NULL) == 0) {
        Say("cannot draw over the editor: %s", ErrorText());
    }
    if (g_editor->SetStatusLine(handle, 3, "sample_editor: G to Marks, P paints a star")) {
        Say("status line 3 now reads '%s'", g_editor->GetStatusLine(handle, 3));
    }
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    g_editor = host->levelEditor;
    if (g_editor == NULL || g_editor->size < sizeof(LevelEditorInterface)) return -1;
    AddMarks();
    DressTheScreen();
    if (!SampleEditorFiles(host, g_editor)) Say("could not take part in the level files");
    return 0;
}

void OXEL_CALL OxelShutdown(void) {
    Say("goodbye after %d star(s) and %d overlay(s); the loader takes my group, brush, line "
        "and icon back",
        g_starsDrawn, g_overlays);
}
