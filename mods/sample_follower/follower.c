/* A sample mod that declares load_after sample_greeter, so the loader starts it second even
 * though its archive's name sorts first. It has no OxelUpdate: it only notes what it can
 * learn of the loader when it starts and stops. */
#include <stdarg.h>
#include <stdio.h>

#include "api/OxelHost.h"

static const OxelHost* g_host;

static void Say(int level, const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    g_host->Log(g_host->handle, level, text);
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    Say(OXEL_LOG_INFO, "following sample_greeter from %s", host->GetLoaderDirectory());
    Say(OXEL_LOG_INFO, "the game's module is %s, the last error code %d",
        host->GetHostModule() != NULL ? "known" : "not known",
        host->GetLastErrorCode(host->handle));
    return 0;
}

void OXEL_CALL OxelShutdown(void) {
    Say(OXEL_LOG_INFO, "%s stops", g_host->GetModId(g_host->handle));
}
