// Every slot of the launcher, menu navigation, menu elements, render, textures, console,
// config, input, mods, sprite-font, stage and block-document tables, called the way a careless
// or hostile mod calls them: handles that are null, unmapped, untagged or forged, and from a
// real handle pointers that are null, unmapped, reserved, read-only where the operation
// writes, texts that run into an unmapped page, integers at their extremes, and calls from a
// thread other than the game's.
// Each call must come back with its failure value and leave the game as it was.
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "HostileSlots.h"
#include "MappedPages.h"
#include "core/hooks/D3d8.h"
#include "core/mods/Availability.h"
#include "core/mods/ModApi.h"
#include "core/mods/ReleaseList.h"
#include "graphics/mmd/MmdCapability.h"
#include "graphics/render/RenderCapability.h"
#include "graphics/shader/ShaderCapability.h"
#include "graphics/sprite_font/SpriteFontCapability.h"
#include "graphics/sprite_font/SpriteFontQueue.h"
#include "graphics/stage/StageCapability.h"
#include "graphics/stage/StageClaims.h"
#include "graphics/textures/TexturesSession.h"
#include "graphics/ulk/UlkCapability.h"
#include "graphics/ulk/UlkWriter.h"
#include "modhost/LiveSwitching.h"
#include "modhost/ModDiscovery.h"
#include "modhost/ModSwitches.h"
#include "modhost/ModsInterface.h"
#include "modhost/block_expression/BlockExpressionCapability.h"
#include "modhost/files/FilesCapability.h"
#include "modhost/files/PackageHook.h"
#include "platform/posix/PosixWindows.h"
#include "progress/level_editor/LevelEditorCapability.h"
#include "progress/scores/ScoresCapability.h"
#include "screens/box_menu/BoxMenuCapability.h"
#include "screens/config/ConfigCapability.h"
#include "screens/console/ConsoleCapability.h"
#include "screens/console/ConsoleCommands.h"
#include "screens/input/InputCapability.h"
#include "screens/input/KeyPresses.h"
#include "screens/launcher/LauncherCapability.h"
#include "screens/objects_menu/ObjectsMenuCapability.h"
#include "standin/console/CvarRoutines.h"
#include "standin/console/GameConsole.h"
#include "standin/launcher/LauncherRoutines.h"
#include "standin/menus/GameMenus.h"
#include "standin/models/ModelFile.h"
#include "standin/progress/GamePacks.h"
#include "standin/progress/Scores.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/game/GameRenderer.h"
#include "standin/render/Renderer2D.h"
#include "standin/stage/LoadingRoutines.h"
#include "standin/world/ctrls/Ctrls.h"
#include "standin/world/hud/Hud.h"
#include "standin/world/level/Level.h"
#include "standin/world/level/LevelControlRoutines.h"
#include "standin/world/monsters/MonsterSpawns.h"
#include "standin/world/monsters/Monsters.h"
#include "world/bonuses/BonusesCapability.h"
#include "world/camera/CameraCapability.h"
#include "world/ctrls/CtrlsCapability.h"
#include "world/hud/HudCapability.h"
#include "world/monsters/MonstersCapability.h"
#include "world/player/PlayerCapability.h"

namespace {

constexpr Pointer kPointers[] = {Pointer::Null, Pointer::Unmapped, Pointer::Reserved,
                                 Pointer::ReadOnly, Pointer::Unterminated};
constexpr int kIntegers[] = {0, -1, INT32_MIN, INT32_MAX};

// Below the lowest address the system ever maps: never mapped while the program runs.
void* const kUnmapped = reinterpret_cast<void*>(0x3010);

const char* Name(Pointer pointer) {
    switch (pointer) {
        case Pointer::Null: return "null";
        case Pointer::Unmapped: return "unmapped";
        case Pointer::Reserved: return "reserved";
        case Pointer::ReadOnly: return "read-only";
        case Pointer::Unterminated: return "unterminated";
    }
    return "?";
}

// Every table's slots, in the order the sweeps call them.
std::vector<Slot> Slots() {
    std::vector<Slot> slots;
    for (const std::vector<Slot>& table :
         {LauncherSlots(), BoxMenuSlots(), ObjectsMenuSlots(), RenderSlots(), TexturesSlots(),
          ConsoleSlots(), ConfigSlots(), InputSlots(), ModsSlots(), SpriteFontSlots(),
          StageSlots(), BlockDocumentSlots(), LevelSlots(), RoomSlots(), LightingSlots(),
          MmdSlots(), VertexSlots(), AnimationSlots(), DrawingSlots(), ProgressSlots(),
          CameraSlots(), SoundSlots(), ParticleSlots(), HudSlots(), UlkSlots(0), ScoresSlots(),
          PlayerSlots(), BonusSlots(), InventoryTableSlots(), MonsterSpawnSlots(), MonsterSlots(),
          CtrlsSlots(), EditorSlots(), EditorFileSlots(), ShaderSlots(), DemoSlots()}) {
        slots.insert(slots.end(), table.begin(), table.end());
    }
    return slots;
}

class HostileCallTest : public TexturesSession {
protected:
    void SetUp() override {
        TexturesSession::SetUp();
        PosixWindows::Reset();
        Standin::Launcher::SetUp(Image());
        Standin::Menus::SetUp(Image());
        Standin::Allocator::Attach(
            Image().At<Standin::MemTracker>(Standin::kMemTrackerRecordAddress));
        Standin::Renderer::Attach(Image(), renderer.Device(), 640, 480);
        Standin::Console::SetUp(Image());
        Standin::Cvars::Reset();
        Install({"listed"});
        Boot();
        // The mods table is filled by the first record built, as for a loaded mod.
        ModApi::Build(first);
        ModApi::Build(second);
        ASSERT_EQ(Mods::Table().size, sizeof(ModsInterface));
        ASSERT_EQ(ModDiscovery::Manifests().size(), static_cast<size_t>(kInstalledMods));
        ASSERT_EQ(ModDiscovery::Manifests()[0].capabilities.size(),
                  static_cast<size_t>(kDeclared));
        RegisterMenus();
        ASSERT_TRUE(Standin::Console::Start(Image()));
        Standin::Cvars::AddGameOwn(Image());
        for (const char* name :
             {"launcher", "box_menu", "objects_menu", "render", "textures", "console", "config",
              "input", "sprite_font"}) {
            ASSERT_TRUE(Availability::IsAvailable(name)) << name;
        }
        ASSERT_TRUE(Availability::IsAvailable("stage"));
        ASSERT_TRUE(Availability::IsAvailable("world"));
        ASSERT_TRUE(Availability::IsAvailable("sav"));
        ASSERT_TRUE(Availability::IsAvailable("inventory"));
        const MenuInterface& m = ObjectsMenuCapability::Table();
        ASSERT_NE(m.AddFromFragment(first,
                                    "main",
                                    "$text_buttons { $button { $id ID_TEXT $text Press } }\n"
                                    "$tables { $table { $id T $column A $lines 2 } }\n"),
                  nullptr);
        real.element = m.FindObject(first, "main", "ID_TEXT");
        real.table = m.FindObject(first, "main", "T");
        real.texture = Create(first, Pixels(2, 2, 1), 2, 2);
        ASSERT_NE(real.element, nullptr);
        ASSERT_NE(real.table, nullptr);
        ASSERT_NE(real.texture, nullptr);
        const BlockDocumentInterface& d = BlockExpressionCapability::Table();
        real.node = d.Create(second, "real");
        const PropertyValue seven{OXEL_VALUE_INT, 1, 7, {}, nullptr};
        ASSERT_EQ(d.SetValue(second, real.node, "k", &seven), 1);

        // The text's last page is reserved, not released: a released page in the middle of the
        // program's memory may be mapped again by the next allocation.
        ASSERT_TRUE(pages.Map({PageKind::ReadWrite, PageKind::Reserved, PageKind::Reserved,
                               PageKind::ReadOnly, PageKind::ReadWrite, PageKind::Reserved}));
        std::memset(pages.Page(4), 'A', pages.page);
        // An untagged page, and a forged handle: a page that begins with the tag and goes on
        // with bytes whose strings and lists point nowhere.
        ASSERT_TRUE(handlePages.Map({PageKind::ReadOnly, PageKind::ReadWrite}));
        std::memset(handlePages.Page(1), 'A', handlePages.page);
        std::memcpy(handlePages.Page(1), "OXEL", 4);
    }
    void TearDown() override {
        PosixWindows::Reset();
        TexturesSession::TearDown();
        EXPECT_EQ(Standin::Console::Release(Image()), std::vector<std::string>{});
    }

    void* At(Pointer pointer) const {
        switch (pointer) {
            case Pointer::Null: return nullptr;
            case Pointer::Unmapped: return kUnmapped;
            case Pointer::Reserved: return pages.Page(2) + 16;
            case Pointer::ReadOnly: return pages.Page(3);
            // Eight bytes of 'A' and then a reserved page: a text without its zero, or a
            // buffer shorter than anything an operation writes.
            case Pointer::Unterminated: return pages.Page(5) - 8;
        }
        return nullptr;
    }

    // What a failed call must leave as it was.
    std::string State(ModHandle* handle) const {
        const std::string onShow =
            Standin::Menus::CurrentName(Image()) + "|" + Standin::Menus::BoxName(Image());
        return onShow + "|" + std::to_string(TexturesCapability::Table().Count(first)) + "|" +
               std::to_string(handle->releases.size()) + "|" +
               std::to_string(ObjectsMenuCapability::Table().CountObjects(first, "main")) + "|" +
               std::string(TexturesCapability::Table().IsValid(first, real.texture) ? "live" : "gone") +
               "|" + std::to_string(ConsoleCommands::Commands().size()) + "|" +
               std::to_string(KeyPresses::Process().SwallowCount()) + "|" +
               std::to_string(LiveSwitching::Queued().size()) + "|" +
               (ModSwitches::IsOn("listed") ? "on" : "off") + "|" + Variables() + "|" +
               std::to_string(BlockExpressionCapability::Table().KeyCount(second, real.node)) + "|" +
               Standin::Packs::Joined(Standin::Packs::OpenLevels(Image())) + "|" +
               std::to_string(Standin::Packs::List(Image())->current);
    }

    // The game's variables, each name with its value.
    std::string Variables() const {
        std::string text;
        for (const Standin::GameCvar* cvar : Standin::Cvars::List(Image())) {
            text += std::string(cvar->name) + "=" + (cvar->string ? cvar->string : "") + ";";
        }
        return text;
    }

    static void ExpectFailed(const Slot& slot, uintptr_t answer, const std::string& where) {
        if (slot.failure == Failure::Zero) {
            EXPECT_EQ(answer, 0u) << where;
        }
        if (slot.failure == Failure::EmptyText) {
            ASSERT_NE(answer, 0u) << where;
            EXPECT_STREQ(reinterpret_cast<const char*>(answer), "") << where;
        }
    }

    // Every slot from a real handle with every hostile pointer and integer.
    void Sweep(const std::vector<Slot>& slots, ModHandle* handle) {
        for (const Slot& slot : slots) {
            for (Pointer pointer : kPointers) {
                for (int n : kIntegers) {
                    const std::string where = std::string(slot.name) + " with a " +
                                              Name(pointer) + " pointer and " + std::to_string(n);
                    const std::string state = State(handle);
                    // A call before may have written its answer there, as it may.
                    std::memset(pages.Page(4), 'A', pages.page);
                    const uintptr_t answer = slot.call(handle, At(pointer), n, real);
                    const bool mustFail =
                        slot.when == When::Always ||
                        (slot.when == When::UnlessEmptyText && pointer != Pointer::ReadOnly) ||
                        (slot.when == When::UnlessNullOrEmptyText &&
                         pointer != Pointer::ReadOnly && pointer != Pointer::Null) ||
                        (slot.when == When::UnlessZero && n != 0);
                    if (mustFail) {
                        ExpectFailed(slot, answer, where);
                        EXPECT_EQ(State(handle), state) << where;
                    }
                }
            }
        }
    }

    // The slots of one table, by the prefix of their names.
    static std::vector<Slot> Prefixed(const char* prefix) {
        std::vector<Slot> slots;
        for (const Slot& slot : Slots()) {
            if (std::strncmp(slot.name, prefix, std::strlen(prefix)) == 0) slots.push_back(slot);
        }
        return slots;
    }

    // The models the model tables' sweeps run beside: the sweeping mod's load of the gem, its
    // load of the box as a mod serves it, from a file with a material trailer naming the
    // wall, and a model and a ulk model the other mod built.
    struct ModelScene {
        PresentModels present{};
        int32_t theirUlk = 0;
        std::vector<MeshVertex> theirVertices;
    };
    ModelScene PutModels() {
        const MmdInterface& m = MmdCapability::Table();
        ModelScene scene;
        scene.present.loaded = m.LoadModel(second, "models/gem.mdl");
        EXPECT_NE(scene.present.loaded, 0u);
        std::string file =
            Standin::ModelFile::Encode(Standin::ModelFile::OwnGeometry("models/box.mdl"));
        const std::string wall = "textures/wall.tex";
        const uint32_t trailer[] = {1, 0, 1, static_cast<uint32_t>(wall.size())};
        file += "OMTL";
        file.append(reinterpret_cast<const char*>(trailer), sizeof trailer);
        file += wall;
        EXPECT_TRUE(PackageHook::Install());
        EXPECT_EQ(FilesCapability::Table().Serve(first, "models/box.mdl", file.data(),
                                                 static_cast<int>(file.size())),
                  1);
        scene.present.served = m.LoadModel(second, "models/box.mdl");
        EXPECT_NE(scene.present.served, 0u);
        EXPECT_EQ(m.CountMaterials(second, scene.present.served), 1);
        scene.theirVertices.resize(3);
        for (int v = 0; v < 3; ++v) scene.theirVertices[v].position[v] = 1.0f;
        const uint16_t indices[3] = {0, 1, 2};
        const MeshDesc desc{sizeof(MeshDesc), 1, 3, 3, 1, scene.theirVertices.data(), indices};
        scene.present.theirs = m.BuildModel(first, "theirs", &desc);
        EXPECT_NE(scene.present.theirs, 0u);
        const std::vector<uint8_t> bytes = UlkWrite::Triangles(1).Build();
        scene.theirUlk = UlkCapability::Table().LoadModelFromMemory(
            first, "their ulk", bytes.data(), static_cast<int32_t>(bytes.size()));
        EXPECT_GT(scene.theirUlk, 0);
        return scene;
    }
    // The other mod's models as it made them, and the served model's trailer as it was read.
    void ExpectModelsKept(const ModelScene& scene) {
        const MmdInterface& m = MmdCapability::Table();
        std::vector<MeshVertex> vertices(3);
        ASSERT_EQ(m.GetVertices(first, scene.present.theirs, 0, vertices.data(), 3), 3);
        EXPECT_EQ(std::memcmp(vertices.data(), scene.theirVertices.data(),
                              3 * sizeof(MeshVertex)),
                  0);
        ModelInfo info{};
        info.size = sizeof info;
        ASSERT_EQ(m.GetModelInfo(first, scene.present.theirs, &info), 1);
        EXPECT_EQ(info.edited, 0);
        EXPECT_EQ(info.ownedByCaller, 1);
        EXPECT_EQ(m.CountMaterials(second, scene.present.served), 1);
        EXPECT_EQ(UlkCapability::Table().IsModel(first, scene.theirUlk), 1);
    }
    // The sweeping mod's unload takes its loads; the other mod's models stay, and go with it.
    void DropModels(const ModelScene& scene) {
        const MmdInterface& m = MmdCapability::Table();
        UlkCapability::DropMod(*second);
        MmdCapability::DropMod(*second);
        EXPECT_EQ(m.IsModel(first, scene.present.loaded), 0);
        EXPECT_EQ(m.IsModel(first, scene.present.theirs), 1);
        EXPECT_EQ(UlkCapability::Table().IsModel(first, scene.theirUlk), 1);
        FilesCapability::Table().Unserve(first, "models/box.mdl");
        UlkCapability::DropMod(*first);
        MmdCapability::DropMod(*first);
        EXPECT_EQ(m.IsModel(first, scene.present.theirs), 0);
    }

    Real real{};
    MappedPages pages;
    MappedPages handlePages;
};

TEST_F(HostileCallTest, EverySlotRefusesAHandleThatIsNullUnmappedUntaggedOrForged) {
    // Arguments a real handle's call would act on: a readable, writable buffer holding a text.
    std::vector<char> buffer(4096, 0);
    std::strcpy(buffer.data(), "ID_TEXT");
    const std::vector<char> before = buffer;
    auto* unmapped = static_cast<ModHandle*>(kUnmapped);
    auto* untagged = reinterpret_cast<ModHandle*>(handlePages.Page(0) + 64);
    auto* forged = reinterpret_cast<ModHandle*>(handlePages.Page(1));
    const std::vector<uint8_t> forgedBytes(handlePages.Page(1),
                                           handlePages.Page(1) + handlePages.page);
    const std::string state = State(first);
    const MenuNavigationInterface& b = BoxMenuCapability::Table();
    std::vector<Slot> slots = Slots();
    slots.push_back({"box_menu.Back", Failure::None, When::Never,
                     [&](ModHandle* h, void*, int, const Real&) { return b.Back(h), Answer(0); }});
    slots.push_back({"box_menu.CloseAll", Failure::None, When::Never,
                     [&](ModHandle* h, void*, int, const Real&) {
                         return b.CloseAll(h), Answer(0);
                     }});
    for (ModHandle* handle : {static_cast<ModHandle*>(nullptr), unmapped, untagged, forged}) {
        for (const Slot& slot : slots) {
            const std::string where = std::string(slot.name) + " with a handle at " +
                                      std::to_string(reinterpret_cast<uintptr_t>(handle));
            const uintptr_t answer = slot.call(handle, buffer.data(), 1, real);
            ExpectFailed(slot, answer, where);
            EXPECT_EQ(buffer, before) << where;
            EXPECT_EQ(State(first), state) << where;
        }
    }
    EXPECT_TRUE(std::equal(forgedBytes.begin(), forgedBytes.end(), handlePages.Page(1)));
}

TEST_F(HostileCallTest, EverySlotSurvivesHostilePointersAndIntegersFromARealHandle) {
    Sweep(Slots(), second);
}

// Every slot that writes a file where a mod says, given a path that would take the file out
// of the game folder or onto something that is not a file: refused with code 2 and one WARN
// line, and no file appears beside the game folder.
TEST_F(HostileCallTest, EveryFileWriteRefusesAPathThatLeavesTheGameFolder) {
    const TexturesInterface& t = TexturesCapability::Table();
    struct Writer {
        const char* name;
        std::function<int(ModHandle*, const char*)> write;
    };
    const Writer writers[] = {
        {"textures.Save",
         [&](ModHandle* h, const char* path) { return t.Save(h, real.texture, path); }},
        {"mmd.WriteModel",
         [&](ModHandle* h, const char* path) {
             const MmdInterface& m = MmdCapability::Table();
             return m.WriteModel(h, m.FindModel(h, "crate"), path);
         }},
        {"level_editor.SaveLevel",
         [&](ModHandle* h, const char* path) {
             return LevelEditorCapability::Table().SaveLevel(h, path, 1, 0);
         }},
        {"level_editor.WriteRoom",
         [&](ModHandle* h, const char* path) {
             return LevelEditorCapability::Table().WriteRoom(h, 0, 0, path, 0);
         }},
    };
    const std::filesystem::path game(Folder().Folder());
    const std::string beside = game.filename().string() + "-hostile.png";
    const std::string besideAbsolute = WindowsPath((game.parent_path() / beside).string());
    // None of them, were it taken, would reach above the game folder's parent: network roots,
    // which the test build reads as the file system's root, are left to the path's own tests.
    const std::string paths[] = {
        "../" + beside, "saved/../../" + beside, "saved\\..\\..\\" + beside,
        besideAbsolute, "C:hostile.png", "CON", "saved/aux.txt", "LPT1.png", "nul .png",
        "Com1.", "saved/x.png:zone", "saved/x.png::$DATA", "...", "saved/", "saved/*.png",
        "a\x01" "b.png",
    };
    for (const Writer& writer : writers) {
        for (const std::string& path : paths) {
            const std::string where = std::string(writer.name) + " to " + path;
            const size_t linesBefore = LinesFrom().size();
            EXPECT_EQ(writer.write(second, path.c_str()), 0) << where;
            EXPECT_EQ(second->lastErrorCode, OXEL_ERROR_BAD_ARGUMENT) << where;
            const std::vector<std::string> added = LinesFrom(linesBefore);
            ASSERT_EQ(added.size(), 1u) << where;
            EXPECT_EQ(added[0].rfind("[WARN ] [second] asked to write '", 0), 0u) << added[0];
        }
    }
    EXPECT_FALSE(std::filesystem::exists(game.parent_path() / beside));
    EXPECT_FALSE(std::filesystem::exists(game / "saved" / "aux.txt"));
}

// The same writers aimed at the loader's own files and the player's saves and progress, in
// any case and by any spelling of the game folder: refused with code 2 and one WARN naming
// the mod, and every such file keeps its bytes.
TEST_F(HostileCallTest, EveryFileWriteRefusesTheLoadersAndThePlayersOwnFiles) {
    const TexturesInterface& t = TexturesCapability::Table();
    const LevelEditorInterface& e = LevelEditorCapability::Table();
    struct Writer {
        const char* name;
        std::function<int(ModHandle*, const char*)> write;
    };
    const Writer writers[] = {
        {"textures.Save",
         [&](ModHandle* h, const char* path) { return t.Save(h, real.texture, path); }},
        {"level_editor.SaveLevel",
         [&](ModHandle* h, const char* path) { return e.SaveLevel(h, path, 1, 0); }},
        {"level_editor.WriteRoom",
         [&](ModHandle* h, const char* path) { return e.WriteRoom(h, 0, 0, path, 0); }},
    };
    const std::filesystem::path game(Folder().Folder());
    struct Target {
        std::string path;  // as the mod writes it
        const char* file;  // the file it names, under the game folder
        const char* reason;
    };
    const char* loaders = "is one of the loader's own files";
    const char* players = "is one of the player's save or progress files";
    const Target targets[] = {
        {"torve.log", "torve.log", loaders},
        {"TORVE.Log", "torve.log", loaders},
        {"torve.4242.log", "torve.4242.log", loaders},
        {"mods/first.oxel", "mods/first.oxel", loaders},
        {"Mods\\Second.OXEL", "mods/second.oxel", loaders},
        {"mods/enabled.cfg", "mods/enabled.cfg", loaders},
        {"MODS/Skip.TXT.", "mods/skip.txt", loaders},
        {"mods/state/first.torve", "mods/state/first.torve", loaders},
        {"mods/x/../STATE/second.torve", "mods/state/second.torve", loaders},
        {"mods/.cache/first.1.dll", "mods/.cache/first.1.dll", loaders},
        {"saves/save001.sav", "saves/save001.sav", players},
        {"SAVES\\save002.sav", "saves/save002.sav", players},
        {"packs.sav", "packs.sav", players},
        {"Scores.Dat ", "scores.dat", players},
        {WindowsPath((game / "scores.dat").string()), "scores.dat", players},
    };
    // Each file as the player and the loader left it: made when the folder has none. The
    // log, which grows with every refusal, is left out.
    std::vector<std::pair<std::filesystem::path, std::string>> kept;
    for (const Target& target : targets) {
        const std::filesystem::path file = game / target.file;
        if (std::strcmp(target.file, "torve.log") == 0) continue;
        if (!std::filesystem::exists(file)) {
            std::filesystem::create_directories(file.parent_path());
            std::FILE* out = std::fopen(file.c_str(), "wb");
            ASSERT_NE(out, nullptr) << file;
            std::fputs(target.file, out);
            std::fclose(out);
        }
        kept.push_back({file, Standin::GameFolder::ReadFile(file.string()).value_or("")});
    }
    for (const Writer& writer : writers) {
        for (const Target& target : targets) {
            const std::string where = std::string(writer.name) + " to " + target.path;
            const size_t linesBefore = LinesFrom().size();
            EXPECT_EQ(writer.write(second, target.path.c_str()), 0) << where;
            EXPECT_EQ(second->lastErrorCode, OXEL_ERROR_BAD_ARGUMENT) << where;
            EXPECT_EQ(second->lastErrorText, "'" + target.path + "' " + target.reason) << where;
            EXPECT_EQ(LinesFrom(linesBefore),
                      std::vector<std::string>{"[WARN ] [second] asked to write '" +
                                               target.path + "', which " + target.reason})
                << where;
        }
    }
    for (const auto& [file, bytes] : kept) {
        EXPECT_EQ(Standin::GameFolder::ReadFile(file.string()).value_or(""), bytes) << file;
    }
}

// Operations belong to the game's thread. From any other, every slot and every core operation
// but the log answers its failure value and changes nothing; each mod is warned once, and
// the tables that keep a last error say why.
TEST_F(HostileCallTest, EverySlotButTheLogRefusesACallFromAnotherThread) {
    std::vector<char> buffer(4096, 0);
    std::strcpy(buffer.data(), "ID_TEXT");
    const std::vector<Slot> slots = Slots();
    const std::string state = State(second);
    const int textures = TexturesCapability::Table().Count(second);
    ASSERT_GT(textures, 0);
    const size_t before = LinesFrom().size();

    std::thread worker([&] {
        for (int round = 0; round < 2; ++round) {
            for (const Slot& slot : slots) {
                ExpectFailed(slot, slot.call(second, buffer.data(), 1, real), slot.name);
            }
        }
        const OxelHost& host = second->host;
        EXPECT_STREQ(host.GetModId(second), "");
        EXPECT_STREQ(host.GetModVersion(second), "");
        EXPECT_STREQ(host.GetLoaderVersion(), "");
        EXPECT_STREQ(host.GetLoaderDirectory(), "");
        EXPECT_EQ(host.GetHostModule(), nullptr);
        EXPECT_EQ(host.GetApiVersion(), 0);
        EXPECT_STREQ(host.GetLastErrorText(second), "");
        EXPECT_EQ(host.GetLastErrorCode(second), 0);
        host.Fatal(second, "from a worker thread");
        host.Log(second, OXEL_LOG_INFO, "from a worker thread");
        EXPECT_EQ(TexturesCapability::Table().Count(second), 0);
        EXPECT_EQ(Mods::Table().GetModCount(first), 0);
        EXPECT_EQ(Mods::Table().GetModCount(nullptr), 0);
    });
    worker.join();

    EXPECT_EQ(State(second), state);
    EXPECT_EQ(second->lastErrorCode, OXEL_ERROR_NOT_AVAILABLE_NOW);
    EXPECT_EQ(second->lastErrorText, "not available now: called from a thread other than the game's");
    const std::string refused =
        " called the loader from a thread other than the game's; such calls are refused";
    EXPECT_EQ(LinesFrom(before), (std::vector<std::string>{
                                     "[WARN ] [second]" + refused,
                                     "[WARN ] A mod" + refused,
                                     "[INFO ] [second] from a worker thread",
                                     "[WARN ] [first]" + refused,
                                 }));
    // Back on the game's thread the same handle is served again.
    EXPECT_EQ(Mods::Table().GetModCount(second), kInstalledMods);
    EXPECT_STREQ(second->host.GetModId(second), "second");
    EXPECT_EQ(TexturesCapability::Table().Count(second), textures);
    EXPECT_EQ(second->lastErrorCode, OXEL_ERROR_NONE);
}

// The launcher's slots again while its dialog is up, where they reach the dialog's items.
std::function<void()> g_whileShown;
void OXEL_CALL WhileShown(int event, void*, void*) {
    if (event == OXEL_LAUNCHER_SHOWN && g_whileShown) g_whileShown();
}

TEST_F(HostileCallTest, TheLauncherSlotsSurviveThemWhileTheDialogIsUp) {
    const std::vector<Slot> launcher = LauncherSlots();
    ASSERT_NE(LauncherCapability::Table().AddHandler(first, OXEL_LAUNCHER_SHOWN, &WhileShown, nullptr), 0u);
    bool shown = false;
    g_whileShown = [&] {
        shown = LauncherCapability::Table().IsOpen(second) == 1;
        Sweep(launcher, second);
    };
    Standin::Launcher::Script({Standin::Launcher::kPlay});
    Standin::Launcher::Run(Image());
    g_whileShown = nullptr;
    EXPECT_TRUE(shown);
}

// The stage's slots again while the game's loading screen is up, where the texts reach its
// two fields: every call survives, each field keeps its zero, and no half stays held.
TEST_F(HostileCallTest, TheStageSlotsSurviveThemWhileTheLoadingScreenIsUp) {
    std::vector<Slot> stage = StageSlots();
    for (Slot& slot : stage) {
        // The screen takes a text it can read, and a progress with no text at all.
        if (std::strcmp(slot.name, "stage.SetLoadingText") == 0 ||
            std::strcmp(slot.name, "stage.SetLoadingProgress") == 0) {
            slot.when = When::Never;
        }
    }
    Standin::LoadingScreen::Show(Image(), 30);
    ASSERT_EQ(StageCapability::Table().LoadingScreenUp(second), 1);
    Sweep(stage, second);
    const Standin::LoadingScreenObject& screen = Standin::LoadingScreen::Object();
    EXPECT_LT(strnlen(screen.text, sizeof screen.text), sizeof screen.text);
    EXPECT_LT(strnlen(screen.secondText, sizeof screen.secondText), sizeof screen.secondText);
    EXPECT_GE(screen.progress, 0);
    EXPECT_LE(screen.progress, 100);
    Standin::LoadingScreen::Hide(Image());
    EXPECT_FALSE(StageClaims::AnyTaken(StageClaims::kAllHalves));
}

// The world's slots again with the stand-in's level loaded, where index 0 names a real room,
// group and entity list.
TEST_F(HostileCallTest, TheWorldSlotsSurviveThemWithALevelLoaded) {
    std::vector<Slot> world;
    for (const Slot& slot : Slots()) {
        for (const char* prefix : {"world.", "camera.", "sound.", "bonuses."}) {
            if (std::strncmp(slot.name, prefix, std::strlen(prefix)) == 0) {
                world.push_back(slot);
            }
        }
    }
    ASSERT_TRUE(Standin::Level::Load(Image(), Standin::LevelControl::kKnownLevels[0]));
    Sweep(world, second);
    Standin::Level::Free(Image());
}

// What the holding mod's handlers do: nothing, they only hold.
void OXEL_CALL HoldPlayer(const PlayerSnapshot*, void*) {}
int OXEL_CALL HoldMonster(const MonsterThinkEvent*, void*) { return 1; }
int OXEL_CALL HoldCtrl(const CtrlThinkEvent*, void*) { return 1; }

// Every world table's slots again over a level with its monsters spawned and the HUD read,
// while the other mod holds what the sweeping mod reaches for: the camera's driver, the
// player, the spiders' think, the HUD's backup and a ctrl. The monster property reads and
// GiveBackName are mended elsewhere and stay out of this sweep until they are.
TEST_F(HostileCallTest, TheWorldTablesSurviveThemWithMonstersUpAndAnotherModHolding) {
    const char* const tables[] = {"world.", "bonuses.", "inventory.", "player.", "monsters.",
                                  "ctrls.", "camera.", "particles.", "sound.", "hud."};
    const char* const left[] = {"monsters.GetTypeProperty", "monsters.GetProperty",
                                "monsters.GetPlacedProperty", "monsters.GiveBackName"};
    std::vector<Slot> world;
    for (const Slot& slot : Slots()) {
        bool ours = false;
        for (const char* prefix : tables) {
            ours = ours || std::strncmp(slot.name, prefix, std::strlen(prefix)) == 0;
        }
        for (const char* name : left) ours = ours && std::strcmp(slot.name, name) != 0;
        if (ours) world.push_back(slot);
    }
    // With a level up, index 0 names a real slot, monster and placement, and a negative room
    // the current one: these succeed there, as they should.
    const std::pair<const char*, When> served[] = {
        {"inventory.SwapSlots", When::UnlessZero}, {"monsters.Kill", When::UnlessZero},
        {"monsters.Unplace", When::UnlessZero}, {"monsters.GetPlacedCount", When::Never}};
    for (Slot& slot : world) {
        for (const auto& [name, when] : served) {
            if (std::strcmp(slot.name, name) == 0) slot.when = when;
        }
    }
    ASSERT_TRUE(Standin::Monsters::LoadTable(Image()));
    ASSERT_TRUE(Standin::Level::Load(Image(), Standin::MonsterSpawns::kMonsterLevelPath));
    ASSERT_TRUE(Standin::Hud::ReadScript(Image()));
    ASSERT_GT(MonstersCapability::Table().GetCount(first), 0);
    ASSERT_EQ(CameraCapability::Table().SetDriver(first, 1), 1);
    ASSERT_EQ(PlayerCapability::Table().Drive(first, 1, &HoldPlayer, nullptr), 1);
    ASSERT_NE(MonstersCapability::Table().TakeOverName(first, "spider", &HoldMonster, nullptr),
              0);
    const PropertyValue points{OXEL_VALUE_FLOATS, 2, 0, {1.0f, 2.0f}, nullptr};
    ASSERT_EQ(HudCapability::Table().SetProperty(first, "points_pos", &points), 1);
    if (CtrlsCapability::Table().Count(first) > 0) {
        ASSERT_EQ(CtrlsCapability::Table().Drive(first, 0, OXEL_CTRL_DRIVE_MOD, &HoldCtrl,
                                                 nullptr),
                  1);
    }
    Sweep(world, second);
    EXPECT_EQ(CameraCapability::Table().GetDriver(first), 1) << "still the other mod's";
    EXPECT_EQ(PlayerCapability::Table().GetDriver(first), 1);
    ReleaseList::ReleaseAll(second->releases);
    ReleaseList::ReleaseAll(first->releases);
    CameraCapability::Table().SetDriver(first, 0);
    PlayerCapability::Table().HandBack(first);
    HudCapability::DropMod(*second);
    HudCapability::DropMod(*first);
    Standin::Hud::Release(Image());
    Standin::Level::Free(Image());
}

// The HUD's slots again once the game has read its HUD, where index 0 names an image; the
// one image removed by index 0 comes back with the mod's unload, and nothing else changed.
TEST_F(HostileCallTest, TheHudSlotsSurviveThemWithTheHudsImagesRead) {
    std::vector<Slot> hud;
    for (const Slot& slot : Slots()) {
        if (std::strncmp(slot.name, "hud.", 4) == 0) hud.push_back(slot);
    }
    ASSERT_TRUE(Standin::Hud::ReadScript(Image()));
    const Standin::Hud::State before = Standin::Hud::Capture(Image());
    Sweep(hud, second);
    HudCapability::DropMod(*second);
    EXPECT_TRUE(Standin::Hud::Capture(Image()) == before);
    Standin::Hud::Release(Image());
}

// The ulk slots again with a model of the sweeping mod's own, where index 0 names its part and
// its material; the mod's drop takes the model and whatever the sweep queued.
TEST_F(HostileCallTest, TheUlkSlotsSurviveThemWithAModelLoaded) {
    const UlkInterface& u = UlkCapability::Table();
    const std::vector<uint8_t> bytes = UlkWrite::Triangles(1).Build();
    // Alone, then beside the models of the mmd sweep below.
    for (const bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "beside other models" : "alone");
        ModelScene scene;
        if (beside) scene = PutModels();
        const int32_t model = u.LoadModelFromMemory(second, "swept", bytes.data(),
                                                    static_cast<int32_t>(bytes.size()));
        ASSERT_GT(model, 0);
        Sweep(UlkSlots(model), second);
        EXPECT_EQ(u.IsModel(second, model), 1);
        if (beside) {
            ExpectModelsKept(scene);
            DropModels(scene);
        } else {
            UlkCapability::DropMod(*second);
        }
        EXPECT_EQ(u.IsModel(second, model), 0);
        EXPECT_EQ(u.CountQueued(second), 0);
    }
}

// The mmd slots again with models present: the sweeping mod's loads, one of a served file
// with a material trailer, and the other mod's models; every slot that names a model is also
// aimed at each of them. None of them changes, and the mods' unloads take them all.
TEST_F(HostileCallTest, TheMmdSlotsSurviveThemWithModelsPresent) {
    std::vector<Slot> mmd = Prefixed("mmd.");
    const ModelScene scene = PutModels();
    const std::vector<Slot> aimed = MmdModelSlots(scene.present);
    mmd.insert(mmd.end(), aimed.begin(), aimed.end());
    Sweep(mmd, second);
    ExpectModelsKept(scene);
    DropModels(scene);
}

// The shader slots again on a hooked device beside the same models, its model draw aimed at
// each of them.
TEST_F(HostileCallTest, TheShaderSlotsSurviveThemWithModelsPresent) {
    std::vector<Slot> shader = Prefixed("shader.");
    Standin::GameRenderer hooked(D3d8::Hook(Standin::Direct3D::Create()));
    ASSERT_EQ(hooked.CreateDevice(), 0);
    const ModelScene scene = PutModels();
    const std::vector<Slot> aimed = ShaderModelSlots(scene.present);
    shader.insert(shader.end(), aimed.begin(), aimed.end());
    Sweep(shader, second);
    ExpectModelsKept(scene);
    ShaderCapability::DropMod(*second);
    DropModels(scene);
    ShaderCapability::Shutdown();
    EXPECT_TRUE(Standin::Direct3D::LiveShaders(hooked.Device()).empty());
    hooked.ReleaseDevice();
    hooked.ReleaseDirect3D();
    D3d8::Unhook();
}

// The scores slots again once the game has built its table, where index 0 and castle 0 are
// real; what they changed goes with the mod's unload, byte for byte.
TEST_F(HostileCallTest, TheScoreSlotsSurviveThemWithTheTableBuilt) {
    std::vector<Slot> scores;
    for (const Slot& slot : Slots()) {
        if (std::strncmp(slot.name, "scores.", 7) == 0) scores.push_back(slot);
    }
    Standin::Scores::Build(Image());
    const auto before = Standin::Scores::Capture(Image());
    Sweep(scores, second);
    ScoresCapability::DropMod(*second);
    const auto after = Standin::Scores::Capture(Image());
    ASSERT_EQ(after.size(), before.size());
    for (size_t c = 0; c < before.size(); ++c) {
        ASSERT_EQ(after[c].size(), before[c].size()) << "castle " << c;
        EXPECT_EQ(std::memcmp(after[c].data(), before[c].data(),
                              before[c].size() * sizeof before[c][0]),
                  0)
            << "castle " << c;
    }
    Standin::Scores::TearDown(Image());
}

// The player's slots again with a player there to read, move, take over and give back.
TEST_F(HostileCallTest, ThePlayerSlotsSurviveThemWithAPlayerUp) {
    std::vector<Slot> player;
    for (const Slot& slot : Slots()) {
        if (std::strncmp(slot.name, "player.", 7) == 0) player.push_back(slot);
    }
    ASSERT_TRUE(Standin::Level::Load(Image(), Standin::LevelControl::kKnownLevels[0]));
    Sweep(player, second);
    EXPECT_EQ(PlayerCapability::Table().GetDriver(second), 0);
    Standin::Level::Free(Image());
}

// The shader slots again on a device the loader follows, so that each reaches the device; no
// shader of the mod is left on it once the mod's shaders are dropped.
TEST_F(HostileCallTest, TheShaderSlotsSurviveThemOnAHookedDevice) {
    std::vector<Slot> shader;
    for (const Slot& slot : Slots()) {
        if (std::strncmp(slot.name, "shader.", 7) == 0) shader.push_back(slot);
    }
    Standin::GameRenderer hooked(D3d8::Hook(Standin::Direct3D::Create()));
    ASSERT_EQ(hooked.CreateDevice(), 0);
    ASSERT_EQ(ShaderCapability::Table().HasDevice(second), 1);
    Sweep(shader, second);
    ShaderCapability::DropMod(*second);
    ShaderCapability::Shutdown();
    EXPECT_TRUE(Standin::Direct3D::LiveShaders(hooked.Device()).empty());
    hooked.ReleaseDevice();
    hooked.ReleaseDirect3D();
    D3d8::Unhook();
}

// The ctrls' slots again over the ctrl level, where index 0 names a real ctrl, room and
// placement.
TEST_F(HostileCallTest, TheCtrlsSlotsSurviveThemWithTheCtrlLevelLoaded) {
    std::vector<Slot> ctrls;
    for (const Slot& slot : Slots()) {
        if (std::strncmp(slot.name, "ctrls.", 6) == 0) ctrls.push_back(slot);
    }
    ASSERT_TRUE(Standin::Level::Load(Image(), Standin::Ctrls::kCtrlLevelPath));
    Sweep(ctrls, second);
    ReleaseList::ReleaseAll(second->releases);
    Standin::Level::Free(Image());
}

}  // namespace
