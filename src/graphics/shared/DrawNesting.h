// The draw nesting counter: non-zero while the game draws on the loader's behalf or a mod's
// draw runs inside the game's frame (the stage's draw half, a draw watcher). Model drawing
// asks it whether there is a frame to draw into. Game thread only.
#pragma once

#include <cstdint>

namespace DrawNesting {

void Enter();
// One level out; never below 0.
void Leave();
uint32_t Depth();
void Reset();

// One level for as long as it lives.
class Scope {
public:
    Scope() { Enter(); }
    ~Scope() { Leave(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

}  // namespace DrawNesting
