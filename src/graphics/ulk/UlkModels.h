// The list of loaded ULK1 models, in load order, found by number.
#pragma once

#include <cstdint>

#include "graphics/ulk/UlkModel.h"

namespace UlkModels {

// The model takes the next number (from 1, never reused) and joins the list; that number.
int32_t Add(UlkModel&& model);

}  // namespace UlkModels
