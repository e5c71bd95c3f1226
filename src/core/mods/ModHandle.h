// One loaded mod. Its address is the handle the mod passes first to every operation, and its
// OxelHost record is what the mod's OxelInit receives. Made only by New, so the tag is set
// before any address of it is handed out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/OxelHost.h"
#include "core/crash/Guard.h"
#include "core/log/LogBudget.h"
#include "platform/Platform.h"

struct ModManifest;

// The four characters OXEL in memory order.
constexpr uint32_t kModHandleTag = 0x4C45584Fu;

struct ModHandle {
    uint32_t tag = kModHandleTag;
    // Zero until ModApi::Build, zeroed again at unload.
    OxelHost host{};
    std::string id;
    std::string version;
    std::vector<std::string> capabilities;
    std::vector<ReleaseEntry> releases;
    uint32_t nextReleaseId = 1;
    int lastErrorCode = 0;
    // Given room for the longest error (511 characters) when the handle is made and never
    // given it back: the text a mod was handed stays where it is, and the refusal of another
    // thread's call can write it in place.
    std::string lastErrorText;
    Platform::ModuleHandle module = nullptr;
    // The transient copy of the library, held open with delete-on-close (none when absent),
    // and its path (modhost/TransientCopy).
    Platform::FileHandle transientFile = nullptr;
    std::u16string transientPath;
    OxelShutdownFunction oxelShutdown = nullptr;
    bool initSucceeded = false;
    // Set while Unload runs: the mod can register or take nothing then (Operation::Register),
    // since the withdrawal has run or is running and would miss it.
    bool unloading = false;
    // The mod's log lines of the current second.
    LogBudget logBudget;
    // Whether the mod was told that calls from threads other than the game's are refused.
    bool warnedOfOtherThread = false;

    // How one mod is brought up and taken down: loading and unloading reach into every
    // capability, so they are the loader's, which registers them at boot. Load and Unload
    // run what it registered.
    struct LifeCycle {
        bool (*load)(ModHandle* handle, const ModManifest& manifest, std::string& error);
        void (*unload)(ModHandle* handle);
    };
    static void SetLifeCycle(const LifeCycle& lifeCycle);

    static ModHandle* New();
    // Unload, then destroy. Null does nothing.
    static void Delete(ModHandle* handle);
    // Withdraws everything the mod registered, calls OxelShutdown when its init succeeded,
    // frees the library and clears the record. Safe to run twice and for a mod whose
    // OxelInit never ran.
    static void Unload(ModHandle* handle);
    // Brings a switched-on mod up on a handle made by New: its required capabilities, its
    // library scanned and loaded from a transient copy, its OxelHost built, its OxelInit run.
    // False with the reason; whatever was loaded by then has been unloaded again. Never
    // throws: an exception on the way is a failure whose reason is CutShortText's.
    static bool Load(ModHandle* handle, const ModManifest& manifest, std::string& error);
    // "loading it was cut short: <what was thrown>", without allocating.
    static constexpr size_t kCutShortSize = Guard::Reason::kSize + 32;
    static void CutShortText(char (&text)[kCutShortSize], const Guard::Reason& reason);

    // The test every operation runs before it reads its handle. On the game's thread: true for
    // a handle that New made and Delete has not destroyed, still tagged; nothing else is read.
    // On any other thread: false, for operations are the game thread's; the mod (or, for no
    // handle of the loader's, the process) is warned once, and where the interface keeps a
    // last error (setsError) a live handle's says "not available now" (ApiError 3).
    static bool Admit(ModHandle* handle, bool setsError);
    // Admit for the operations that neither clear nor set the last error.
    static bool IsValid(const ModHandle* handle);
    // Admit for the operations that take no handle.
    static bool AdmitWithoutHandle();

private:
    ModHandle() = default;
};
