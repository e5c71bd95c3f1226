// The temporary file is removed through the platform, never the game: the game's runtime has
// no remove routine the loader knows of.
#include "progress/level_editor/GameRuntime.h"

#include "core/GameRoutine.h"
#include "core/Guard.h"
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

bool WriteReplacing(const Routines& routines, const std::string& path,
                    const std::function<void(FileSink&)>& compose) {
    const std::string temporary = path + ".tmp";
    void* file = routines.fopen(temporary.c_str(), "w");
    if (file == nullptr) return false;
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
