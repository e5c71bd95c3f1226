/* A sample mod that declares load_after sample_greeter, so the loader starts it second even
 * though its archive's name sorts first. It has no OxelUpdate: it only notes what it can
 * learn of the loader when it starts and stops. */
#include "api/OxelHost.h"

#include "SampleMod.h"


int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    Say("following sample_greeter from %s", host->GetLoaderDirectory());
    Say("the game's module is %s, the last error code %d",
        host->GetHostModule() != NULL ? "known" : "not known",
        host->GetLastErrorCode(host->handle));
    return 0;
}

void OXEL_CALL OxelShutdown(void) {
    Say("%s stops", g_host->GetModId(g_host->handle));
}
