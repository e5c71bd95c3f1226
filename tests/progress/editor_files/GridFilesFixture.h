// What the grid and file tests share: the loader booted inside the test program with the
// stand-in's editor up, a maze made through the game's own growth, the editor operations in a
// table of the test's own, two mods' handles, and a working folder of the test's own where
// the game's relative paths land (the loader's game folder is elsewhere).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LogLines.h"
#include "WindowsPath.h"
#include "api/OxelHost.h"
#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "progress/level_editor/EditorFiles.h"
#include "progress/level_editor/EditorGrid.h"
#include "progress/level_editor/EditorHandlers.h"
#include "standin/editor/Editor.h"
#include "standin/editor/EditorFiles.h"
#include "standin/editor/MazeEditor.h"
#include "standin/files/CRuntime.h"

// A file's text as the game names it, and one put there.
inline std::string FileText(const std::string& path) {
    std::ifstream in(Standin::CRuntime::NativePath(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
inline void PutFile(const std::string& path, const std::string& text) {
    std::ofstream(Standin::CRuntime::NativePath(path), std::ios::binary) << text;
}

using Standin::EditorMaze;
using Standin::EditorRoom;

class GridFilesTest : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        char folder[] = "/tmp/vestrel-editor-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        work_ = folder;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(work_);
        mod = ModHandle::New();
        mod->id = "editor";
        other = ModHandle::New();
        other->id = "other";
        ASSERT_TRUE(Boot::Run());
        Standin::Editor::SetUp(Image());
        ASSERT_NE(Standin::MazeEditor::Make(Image(), 4, 4), nullptr);
        EditorGrid::FillSlots(t);
        EditorFiles::FillSlots(t);
    }
    void TearDown() override {
        for (ModHandle* handle : {mod, other}) {
            EditorGrid::DropMod(*handle);
            EditorFiles::DropMod(*handle);
        }
        EditorGrid::Forget();
        EditorFiles::Forget();
        Standin::CRuntime::SetNext(Standin::CRuntime::Next::Work);
        Standin::MazeEditor::Make(Image(), 1, 1);
        Standin::Editor::TearDown(Image());
        ModHandle::Delete(mod);
        ModHandle::Delete(other);
        Shutdown::Run();
        std::filesystem::current_path(previous_);
        std::error_code error;
        std::filesystem::remove_all(work_, error);
    }

    int Code(ModHandle* handle) const { return handle->lastErrorCode; }
    std::string Text(ModHandle* handle) const { return handle->lastErrorText.c_str(); }

    static EditorRoom* Room(int32_t x, int32_t y) {
        return Standin::MazeEditor::At(Image(), x, y);
    }
    static const EditorMaze& Maze() { return *Standin::Editor::Object(Image())->maze; }
    // The editor's selected cell, whose room the game edits.
    static void Select(int32_t x, int32_t y) {
        Standin::Editor::Object(Image())->maze->selectedColumn = x;
        Standin::Editor::Object(Image())->maze->selectedRow = y;
    }

    // A path under the loader's game folder as a mod names it, and as the game is given it.
    static std::string GameFolderPath(const std::string& relative) {
        return WindowsPath(Folder().Folder() + "/" + relative);
    }

    std::vector<std::string> LogHolding(const std::string& text) const {
        return LogLines::Holding(LinesFrom(), text);
    }

    LevelEditorInterface t{};
    ModHandle* mod = nullptr;
    ModHandle* other = nullptr;
    std::string work_;

private:
    std::filesystem::path previous_;
};
