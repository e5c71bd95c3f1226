// The process, the debugger and the console on Windows: process id, local time,
// environment variables, OutputDebugStringA and the optional console the log mirrors to.
// The console is the process's one console: closing it frees it. A null console handle is
// "no console", and calls on it do nothing.
#include "platform/Platform.h"
#include "platform/win32/Win32.h"

namespace Platform {

uint32_t ProcessId() {
    return GetCurrentProcessId();
}

LocalTime Now() {
    SYSTEMTIME time{};
    GetLocalTime(&time);
    return LocalTime{time.wHour, time.wMinute, time.wSecond, time.wMilliseconds};
}

uint32_t EnvironmentVariable(const char16_t* name, char16_t* buffer, uint32_t capacity) {
    return GetEnvironmentVariableW(Win32::Wide(name), Win32::Wide(buffer), capacity);
}

void DebugOutput(const char* text) {
    if (text != nullptr) OutputDebugStringA(text);
}

ConsoleHandle OpenConsole(const char16_t* title) {
    if (!AllocConsole()) return nullptr;
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleTitleW(Win32::Wide(title));
    return GetStdHandle(STD_OUTPUT_HANDLE);
}

void WriteConsole(ConsoleHandle console, const void* data, uint32_t size) {
    // WriteFile, not WriteConsoleW: the bytes are UTF-8 and the output code page says so.
    if (console == nullptr) return;
    DWORD written = 0;
    ::WriteFile(console, data, size, &written, nullptr);
}

void CloseConsole(ConsoleHandle console) {
    // FreeConsole closes the standard handles it made; the handle is not closed here.
    if (console != nullptr) FreeConsole();
}

}  // namespace Platform
