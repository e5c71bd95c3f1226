// Running what crashes on purpose in a child process, so the test program lives on and each
// crash starts from a process that has reported none yet.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "core/game/GameThread.h"

struct ChildEnd {
    int exitCode = -1;  // -1 when the child did not exit by itself
    int signal = 0;     // the signal that ended it, 0 when none did
};

// Runs body (answering the exit code) in a forked child without core dumps; waits for it.
// The child's one thread has an id of its own: when the parent's was the game's, so is it.
template <typename Body>
ChildEnd RunInChild(Body&& body) {
    std::fflush(nullptr);
    const bool onGameThread = GameThread::IsCurrent();
    const pid_t child = fork();
    if (child == 0) {
        if (onGameThread) GameThread::Adopt();
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        _exit(body());
    }
    ChildEnd end;
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return end;
    if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    return end;
}
