// Making, checking and destroying a mod's handle. Loading and unloading one mod reach into
// every capability, so the loader registers them (loader/ModLifeCycle.h) and they run here.
// A handle is an address the loader handed out: it is live from New to Delete, and no other
// address is ever read as one.
#include "core/mods/ModHandle.h"

#include <atomic>
#include <cstdio>

#include "core/game/GameThread.h"
#include "core/log/Log.h"
#include "core/mods/LiveHandles.h"
#include "core/mods/ModError.h"

namespace {

constexpr char kNotHere[] = "not available now: called from a thread other than the game's";
// Each is logged once: by a mod the first time it calls from another thread, or once for the
// process when what was passed is no handle of the loader's.
constexpr char kRefusedLine[] =
    "called the loader from a thread other than the game's; such calls are refused";
std::atomic<bool> warnedWithoutHandle{false};
// Empty until the loader has booted, when no mod can have been loaded.
ModHandle::LifeCycle lifeCycle{};

void RefuseWithoutHandle() {
    if (!warnedWithoutHandle.exchange(true)) Log::Write(LogLevel::Warn, "A mod %s", kRefusedLine);
}

// Another thread's call. Under the set's lock the handle cannot be destroyed meanwhile; the
// fields written are the mod's flag and, in the room it was made with, its last error.
void RefuseOtherThread(ModHandle* handle, bool setsError) {
    const bool live = LiveHandles::With(handle, [&](ModHandle& mod) {
        if (!mod.warnedOfOtherThread) {
            mod.warnedOfOtherThread = true;
            Log::Write(LogLevel::Warn, "[%s] %s", mod.id.c_str(), kRefusedLine);
        }
        if (setsError) {
            mod.lastErrorCode = OXEL_ERROR_NOT_AVAILABLE_NOW;
            mod.lastErrorText.assign(kNotHere);
        }
    });
    if (!live) RefuseWithoutHandle();
}

}  // namespace

void ModHandle::SetLifeCycle(const LifeCycle& given) {
    lifeCycle = given;
}

bool ModHandle::Load(ModHandle* handle, const ModManifest& manifest, std::string& error) {
    if (lifeCycle.load == nullptr) {
        error = "the loader has not booted";
        return false;
    }
    return lifeCycle.load(handle, manifest, error);
}

void ModHandle::Unload(ModHandle* handle) {
    if (lifeCycle.unload != nullptr) lifeCycle.unload(handle);
}

ModHandle* ModHandle::New() {
    ModHandle* handle = new ModHandle();
    try {
        handle->lastErrorText.reserve(ModError::kMaxText);
        LiveHandles::Add(handle);
    } catch (...) {
        delete handle;
        throw;
    }
    return handle;
}

void ModHandle::Delete(ModHandle* handle) {
    if (handle == nullptr) return;
    // Told while the mod still has its id.
    LiveHandles::With(handle, [](ModHandle& mod) { mod.logBudget.TellDropped(mod.id); });
    Unload(handle);
    LiveHandles::Remove(handle);
    delete handle;
}

bool ModHandle::Admit(ModHandle* handle, bool setsError) {
    if (!GameThread::IsCurrent()) {
        RefuseOtherThread(handle, setsError);
        return false;
    }
    return LiveHandles::With(handle, [](ModHandle&) {});
}

bool ModHandle::IsValid(const ModHandle* handle) {
    // Admit writes nothing to a handle without setsError but its warned flag, and only to a
    // live one, which New made and is not const.
    return Admit(const_cast<ModHandle*>(handle), false);
}

bool ModHandle::AdmitWithoutHandle() {
    if (GameThread::IsCurrent()) return true;
    RefuseWithoutHandle();
    return false;
}

void ModHandle::CutShortText(char (&text)[kCutShortSize], const Guard::Reason& reason) {
    std::snprintf(text, sizeof text, "loading it was cut short: %s", reason.text);
}
