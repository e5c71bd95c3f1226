// The loader's file locations, fixed relative to the library's own file and set once at
// boot: the library, the host executable, the loader folder, mods, mods/.cache, the log.
#pragma once

#include <string>

#include "platform/Platform.h"

// GetModuleFileNameW with a buffer that doubles from 260 characters while it is too small,
// up to 0x8000 characters. nullptr names the host executable.
bool ModuleFileName(Platform::ModuleHandle module, std::u16string& path);

namespace Paths {

// The library's module handle, kept by the entry routine at process attach.
void SetLoaderModule(Platform::ModuleHandle module);
Platform::ModuleHandle LoaderModule();

// Reads both module file names and derives the rest; true at once after a success.
bool Init();
bool Ready();

const std::u16string& LoaderFile();
const std::u16string& HostFile();
const std::u16string& LoaderFolder();
const std::u16string& ModsFolder();
const std::u16string& CacheFolder();
const std::u16string& LogFile();

// Puts a backslash between the parts unless the first already ends in one or a slash.
std::u16string Join(const std::u16string& first, const std::u16string& second);
// The folder that holds a file: everything before its last backslash or slash.
std::u16string FolderOf(const std::u16string& file);

}  // namespace Paths
