// Making, checking and destroying a mod's handle. Loading and unloading one mod reach into
// every capability, so they live with the orchestrators (loader/ModLoad.cpp, ModUnload.cpp).
// A handle is an address the loader handed out: it is live from New to Delete, and no other
// address is ever read as one.
#include "core/ModHandle.h"

#include <cstdio>

#include "core/LiveHandles.h"

ModHandle* ModHandle::New() {
    ModHandle* handle = new ModHandle();
    try {
        LiveHandles::Add(handle);
    } catch (...) {
        delete handle;
        throw;
    }
    return handle;
}

void ModHandle::Delete(ModHandle* handle) {
    if (handle == nullptr) return;
    Unload(handle);
    LiveHandles::Remove(handle);
    delete handle;
}

bool ModHandle::IsValid(const ModHandle* handle) {
    return LiveHandles::With(handle, [](ModHandle&) {});
}

void ModHandle::CutShortText(char (&text)[kCutShortSize], const Guard::Reason& reason) {
    std::snprintf(text, sizeof text, "loading it was cut short: %s", reason.text);
}
