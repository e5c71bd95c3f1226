/* A test mod that keeps a key binding: at each start it says what K is bound to (so a test
 * sees whether its kept binding was back before OxelInit), then binds K to the variable
 * "volume" with the flag set and keeps that binding for its next load. */
#include <stdio.h>

#include "api/OxelHost.h"

enum { kKeyK = 'K' };

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL || host->input == NULL) return -1;
    const InputInterface* input = host->input;
    BindingInfo info = {sizeof info};
    char text[128];
    if (!input->GetBinding(host->handle, kKeyK, &info)) return -1;
    snprintf(text, sizeof text, "K at start: kind %d, target %s, flag %u", (int)info.kind,
             info.target != NULL ? info.target : "none", (unsigned)info.flag);
    host->Log(host->handle, OXEL_LOG_INFO, text);
    if (!input->BindCvar(host->handle, kKeyK, "volume", 1)) return -1;
    return input->Keep(host->handle, kKeyK, 1, 0) ? 0 : -1;
}

void OXEL_CALL OxelShutdown(void) {}
