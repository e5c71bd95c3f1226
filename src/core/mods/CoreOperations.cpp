// The core operations. A mod may pass anything as its handle or text, so each is tested
// before it is read; the game's fatal-error routine is called only when the host check has
// placed the game and the routine's address is committed memory. All but the log are the
// game thread's (ModHandle::Admit); the log is served on any thread, a line at a time.
#include "core/mods/CoreOperations.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/crash/Guard.h"
#include "core/game/GameThread.h"
#include "core/game/HostModule.h"
#include "core/log/Log.h"
#include "core/log/LogBudget.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/LiveHandles.h"
#include "core/mods/LockHold.h"
#include "core/mods/ModHandle.h"
#include "core/mods/Version.h"
#include "core/text/ModText.h"
#include "core/text/Paths.h"
#include "core/text/Text.h"

namespace {

// The game's fatal-error routine: (printf format, arguments...), C calling convention. It
// shows the message and ends the game.
constexpr uint32_t kFatalErrorAddress = 0x424140;
using FatalErrorRoutine = void(__attribute__((cdecl))*)(const char* format, ...);

// No line holds more of a mod's text than this.
constexpr size_t kTextLimit = Log::kMessageLimit;

// The mod's text as far as a line holds it, read only where memory is there: false for null
// and for a text that runs into memory that is not, before its zero or the limit.
bool ReadText(const char* text, std::string_view& out) {
    switch (ModText::Read(text, kTextLimit, out)) {
        case ModText::Status::Read: return true;
        // Every byte up to the limit was found committed: the line is cut there anyway.
        case ModText::Status::TooLong: out = std::string_view(text, kTextLimit); return true;
        case ModText::Status::Null:
        case ModText::Status::Unreadable: return false;
    }
    return false;
}

int LevelOf(int level) {
    return level == LogLevel::Warn || level == LogLevel::Error ? level : LogLevel::Info;
}

int Length(std::string_view text) { return static_cast<int>(text.size()); }

// The line that tells of a refused Log or Fatal counts against the budget of the mod whose
// handle came with it, or against one shared by the calls that came with none, so a mod that
// loops over a bad text floods the log no more than one with good texts.
void RefusedLine(ModHandle* handle, const char* line) {
    const uint32_t now = Platform::Milliseconds();
    const bool charged = LiveHandles::With(handle, [&](ModHandle& mod) {
        if (mod.logBudget.Admit(mod.id, now)) Log::Write(LogLevel::Error, "%s", line);
    });
    if (charged) return;
    static LogBudget* const withoutHandle = new LogBudget();
    LockHold hold(LiveHandles::Detail::Lock());
    if (withoutHandle->Admit("calls without a valid handle", now)) {
        Log::Write(LogLevel::Error, "%s", line);
    }
}

}  // namespace

namespace CoreOperations {

// Each is a way in from a mod: guarded, answering "" or 0 (or nothing) when it throws.

void OXEL_CALL Log(ModHandle* handle, int level, const char* text) {
    Guard::Run("a mod's call of Log", [&] {
        std::string_view message;
        // Under the live handles' lock, since another thread of the mod may be logging too.
        const bool logged =
            ReadText(text, message) && LiveHandles::With(handle, [&](ModHandle& mod) {
                if (!mod.logBudget.Admit(mod.id, Platform::Milliseconds())) return;
                Log::Write(LevelOf(level), "[%s] %.*s", mod.id.c_str(), Length(message),
                           message.data());
            });
        if (!logged) RefusedLine(handle, "A mod called Log with an invalid handle or message");
    });
}

const char* OXEL_CALL GetModId(ModHandle* handle) {
    return Guard::Run("a mod's call of GetModId", "", [&] {
        return ModHandle::IsValid(handle) ? handle->id.c_str() : "";
    });
}

const char* OXEL_CALL GetModVersion(ModHandle* handle) {
    return Guard::Run("a mod's call of GetModVersion", "", [&] {
        return ModHandle::IsValid(handle) ? handle->version.c_str() : "";
    });
}

const char* OXEL_CALL GetLoaderVersion() {
    return Guard::Run("a mod's call of GetLoaderVersion", "", [] {
        return ModHandle::AdmitWithoutHandle() ? Version::kLoader : "";
    });
}

const char* OXEL_CALL GetLoaderDirectory() {
    return Guard::Run("a mod's call of GetLoaderDirectory", "", [] {
        if (!ModHandle::AdmitWithoutHandle()) return "";
        static std::string folder;
        static bool converted = false;
        // Not marked converted until the text is whole, so a call that ran out of memory is
        // tried again by the next.
        if (!converted && Paths::Ready()) {
            folder = Text::Utf8FromWide(Paths::LoaderFolder());
            converted = true;
        }
        return folder.c_str();
    });
}

void* OXEL_CALL GetHostModule() {
    return Guard::Run("a mod's call of GetHostModule", nullptr, []() -> void* {
        if (!ModHandle::AdmitWithoutHandle() || !HostModule::Done()) return nullptr;
        return reinterpret_cast<void*>(HostModule::kPreferredBase +
                                       static_cast<uintptr_t>(HostModule::Delta()));
    });
}

int OXEL_CALL GetApiVersion() {
    return Guard::Run("a mod's call of GetApiVersion", Version::kModApi,
                      [] { return ModHandle::AdmitWithoutHandle() ? Version::kModApi : 0; });
}

const char* OXEL_CALL GetLastErrorText(ModHandle* handle) {
    return Guard::Run("a mod's call of GetLastErrorText", "", [&] {
        return ModHandle::IsValid(handle) ? handle->lastErrorText.c_str() : "";
    });
}

int OXEL_CALL GetLastErrorCode(ModHandle* handle) {
    return Guard::Run("a mod's call of GetLastErrorCode", 0, [&] {
        return ModHandle::IsValid(handle) ? handle->lastErrorCode : 0;
    });
}

void OXEL_CALL Fatal(ModHandle* handle, const char* text) {
    Guard::Run("a mod's call of Fatal", [&] {
        std::string_view message;
        if (!ModHandle::IsValid(handle) || !ReadText(text, message)) {
            // Another thread's call was refused, and the mod told so, already.
            if (GameThread::IsCurrent()) {
                RefusedLine(handle, "A mod called Fatal with an invalid handle or message");
            }
            return;
        }
        // The game gets a copy that surely ends, within the length a line holds.
        const std::string copy(message);
        Log::Write(LogLevel::Error, "[%s] FATAL: %s", handle->id.c_str(), copy.c_str());
        if (!HostModule::Done()) return;
        const uintptr_t address =
            kFatalErrorAddress + static_cast<uintptr_t>(HostModule::Delta());
        if (!Memory::IsCommitted(reinterpret_cast<const void*>(address), 1)) return;
        reinterpret_cast<FatalErrorRoutine>(address)("%s", copy.c_str());
    });
}

}  // namespace CoreOperations
