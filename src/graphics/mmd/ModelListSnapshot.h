// The game's model list as a sorted array of addresses, walked once a load generation and then
// searched by bisection, so that every id lookup of one generation shares one walk.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/mmd/GameModel.h"

struct ModelListSnapshot {
    std::vector<const GameModel*> models;  // sorted ascending
    bool valid = false;
    uint32_t generation = 0;

    // Walks from head while each node is committed, tagged and fewer than 16384 were taken.
    void Rebuild(const GameModel* head, uint32_t atGeneration);
    bool Contains(const GameModel* model) const;
};
