// What the test build adds to the POSIX platform layer: the host image the stand-in game
// maps, failures a test injects, and read-back of what went to the debugger and console.
// Only tests, the stand-in game and its starter include this; the loader never does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace PosixControl {

// Puts every injected failure and capture back to the default state.
void Reset();

// The stand-in game's image: what GetModuleHandleW(NULL) answers (nullptr: none).
void SetHostModule(void* base);
void* HostModule();

// CreateFileAlways refuses this POSIX path (UTF-8, compared exactly), as when another
// process holds the file open without sharing.
void RefuseCreateFile(const std::string& path);

// ModuleFileName fails for this module (nullptr: the host executable).
void FailModuleFileName(void* module);
// ModuleFileName answers this name for this module instead of the real one. Real names are
// given in the loader's Windows form: /tmp/x/Vestrel.so is Z:\tmp\x\Vestrel.so.
void OverrideModuleFileName(void* module, const std::u16string& name);
// How often ModuleFileName has been called, and the capacity of its last call.
uint32_t ModuleFileNameCalls();
uint32_t LastModuleFileNameCapacity();

// What DebugOutput received, one entry per call.
std::vector<std::string> DebugOutput();

// Whether a console is open now, how many were opened, its title, what was written to it
// (the console also goes to standard error), and a failure to allocate one.
bool ConsoleOpen();
uint32_t ConsolesOpened();
std::u16string ConsoleTitle();
std::string ConsoleOutput();
void FailConsole(bool fail);

// How many times FlushFile has been called.
uint32_t FlushCount();

// The modules that DisableThreadNotifications was called with.
std::vector<void*> ThreadNotificationsDisabled();

}  // namespace PosixControl
