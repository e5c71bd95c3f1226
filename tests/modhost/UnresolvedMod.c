/* A mod library that cannot be loaded: it calls a routine no library provides, so the
 * system's loader refuses it when it binds its symbols. */
#include "api/OxelHost.h"

extern int VestrelTestRoutineNobodyProvides(void);

int OXEL_CALL OxelInit(const OxelHost* host) {
    (void)host;
    return VestrelTestRoutineNobodyProvides();
}

void OXEL_CALL OxelShutdown(void) {}
