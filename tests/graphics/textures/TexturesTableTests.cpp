// The textures table as mods call it, with the loader inside the program: what it lists and
// finds, textures made from pixels, pixels changed and put back when their first owner
// unloads, the loads a mod holds, and textures standing in for the game's file names.
#include <cstring>

#include "LogLines.h"
#include "TexturesSession.h"

namespace {

using Standin::GameTexture;
namespace Textures_ = Standin::Textures;

class TexturesTable : public TexturesSession {};

size_t LiveBlocks() { return Standin::Allocator::LiveBlocks().size(); }

TEST_F(TexturesTable, BootFillsEverySlotAndHooksTheGamesLoad) {
    Boot();
    // 64 is a 4-byte size field plus fifteen 4-byte slots, the same fifteen that the loop below
    // walks.
    EXPECT_EQ(Table().size, 64u);
    // Reads the function pointers as an array starting at Count, which holds only while Count is
    // the first of them and they lie without gaps.
    const void* const* slots = reinterpret_cast<const void* const*>(&Table().Count);
    for (int slot = 0; slot < 15; ++slot) EXPECT_NE(slots[slot], nullptr) << "slot " << slot + 1;
    EXPECT_EQ(LogLines::Holding(LinesFrom(), "LoadOrFindTexture is not hooked"),
              std::vector<std::string>{});
}

TEST_F(TexturesTable, WithoutTheHookNoTextureCanStandInAndTheCapabilityStaysAvailable) {
    // Must precede Boot, which is when the hook is written into the routine at this address.
    PosixControl::RefuseProtectionChangeAt(
        reinterpret_cast<void*>(Image().Address(Standin::kLoadOrFindTextureAddress)));
    Boot();
    // A missing hook shows to a mod as null slots for these two functions, while the rest of the
    // table, such as Create, can still be called.
    EXPECT_EQ(Table().StandIn, nullptr);
    EXPECT_EQ(Table().StopStandIn, nullptr);
    EXPECT_NE(Table().Create, nullptr);
    const auto warned =
        LogLines::Holding(LinesFrom(), "LoadOrFindTexture is not hooked, so a texture cannot "
                                          "stand in for a file: ");
    ASSERT_EQ(warned.size(), 1u);
    // rfind with start 0 can match only at the very beginning, so this is a starts-with test.
    EXPECT_EQ(warned[0].rfind("[WARN ]", 0), 0u) << warned[0];
    // "file: " is 6 characters long, so a size beyond its position plus 6 means that some text
    // follows it.
    EXPECT_GT(warned[0].size(), warned[0].find("file: ") + 6) << "the reason is given";
}

TEST_F(TexturesTable, CountGetAtFindAndInfo) {
    Boot();
    GameTexture* wall = GameLoads("textures/wall.tex");
    GameTexture* floor = GameLoads("textures/floor.tex");
    const std::vector<uint8_t> pixels = Pixels(2, 3, 1);
    ::GameTexture* made = Create(first, pixels, 2, 3);
    ASSERT_NE(made, nullptr);

    EXPECT_EQ(Table().Count(first), 3);
    // The list runs from newest to oldest: made came last and is index 0, wall came first and is
    // index 2, and index 3 is already past the end.
    EXPECT_EQ(Table().GetAt(first, 0), made);
    EXPECT_EQ(Table().GetAt(first, 2), Handle(wall));
    EXPECT_EQ(Table().GetAt(first, 3), nullptr);
    EXPECT_EQ(Table().GetAt(first, -1), nullptr);
    // Name lookup ignores case and treats a backslash like a slash.
    EXPECT_EQ(Table().Find(first, "TEXTURES\\Floor.TEX"), Handle(floor));
    EXPECT_EQ(Table().Find(first, ""), nullptr);
    EXPECT_EQ(Table().Find(first, nullptr), nullptr);
    EXPECT_EQ(Table().Find(first, "textures/none.tex"), nullptr);

    TextureInfo info{};
    // The caller states how large its record is before the call; GetInfo fills no more than that.
    info.size = sizeof info;
    ASSERT_EQ(Table().GetInfo(first, Handle(wall), &info), 1);
    EXPECT_STREQ(info.fileName, "textures/wall.tex");
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.madeFromPixels, 0);
    EXPECT_EQ(info.references, 1);
    ASSERT_EQ(Table().GetInfo(first, made, &info), 1);
    EXPECT_STREQ(info.fileName, "");
    EXPECT_EQ(info.height, 3);
    EXPECT_EQ(info.madeFromPixels, 1);

    // A shorter record gets its own size; one below 4 gets nothing.
    uint32_t shortRecord[4] = {12, 0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA};
    // 12 bytes hold three 32-bit words. The third receives the width, 2, and the fourth must keep
    // its 0xAAAAAAAA because it lies outside the stated size.
    EXPECT_EQ(Table().GetInfo(first, made, reinterpret_cast<TextureInfo*>(shortRecord)), 1);
    EXPECT_EQ(shortRecord[0], 12u);
    EXPECT_EQ(shortRecord[2], 2u);
    EXPECT_EQ(shortRecord[3], 0xAAAAAAAAu);
    shortRecord[0] = 3;
    EXPECT_EQ(Table().GetInfo(first, made, reinterpret_cast<TextureInfo*>(shortRecord)), 0);

    // A texture read from a file is found by its name only until a mod changes its pixels.
    const std::vector<uint8_t> blue = Pixels(4, 4, 9);
    ASSERT_EQ(Table().SetPixels(first, Handle(wall), 4, 4, blue.data()), 1);
    EXPECT_EQ(Table().Find(first, "textures/wall.tex"), nullptr);
    // The record keeps its name, so Find must pass over it for its changed pixels and not because
    // the name is gone.
    EXPECT_STREQ(wall->fileName, "textures/wall.tex");
}

TEST_F(TexturesTable, CreateRefusesSidesAndPixelsItCannotUse) {
    Boot();
    PageEdge edge;
    const std::vector<uint8_t> big = Pixels(64, 64, 0);
    struct Case {
        const char* what;
        int width;
        int height;
        const uint8_t* pixels;
    };
    const std::vector<Case> cases = {
        {"width 0", 0, 4, big.data()},
        {"width 4097", 4097, 1, big.data()},
        {"height 4097", 1, 4097, big.data()},
        {"negative height", 4, -4, big.data()},
        {"no pixels", 4, 4, nullptr},
        {"pixels on an unreadable page", 2, 2, edge.Unreadable()},
        // 2 x 2 x 4 = 16 bytes, but only 15 can be read.
        {"pixels running into an unreadable page", 2, 2, edge.Last(15)},
    };
    const size_t blocks = LiveBlocks();
    for (const Case& c : cases) {
        EXPECT_EQ(Table().Create(first, c.width, c.height, c.pixels, 0, 0), nullptr) << c.what;
    }
    // No refusal may leave a block allocated or a record in the list.
    EXPECT_EQ(LiveBlocks(), blocks);
    EXPECT_TRUE(Textures_::List(Image()).empty());
    // The counterpart to the 15-byte case: all 16 bytes end exactly at the page edge, so the
    // readability check must accept the last byte and not reach beyond it.
    EXPECT_NE(Table().Create(first, 2, 2, edge.Last(16), 0, 0), nullptr);
}

TEST_F(TexturesTable, CreateMakesAListedTextureOfTheGamesMemoryThatTheCardDraws) {
    Boot();
    const std::vector<uint8_t> pixels = Pixels(3, 2, 40);
    // The last two arguments are 1, 0 here and 0, 1 below, so swapping creationFlag and keepAlpha
    // on the way to the record would be noticed.
    GameTexture* opaque = Record(Table().Create(first, 3, 2, pixels.data(), 1, 0));
    GameTexture* alpha = Record(Table().Create(first, 3, 2, pixels.data(), 0, 1));
    ASSERT_NE(opaque, nullptr);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(Textures_::List(Image()), (std::vector<GameTexture*>{alpha, opaque}));
    EXPECT_EQ(opaque->creationFlag, 1);
    EXPECT_EQ(alpha->keepAlpha, 1u);
    // The record's own buffer keeps the alpha bytes it was given even for the opaque texture; only
    // the uploaded copy differs.
    EXPECT_EQ(std::vector<uint8_t>(opaque->pixels, opaque->pixels + pixels.size()), pixels);
    // The game's upload makes every texel opaque; a texture made to keep its alpha gets it back.
    EXPECT_EQ(Textures_::UploadedPixels(opaque), Opaque(pixels));
    EXPECT_EQ(Textures_::UploadedPixels(alpha), pixels);
    // Both the record and its pixel buffer must be blocks of the game's allocator, carrying the
    // same source name and line.
    for (const void* block : {static_cast<const void*>(opaque), static_cast<const void*>(opaque->pixels)}) {
        const auto live = Standin::Allocator::Find(block);
        ASSERT_TRUE(live.has_value());
        EXPECT_EQ(live->source, "TexManager");
        EXPECT_EQ(live->line, 392u);
    }
}

// The game's list head is the game's pointer: a made texture goes in front of it without a
// write into a head that is not memory.
TEST_F(TexturesTable, CreateWritesNoLinkIntoAHeadThatIsNotThere) {
    Boot();
    PageEdge edge;
    // A reference to the pointer inside the game image, so the assignment below changes the list
    // head itself and the later comparison sees what Create stored there.
    GameTexture*& head = *Image().At<GameTexture*>(Standin::kTexManagerAddress);
    // The page allows no access, so following this head to write a back link would fault.
    head = reinterpret_cast<GameTexture*>(edge.Unreadable());
    GameTexture* made = Record(Create(first, Pixels(2, 2, 0), 2, 2));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(head, made);
    EXPECT_EQ(static_cast<void*>(made->next), static_cast<void*>(edge.Unreadable()));
    // The walk counts made and stops at the unreadable address behind it without faulting.
    EXPECT_EQ(Table().Count(first), 1);
    // edge is unmapped when the test body ends, so the link to it is cut before TearDown can walk
    // the list.
    made->next = nullptr;
}

TEST_F(TexturesTable, AnUploadThatFailsOrFaultsMakesNoTexture) {
    Boot();
    const std::vector<uint8_t> pixels = Pixels(2, 3, 0);
    const size_t blocks = LiveBlocks();
    // Arms a single upload, as does FailUploads(1) below, so each of the two Creates meets its own
    // kind of failure.
    Textures_::FaultInUpload(1);
    EXPECT_EQ(Table().Create(first, 2, 3, pixels.data(), 0, 0), nullptr);
    Textures_::FailUploads(1);
    EXPECT_EQ(Table().Create(first, 2, 3, pixels.data(), 0, 0), nullptr);
    EXPECT_EQ(LiveBlocks(), blocks);
    EXPECT_TRUE(Textures_::List(Image()).empty());
    // A fault and a plain failure are logged with the same text, once each.
    EXPECT_EQ(LogLines::Holding(LinesFrom(), "A 2x3 texture would not be made").size(), 2u);
}

// Which of two mods that changed a texture unloads first: the first to change it owns its
// first state, and only that mod's unload brings it back.
TEST_F(TexturesTable, AChangedTextureGetsItsFirstStateBackWhenItsFirstChangerUnloads) {
    // Both orders run in one test on the same handles, so each pass has to end with the loader
    // shut down and the list empty.
    for (const bool firstUnloadsFirst : {true, false}) {
        SCOPED_TRACE(firstUnloadsFirst ? "the first changer unloads first"
                                       : "the second changer unloads first");
        Boot();
        GameTexture* wall = GameLoads("textures/wall.tex");
        const std::vector<uint8_t> made = Pixels(2, 2, 3);
        GameTexture* own = Record(Create(second, made, 2, 2));
        // Kept to prove that the restore puts back the very buffer the texture had, not a copy
        // with equal bytes.
        uint8_t* ownBuffer = own->pixels;
        const std::vector<uint8_t> a = Pixels(8, 8, 50);
        const std::vector<uint8_t> b = Pixels(2, 4, 90);
        for (GameTexture* texture : {wall, own}) {
            // first changes both textures before second does, even the one second made, and so it
            // owns the first state of both.
            ASSERT_EQ(Table().SetPixels(first, Handle(texture), 8, 8, a.data()), 1);
            ASSERT_EQ(Table().SetPixels(second, Handle(texture), 2, 4, b.data()), 1);
            EXPECT_EQ(Textures_::UploadedPixels(texture), Opaque(b));
            EXPECT_EQ(texture->madeFromPixels, 1);
        }
        ModHandle* earlier = firstUnloadsFirst ? first : second;
        ModHandle::Unload(earlier);
        if (firstUnloadsFirst) {
            // The wall returns to its state as a file's texture: no pixel buffer, not marked as
            // made, and the file's pixels on the card. second's later change is dropped with it.
            EXPECT_EQ(wall->pixels, nullptr);
            EXPECT_EQ(wall->madeFromPixels, 0);
            EXPECT_EQ(Textures_::UploadedPixels(wall), FileOnCard("textures/wall.tex"));
            EXPECT_EQ(own->pixels, ownBuffer);
            EXPECT_EQ(Textures_::UploadedPixels(own), Opaque(made));
        } else {
            // The second mod's own texture went with it; the wall keeps its pixels.
            EXPECT_EQ(Textures_::List(Image()), std::vector<GameTexture*>{wall});
            EXPECT_EQ(Textures_::UploadedPixels(wall), Opaque(b));
        }
        ModHandle::Unload(firstUnloadsFirst ? second : first);
        // Either order ends the same way: the file's pixels are back and only the wall is listed.
        EXPECT_EQ(wall->pixels, nullptr);
        EXPECT_EQ(Textures_::UploadedPixels(wall), FileOnCard("textures/wall.tex"));
        EXPECT_EQ(Textures_::List(Image()), std::vector<GameTexture*>{wall});
        Shutdown::Run();
        // Drops the game's own load of the wall, so that the next pass starts with an empty list.
        Textures_::Release(Image(), wall);
        EXPECT_TRUE(Textures_::List(Image()).empty());
        first->id = "first";
        second->id = "second";
    }
}

TEST_F(TexturesTable, SetPixelsThatFailsLeavesTheTextureAsItWasOnTheCardToo) {
    Boot();
    GameTexture* wall = GameLoads("textures/wall.tex");
    const std::vector<uint8_t> pixels = Pixels(4, 4, 0);
    PageEdge edge;
    EXPECT_EQ(Table().SetPixels(first, Handle(wall), 4097, 1, pixels.data()), 0);
    EXPECT_EQ(Table().SetPixels(first, Handle(wall), 4, 4, nullptr), 0);
    // 4 x 4 x 4 = 64 bytes are needed and only 63 can be read before the page edge.
    EXPECT_EQ(Table().SetPixels(first, Handle(wall), 4, 4, edge.Last(63)), 0);
    const size_t blocks = LiveBlocks();
    // Here the arguments are good and the upload itself fails, so the new buffer must be freed and
    // the record and the card must show the file's state.
    Textures_::FailUploads(1);
    EXPECT_EQ(Table().SetPixels(first, Handle(wall), 4, 4, pixels.data()), 0);
    EXPECT_EQ(LiveBlocks(), blocks);
    EXPECT_EQ(wall->pixels, nullptr);
    EXPECT_EQ(wall->madeFromPixels, 0);
    EXPECT_EQ(Textures_::UploadedPixels(wall), FileOnCard("textures/wall.tex"));
    // Nothing was changed, so nothing is backed up: a later change by another mod is the
    // first one.
    const std::vector<uint8_t> other = Pixels(4, 4, 77);
    ASSERT_EQ(Table().SetPixels(second, Handle(wall), 4, 4, other.data()), 1);
    // first owns no backup after its failed calls, so its unload must leave second's pixels alone;
    // the unload of second then brings the file's pixels back.
    ModHandle::Unload(first);
    EXPECT_EQ(Textures_::UploadedPixels(wall), Opaque(other));
    ModHandle::Unload(second);
    EXPECT_EQ(Textures_::UploadedPixels(wall), FileOnCard("textures/wall.tex"));
}

TEST_F(TexturesTable, GetPixelsCopiesWhatFitsIntoABufferItMayWrite) {
    Boot();
    GameTexture* wall = GameLoads("textures/wall.tex");
    const std::vector<uint8_t> pixels = Pixels(2, 3, 5);
    ::GameTexture* made = Create(first, pixels, 2, 3);
    PageEdge edge;
    // 8 bytes more than the 24 the texture needs, filled with 0xEE so that a write past the copied
    // part can be seen.
    std::vector<uint8_t> buffer(32, 0xEE);
    struct Case {
        const char* what;
        ::GameTexture* texture;
        void* buffer;
        int length;
        int answer;
    };
    // A null buffer with length 0 asks for the size, 2 x 3 x 4 = 24. The same length with a real
    // buffer is refused with 0.
    for (const Case& c : std::vector<Case>{
             {"a texture read from a file", Handle(wall), buffer.data(), 32, 0},
             {"the size asked for", made, nullptr, 0, 24},
             {"a length of 0", made, buffer.data(), 0, 0},
             {"a negative length", made, buffer.data(), -4, 0},
             {"a buffer that runs into an unreadable page", made, edge.Last(10), 24, 0},
             {"no texture", nullptr, buffer.data(), 32, 0},
         }) {
        EXPECT_EQ(Table().GetPixels(first, c.texture, c.buffer, c.length), c.answer) << c.what;
    }
    // A short buffer gets as many bytes as fit, and the answer is the number copied: 10 here, 24
    // for the 32-byte buffer below.
    EXPECT_EQ(Table().GetPixels(first, made, buffer.data(), 10), 10);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 10),
              std::vector<uint8_t>(pixels.begin(), pixels.begin() + 10));
    EXPECT_EQ(buffer[10], 0xEE);
    EXPECT_EQ(Table().GetPixels(first, made, buffer.data(), 32), 24);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 24), pixels);
    // The 24 bytes are still readable, so only a check for write access can refuse them.
    edge.MakeReadOnly();
    EXPECT_EQ(Table().GetPixels(first, made, edge.Last(24), 24), 0) << "a read-only buffer";
}

TEST_F(TexturesTable, AModsLoadsAndMadeTexturesAreGivenBackWhenItUnloads) {
    Boot();
    GameTexture* floor = GameLoads("textures/floor.tex");
    EXPECT_EQ(Table().Load(first, "textures/floor.tex", 0, 0), Handle(floor));
    EXPECT_EQ(Table().Load(first, "Textures\\Floor.tex", 0, 0), Handle(floor));
    // One reference from the game's own load and two from first's loads, whose differing spellings
    // name the same file.
    EXPECT_EQ(floor->references, 3);
    // Release works only for a mod that holds a load of the texture, so second cannot drop first's
    // references.
    EXPECT_EQ(Table().Release(second, Handle(floor)), 0) << "not one of second's loads";
    EXPECT_EQ(Table().Release(first, Handle(floor)), 1);
    EXPECT_EQ(floor->references, 2);
    EXPECT_EQ(Table().Load(first, "textures/none.tex", 0, 0), nullptr);
    EXPECT_EQ(Table().Load(first, "", 0, 0), nullptr);

    // The two pass-through words reach the game's routine.
    GameTexture* sky = Record(Table().Load(second, "textures/sky.tex", 1, 1));
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->creationFlag, 1);
    EXPECT_EQ(sky->keepAlpha, 1u);

    // Taken after sky is loaded and before made exists, so equality after the unload shows that
    // made's memory was returned.
    const size_t blocks = LiveBlocks();
    GameTexture* made = Record(Create(first, Pixels(2, 2, 0), 2, 2));
    ModHandle::Unload(first);
    // first still held one of its two loads; its unload gives that back and leaves the game's own
    // reference.
    EXPECT_EQ(floor->references, 1);
    EXPECT_EQ(LiveBlocks(), blocks);
    EXPECT_EQ(Table().IsValid(second, Handle(made)), 0);
    ModHandle::Unload(second);
    // sky had only second's load to keep it, so it leaves the list, while the game's floor
    // remains.
    EXPECT_EQ(Textures_::List(Image()), std::vector<GameTexture*>{floor});
}

TEST_F(TexturesTable, ATextureStandsInForAFileNameUntilItsModStopsOrUnloads) {
    Boot();
    GameTexture* made = Record(Create(first, Pixels(2, 2, 0), 2, 2));
    ASSERT_EQ(Table().StandIn(first, "Textures\\SKY.tex", Handle(made)), 1);
    EXPECT_EQ(GameLoads("textures/sky.tex"), made);
    // One reference from its creation and one from the game's load, which was answered with made
    // instead of the file.
    EXPECT_EQ(made->references, 2);
    EXPECT_EQ(Table().StopStandIn(second, "textures/sky.tex"), 0) << "not second's";
    EXPECT_EQ(Table().StopStandIn(first, "TEXTURES/sky.tex"), 1);
    GameTexture* own = GameLoads("textures/sky.tex");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->madeFromPixels, 0);

    // Another mod takes the name over; its unload ends it.
    GameTexture* other = Record(Create(second, Pixels(2, 2, 9), 2, 2));
    ASSERT_EQ(Table().StandIn(first, "textures/floor.tex", Handle(made)), 1);
    ASSERT_EQ(Table().StandIn(second, "textures/floor.tex", Handle(other)), 1);
    EXPECT_EQ(GameLoads("textures/floor.tex"), other);
    Textures_::Release(Image(), other);  // the game lets it go again
    ModHandle::Unload(second);
    // other was freed when second unloaded, so its old handle is refused.
    EXPECT_EQ(Table().StandIn(first, "textures/wall.tex", Handle(other)), 0) << "released";
    EXPECT_EQ(Table().StandIn(first, "", Handle(made)), 0);
    EXPECT_EQ(GameLoads("textures/floor.tex")->madeFromPixels, 0);
}

}  // namespace
