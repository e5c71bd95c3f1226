// One grid at a time; a nested write (a handler whose call writes another room) puts the
// outer grid back when it ends.
#include "progress/level_editor/WrittenLayer.h"

namespace WrittenLayer {

namespace {

int32_t currentLayer = -1;
char* currentGrid = nullptr;

}  // namespace

char* Grid(int32_t layer) { return layer == currentLayer ? currentGrid : nullptr; }

Scope::Scope(int32_t layer, char* grid) : layer_(currentLayer), grid_(currentGrid) {
    currentLayer = layer;
    currentGrid = grid;
}

Scope::~Scope() {
    currentLayer = layer_;
    currentGrid = grid_;
}

}  // namespace WrittenLayer
