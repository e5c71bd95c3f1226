// The direct interface's operations and its records. Every pointer a mod hands in is tested
// before it is read or written, a buffer with the access walk and a text page by page; a hook
// goes through the same engine as the loader's own detours. Game thread only: the hook list
// and the id counter are plain.
#include "InteropCapability.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/crash/Guard.h"
#include "core/game/HostModule.h"
#include "core/game/Pattern.h"
#include "core/hooks/BytePatch.h"
#include "core/hooks/Hook.h"
#include "core/interop/PatchTargets.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/memory/RangeCommitted.h"
#include "core/mods/ByteBackups.h"
#include "core/mods/ModApi.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/mods/Operation.h"
#include "core/mods/ReleaseList.h"
#include "core/mods/ReleaseSlots.h"
#include "platform/Platform.h"

namespace {

struct DirectHook {
    uint32_t id;
    const ModHandle* owner;
    uintptr_t address;
    const void* detour;
    std::unique_ptr<Hook> hook;
};

struct State {
    // In creation order.
    std::vector<DirectHook> hooks;
    // Process-wide, never reset.
    uint32_t nextHookId = 1;
    ByteBackups writes;
};

State& Direct() {
    static State state;
    return state;
}

DirectInterface table{};

constexpr size_t kMaxPatternText = 65536;

bool Overlaps(uintptr_t start, size_t size, const DirectHook& hook) {
    const uintptr_t hookStart = hook.address;
    const size_t hookSize = hook.hook->Length();
    return start < hookStart + hookSize && hookStart < start + size;
}

// The prologues that direct hooks have patched: an undo never lands on a jump whose
// trampoline is still in use.
std::vector<ByteBackups::Range> PatchedPrologues() {
    std::vector<ByteBackups::Range> ranges;
    for (const DirectHook& hook : Direct().hooks) {
        ranges.push_back({hook.address, hook.hook->Length()});
    }
    return ranges;
}

// Removes the hooks chosen, the latest first, so that hooks placed over one another come
// off in the reverse order they went on. A routine that cannot be made writable keeps jumping
// to the detour; the engine then keeps its trampoline, so freeing the record is safe.
template <typename Choose>
void EraseHooks(Choose choose) {
    std::vector<DirectHook>& hooks = Direct().hooks;
    for (size_t i = hooks.size(); i-- > 0;) {
        if (!choose(hooks[i])) continue;
        std::unique_ptr<Hook> hook = std::move(hooks[i].hook);
        hooks.erase(hooks.begin() + static_cast<std::ptrdiff_t>(i));
        hook->Remove();
    }
    // Bytes of mods gone since, which waited under a prologue that is free now.
    Direct().writes.Restore(nullptr, PatchedPrologues());
}

bool Readable(uintptr_t address) {
    return RangeCommitted(reinterpret_cast<const void*>(address), 1, Access::kReadMask);
}

// Whether bytes about to be written at start would leave game memory leading into the mod's
// library: read with the bytes around them as they stand, so a rewritten call operand counts.
bool LeadsIntoLibrary(const ModHandle& handle, uintptr_t start,
                      const std::vector<uint8_t>& bytes) {
    if (handle.module == nullptr) return false;
    // The neighbours as far as they can be read; the write's own range is known committed.
    size_t before = 0;
    while (before < PatchTargets::kBefore && before < start && Readable(start - before - 1)) {
        ++before;
    }
    const uintptr_t end = start + bytes.size();
    size_t after = 0;
    while (after < PatchTargets::kAfter && end + after != 0 && Readable(end + after)) ++after;
    std::vector<uint8_t> window(reinterpret_cast<const uint8_t*>(start - before),
                                reinterpret_cast<const uint8_t*>(start));
    window.insert(window.end(), bytes.begin(), bytes.end());
    const auto* tail = reinterpret_cast<const uint8_t*>(end);
    window.insert(window.end(), tail, tail + after);
    for (const uintptr_t target : PatchTargets::Collect(window.data(), window.size(),
                                                        start - before, start, bytes.size())) {
        if (Platform::ModuleAt(reinterpret_cast<const void*>(target)) == handle.module) {
            return true;
        }
    }
    return false;
}

void* OXEL_CALL GetGameModule(ModHandle* handle) {
    return Guard::Run("a mod's call of GetGameModule", nullptr, [&]() -> void* {
        if (!ModHandle::IsValid(handle)) return nullptr;
        return reinterpret_cast<void*>(HostModule::Base());
    });
}

uint32_t OXEL_CALL GetGameImageSize(ModHandle* handle) {
    return Guard::Run("a mod's call of GetGameImageSize", 0u, [&]() -> uint32_t {
        return ModHandle::IsValid(handle) ? HostModule::ImageSize() : 0;
    });
}

int OXEL_CALL FindPattern(ModHandle* handle, const char* text, void** out) {
    return Guard::Run("a mod's call of FindPattern", OXEL_PATTERN_BAD, [&]() -> int {
        if (!ModHandle::IsValid(handle) || text == nullptr || out == nullptr ||
            !HostModule::Done() || !RangeCommitted(out, sizeof *out, Access::kWritableMask)) {
            return OXEL_PATTERN_BAD;
        }
        // The text is the mod's: read only as far as it is committed and no longer than any
        // pattern of a routine's bytes could sensibly be.
        size_t length = 0;
        if (!Memory::IsCommittedText(text, kMaxPatternText, length)) {
            Log::Write(LogLevel::Warn, "A mod asked for a malformed pattern: %s",
                       "the text is not readable or longer than 65535 characters");
            return OXEL_PATTERN_BAD;
        }
        Pattern pattern;
        std::string reason;
        if (!pattern.Parse(text, reason)) {
            Log::Write(LogLevel::Warn, "A mod asked for a malformed pattern: %s", reason.c_str());
            return OXEL_PATTERN_BAD;
        }
        const std::vector<const uint8_t*> matches = HostModule::FindInCode(pattern);
        if (matches.empty()) return OXEL_PATTERN_NO_MATCH;
        if (matches.size() > 1) return OXEL_PATTERN_AMBIGUOUS;
        *out = const_cast<uint8_t*>(matches.front());
        return OXEL_PATTERN_FOUND;
    });
}

int OXEL_CALL Read(ModHandle* handle, const void* address, void* destination, uint32_t count) {
    return Guard::Run("a mod's call of Read", 0, [&]() -> int {
        if (!ModHandle::IsValid(handle) || destination == nullptr || count == 0) return 0;
        if (!RangeCommitted(address, count, Access::kReadMask) ||
            !RangeCommitted(destination, count, Access::kWritableMask)) {
            return 0;
        }
        std::memmove(destination, address, count);
        return 1;
    });
}

int OXEL_CALL Write(ModHandle* handle, void* address, const void* source, uint32_t count) {
    return Guard::Run("a mod's call of Write", 0, [&]() -> int {
        if (!ModHandle::IsValid(handle) || source == nullptr || count == 0) return 0;
        if (!RangeCommitted(address, count, Access::kWriteMask) ||
            !RangeCommitted(source, count, Access::kReadMask)) {
            return 0;
        }
        const auto start = reinterpret_cast<uintptr_t>(address);
        for (const DirectHook& hook : Direct().hooks) {
            if (Overlaps(start, count, hook)) return 0;
        }
        // Copied first: the source may overlap the destination.
        const auto* from = static_cast<const uint8_t*>(source);
        const std::vector<uint8_t> bytes(from, from + count);
        const auto* at = static_cast<const uint8_t*>(address);
        const std::vector<uint8_t> old(at, at + count);
        // A write stays when the mod goes, unless it would leave the game leading into the
        // library that is freed then.
        const bool undone = LeadsIntoLibrary(*handle, start, bytes);
        if (!BytePatch::Write(address, bytes.data(), count)) return 0;
        if (!undone) {
            Direct().writes.Cover(start, count);
            return 1;
        }
        try {
            Direct().writes.Save(handle, start, old.data(), bytes.data(), count);
        } catch (...) {
            // Not kept for the undo, so not left in the game either.
            BytePatch::Write(address, old.data(), count);
            throw;
        }
        return 1;
    });
}

uint32_t OXEL_CALL PlaceHook(ModHandle* handle, void* address, const void* detour,
                             const uint8_t* prologue, uint32_t length, void** out) {
    return Operation::Register("a mod's call of Hook", handle, 0u, LastError::Keep,
                               [&]() -> uint32_t {
        // The detour is the mod's code, the engine reads up to 16 prologue bytes and the
        // trampoline goes to out: each must be there before anything is decided.
        if (address == nullptr || detour == nullptr || prologue == nullptr || out == nullptr ||
            !RangeCommitted(detour, 1, Access::kReadMask) ||
            !RangeCommitted(prologue, std::min<uint32_t>(std::max<uint32_t>(length, 1), 16),
                            Access::kReadMask) ||
            !RangeCommitted(out, sizeof *out, Access::kWritableMask)) {
            return 0;
        }
        const auto start = reinterpret_cast<uintptr_t>(address);
        const char* id = handle->id.c_str();
        const unsigned shown = static_cast<unsigned>(start);
        if (!RangeCommitted(address, length, Access::kWriteMask)) {
            Log::Write(LogLevel::Warn, "[%s] asked to hook 0x%08X, which is not mapped code", id,
                       shown);
            return 0;
        }
        State& direct = Direct();
        for (const DirectHook& hook : direct.hooks) {
            if (hook.address == start || Overlaps(start, length, hook)) {
                Log::Write(LogLevel::Warn,
                           "[%s] asked to hook 0x%08X, which is already hooked by another mod",
                           id, shown);
                return 0;
            }
        }
        auto hook = std::make_unique<Hook>();
        const uint32_t hookId = direct.nextHookId++;
        std::string reason;
        if (!hook->Install(address, detour, prologue, length, reason)) {
            Log::Write(LogLevel::Warn, "[%s] could not hook 0x%08X: %s", id, shown,
                       reason.c_str());
            return 0;
        }
        *out = hook->Trampoline();
        direct.hooks.push_back({hookId, handle, start, detour, std::move(hook)});
        Log::Write(LogLevel::Info, "[%s] hooked 0x%08X", id, shown);
        const uint32_t releaseId = ReleaseList::Register(*handle, &InteropCapability::Unhook, hookId);
        // A registration that could not be kept would leave a hook nothing releases.
        if (releaseId == 0) InteropCapability::Unhook(hookId);
        return releaseId;
    });
}

void Fill() {
    table.size = sizeof(DirectInterface);
    table.GetGameModule = &GetGameModule;
    table.GetGameImageSize = &GetGameImageSize;
    table.FindPattern = &FindPattern;
    table.Read = &Read;
    table.Write = &Write;
    table.Hook = &PlaceHook;
    table.Release = &ReleaseSlots::ReleaseKeepError;
}

}  // namespace

namespace InteropCapability {

bool Install() {
    ModApi::SetTable(offsetof(OxelHost, interop), &table);
    if (!HostModule::Done()) {
        Log::Write(LogLevel::Warn,
                   "The host module is not mapped, so the direct interface is not offered");
        return false;
    }
    Fill();
    Log::Write(LogLevel::Info, "Direct interface installed");
    return true;
}

void OXEL_CALL Unhook(uint32_t hookId) {
    Guard::Run("removing a direct hook", [&] {
        EraseHooks([&](const DirectHook& hook) { return hook.id == hookId; });
    });
}

void DropMod(ModHandle& handle) {
    EraseHooks([&](const DirectHook& hook) { return hook.owner == &handle; });
    Direct().writes.Restore(&handle, PatchedPrologues());
}

void DropCode(const CodeRange& code) {
    EraseHooks([&](const DirectHook& hook) {
        return code.Holds(hook.detour) || code.Holds(hook.address);
    });
}

void Uninstall() {
    EraseHooks([](const DirectHook&) { return true; });
    Direct().writes.RestoreAll();
    table = DirectInterface{};
}

const DirectInterface& Table() { return table; }

size_t HookCount() { return Direct().hooks.size(); }

size_t SavedBytes(const ModHandle* owner) { return Direct().writes.SavedBytes(owner); }

}  // namespace InteropCapability
