/* A sample mod: it builds a block document through the loader's table, writes it out as block
 * text itself, parses that text back and checks that the copy says the same, then hangs a
 * document on one of its own objects by its address. What it did goes to torve.log. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "api/OxelHost.h"

#include "SampleMod.h"

static const BlockDocumentInterface* g_blocks;

/* The object the mod hangs a document on: any address serves as a key. */
static struct Lantern {
    int lit;
} g_lantern;

/* Text written into a fixed buffer; what does not fit is cut. */
typedef struct Writer {
    char text[1024];
    size_t used;
} Writer;

static void Put(Writer* writer, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const size_t room = sizeof writer->text - writer->used;
    const int wrote = vsnprintf(writer->text + writer->used, room, format, arguments);
    va_end(arguments);
    if (wrote > 0) writer->used += (size_t)wrote < room ? (size_t)wrote : room - 1;
}

/* A float as a block token that reads back as a float: with a decimal point. */
static void PutFloat(Writer* writer, float value) {
    char number[32];
    snprintf(number, sizeof number, "%.9g", value);
    Put(writer, strpbrk(number, ".eE") != NULL ? " %s" : " %s.0", number);
}

/* The node's keys and children in the game's block syntax, on one line. */
static void Write(Writer* writer, BlockNode* node) {
    ModHandle* handle = g_host->handle;
    const int keys = g_blocks->KeyCount(handle, node);
    for (int i = 0; i < keys; ++i) {
        const char* name = g_blocks->KeyAt(handle, node, i);
        PropertyValue value;
        if (!g_blocks->GetValue(handle, node, name, &value)) continue;
        Put(writer, "$%s", name);
        switch (value.kind) {
        case OXEL_VALUE_BOOL: break;
        case OXEL_VALUE_INT: Put(writer, " %d", (int)value.intValue); break;
        case OXEL_VALUE_FLOATS:
            for (unsigned f = 0; f < value.count && f < 4; ++f) PutFloat(writer, value.floats[f]);
            break;
        case OXEL_VALUE_TEXT: Put(writer, " \"%s\"", value.text); break;
        }
        Put(writer, " ");
    }
    const int children = g_blocks->ChildCount(handle, node);
    for (int i = 0; i < children; ++i) {
        BlockNode* child = g_blocks->ChildAt(handle, node, i);
        Put(writer, "$%s { ", g_blocks->Name(handle, child));
        Write(writer, child);
        Put(writer, "} ");
    }
}

static void SetInt(BlockNode* node, const char* key, int number) {
    PropertyValue value = {OXEL_VALUE_INT, 0, number, {0, 0, 0, 0}, NULL};
    g_blocks->SetValue(g_host->handle, node, key, &value);
}

static void SetFloats(BlockNode* node, const char* key, unsigned count, float a, float b, float c) {
    PropertyValue value = {OXEL_VALUE_FLOATS, count, 0, {a, b, c, 0}, NULL};
    g_blocks->SetValue(g_host->handle, node, key, &value);
}

static void SetText(BlockNode* node, const char* key, const char* text) {
    PropertyValue value = {OXEL_VALUE_TEXT, 0, 0, {0, 0, 0, 0}, text};
    g_blocks->SetValue(g_host->handle, node, key, &value);
}

static BlockNode* Build(void) {
    ModHandle* handle = g_host->handle;
    BlockNode* root = g_blocks->Create(handle, "lantern");
    SetText(root, "title", "Hall lantern");
    SetInt(root, "charges", 3);
    BlockNode* light = g_blocks->Child(handle, root, "light");
    SetFloats(light, "colour", 3, 1.0f, 0.75f, 0.25f);
    SetFloats(light, "radius", 1, 6.5f, 0, 0);
    PropertyValue flicker = {OXEL_VALUE_BOOL, 0, 1, {0, 0, 0, 0}, NULL};
    g_blocks->SetValue(handle, light, "flicker", &flicker);
    return root;
}

static int Check(BlockNode* copy) {
    ModHandle* handle = g_host->handle;
    PropertyValue charges, colour, title;
    BlockNode* light = g_blocks->Child(handle, copy, "light");
    return g_blocks->GetValue(handle, copy, "charges", &charges) && charges.kind == OXEL_VALUE_INT &&
           charges.intValue == 3 && g_blocks->GetValue(handle, copy, "title", &title) &&
           title.kind == OXEL_VALUE_TEXT && strcmp(title.text, "Hall lantern") == 0 &&
           g_blocks->GetValue(handle, light, "colour", &colour) &&
           colour.kind == OXEL_VALUE_FLOATS && colour.count == 3 && colour.floats[1] == 0.75f &&
           g_blocks->HasKey(handle, light, "flicker");
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    g_blocks = host->blockDocuments;
    if (g_blocks == NULL || g_blocks->size < sizeof(BlockDocumentInterface)) {
        SayAt(OXEL_LOG_ERROR, "this loader has no block documents");
        return -1;
    }
    ModHandle* handle = host->handle;

    BlockNode* built = Build();
    Writer writer = {{0}, 0};
    Write(&writer, built);
    Say("built '%s' and wrote it: %s", g_blocks->Name(handle, built), writer.text);

    BlockNode* copy = g_blocks->Parse(handle, writer.text);
    SayAt(Check(copy) ? OXEL_LOG_INFO : OXEL_LOG_ERROR,
          "parsed it back: %d key(s), %d block(s), %s", g_blocks->KeyCount(handle, copy),
          g_blocks->ChildCount(handle, copy), Check(copy) ? "the same values" : "different values");
    g_blocks->Destroy(handle, built);
    g_blocks->Destroy(handle, copy);

    BlockNode* bound = g_blocks->NodeFor(handle, &g_lantern);
    SetInt(bound, "lit", 1);
    PropertyValue lit;
    const int found = g_blocks->FindNodeFor(handle, &g_lantern) == bound &&
                      g_blocks->GetValue(handle, bound, "lit", &lit) && lit.intValue == 1;
    SayAt(found ? OXEL_LOG_INFO : OXEL_LOG_ERROR, "bound a document to the lantern: %s",
          found ? "found again by its address" : "lost");
    return 0;
}

void OXEL_CALL OxelShutdown(void) {
    /* The loader frees a mod's documents before it calls OxelShutdown. */
    const int kept = g_blocks->FindNodeFor(g_host->handle, &g_lantern) != NULL;
    Say("goodbye; the lantern's document is %s",
        kept ? "still bound" : "already freed by the loader");
}
