// One mod brought up and taken down: the life cycle the loader registers at boot, which the
// mod host reaches through ModHandle::Load and ModHandle::Unload. Both reach into every
// capability, so they live here, above all of them.
#pragma once

#include <string>

#include "core/mods/ModHandle.h"

struct ModManifest;

namespace ModLifeCycle {

// ModHandle::Load's work (ModLoad.cpp).
bool Load(ModHandle* handle, const ModManifest& manifest, std::string& error);
// ModHandle::Unload's work (ModUnload.cpp).
void Unload(ModHandle* handle);

// Makes them what ModHandle::Load and ModHandle::Unload run.
inline void Register() {
    ModHandle::SetLifeCycle({&Load, &Unload});
}

}  // namespace ModLifeCycle
