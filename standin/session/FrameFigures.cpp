// The per-frame figures of the session benchmark. The query count is the platform layer's, so
// it holds every memory query of the process; the stand-in's own session code makes none. The
// time is the game thread's processor time, so other programs sharing the machine do not
// stretch a frame.
#include "FrameFigures.h"

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/posix/PosixControl.h"

namespace Standin::FrameFigures {

namespace {

double ThreadMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

struct Figure {
    int frame;
    uint32_t queries;
    double microseconds;
};

struct Running {
    double start = 0;
    uint32_t queries = 0;
    std::vector<Figure> figures;
};

Running& State() {
    static Running running;
    return running;
}

const char* Path() { return std::getenv("STANDIN_FRAME_FIGURES"); }

}  // namespace

void Begin() {
    if (Path() == nullptr) return;
    State().queries = PosixControl::RegionQueries();
    State().start = ThreadMicroseconds();
}

void End(int frame) {
    if (Path() == nullptr) return;
    const double end = ThreadMicroseconds();
    Running& running = State();
    running.figures.push_back(
        {frame, PosixControl::RegionQueries() - running.queries, end - running.start});
}

void Write() {
    const char* path = Path();
    if (path == nullptr) return;
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr) {
        std::fprintf(stderr, "standin-game: the frame figures could not be written to %s\n", path);
        return;
    }
    for (const Figure& figure : State().figures) {
        std::fprintf(file, "%d %u %.3f\n", figure.frame, figure.queries, figure.microseconds);
    }
    std::fclose(file);
    std::fprintf(stderr, "standin-game: the frame figures are in %s\n", path);
}

}  // namespace Standin::FrameFigures
