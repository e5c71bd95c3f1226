/* A sample mod: it adds the variable sample_speed, sets it and the game's own volume, binds
 * the player's F1 key to the game's command clear, and keeps all three, so that at its next
 * start they come back before it runs (sample_speed sealed to this machine). The game's
 * config file still gets the player's volume and F1, and when the mod unloads the player's
 * are back in the game. */
#include <stdio.h>
#include <string.h>

#include "api/OxelHost.h"

#include "SampleMod.h"

static int g_f1 = -1;

/* The command or variable the key runs, "nothing" when it is unbound. */
static const char* Binding(int key) {
    static char target[64];
    BindingInfo info;
    memset(&info, 0, sizeof info);
    info.size = sizeof info;
    g_host->input->GetBinding(g_host->handle, key, &info);
    snprintf(target, sizeof target, "%s", info.target != NULL ? info.target : "nothing");
    return target;
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    const ConfigInterface* config;
    const InputInterface* input;
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    config = host->config;
    input = host->input;
    if (config == NULL || config->size < sizeof(ConfigInterface)) {
        SayAt(OXEL_LOG_ERROR, "the loader offers no config table");
        return -1;
    }
    /* Not archived: the game's config file never holds it; the kept value, when there is one,
     * is its starting value. */
    if (!config->Add(host->handle, "sample_speed", "1", 0)) {
        SayAt(OXEL_LOG_ERROR, "the game refused the variable sample_speed");
        return -1;
    }
    Say("at start: volume is '%s', sample_speed is '%s'",
        config->GetString(host->handle, "volume", "?"),
        config->GetString(host->handle, "sample_speed", "?"));
    if (!config->SetString(host->handle, "volume", "0.3") ||
        !config->SetFloat(host->handle, "sample_speed", 7.0f) ||
        !config->Keep(host->handle, "volume", 1, 0) ||
        !config->Keep(host->handle, "sample_speed", 1, 1)) {
        SayAt(OXEL_LOG_ERROR, "a change was refused: %s", host->GetLastErrorText(host->handle));
        return -1;
    }
    Say("set volume to '%s' and sample_speed to '%s', and kept both",
        config->GetString(host->handle, "volume", "?"),
        config->GetString(host->handle, "sample_speed", "?"));

    /* A loader whose input table lacks the binding slots leaves them null. */
    if (input == NULL || input->size < sizeof(InputInterface) || input->FindKey == NULL ||
        input->GetBinding == NULL || input->BindCommand == NULL || input->Keep == NULL) {
        SayAt(OXEL_LOG_WARN, "the loader offers no key bindings; F1 is left as it is");
        return 0;
    }
    g_f1 = input->FindKey(host->handle, "F1");
    Say("at start: F1 runs '%s'", Binding(g_f1));
    if (!input->BindCommand(host->handle, g_f1, "clear", 0, NULL, 0) ||
        !input->Keep(host->handle, g_f1, 1, 0)) {
        SayAt(OXEL_LOG_ERROR, "the binding was refused: %s", host->GetLastErrorText(host->handle));
        return -1;
    }
    Say("bound F1 to '%s' and kept it", Binding(g_f1));
    return 0;
}

void OXEL_CALL OxelShutdown(void) {
    Say("goodbye; the game's volume is '%s' again",
        g_host->config->GetString(g_host->handle, "volume", "?"));
    if (g_f1 >= 0) Say("and F1 runs '%s' again", Binding(g_f1));
}
