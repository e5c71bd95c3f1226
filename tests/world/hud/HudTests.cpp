// The HUD table called as mods call it, with the loader inside this program over the stand-in's
// HUD: images go through the game's parser, image reader and append at their addresses, and
// the game's own frame draws the block and the images into the device's picture.
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "PropertyValues.h"
#include "core/mods/ModError.h"
#include "standin/image/GameAddresses.h"
#include "standin/memory/Allocator.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/direct3d/FramePicture.h"
#include "standin/game/GameRenderer.h"
#include "standin/render/Renderer2D.h"
#include "standin/textures/TextureRoutines.h"
#include "standin/world/hud/Hud.h"
#include "standin/world/level/Level.h"
#include "standin/world/level/LevelControlRoutines.h"
#include "world/TwoModsLoader.h"
#include "world/hud/HudCapability.h"
#include "world/hud/HudCapability.h"

namespace {

namespace Hud = Standin::Hud;
using PropertyValues::Float;
using PropertyValues::Floats;
using PropertyValues::Text;

// Three images, each block as the game's HUD script writes them.
constexpr char kThreeImages[] =
    "$images {\n"
    "  $image { $pos 10 20 $size 30 40 $color 255 0 0 255 }\n"
    "  $image { $pos 50 60 $size 8 8 }\n"
    "  $image { $pos 70 80 $size 4 4 $color 0 0 255 128 }\n"
    "}\n";

class HudTest : public TwoModsLoader {
protected:
    void SetUp() override {
        TwoModsLoader::SetUp();
        // The image stays mapped for the suite: each case starts with the game's HUD values
        // and no images, the array an earlier case had read freed.
        Hud::Release(Image());
        Hud::SetUp(Image());
        BootWith("hud");
        ASSERT_EQ(H().size, 36u);
    }
    void TearDown() override {
        if (renderer != nullptr) {
            Standin::Renderer::Detach(Image());
            Standin::Textures::UseDevice(nullptr);
            renderer->ReleaseDevice();
            renderer->ReleaseDirect3D();
        }
        TwoModsLoader::TearDown();
        Standin::Direct3D::Reset();
    }

    static const ::HudInterface& H() { return HudCapability::Table(); }
    Standin::GameHud& Game() const { return *Hud::Block(Image()); }
    static Standin::HudImages& Images() { return *Image().At<Standin::HudImages>(Standin::kHudImagesAddress); }
    static int Code(ModHandle* handle) { return handle->lastErrorCode; }

    // The game's device, its renderer object and a level, so that a frame draws the HUD.
    void StartPlaying() {
        renderer = std::make_unique<Standin::GameRenderer>(Standin::Direct3D::Create());
        ASSERT_EQ(renderer->CreateDevice(), 0);
        Standin::Textures::UseDevice(renderer->Device());
        Standin::Renderer::Attach(Image(), renderer->Device(), 640, 480);
        ASSERT_TRUE(Standin::Level::Load(Image(), Standin::LevelControl::kKnownLevels[0]));
    }
    Standin::FramePicture Frame() {
        RunFrame();
        EXPECT_EQ(renderer->PlayFrame(Image()), Standin::GameRenderer::Frame::Drawn);
        std::optional<Standin::FramePicture> picture =
            Standin::FramePicture::LastPresented(renderer->Device());
        EXPECT_TRUE(picture.has_value());
        return picture ? *picture : Standin::FramePicture{};
    }

    std::unique_ptr<Standin::GameRenderer> renderer;
};

TEST_F(HudTest, TheTableNamesItsTenKeysAndRefusesWhatItCannotDo) {
    const char* const keys[] = {"items.start_pos", "items.offs",       "items.size",
                                "item_frame.texture", "item_frame.size", "points_pos",
                                "pbar_offs",       "bonus_pulse_scale", "life_pulse_scale",
                                "life_pulse_time"};
    EXPECT_EQ(H().GetPropertyCount(mod), 10);
    for (uint32_t i = 0; i < 10; ++i) {
        EXPECT_STREQ(H().GetPropertyName(mod, i), keys[i]);
        EXPECT_EQ(H().HasProperty(mod, keys[i]), 1) << keys[i];
    }
    EXPECT_STREQ(H().GetPropertyName(mod, 10), "");
    EXPECT_STREQ(H().GetPropertyName(mod, 0xFFFFFFFFu), "");
    EXPECT_EQ(H().HasProperty(mod, "points_pos "), 0);
    EXPECT_EQ(H().HasProperty(mod, "POINTS_POS"), 0);
    EXPECT_EQ(H().HasProperty(mod, nullptr), 0);

    // A handle the loader did not hand out gets nothing, "" for a name.
    char stranger[64] = {};
    auto* bad = reinterpret_cast<ModHandle*>(stranger);
    EXPECT_EQ(H().GetPropertyCount(bad), 0);
    EXPECT_STREQ(H().GetPropertyName(bad, 0), "");
    EXPECT_EQ(H().AddImages(bad, kThreeImages), 0);

    // Failures set no error, and a success leaves none either.
    PropertyValue value{};
    const PropertyValue two = Floats({1.0f, 2.0f});
    struct Case {
        const char* what;
        std::function<int()> call;
    };
    const Case refused[] = {
        {"an unknown key", [&] { return H().GetProperty(mod, "points", &value); }},
        {"no key", [&] { return H().GetProperty(mod, nullptr, &value); }},
        {"nowhere to read into", [&] { return H().GetProperty(mod, "points_pos", nullptr); }},
        {"one float for two", [&] { const PropertyValue one = Float(3.0f); return H().SetProperty(mod, "points_pos", &one); }},
        {"an int for a float", [&] { const PropertyValue n{OXEL_VALUE_INT, 0, 4, {}, nullptr}; return H().SetProperty(mod, "life_pulse_time", &n); }},
        {"no value", [&] { return H().SetProperty(mod, "points_pos", nullptr); }},
        {"a texture the game lacks", [&] { const PropertyValue t = Text("textures/none.tex"); return H().SetProperty(mod, "item_frame.texture", &t); }},
        {"an unknown key to write", [&] { return H().SetProperty(mod, "pointspos", &two); }},
    };
    ModError::Set(mod, OXEL_ERROR_REFUSED, "left over");
    for (const Case& c : refused) {
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(Code(mod), 0) << c.what;
    }
    EXPECT_EQ(Game().pointsPos[0], 600.0f) << "nothing was written";
    EXPECT_EQ(Game().lifePulseTime, 0.4f);
}

TEST_F(HudTest, ValuesAreReadAndWrittenInTheGamesBlock) {
    PropertyValue value{};
    ASSERT_EQ(H().GetProperty(mod, "points_pos", &value), 1);
    EXPECT_EQ(value.kind, static_cast<uint32_t>(OXEL_VALUE_FLOATS));
    EXPECT_EQ(value.count, 2u);
    EXPECT_EQ(value.floats[0], 600.0f);
    EXPECT_EQ(value.floats[1], 448.0f);
    ASSERT_EQ(H().GetProperty(mod, "bonus_pulse_scale", &value), 1);
    EXPECT_EQ(value.count, 1u);
    EXPECT_EQ(value.floats[0], 1.25f);

    const PropertyValue moved = Floats({12.0f, 34.0f});
    ASSERT_EQ(H().SetProperty(mod, "pbar_offs", &moved), 1);
    EXPECT_EQ(Game().pbarOffs[0], 12.0f);
    EXPECT_EQ(Game().pbarOffs[1], 34.0f);
    const PropertyValue scale = Float(2.5f);
    ASSERT_EQ(H().SetProperty(mod, "life_pulse_scale", &scale), 1);
    EXPECT_EQ(Game().lifePulseScale, 2.5f);

    // The frame texture goes by name through the game's texture lookup.
    StartPlaying();
    Standin::GameTexture* wall = Standin::Textures::LoadOrFind(Image(), "textures/wall.tex");
    ASSERT_NE(wall, nullptr);
    const PropertyValue name = Text("textures/wall.tex");
    ASSERT_EQ(H().SetProperty(mod, "item_frame.texture", &name), 1);
    EXPECT_EQ(Game().itemFrameTexture, wall);
    ASSERT_EQ(H().GetProperty(mod, "item_frame.texture", &value), 1);
    EXPECT_EQ(value.kind, static_cast<uint32_t>(OXEL_VALUE_INT));
    EXPECT_EQ(static_cast<uintptr_t>(static_cast<uint32_t>(value.intValue)),
              reinterpret_cast<uintptr_t>(wall));
    Standin::Textures::Release(Image(), wall);
    Game().itemFrameTexture = nullptr;
}

TEST_F(HudTest, TheFirstModToChangeTheHudOwnsTheBackupAndOnlyItsUnloadPutsItBack) {
    const Hud::State before = Hud::Capture(Image());
    const PropertyValue scale = Float(3.0f);
    const PropertyValue points = Floats({5.0f, 6.0f});
    ASSERT_EQ(H().SetProperty(mod, "bonus_pulse_scale", &scale), 1);
    ASSERT_EQ(H().SetProperty(other, "points_pos", &points), 1);

    HudCapability::DropMod(*other);
    EXPECT_EQ(Game().bonusPulseScale, 3.0f) << "the other mod owns nothing";
    EXPECT_EQ(Game().pointsPos[0], 5.0f);

    HudCapability::DropMod(*mod);
    EXPECT_TRUE(Hud::Capture(Image()) == before);
    HudCapability::DropMod(*mod);
    EXPECT_TRUE(Hud::Capture(Image()) == before) << "a second drop changes nothing";

    // A later change starts a new backup, which the shutdown puts back with its owner.
    ASSERT_EQ(H().SetProperty(other, "points_pos", &points), 1);
    Shutdown::Run();
    EXPECT_TRUE(Hud::Capture(Image()) == before);
    EXPECT_EQ(H().size, 0u);
}

TEST_F(HudTest, OnlyTheFieldsOfTheKeysArePutBack) {
    // The game moves its own bytes in the block while the backup is held: those stay.
    const PropertyValue points = Floats({5.0f, 6.0f});
    ASSERT_EQ(H().SetProperty(mod, "points_pos", &points), 1);
    Game().reserved116[0] = 0x5A;
    HudCapability::DropMod(*mod);
    EXPECT_EQ(Game().pointsPos[0], 600.0f);
    EXPECT_EQ(Game().reserved116[0], 0x5A);
}

TEST_F(HudTest, ImagesNeedTheArrayTheGameMakesWhenItReadsItsHud) {
    EXPECT_EQ(H().GetImageCount(mod), 0);
    const size_t first = LinesFrom().size();
    EXPECT_EQ(H().AddImages(mod, kThreeImages), 0);
    EXPECT_EQ(LinesFrom(first),
              std::vector<std::string>{"[ERROR] The HUD has no images to add to yet"});
    EXPECT_EQ(HudCapability::Table().RemoveImage(mod, 0), 0);

    ASSERT_TRUE(Hud::ReadScript(Image()));
    EXPECT_EQ(H().GetImageCount(mod), Hud::kScriptImages);
}

TEST_F(HudTest, AddedImagesAreReadByTheGameAndGoWithTheirOwner) {
    ASSERT_TRUE(Hud::ReadScript(Image()));
    const Hud::State before = Hud::Capture(Image());

    // Fragments that add nothing take no backup.
    for (const char* nothing : {"", "$image { $pos 1 1 }", "$images { }", "$images { $image "}) {
        EXPECT_EQ(H().AddImages(mod, nothing), 0) << nothing;
    }
    EXPECT_EQ(H().AddImages(mod, nullptr), 0);
    const PropertyValue points = Floats({1.0f, 1.0f});
    ASSERT_EQ(H().SetProperty(other, "points_pos", &points), 1);
    HudCapability::DropMod(*other);
    ASSERT_TRUE(Hud::Capture(Image()) == before) << "the other mod took the backup, not this one";

    ASSERT_EQ(H().AddImages(mod, kThreeImages), 3);
    ASSERT_EQ(H().GetImageCount(mod), Hud::kScriptImages + 3);
    const Standin::HudImage& red = Images().items[Hud::kScriptImages];
    EXPECT_EQ(red.pos[0], 10.0f);
    EXPECT_EQ(red.size[1], 40.0f);
    EXPECT_EQ(red.colour, 0xFFFF0000u);
    EXPECT_EQ(Images().items[Hud::kScriptImages + 1].colour, 0xFFFFFFFFu);
    EXPECT_EQ(Images().items[Hud::kScriptImages + 2].colour, 0x800000FFu);

    // The game's append stops at its limit; what it refuses is not counted.
    std::string many = "$images {";
    for (int i = 0; i < 20; ++i) many += " $image { $pos 1 1 $size 1 1 }";
    many += " }";
    EXPECT_EQ(H().AddImages(other, many.c_str()), Hud::kMaxImages - Hud::kScriptImages - 3);
    EXPECT_EQ(H().GetImageCount(mod), Hud::kMaxImages);

    HudCapability::DropMod(*other);
    EXPECT_EQ(H().GetImageCount(mod), Hud::kMaxImages) << "the other mod owns no backup";
    HudCapability::DropMod(*mod);
    EXPECT_TRUE(Hud::Capture(Image()) == before);
}

TEST_F(HudTest, RemovingAnImageMovesTheRestDownAndTheUnloadBringsItBack) {
    ASSERT_TRUE(Hud::ReadScript(Image()));
    const Hud::State before = Hud::Capture(Image());
    ASSERT_EQ(H().GetImageCount(mod), 2);

    for (int index : {2, -1, 1 << 30}) {
        EXPECT_EQ(H().RemoveImage(mod, index), 0) << index;
    }
    EXPECT_TRUE(Hud::Capture(Image()) == before);

    const float second = Images().items[1].pos[0];
    ASSERT_EQ(H().RemoveImage(mod, 0), 1);
    EXPECT_EQ(H().GetImageCount(mod), 1);
    EXPECT_EQ(Images().items[0].pos[0], second);
    ASSERT_EQ(H().RemoveImage(other, 0), 1);
    EXPECT_EQ(H().GetImageCount(mod), 0);
    EXPECT_EQ(H().RemoveImage(mod, 0), 0);

    // The array grows back to its count through the game's append, with its old images.
    HudCapability::DropMod(*mod);
    EXPECT_TRUE(Hud::Capture(Image()) == before);
}

// The game let go of its HUD after the mod's change: the array record it pointed at still
// reads as mapped memory, but the unload writes nothing into it and grows nothing.
TEST_F(HudTest, TheUnloadLeavesAnImageArrayTheGameNoLongerPointsAt) {
    ASSERT_TRUE(Hud::ReadScript(Image()));
    ASSERT_EQ(H().RemoveImage(mod, 0), 1);
    Hud::Release(Image());
    const size_t blocks = Standin::Allocator::LiveBlocks().size();
    HudCapability::DropMod(*mod);
    EXPECT_EQ(Images().count, 0);
    EXPECT_EQ(Images().items, nullptr);
    EXPECT_EQ(Game().images, nullptr);
    EXPECT_EQ(Standin::Allocator::LiveBlocks().size(), blocks);

    // Read again, the HUD is the game's own, and a later change is put back as usual.
    ASSERT_TRUE(Hud::ReadScript(Image()));
    const Hud::State before = Hud::Capture(Image());
    ASSERT_EQ(H().RemoveImage(mod, 1), 1);
    HudCapability::DropMod(*mod);
    EXPECT_TRUE(Hud::Capture(Image()) == before);
    Hud::Release(Image());
}

TEST_F(HudTest, TheFramesPictureShowsTheModsImageAndValuesUntilItUnloads) {
    ASSERT_TRUE(Hud::ReadScript(Image()));
    StartPlaying();
    const Standin::GameHud& hud = Game();
    Standin::FramePicture picture = Frame();
    // The game's own HUD: its points marker, and nothing where the mod's image will go.
    EXPECT_EQ(picture.Pixel(static_cast<int32_t>(hud.pointsPos[0]),
                            static_cast<int32_t>(hud.pointsPos[1])),
              Hud::kPointsColour);
    const uint32_t under = picture.Pixel(330, 35);
    ASSERT_NE(under, 0xFFFF0000u);

    ASSERT_EQ(H().AddImages(mod, "$images { $image { $pos 320 20 $size 20 30 $color 255 0 0 255 } }"), 1);
    const PropertyValue points = Floats({100.0f, 300.0f});
    ASSERT_EQ(H().SetProperty(mod, "points_pos", &points), 1);
    picture = Frame();
    EXPECT_EQ(picture.Pixel(330, 35), 0xFFFF0000u);
    EXPECT_EQ(picture.Pixel(321, 21), 0xFFFF0000u);
    EXPECT_NE(picture.Pixel(345, 35), 0xFFFF0000u) << "the image is 20 pixels wide";
    EXPECT_EQ(picture.Pixel(100, 300), Hud::kPointsColour);

    HudCapability::DropMod(*mod);
    picture = Frame();
    EXPECT_EQ(picture.Pixel(330, 35), under);
    EXPECT_NE(picture.Pixel(100, 300), Hud::kPointsColour);
    EXPECT_EQ(picture.Pixel(600, 448), Hud::kPointsColour);
}

}  // namespace
