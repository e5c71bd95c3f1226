// The temporary file is removed through the platform, never the game: the game's runtime has
// no remove routine the loader knows of.
#include "progress/level_editor/GameRuntime.h"

#include <string>

#include "core/crash/Guard.h"
#include "core/game/GameRoutine.h"
#include "platform/Platform.h"
#include "progress/level_editor/EditorGame.h"

namespace GameRuntime {

bool Find(Routines& routines) {
    routines.fopen = GameRoutineAt<Fopen>(EditorGame::kFopen);
    routines.fprintf = GameRoutineAt<Fprintf>(EditorGame::kFprintf);
    routines.fclose = GameRoutineAt<Fclose>(EditorGame::kFclose);
    return routines.fopen != nullptr && routines.fprintf != nullptr && routines.fclose != nullptr;
}

void FileSink::Print(const char* text) {
    if (routines_.fprintf(file_, "%s", text) < 0) failed_ = true;
}

namespace {

// A temporary name beside path that nothing had: made here, empty, so that the game's fopen
// then writes into the loader's own file and never over one the player keeps there.
bool ReserveTemporary(const std::string& path, std::string& temporary) {
    constexpr int kTries = 100;
    for (int i = 0; i < kTries; ++i) {
        temporary = i == 0 ? path + ".tmp" : path + "." + std::to_string(i) + ".tmp";
        if (Platform::CreateNewGameFile(temporary.c_str())) return true;
    }
    return false;
}

}  // namespace

bool WriteReplacing(const Routines& routines, const std::string& path,
                    const std::function<void(FileSink&)>& compose) {
    std::string temporary;
    if (!ReserveTemporary(path, temporary)) return false;
    void* file = routines.fopen(temporary.c_str(), "w");
    if (file == nullptr) {
        Platform::RemoveSaveFile(temporary.c_str());
        return false;
    }
    FileSink sink(routines, file);
    const bool composed = Guard::Run("a level editor file being composed", false, [&] {
        compose(sink);
        return true;
    });
    const bool closed = routines.fclose(file) == 0;
    if (composed && closed && !sink.Failed() &&
        Platform::MoveGameFileOver(temporary.c_str(), path.c_str())) {
        return true;
    }
    Platform::RemoveSaveFile(temporary.c_str());
    return false;
}

}  // namespace GameRuntime
