// What the live-switch benchmark links in place of the mod host's loading and unloading of a
// library, which pulls in every capability: a files-only switch never reaches either, so
// reaching one is a fault of the benchmark.
#include <cstdio>
#include <cstdlib>

#include "core/mods/ModHandle.h"

bool ModHandle::Load(ModHandle*, const ModManifest&, std::string&) {
    std::fputs("live_switch_bench: a files-only switch loaded a library\n", stderr);
    std::abort();
}

void ModHandle::Unload(ModHandle*) {
    std::fputs("live_switch_bench: a files-only switch unloaded a library\n", stderr);
    std::abort();
}
