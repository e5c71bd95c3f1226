// The files beneath the game's fopen and fclose.
#include "standin/files/CRuntime.h"

#include <mutex>

namespace Standin::CRuntime {

namespace {

// Opens and closes real files for the game, translating its paths and keeping a list of those
// opened for writing. One pending failure, set through SetNext, is shared by opening and closing;
// the mutex guards both it and the list.
struct State {
    std::mutex mutex;
    Next next = Next::Work;
    std::vector<std::string> written;
};

State& TheState() {
    static State state;
    return state;
}

// Test and reset share one lock, so a failure is used once. A pending FailClose survives any opens
// before it.
bool Take(Next wanted) {
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (state.next != wanted) return false;
    state.next = Next::Work;
    return true;
}

}  // namespace

std::FILE* Open(const char* path, const char* mode) {
    // Null arguments return before Take and leave a pending failure in place.
    if (path == nullptr || mode == nullptr || Take(Next::FailOpen)) return nullptr;
    std::FILE* file = std::fopen(NativePath(path).c_str(), mode);
    if (file != nullptr && mode[0] != 'r') {
        State& state = TheState();
        std::lock_guard<std::mutex> guard(state.mutex);
        state.written.emplace_back(path);
    }
    return file;
}

int Close(std::FILE* file) {
    if (file == nullptr) return EOF;
    const int closed = std::fclose(file);
    // The file is really closed first, so a forced failure leaks nothing.
    return Take(Next::FailClose) ? EOF : closed;
}

std::string NativePath(const std::string& path) {
    std::string native = path;
    // "Z:\tmp\a.txt" becomes "/tmp/a.txt".
    if (native.size() >= 3 && (native[0] == 'Z' || native[0] == 'z') && native[1] == ':' &&
        (native[2] == '\\' || native[2] == '/')) {
        native.erase(0, 2);
    }
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return native;
}

void SetNext(Next next) {
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.next = next;
}

std::vector<std::string> Written() {
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.written;
}

}  // namespace Standin::CRuntime
