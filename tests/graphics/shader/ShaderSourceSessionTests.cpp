// Source text from a mod through the real loader library: the assembler library is looked
// for once, in the game's folder by full path; the device gets what it made of the text, or
// the loader's own assembler's words when it refused or is absent. A library of that name on
// the search path is never taken.
#include <filesystem>
#include <memory>

#include "modhost/ModHostSession.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/game/GameRenderer.h"

namespace {

using Words = std::vector<uint32_t>;

const Words kOwnVertex = {0xFFFE0101, 0x09, 0xC0010000, 0x90E40000, 0xA0E40000,
                          0x09,       0xC0020000, 0x90E40000, 0xA0E40001,
                          0x09,       0xC00C0000, 0x90E40000, 0xA0E40002,
                          0x01,       0xD00F0000, 0x90E40002, 0x0000FFFF};
const Words kOwnPixel = {0xFFFF0101, 0x05, 0x800F0000, 0x90E40000, 0xA0E40001, 0x0000FFFF};
// What the accepting stand-in makes of any source.
const Words kStandinVertex = {0xFFFE0101, 0x01, 0xC00F0000, 0x90E40000, 0x0000FFFF};
const Words kStandinPixel = {0xFFFF0101, 0x01, 0x800F0000, 0x90E40000, 0x0000FFFF};

const char kNone[] = "[INFO ] shader: no d3dx8 - source goes through the loader's own assembler";
const char kHere[] = "[INFO ] shader: d3dx8 is here, so source can go through it";
const char kRefused[] = "[WARN ] shader: d3dx8 refused the source (0x80004005), trying our own";

struct Case {
    const char* name;
    const char* inGameFolder;  // the stand-in library placed there as d3dx8.dll, or none
    const char* onSearchPath;  // the stand-in library the bare name would find, or none
    std::vector<std::string> lines;
    Words vertex;
    Words pixel;
};

class ShaderSourceSession : public ModHostSession, public testing::WithParamInterface<Case> {
protected:
    void TearDown() override {
        if (game != nullptr) {
            game->ReleaseDevice();
            game->ReleaseDirect3D();
        }
        ModHostSession::TearDown();
        Standin::Direct3D::Reset();
    }

    // The shaders on the device, vertex first, by their tokens.
    std::pair<Words, Words> OnDevice() const {
        std::pair<Words, Words> found;
        for (const auto& [handle, shader] : Standin::Direct3D::Device(game->Device())->shaders) {
            (shader->pixel ? found.second : found.first) = shader->tokens;
        }
        return found;
    }

    std::unique_ptr<Standin::GameRenderer> game;
};

TEST_P(ShaderSourceSession, TheModsSourceGoesThroughTheLibraryInTheGameFolderOrOurOwn) {
    const Case& c = GetParam();
    Standin::Direct3D::Reset();
    Install({"shader_source"});
    if (c.inGameFolder != nullptr) {
        std::filesystem::copy_file(c.inGameFolder, folder.Folder() + "/d3dx8.dll");
    }
    if (c.onSearchPath != nullptr) PosixControl::MapLibrary("d3dx8.dll", c.onSearchPath);

    ASSERT_TRUE(starter.Boot());
    game = std::make_unique<Standin::GameRenderer>(starter.HookD3d8(Standin::Direct3D::Create()));
    ASSERT_EQ(game->CreateDevice(), D3d8Interface::kOk);
    Standin::LoadingScreen::Show(image);
    RegisterMenus();
    Standin::LoadingScreen::Hide(image);

    EXPECT_TRUE(Logged("[INFO ] [shader_source] vertex 1, pixel 2"));
    std::vector<std::string> lines;
    for (const std::string& line : Lines()) {
        if (line.find("d3dx8") != std::string::npos) lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines);
    const auto [vertex, pixel] = OnDevice();
    EXPECT_EQ(vertex, c.vertex);
    EXPECT_EQ(pixel, c.pixel);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, ShaderSourceSession,
    testing::Values(
        Case{"Absent", nullptr, nullptr, {kNone}, kOwnVertex, kOwnPixel},
        Case{"Accepting", STANDIN_D3DX_ACCEPTING, nullptr, {kHere}, kStandinVertex,
             kStandinPixel},
        Case{"Refusing", STANDIN_D3DX_REFUSING, nullptr, {kHere, kRefused, kRefused},
             kOwnVertex, kOwnPixel},
        Case{"OnlyOnTheSearchPath", nullptr, STANDIN_D3DX_ACCEPTING, {kNone}, kOwnVertex,
             kOwnPixel}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
