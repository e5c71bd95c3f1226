// The entry routine and the three exports. Loading the library does nothing by itself;
// no exception raised inside the loader leaves through here.
#include "loader/Exports.h"

#include "core/crash/Guard.h"
#include "core/hooks/D3d8.h"
#include "core/text/Paths.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "platform/Platform.h"

int __attribute__((stdcall)) DllMain(void* module, unsigned long reason, void*) {
    if (reason == kDllProcessAttach) {
        Platform::DisableThreadNotifications(module);
        Paths::SetLoaderModule(module);
    }
    return 1;
}

bool Vestrel_Boot() {
    return Guard::Run("the rest of the boot", false, [] { return Boot::Run(); });
}

// Whether or not boot ran: the object goes back to the starter unchanged, hooked when it can be.
void* Vestrel_HookD3d8(void* direct3d8) {
    return Guard::Run("hooking the game's Direct3D 8 object", direct3d8,
                      [&] { return D3d8::Hook(direct3d8); });
}

// The final step runs whatever the teardown lost.
void Vestrel_Shutdown() {
    Guard::Run("the rest of the teardown", [] { Shutdown::Run(); });
    Guard::Run("the final step of the teardown", [] { Shutdown::Final(); });
}
