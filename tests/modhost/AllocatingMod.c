/* A mod whose OxelInit makes the loader's next allocation fail: it arms the test program's
 * allocator, found by name in the process, and answers 0. The loader is then left to finish
 * the load with its library mapped and its OxelInit done, and an allocation of its own fails.
 * It also reads the shader table's size word, which every mod may read. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>

#include "api/OxelHost.h"

static const OxelHost* g_host;

int OXEL_CALL OxelInit(const OxelHost* host) {
    char text[64];
    void (*fail)(unsigned) = (void (*)(unsigned))dlsym(RTLD_DEFAULT, "VestrelTest_FailAllocation");
    g_host = host;
    snprintf(text, sizeof text, "init, shader table size %u",
             (unsigned)*(const uint32_t*)host->shader);
    host->Log(host->handle, OXEL_LOG_INFO, text);
    if (fail != NULL) fail(1);
    return 0;
}

/* Exported, so the loader appends it to the update list: an allocation after OxelInit. */
void OXEL_CALL OxelUpdate(const FrameInfo* frame) { (void)frame; }

void OXEL_CALL OxelShutdown(void) {
    if (g_host != NULL) g_host->Log(g_host->handle, OXEL_LOG_INFO, "shutdown");
}
