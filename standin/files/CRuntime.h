// What the game's fopen and fclose do beneath their routines: Windows paths taken (either
// separator, drive Z: for the root) as the game's runtime takes them, the files opened for
// writing noted, and the next open or close failing when a test says so.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace Standin::CRuntime {

std::FILE* Open(const char* path, const char* mode);
int Close(std::FILE* file);

// The POSIX path of a path the game was given.
std::string NativePath(const std::string& path);

enum class Next { Work, FailOpen, FailClose };
// The next fopen (or fclose) fails: the open answers null, the close answers EOF after
// closing the file.
void SetNext(Next next);

// The paths opened for writing, in order, since the process began.
std::vector<std::string> Written();

}  // namespace Standin::CRuntime
