// The library's entry routine and its three exports, the only way in from outside.
// All use plain C types; nothing thrown inside ever crosses them.
#pragma once

#include <cstdint>

constexpr unsigned long kDllProcessAttach = 1;

extern "C" {

// Called by the system loader; keeps the module handle at process attach.
int __attribute__((stdcall)) DllMain(void* module, unsigned long reason, void* reserved);

__attribute__((cdecl)) bool Vestrel_Boot();
__attribute__((cdecl)) void* Vestrel_HookD3d8(void* direct3d8);
__attribute__((cdecl)) void Vestrel_Shutdown();
}
