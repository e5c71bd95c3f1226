/* A mod library that needs a library which is not installed: the system's loader refuses it
 * for the missing dependency before any of its code runs. */
#include "api/OxelHost.h"

extern int VestrelTestGoneRoutine(void);

int OXEL_CALL OxelInit(const OxelHost* host) {
    (void)host;
    return VestrelTestGoneRoutine();
}

void OXEL_CALL OxelShutdown(void) {}
