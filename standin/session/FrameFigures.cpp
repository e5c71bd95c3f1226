// The per-frame figures of the session benchmark. The query count is the platform layer's, so
// it holds every memory query of the process; the stand-in's own session code makes none.
#include "FrameFigures.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/posix/PosixControl.h"

namespace Standin::FrameFigures {

namespace {

using Clock = std::chrono::steady_clock;

struct Figure {
    int frame;
    uint32_t queries;
    double microseconds;
};

struct Running {
    Clock::time_point start;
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
    State().start = Clock::now();
}

void End(int frame) {
    if (Path() == nullptr) return;
    const Clock::time_point end = Clock::now();
    Running& running = State();
    const std::chrono::duration<double, std::micro> took = end - running.start;
    running.figures.push_back(
        {frame, PosixControl::RegionQueries() - running.queries, took.count()});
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
