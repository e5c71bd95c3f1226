// The test build's stand-in for the Windows loader calling DllMain: when the library is
// loaded, the entry routine is called with the library's base address as its handle.
#include <dlfcn.h>

#include "loader/Exports.h"

namespace {

__attribute__((constructor)) void AttachModule() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&AttachModule), &info) != 0) {
        DllMain(info.dli_fbase, kDllProcessAttach, nullptr);
    }
}

}  // namespace
