// The per-frame figures of the session benchmark. The query count is the platform layer's, so
// it holds every memory query of the process; the stand-in's own session code makes none. The
// time is the game thread's processor time, so other programs sharing the machine do not
// stretch a frame.
#include "FrameFigures.h"

#include <link.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Where the frame starts and where the loader's code lies, for a benchmark that counts the
// loader's executed blocks a frame from an emulator's trace of those addresses.
struct Marks {
    uintptr_t frameStart = 0;
    uintptr_t loaderBegin = 0;
    uintptr_t loaderEnd = 0;
};

struct Running {
    double start = 0;
    uint32_t queries = 0;
    std::vector<Figure> figures;
    Marks marks;
};

int NoteLoaderCode(dl_phdr_info* info, size_t, void* data) {
    const char* name = info->dlpi_name;
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    constexpr char kLoader[] = "/Vestrel.so";
    if (length < sizeof kLoader - 1 ||
        std::strcmp(name + length - (sizeof kLoader - 1), kLoader) != 0) {
        return 0;
    }
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_X) == 0) continue;
        auto* marks = static_cast<Marks*>(data);
        marks->loaderBegin = info->dlpi_addr + header.p_vaddr;
        marks->loaderEnd = marks->loaderBegin + header.p_memsz;
        return 1;
    }
    return 0;
}

Running& State() {
    static Running running;
    return running;
}

const char* Path() { return std::getenv("STANDIN_FRAME_FIGURES"); }

}  // namespace

void Begin() {
    if (Path() == nullptr) return;
    Marks& marks = State().marks;
    if (marks.frameStart == 0) {
        marks.frameStart = reinterpret_cast<uintptr_t>(&Begin);
        dl_iterate_phdr(&NoteLoaderCode, &marks);
    }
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
    const Marks& marks = State().marks;
    std::fprintf(file, "# marks 0x%08lx 0x%08lx 0x%08lx\n",
                 static_cast<unsigned long>(marks.frameStart),
                 static_cast<unsigned long>(marks.loaderBegin),
                 static_cast<unsigned long>(marks.loaderEnd));
    for (const Figure& figure : State().figures) {
        std::fprintf(file, "%d %u %.3f\n", figure.frame, figure.queries, figure.microseconds);
    }
    std::fclose(file);
    std::fprintf(stderr, "standin-game: the frame figures are in %s\n", path);
}

}  // namespace Standin::FrameFigures
