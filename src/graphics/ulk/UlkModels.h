// The loaded ULK1 models of every mod, in load order. The reader adds a model once it has
// built; the ulk table finds, frees and drops them. Invariant: numbers come from one counter
// starting at 1 and are never reused, so a freed model's number names nothing ever after.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/ulk/UlkModel.h"

namespace UlkModels {

// The model takes the next number (from 1, never reused) and joins the list; that number.
int32_t Add(UlkModel&& model);
// The model with that number when owner loaded it, else null (another mod's model included).
// Valid until the list next changes.
UlkModel* Find(const ModHandle* owner, int32_t number);
// Every model, in load order.
std::vector<UlkModel>& List();
// The model with that number leaves the list (its meshes are the caller's business).
void Erase(int32_t number);

}  // namespace UlkModels
