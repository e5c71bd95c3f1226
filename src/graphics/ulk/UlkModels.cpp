// The model list and its number counter.
#include "graphics/ulk/UlkModels.h"

#include <utility>

namespace {

std::list<UlkModel>& Models() {
    static std::list<UlkModel> models;
    return models;
}

// Never reset, not even at shutdown: a number once handed out must not name a later model.
int32_t nextNumber = 1;

}  // namespace

namespace UlkModels {

int32_t Add(UlkModel&& model) {
    model.number = nextNumber++;
    Models().push_back(std::move(model));
    return Models().back().number;
}

UlkModel* Find(const ModHandle* owner, int32_t number) {
    if (owner == nullptr || number <= 0) return nullptr;
    for (UlkModel& model : Models()) {
        if (model.number == number) return model.owner == owner ? &model : nullptr;
    }
    return nullptr;
}

int32_t NextNumber() { return nextNumber; }

std::list<UlkModel>& List() { return Models(); }

void Erase(int32_t number) {
    Models().remove_if([&](const UlkModel& m) { return m.number == number; });
}

bool UsesMesh(uint32_t id) {
    for (const UlkModel& model : Models()) {
        for (const UlkMesh& mesh : model.meshes) {
            if (mesh.modelId == id) return true;
        }
    }
    return false;
}

void DropMod(const ModHandle* mod) {
    Models().remove_if([&](const UlkModel& m) { return m.owner == mod; });
}

void Clear() { Models().clear(); }

}  // namespace UlkModels
