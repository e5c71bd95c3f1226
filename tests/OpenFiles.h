// The files this process holds open, read from /proc/self/fd: how a test sees which archives
// a reader keeps open and that it closed the others.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

// The paths of this process's open descriptors inside folder (at any depth).
inline std::vector<std::string> OpenFilesIn(const std::string& folder) {
    std::vector<std::string> paths;
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr) return paths;
    while (const dirent* entry = readdir(fds)) {
        char target[PATH_MAX] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        const std::string path(target, length > 0 ? static_cast<size_t>(length) : 0);
        if (path.rfind(folder + "/", 0) == 0) paths.push_back(path);
    }
    closedir(fds);
    return paths;
}
