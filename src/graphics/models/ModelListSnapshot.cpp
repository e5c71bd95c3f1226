// The sorted snapshot of the game's model list.
#include "graphics/models/ModelListSnapshot.h"

#include <algorithm>

#include "core/Api.h"

// Walks the game's list from head into an array sorted by address, so that membership is a binary
// search; the walk ends early at an uncommitted or wrongly tagged node, or at kMaxGameModels.
void ModelListSnapshot::Rebuild(const GameModel* head, uint32_t atGeneration) {
    models.clear();
    const GameModel* node = head;
    while (node != nullptr && models.size() < kMaxGameModels &&
           Api::IsCommitted(node, kGameModelSize) && node->tag == kGameModelTag) {
        models.push_back(node);
        node = node->next;
    }
    std::sort(models.begin(), models.end());
    generation = atGeneration;
    valid = true;
}

bool ModelListSnapshot::Contains(const GameModel* model) const {
    return std::binary_search(models.begin(), models.end(), model);
}
