// Making, checking and destroying a mod's handle. Loading and unloading one mod reach into
// every capability, so they live with the orchestrators (loader/ModLoad.cpp, ModUnload.cpp).
#include "core/ModHandle.h"

#include <cstdio>

#include "core/Api.h"

ModHandle* ModHandle::New() {
    return new ModHandle();
}

void ModHandle::Delete(ModHandle* handle) {
    if (handle == nullptr) return;
    Unload(handle);
    delete handle;
}

bool ModHandle::IsValid(const ModHandle* handle) {
    // A mod may pass any value: the tag is read only where memory is there to read.
    if (handle == nullptr || !Api::IsCommitted(handle, sizeof handle->tag)) return false;
    return handle->tag == kModHandleTag;
}

void ModHandle::CutShortText(char (&text)[kCutShortSize], const Guard::Reason& reason) {
    std::snprintf(text, sizeof text, "loading it was cut short: %s", reason.text);
}
