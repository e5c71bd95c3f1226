// The grid a brush's write handler is writing: while the handler runs, GetCell and SetCell on
// that layer reach this grid before any room.
#pragma once

#include <cstdint>

namespace WrittenLayer {

// The grid of the layer being written, or null outside a write handler or for another layer.
char* Grid(int32_t layer);

// Holds the grid for the handler's run.
class Scope {
public:
    Scope(int32_t layer, char* grid);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    int32_t layer_;
    char* grid_;
};

}  // namespace WrittenLayer
