/* A test mod that lends its handle: it serves the handle's bytes as a file, so that another
 * mod reads them and registers under it. */
#include <stddef.h>

#include "api/OxelHost.h"

static const OxelHost* g_host;

int OXEL_CALL OxelInit(const OxelHost* host) {
    g_host = host;
    ModHandle* self = host->handle;
    return host->files->Serve(self, "lender/handle", &self, sizeof self) == 1 ? 0 : -1;
}

void OXEL_CALL OxelShutdown(void) { g_host->Log(g_host->handle, OXEL_LOG_INFO, "lender stops"); }
