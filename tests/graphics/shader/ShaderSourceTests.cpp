// Source text into tokens inside the test program: where d3dx8.dll is looked for (by full
// path, the game's folder first), what its answers make of a source, and the loader's own
// assembler behind it. Stand-in libraries play d3dx8.dll: accepting, refusing, lacking
// the entry.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/LogFolderTest.h"
#include "core/text/Paths.h"
#include "core/text/Text.h"
#include "graphics/shader/ShaderAsm.h"
#include "graphics/shader/ShaderSource.h"

namespace {

using Words = std::vector<uint32_t>;

const std::string kNone = "[INFO ] shader: no d3dx8 - source goes through the loader's own assembler";
const std::string kHere = "[INFO ] shader: d3dx8 is here, so source can go through it";
const std::string kNoEntry = "[INFO ] shader: d3dx8 has no D3DXAssembleShader";

// What the accepting stand-in makes of any vertex or pixel source.
const Words kStandinVertex = {0xFFFE0101, 0x01, 0xC00F0000, 0x90E40000, 0x0000FFFF};
const Words kStandinPixel = {0xFFFF0101, 0x01, 0x800F0000, 0x90E40000, 0x0000FFFF};

enum class Kind { Absent, Accepting, Refusing, WithoutEntry };

const char* LibraryOf(Kind kind) {
    switch (kind) {
        case Kind::Accepting: return STANDIN_D3DX_ACCEPTING;
        case Kind::Refusing: return STANDIN_D3DX_REFUSING;
        case Kind::WithoutEntry: return STANDIN_D3DX_WITHOUT_ENTRY;
        default: return nullptr;
    }
}

// The file a routine of a loaded library came from.
std::string FileOf(const void* routine) {
    Dl_info info{};
    return routine != nullptr && dladdr(routine, &info) != 0 && info.dli_fname != nullptr
               ? info.dli_fname
               : std::string();
}

bool Loaded(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}

// A counter the stand-in keeps, read from the instance loaded from path.
uint32_t Counter(const std::string& path, const char* name) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return 0xFFFFFFFF;
    const auto* value = static_cast<const uint32_t*>(dlsym(handle, name));
    const uint32_t read = value != nullptr ? *value : 0xFFFFFFFF;
    dlclose(handle);
    return read;
}

class ShaderSourceTest : public LogFolderTest {
protected:
    // Puts a copy of the stand-in of that kind into folder as d3dx8.dll; its path, or empty.
    static std::string Place(Kind kind, const TestFiles::Folder& folder) {
        if (kind == Kind::Absent) return std::string();
        const std::string path = folder.File("d3dx8.dll");
        std::filesystem::copy_file(LibraryOf(kind), path,
                                   std::filesystem::copy_options::overwrite_existing);
        return path;
    }
    static std::u16string Wide(const TestFiles::Folder& folder) {
        return Text::WideFromUtf8(folder.Path());
    }
    std::vector<std::string> ShaderLines() const { return LogLines::Holding(Lines(), "shader:"); }
};

TEST_F(ShaderSourceTest, FindTakesTheFirstFolderHoldingTheLibraryAndNeverTheSearchPath) {
    const struct {
        Kind game;
        Kind system;
        bool bareNameMapped;  // d3dx8.dll somewhere on the search path
        int found;            // 0 none, 1 the game's folder's, 2 the system folder's
        std::string line;
    } cases[] = {
        {Kind::Absent, Kind::Absent, false, 0, kNone},
        {Kind::Accepting, Kind::Refusing, false, 1, kHere},
        {Kind::Absent, Kind::Refusing, false, 2, kHere},
        {Kind::WithoutEntry, Kind::Accepting, false, 0, kNoEntry},
        {Kind::Absent, Kind::Absent, true, 0, kNone},
    };
    for (const auto& c : cases) {
        PosixControl::Reset();
        TestFiles::Folder game, system, elsewhere;
        const std::string gameLibrary = Place(c.game, game);
        const std::string systemLibrary = Place(c.system, system);
        const std::string stray = c.bareNameMapped ? Place(Kind::Accepting, elsewhere) : "";
        if (!stray.empty()) PosixControl::MapLibrary("d3dx8.dll", stray);
        const size_t before = Lines().size();

        const D3dx::AssembleShaderFunction found = D3dx::Find({Wide(game), u"", Wide(system)});
        const std::string expected = c.found == 1 ? gameLibrary : c.found == 2 ? systemLibrary : "";
        EXPECT_EQ(FileOf(reinterpret_cast<const void*>(found)), expected) << c.line;
        const auto lines = Lines();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + before, lines.end()),
                  std::vector<std::string>{c.line});
        if (!stray.empty()) {
            EXPECT_FALSE(Loaded(stray));
        }
    }
}

TEST_F(ShaderSourceTest, FromSourceGoesThroughTheLibraryAndFallsBackToTheOwnAssembler) {
    TestFiles::Folder accepting, refusing;
    const std::string acceptingPath = Place(Kind::Accepting, accepting);
    const std::string refusingPath = Place(Kind::Refusing, refusing);
    const auto accept = D3dx::Find({Wide(accepting)});
    const auto refuse = D3dx::Find({Wide(refusing)});
    ASSERT_NE(accept, nullptr);
    ASSERT_NE(refuse, nullptr);

    const std::string vertex = "vs.1.1\nmov oPos, v0\nmov oD0, c4\n";
    const std::string pixel = "  ps.1.1\nmov r0, t0\n";
    Words own;
    std::string error;
    ASSERT_TRUE(ShaderAsm::Assemble(vertex, own, error));
    const std::string refusedLine =
        "[WARN ] shader: d3dx8 refused the source (0x80004005), trying our own";
    const struct {
        D3dx::AssembleShaderFunction entry;
        std::string library;
        std::string source;
        bool ok;
        Words tokens;
        std::vector<std::string> lines;
    } cases[] = {
        {accept, acceptingPath, vertex, true, kStandinVertex, {}},
        {accept, acceptingPath, pixel, true, kStandinPixel, {}},
        {refuse, refusingPath, vertex, true, own, {refusedLine}},
        {refuse, refusingPath, "vs.1.1\nnop\n", false, {},
         {refusedLine, "[WARN ] shader: line 2: unknown instruction - nop"}},
        {nullptr, "", vertex, true, own, {}},
        {nullptr, "", "ps.1.1\nmov r0, v0.xy\n", false, {},
         {"[WARN ] shader: line 2: bad source - v0.xy"}},
        {accept, acceptingPath, "", false, {}, {}},  // nothing is asked of the library
    };
    for (const auto& c : cases) {
        const size_t before = ShaderLines().size();
        const uint32_t calls = c.library.empty() ? 0 : Counter(c.library, "StandinD3dx_Calls");
        Words tokens = {0xDEAD};
        EXPECT_EQ(Shader::FromSource(c.entry, c.source, tokens), c.ok) << c.source;
        EXPECT_EQ(tokens, c.tokens) << c.source;
        const auto lines = ShaderLines();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + before, lines.end()), c.lines)
            << c.source;
        if (c.library.empty()) continue;
        const uint32_t asked = c.source.empty() ? 0 : 1;
        EXPECT_EQ(Counter(c.library, "StandinD3dx_Calls"), calls + asked) << c.source;
        if (asked == 0) continue;
        // The whole text, flags 0, no constants buffer; every buffer handed back released.
        EXPECT_EQ(Counter(c.library, "StandinD3dx_LastLength"), c.source.size());
        EXPECT_EQ(Counter(c.library, "StandinD3dx_SourceMatched"), 1u);
        EXPECT_EQ(Counter(c.library, "StandinD3dx_LastFlags"), 0u);
        EXPECT_EQ(Counter(c.library, "StandinD3dx_ConstantsAsked"), 0u);
        EXPECT_EQ(Counter(c.library, "StandinD3dx_LiveBuffers"), 0u) << c.source;
    }
}

// The probe looks once per process, so one test walks it: the game's folder before the
// system folder, a library of that name elsewhere on the search path never taken, and the
// second call silent.
TEST_F(ShaderSourceTest, ProbeLooksOnceByFullPathInTheGameFolderThenTheSystemFolder) {
    TestFiles::Folder game, system, elsewhere;
    const std::string gameLibrary = Place(Kind::Accepting, game);
    Place(Kind::Refusing, system);
    const std::string stray = Place(Kind::Refusing, elsewhere);
    PosixControl::MapLibrary("d3dx8.dll", stray);
    PosixControl::SetSystemFolder(system.Path());
    void* const module = reinterpret_cast<void*>(0x10000000);
    PosixControl::OverrideModuleFileName(module, Text::WideFromUtf8(game.File("Vestrel.so")));
    Paths::SetLoaderModule(module);
    ASSERT_TRUE(Paths::Init());

    const D3dx::AssembleShaderFunction first = D3dx::Probe();
    EXPECT_EQ(FileOf(reinterpret_cast<const void*>(first)), gameLibrary);
    EXPECT_EQ(D3dx::Probe(), first);
    EXPECT_FALSE(Loaded(stray));
    EXPECT_EQ(ShaderLines(), std::vector<std::string>{kHere});

    Words tokens;
    EXPECT_TRUE(Shader::FromSource("vs.1.1\nmov oPos, c0\n", tokens));
    EXPECT_EQ(tokens, kStandinVertex);
    EXPECT_EQ(ShaderLines(), std::vector<std::string>{kHere});
}

}  // namespace
