// The frame capability as boot installs it and shutdown takes it out, through the loaded
// loader library with a mod that boot loads before the launcher (the sample greeter's
// library, which logs its first frame and, at unload, how many frames it had): the game's
// frames reach it through the library's detour, and with frame named in skip.txt the
// routine is never touched and no frame reaches it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "standin/stage/FrameTicks.h"
#include "standin/stage/FrameTime.h"
#include "standin/image/GameAddresses.h"
#include "LoaderSession.h"

namespace {

using FrameTickRoutine = void(__attribute__((thiscall))*)(void* gameObject);

const std::string kInstalled = "[INFO ] Frame interface installed";
constexpr size_t kFrameTickLength = 30;

class FrameBoot : public LoaderSession {
protected:
    void SetUp() override {
        LoaderSession::SetUp();
        if (HasFatalFailure()) return;
        Standin::FrameTicks::Reset();
        asMapped = FrameTickBytes();
        const auto archive = Standin::GameFolder::ReadFile(FRAME_GREETER_OXEL);
        ASSERT_TRUE(archive.has_value());
        ASSERT_TRUE(folder.WriteModsFile("frame_greeter.oxel", *archive));
    }

    // The routine's signature bytes; other capabilities patch other routines.
    std::vector<uint8_t> FrameTickBytes() const {
        const uint8_t* start = FrameTickCode();
        return std::vector<uint8_t>(start, start + kFrameTickLength);
    }
    uint8_t* FrameTickCode() const { return image.At<uint8_t>(Standin::kGameFrameTickAddress); }
    void RunFrame(void* gameObject) const {
        reinterpret_cast<FrameTickRoutine>(FrameTickCode())(gameObject);
    }
    // The names of the summary's WARN line, or none.
    std::vector<std::string> Unavailable() const {
        const std::string prefix =
            "[WARN ] These subsystems are not available and mods needing them will be refused: ";
        for (const std::string& line : Lines()) {
            if (line.compare(0, prefix.size(), prefix) != 0) continue;
            std::vector<std::string> names;
            size_t start = prefix.size();
            while (start <= line.size()) {
                size_t end = line.find(", ", start);
                if (end == std::string::npos) end = line.size();
                names.push_back(line.substr(start, end - start));
                start = end + 2;
            }
            return names;
        }
        return {};
    }

    std::vector<uint8_t> asMapped;
};

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(FrameBoot, BootDetoursTheFrameTickAndShutdownPutsItBack) {
    ASSERT_TRUE(starter.Boot());
    EXPECT_EQ(CountLogged(kInstalled), 1u);
    EXPECT_FALSE(Contains(Unavailable(), "frame"));
    EXPECT_EQ(FrameTickCode()[0], 0xE9);

    int object = 0;
    for (const float time : {0.25f, 0.5f}) {
        Standin::SetFrameTime(image, time);
        RunFrame(&object);
    }
    EXPECT_EQ(Standin::FrameTicks::Count(&object), 2u) << "the game's tick runs behind the detour";

    starter.Shutdown();
    EXPECT_TRUE(FrameTickBytes() == asMapped);
    RunFrame(&object);
    EXPECT_EQ(Standin::FrameTicks::Count(&object), 3u);
    EXPECT_EQ(CountLogged("[INFO ] [frame_greeter] frame 0: 0.2500 s this frame, 0.2500 s in all"),
              1u);
    EXPECT_EQ(CountLogged("[INFO ] [frame_greeter] goodbye after 2 frames; the last was frame 1, "
                          "0.7500 s in all"),
              1u);
}

TEST_F(FrameBoot, FrameNamedInSkipTxtIsNeverInstalledAndNoFrameReachesTheMod) {
    ASSERT_TRUE(folder.WriteModsFile("skip.txt", "frame\r\n"));
    ASSERT_TRUE(starter.Boot());
    EXPECT_EQ(CountLogged("[WARN ] 'frame' is named in skip.txt and is not installed"), 1u);
    EXPECT_EQ(CountLogged(kInstalled), 0u);
    EXPECT_TRUE(Contains(Unavailable(), "frame"));
    EXPECT_TRUE(FrameTickBytes() == asMapped) << "the routine is not detoured";

    int object = 0;
    Standin::SetFrameTime(image, 0.25f);
    RunFrame(&object);
    RunFrame(&object);
    EXPECT_EQ(Standin::FrameTicks::Count(&object), 2u);
    starter.Shutdown();
    EXPECT_TRUE(FrameTickBytes() == asMapped);
    EXPECT_EQ(CountLogged("[INFO ] [frame_greeter] goodbye after no frames"), 1u)
        << "the mod was loaded, but no frame reached it";
}

}  // namespace
