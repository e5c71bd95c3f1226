// The mmd install as boot runs it: the table's own install, with the world's entity walk
// handed to the animation slots first. Models lie below the world, so only the loader may
// join the two.
#pragma once

namespace MmdEntities {

// MmdCapability::Install, after the animation slots were given the world's entities.
bool Install();

}  // namespace MmdEntities
