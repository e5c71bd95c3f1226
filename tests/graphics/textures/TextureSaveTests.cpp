// Save as mods call it: the container the extension names, decoded again by other decoders;
// the refusals and their codes; and a write that fails half-way leaving the mod's earlier
// file exactly as it was.
#include <filesystem>
#include <fstream>

#include "ImageDecode.h"
#include "LogLines.h"
#include "TexturesSession.h"
#include "WindowsPath.h"

namespace {

// Saves textures through the mod table, then reads the disk again to check the container, the
// pixels, the error and the log as well as the return value. Each test boots the loader, makes its
// textures on the first mod handle, and turns a mod's relative path into one the test can open.
// The handle's last code and text are joined into one string, so a single comparison covers both.
// Tests of refused or failed saves also check which files exist afterwards, because a return value
// of 0 alone would not show a stray or damaged file.
class TextureSave : public TexturesSession {
protected:
    std::string InGameFolder(const std::string& relative) const {
        return Folder().Folder() + "/" + relative;
    }
    std::string ErrorOf(ModHandle* handle) const {
        return std::to_string(handle->lastErrorCode) + ": " + handle->lastErrorText;
    }
};

TEST_F(TextureSave, TheLastExtensionChoosesTheContainerAndTheFileDecodesToThePixels) {
    Boot();
    // Alpha bytes differ from 0xFF here: the first is 11 + 3 * 7 = 32. A save that drops alpha
    // therefore cannot pass for one that keeps it.
    const std::vector<uint8_t> pixels = Pixels(5, 3, 11);
    ::GameTexture* opaque = Create(first, pixels, 5, 3);
    ::GameTexture* alpha = Create(first, pixels, 5, 3, 1);
    struct Case {
        const char* path;
        ::GameTexture* texture;
        std::string magic;
        DecodedImage (*decode)(const std::string&);
        bool exact;
    };
    const std::string png("\x89PNG", 4);
    // Only the text after the last dot counts, in either case: c.v1.JPEG is a JPEG and d.jpg.tiff
    // a TIFF. No extension, or one like .txt, gives a PNG.
    for (const Case& c : std::vector<Case>{
             {"saved/a.PNG", opaque, png, &DecodePng, true},
             {"saved/alpha.png", alpha, png, &DecodePng, true},
             {"saved/no_extension", opaque, png, &DecodePng, true},
             {"saved/other.txt", opaque, png, &DecodePng, true},
             {"saved/b.bmp", alpha, "BM", &DecodeBmpOrJpeg, true},
             {"saved/deeper/c.v1.JPEG", opaque, "\xFF\xD8\xFF", &DecodeBmpOrJpeg, false},
             {"saved/d.jpg.tiff", opaque, "II*", &DecodeTiff, true},
             {"saved/e.TIF", opaque, "II*", &DecodeTiff, true},
         }) {
        SCOPED_TRACE(c.path);
        ASSERT_EQ(Table().Save(first, c.texture, c.path), 1) << ErrorOf(first);
        EXPECT_EQ(first->lastErrorCode, 0);
        const std::string file = InGameFolder(c.path);
        // DecodeBmpOrJpeg accepts two containers, so decoding alone would not show which one was
        // written; the leading bytes do.
        EXPECT_EQ(FileStart(file, c.magic.size()), c.magic);
        const DecodedImage image = c.decode(file);
        ASSERT_TRUE(image.ok) << image.error;
        EXPECT_EQ(image.width, 5u);
        EXPECT_EQ(image.height, 3u);
        // The texture made with keepAlpha 1 must give back its bytes unchanged; the other has
        // every fourth byte set to 0xFF.
        const std::vector<uint8_t> expected = c.texture == alpha ? pixels : Opaque(pixels);
        if (c.exact) {
            EXPECT_EQ(image.rgba, expected);
        } else {
            // The loop below indexes image.rgba by the expected length, so a size mismatch has to
            // end the test first.
            ASSERT_EQ(image.rgba.size(), expected.size());
            int worst = 0;
            for (size_t i = 0; i < expected.size(); ++i) {
                // Both bytes are widened to int before the subtraction, so 10 - 250 gives -240 and
                // counts as 240 instead of wrapping.
                worst = std::max(worst, std::abs(image.rgba[i] - expected[i]));
            }
            EXPECT_LT(worst, 96) << "JPEG keeps the picture, not the exact bytes";
        }
        EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    }
    EXPECT_EQ(LogLines::Holding(LinesFrom(), "written to 'saved/a.PNG'").size(), 1u);
}

TEST_F(TextureSave, AnAbsolutePathUnderTheGameFolderIsWrittenWhereItPoints) {
    Boot();
    ::GameTexture* made = Create(first, Pixels(2, 2, 0), 2, 2);
    const std::string file = Folder().Mods() + "/elsewhere/made.png";
    ASSERT_EQ(Table().Save(first, made, WindowsPath(file).c_str()), 1) << ErrorOf(first);
    EXPECT_TRUE(DecodePng(file).ok);
}

// A file beside the game folder that a hostile path aims at, and a folder inside the game
// folder that is a link to where it lies.
class OutsideTheGameFolder {
public:
    // For a game folder /tmp/game this is /tmp/game-outside. Its path begins with the game
    // folder's whole path, so a check that compared only leading text would take it for a path
    // inside.
    explicit OutsideTheGameFolder(const std::string& gameFolder)
        : folder_(std::filesystem::path(gameFolder).parent_path() /
                  (std::filesystem::path(gameFolder).filename().string() + "-outside")) {
        std::filesystem::create_directories(folder_);
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // save is tried.
        std::ofstream(Victim(), std::ios::binary) << "the player's own file";
    }
    // Runs on an early return from a failed ASSERT too; the error_code overload reports a failed
    // removal without throwing out of the destructor.
    ~OutsideTheGameFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string Folder() const { return folder_.string(); }
    std::string Name() const { return folder_.filename().string(); }
    std::string Victim() const { return (folder_ / "victim.png").string(); }
    std::string Contents() const { return FileStart(Victim(), 1 << 20); }

private:
    std::filesystem::path folder_;
};

TEST_F(TextureSave, APathThatLeavesTheGameFolderIsRefusedAndNothingOutsideIsTouched) {
    Boot();
    ::GameTexture* made = Create(first, Pixels(2, 2, 0), 2, 2);
    const OutsideTheGameFolder outside(Folder().Folder());
    // By its text linked/victim.png stays inside the game folder; only following the link shows
    // that it leads out.
    std::filesystem::create_directory_symlink(outside.Folder(), InGameFolder("linked"));
    const std::string victim = outside.Name() + "/victim.png";
    struct Case {
        std::string path;
        std::string reason;
    };
    // In saved/../../ the first .. cancels saved and the second climbs out, so looking only at the
    // start of the path would miss it.
    for (const Case& c : std::vector<Case>{
             {"../" + victim, "climbs out of the game folder"},
             {"saved/../../" + victim, "climbs out of the game folder"},
             {WindowsPath(outside.Victim()), "lies outside the game folder"},
             {"linked/victim.png", "goes through a link"},
             {"saved/NUL.png", "names a device"},
             {"saved/x.png:zone", "names a stream"},
         }) {
        SCOPED_TRACE(c.path);
        const size_t linesBefore = LinesFrom().size();
        EXPECT_EQ(Table().Save(first, made, c.path.c_str()), 0);
        EXPECT_EQ(ErrorOf(first), "2: '" + c.path + "' " + c.reason);
        // Counting from linesBefore and comparing the whole vector demands exactly one warning per
        // refusal.
        EXPECT_EQ(LinesFrom(linesBefore),
                  std::vector<std::string>{"[WARN ] [first] asked to write '" + c.path +
                                           "', which " + c.reason});
        EXPECT_EQ(outside.Contents(), "the player's own file");
    }
    // One entry means the victim alone: no temporary or new file was left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside.Folder()),
                            std::filesystem::directory_iterator()),
              1);
    // On a POSIX file system both are ordinary file names, so a write that slipped through would
    // show up here.
    EXPECT_FALSE(std::filesystem::exists(InGameFolder("saved/NUL.png")));
    EXPECT_FALSE(std::filesystem::exists(InGameFolder("saved/x.png:zone")));
    // Removes the link itself, not what it points to; the folder behind it goes when outside is
    // destroyed.
    std::filesystem::remove(InGameFolder("linked"));
}

TEST_F(TextureSave, RefusalsSayWhy) {
    Boot();
    Standin::GameTexture* wall = GameLoads("textures/wall.tex");
    ::GameTexture* made = Create(first, Pixels(2, 2, 0), 2, 2);
    char number[16];
    // The message names a texture by the low 32 bits of its address in decimal, at most ten
    // digits, which fits the 16 characters.
    std::snprintf(number, sizeof number, "%u",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(wall)));
    struct Case {
        ::GameTexture* texture;
        const char* path;
        std::string error;
    };
    for (const Case& c : std::vector<Case>{
             {nullptr, "saved/x.png", "2: Save wants a texture and a path"},
             {made, "", "2: Save wants a texture and a path"},
             {made, nullptr, "2: Save wants a texture and a path"},
             {Handle(wall), "saved/x.png",
              "5: texture " + std::string(number) +
                  " was read from a file, so its pixels are on the card and not here"},
         }) {
        EXPECT_EQ(Table().Save(first, c.texture, c.path), 0);
        EXPECT_EQ(ErrorOf(first), c.error);
    }
    EXPECT_FALSE(std::filesystem::exists(InGameFolder("saved/x.png")));
}

// The mod's earlier picture stays whole when the next write stops half-way, and no part of
// the failed one is left beside it.
TEST_F(TextureSave, AWriteThatFailsHalfWayLeavesTheEarlierFileAsItWas) {
    Boot();
    const std::vector<uint8_t> before = Pixels(16, 16, 0);
    ::GameTexture* made = Create(first, before, 16, 16);
    ASSERT_EQ(Table().Save(first, made, "saved/kept.png"), 1);
    const std::string file = InGameFolder("saved/kept.png");
    const std::string earlier = FileStart(file, 1 << 20);

    // Seed 99 shifts each byte by 99 from the first picture, so old and new pixels cannot be
    // confused.
    const std::vector<uint8_t> after = Pixels(16, 16, 99);
    ASSERT_EQ(Table().SetPixels(first, made, 16, 16, after.data()), 1);
    // Has to be armed after the first save and right before the one meant to fail. It is spent by
    // that save, as the last save succeeds without a reset.
    PosixControl::FailNextImageWrite(40);
    EXPECT_EQ(Table().Save(first, made, "saved/kept.png"), 0);
    EXPECT_EQ(ErrorOf(first), "5: 'saved/kept.png' could not be written");
    EXPECT_EQ(FileStart(file, 1 << 20), earlier);
    EXPECT_EQ(DecodePng(file).rgba, Opaque(before));
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

    // The failure does not stick: the same handle, texture and path work again, and the pixels set
    // before the failed save are the ones written.
    ASSERT_EQ(Table().Save(first, made, "saved/kept.png"), 1);
    EXPECT_EQ(DecodePng(file).rgba, Opaque(after));
}

}  // namespace
