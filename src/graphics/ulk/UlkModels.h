// The loaded ULK1 models of every mod, in load order. The reader adds a model once it has
// built; the ulk table finds, frees and drops them. Invariant: numbers come from one counter
// starting at 1 and are never reused, so a freed model's number names nothing ever after.
#pragma once

#include <cstdint>
#include <list>

#include "graphics/ulk/UlkModel.h"

namespace UlkModels {

// The model takes the next number (from 1, never reused) and joins the list; that number.
int32_t Add(UlkModel&& model);
// The number the next Add hands out. A load builds its meshes under it, so that no two loads
// share a mesh name: a failed load builds no mesh and takes no number.
int32_t NextNumber();
// The model with that number when owner loaded it, else null (another mod's model included).
UlkModel* Find(const ModHandle* owner, int32_t number);
// Every model, in load order. A list, so a model never moves while it is loaded: the texts
// its info records hand out point into its strings.
std::list<UlkModel>& List();
// The model with that number leaves the list (its meshes are the caller's business).
void Erase(int32_t number);
// Whether a model in the list draws the mmd model with that id.
bool UsesMesh(uint32_t id);
// Every model of the mod leaves the list, its meshes untouched: they were built under its
// handle, so the mmd drop that ran before has taken them.
void DropMod(const ModHandle* mod);
// Every model destroyed (shutdown); the counter goes on.
void Clear();

}  // namespace UlkModels
