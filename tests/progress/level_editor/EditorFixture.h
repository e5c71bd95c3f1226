// What the level editor tests share: the game's editor made in the stand-in, the loader booted
// inside the test program, and two mods' handles calling the table as mods do.
#pragma once

#include <string>

#include "api/OxelHost.h"
#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "progress/level_editor/LevelEditorCapability.h"
#include "standin/editor/Editor.h"

class EditorTest : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        Standin::Editor::SetUp(Image());
        first = ModHandle::New();
        first->id = "first";
        second = ModHandle::New();
        second->id = "second";
        ASSERT_TRUE(Boot::Run());
        ASSERT_EQ(table.size, 212u);
    }
    void TearDown() override {
        ModHandle::Delete(first);
        ModHandle::Delete(second);
        Shutdown::Run();
        LevelEditorCapability::Uninstall();
        Standin::Editor::TearDown(Image());
    }

    static std::string Error(const ModHandle* handle) {
        return std::to_string(handle->lastErrorCode) + " " + handle->lastErrorText;
    }
    static Standin::BrushPalette& Palette() { return *Standin::Editor::Palette(Image()); }

    const LevelEditorInterface& table = LevelEditorCapability::Table();
    ModHandle* first = nullptr;
    ModHandle* second = nullptr;
};
