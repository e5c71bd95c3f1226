// The game's keyboard poll as the benchmark calls it: in a file of its own so it is a real
// call, as the game's poll behind its import slot is.
#pragma once

#include <cstdint>

uint32_t BenchGamePoll(int key);
