// A poll that answers a few keys down, with the junk the game leaves in the upper half.
#include "InputBenchPoll.h"

uint32_t BenchGamePoll(int key) { return 0x5A5A0000u | ((key % 7) == 0 ? 0x8001u : 0u); }
