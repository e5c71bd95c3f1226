// Until the model list is merged: a loaded model is numbered and kept here.
#include <utility>
#include <vector>

#include "graphics/ulk/UlkModels.h"

namespace UlkModels {

int32_t Add(UlkModel&& model) {
    static std::vector<UlkModel> models;
    static int32_t next = 1;
    model.number = next++;
    models.push_back(std::move(model));
    return models.back().number;
}

}  // namespace UlkModels
