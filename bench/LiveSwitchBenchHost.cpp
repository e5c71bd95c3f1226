// What the live-switch benchmark registers as the mods' life cycle in place of the loader's,
// which pulls in every capability: a files-only switch never reaches either half, so reaching
// one is a fault of the benchmark.
#include <cstdio>
#include <cstdlib>

#include "core/mods/ModHandle.h"

namespace {

bool Load(ModHandle*, const ModManifest&, std::string&) {
    std::fputs("live_switch_bench: a files-only switch loaded a library\n", stderr);
    std::abort();
}

void Unload(ModHandle*) {
    std::fputs("live_switch_bench: a files-only switch unloaded a library\n", stderr);
    std::abort();
}

const bool registered = (ModHandle::SetLifeCycle({&Load, &Unload}), true);

}  // namespace
