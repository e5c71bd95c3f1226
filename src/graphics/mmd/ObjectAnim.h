// What an entity's animation block plays, as mods are shown it: one description for every
// table that hands out an entity's animation.
#pragma once

#include "api/OxelHost.h"

namespace ObjectAnim {

// The description of the block (an entity's AnimBlock, readable whole).
ObjectAnimInfo Describe(const void* block);

}  // namespace ObjectAnim
