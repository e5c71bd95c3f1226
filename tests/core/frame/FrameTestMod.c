/* A mod library as a mod author would build it, for the frame tests: it keeps every
 * FrameInfo its OxelUpdate receives, and the address it came in, in exported variables the
 * test reads back through the library's exports. */
#include <stdint.h>

#include "api/OxelHost.h"

enum { kKept = 16 };

uint32_t FrameTestMod_Inits = 0;
uint32_t FrameTestMod_Shutdowns = 0;
uint32_t FrameTestMod_Updates = 0;
FrameInfo FrameTestMod_Seen[kKept];
const FrameInfo* FrameTestMod_LastRecord = 0;

int OXEL_CALL OxelInit(const OxelHost* host) {
    (void)host;
    ++FrameTestMod_Inits;
    return 0;
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) {
    if (FrameTestMod_Updates < kKept) FrameTestMod_Seen[FrameTestMod_Updates] = *frame;
    ++FrameTestMod_Updates;
    FrameTestMod_LastRecord = frame;
}

void OXEL_CALL OxelShutdown(void) { ++FrameTestMod_Shutdowns; }
