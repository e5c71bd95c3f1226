// The AMSI context, opened through amsi.dll at run time (the library is absent from older
// systems, so nothing links against it). Only the scan's verdict can refuse a library; every
// failure of the service itself lets libraries load unscanned.
#include "modhost/Amsi.h"

#include "core/log/Log.h"
#include "core/text/Text.h"
#include "platform/Platform.h"

namespace {

// The entry points as amsi.dll exports them (WINAPI): HRESULT is a signed 32-bit code,
// negative on failure; the context and the session are opaque handles.
using HResult = int32_t;
using AmsiContext = void*;
using AmsiSession = void*;
using AmsiResult = int32_t;

using AmsiInitializeFunction = HResult(__attribute__((stdcall))*)(const char16_t* appName,
                                                                   AmsiContext* context);
using AmsiScanBufferFunction = HResult(__attribute__((stdcall))*)(
    AmsiContext context, void* buffer, uint32_t length, const char16_t* contentName,
    AmsiSession session, AmsiResult* result);
using AmsiUninitializeFunction = void(__attribute__((stdcall))*)(AmsiContext context);

// AMSI_RESULT_DETECTED: this and every higher verdict means malware; 0x7FFF is the last value
// let through.
constexpr AmsiResult kDetected = 32768;

struct Context {
    AmsiContext context = nullptr;
    AmsiScanBufferFunction scanBuffer = nullptr;
    AmsiUninitializeFunction uninitialize = nullptr;
    Platform::ModuleHandle library = nullptr;
};

Context& State() {
    static Context state;
    return state;
}

}  // namespace

namespace Amsi {

void Start() {
    Context& state = State();
    if (state.library != nullptr) return;
    uint32_t error = 0;
    state.library = Platform::LoadLibrary(u"amsi.dll", error);
    if (state.library == nullptr) {
        Log::Write(LogLevel::Info,
                   "AMSI is not available on this system, so mods are loaded unscanned");
        return;
    }
    const auto initialize = reinterpret_cast<AmsiInitializeFunction>(
        Platform::FindExport(state.library, "AmsiInitialize"));
    const auto scanBuffer = reinterpret_cast<AmsiScanBufferFunction>(
        Platform::FindExport(state.library, "AmsiScanBuffer"));
    const auto uninitialize = reinterpret_cast<AmsiUninitializeFunction>(
        Platform::FindExport(state.library, "AmsiUninitialize"));
    AmsiContext context = nullptr;
    if (initialize != nullptr && scanBuffer != nullptr && uninitialize != nullptr &&
        initialize(u"Vestrel", &context) >= 0) {
        state.context = context;
        state.scanBuffer = scanBuffer;
        state.uninitialize = uninitialize;
        Log::Write(LogLevel::Info, "Mods will be scanned through AMSI before they are loaded");
        return;
    }
    Log::Write(LogLevel::Warn,
               "AMSI is present but would not start, so mods are loaded unscanned");
    Stop();
}

void Stop() {
    Context& state = State();
    if (state.context != nullptr && state.uninitialize != nullptr) {
        state.uninitialize(state.context);
    }
    state.context = nullptr;
    state.scanBuffer = nullptr;
    state.uninitialize = nullptr;
    Platform::FreeLibrary(state.library);
    state.library = nullptr;
}

bool Active() { return State().context != nullptr; }

Verdict Scan(const std::vector<uint8_t>& bytes, const std::string& modId) {
    Context& state = State();
    if (state.context == nullptr || bytes.empty()) return Verdict{};
    const std::u16string contentName = Text::WideFromUtf8(modId);
    AmsiResult result = 0;
    // The service only reads the buffer; its signature takes it as writable.
    const HResult status = state.scanBuffer(
        state.context, const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
        contentName.c_str(), nullptr, &result);
    if (status < 0) {
        Log::Write(LogLevel::Warn,
                   "The scan of '%s' did not complete (0x%08X), so it is loaded unscanned",
                   modId.c_str(), static_cast<unsigned>(status));
        return Verdict{};
    }
    if (result >= kDetected) {
        return Verdict{true, "the installed antivirus identified the mod's DLL as malware"};
    }
    return Verdict{};
}

}  // namespace Amsi
