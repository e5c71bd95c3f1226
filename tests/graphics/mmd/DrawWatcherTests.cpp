// Draw watchers around the game's Model_DrawNode, entered at its address as the game's scene
// draw enters it, with a draw node of the game's form: flags, model, texture, world matrix,
// frames and blend.
#include "ModelFixture.h"

#include <algorithm>
#include <string>

#include "graphics/shared/DrawNesting.h"
#include "platform/posix/PosixControl.h"

namespace {

#pragma pack(push, 1)
// Packed so that the offsets hold: 12 bytes up to the matrix, 64 of matrix, 12 of frames and blend
// and 12 left over make 100. Pointers are 32-bit words, hence the casts through uintptr_t.
struct DrawNode {
    uint8_t flags;          // +0   0x10: animated
    uint8_t pad[3];
    uint32_t model;         // +4
    uint32_t texture;       // +8
    float world[16];        // +12
    int32_t frameA;         // +76
    int32_t frameB;         // +80
    float blend;            // +84
    uint8_t rest[12];       // to 100 bytes
};
#pragma pack(pop)
static_assert(sizeof(DrawNode) == 100);

struct Heard {
    std::string who;
    ModelDrawEvent event;
};

// A function's static, because Hear is a plain function without a fixture to write to. It outlives
// a test body, hence the clear in SetUp.
std::vector<Heard>& Log() {
    static std::vector<Heard> heard;
    return heard;
}

class DrawWatchers : public Models {
protected:
    void SetUp() override {
        Models::SetUp();
        Log().clear();
        lamp = T().FindModel(mod, "lamp");
        ASSERT_NE(lamp, 0u);
        // Pool(2) is the record behind the id in lamp: the node carries the pointer, the events
        // are expected to name the id. The flags stay 0, so the node is a still one until a test
        // sets 0x10.
        node.model = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Pool(2)));
        node.texture = 0x1234;
        // Entries 0, 5, 10 and 15 are the diagonal; with 12 to 14 set below, the world is a plain
        // move to (3, 4, 5).
        for (int i = 0; i < 16; ++i) node.world[i] = i % 5 == 0 ? 1.0f : 0.0f;
        node.world[12] = 3;
        node.world[13] = 4;
        node.world[14] = 5;
    }

    // The game's scene drawing one node: stdcall, the node on the stack.
    static void GameDrawNode(DrawNode* node) {
        using Draw = uint32_t(__attribute__((stdcall))*)(void*);
        reinterpret_cast<Draw>(Image().Address(Standin::kModelDrawNodeAddress))(node);
    }

    static void OXEL_CALL Hear(const ModelDrawEvent* event, void* user) {
        // The event is copied, as the log is read after the draw has returned. A std::string is
        // made from the user pointer, so it must be a C string by the time an event arrives.
        Log().push_back({static_cast<const char*>(user), *event});
    }

    uint32_t lamp = 0;
    DrawNode node{};
};

TEST_F(DrawWatchers, AWatcherIsRefusedWithoutACallbackOrAModel) {
    struct Case {
        uint32_t id;
        ModelDrawWatchFunction callback;
        int code;
    };
    // The last row has both arguments wrong and expects the code for the callback, so the callback
    // is judged before the id.
    const Case cases[] = {{lamp, nullptr, OXEL_ERROR_BAD_ARGUMENT},
                          {9999, &Hear, OXEL_ERROR_NOT_FOUND},
                          {9999, nullptr, OXEL_ERROR_BAD_ARGUMENT}};
    for (const Case& c : cases) {
        for (auto watch : {T().WatchDraw, T().WatchDrawn}) {
            EXPECT_EQ(watch(mod, c.id, c.callback, nullptr), 0u);
            EXPECT_EQ(mod->lastErrorCode, c.code);
            EXPECT_EQ(mod->lastErrorText,
                      "there is no model " + std::to_string(c.id) + " to watch being drawn");
        }
    }
    EXPECT_TRUE(mod->releases.empty());
}

TEST_F(DrawWatchers, WatchersHearTheNodeBeforeAndAfterTheGameDrawsIt) {
    // Writable arrays, because a string literal does not convert to the void* user pointer. The
    // third watcher is on the barrel, so its label must stay out of the log.
    char before[] = "before", after[] = "after", other[] = "other model";
    const uint32_t first = T().WatchDraw(mod, lamp, &Hear, before);
    ASSERT_NE(first, 0u);
    ASSERT_NE(T().WatchDrawn(mod, lamp, &Hear, after), 0u);
    ASSERT_NE(T().WatchDraw(mod, T().FindModel(mod, "barrel"), &Hear, other), 0u);
    const uint32_t drawsBefore = Standin::Models::Recorded().nodeDraws;
    GameDrawNode(&node);
    EXPECT_EQ(Standin::Models::Recorded().nodeDraws, drawsBefore + 1);
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].who, "before");
    EXPECT_EQ(Log()[1].who, "after");
    // Refers into the log, so it is good only until the clear further down. The node's own frames
    // are 0 here; the -1 in the event marks a node without the animated flag.
    const ModelDrawEvent& still = Log()[0].event;
    EXPECT_EQ(still.size, 104u);
    EXPECT_EQ(still.model, lamp);
    EXPECT_EQ(still.frameA, -1);
    EXPECT_EQ(still.frameB, -1);
    EXPECT_EQ(still.blend, 0.0f);
    EXPECT_EQ(still.node, &node);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(still.texture), 0x1234u);
    EXPECT_EQ(still.world[5], 1.0f);
    EXPECT_EQ(still.position[0], 3.0f);
    EXPECT_EQ(still.position[2], 5.0f);

    Log().clear();
    node.flags = 0x10;
    node.frameA = 5;
    node.frameB = 6;
    node.blend = 0.25f;
    GameDrawNode(&node);
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[1].event.frameA, 5);
    EXPECT_EQ(Log()[1].event.frameB, 6);
    EXPECT_EQ(Log()[1].event.blend, 0.25f);

    Log().clear();
    T().Release(mod, first);
    GameDrawNode(&node);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].who, "after");
    Log().clear();
    MmdCapability::DropMod(*mod);
    GameDrawNode(&node);
    EXPECT_TRUE(Log().empty()) << "the mod's watchers left with it";
}

// A watcher that releases itself, and one that has the game draw the model again from inside
// its call.
using NodeDraw = uint32_t(__attribute__((stdcall))*)(void*);
struct Reentry {
    ModHandle* mod;
    uint32_t id;
    DrawNode* node;
    NodeDraw draw;
    int calls = 0;
};

void OXEL_CALL ReleaseSelf(const ModelDrawEvent*, void* user) {
    auto* self = static_cast<Reentry*>(user);
    ++self->calls;
    MmdCapability::Table().Release(self->mod, self->id);
}

void OXEL_CALL DrawAgain(const ModelDrawEvent*, void* user) {
    auto* self = static_cast<Reentry*>(user);
    // Counted before the draw: were the inner draw reported here as well, this would call itself
    // without end.
    ++self->calls;
    self->draw(self->node);
}

TEST_F(DrawWatchers, AWatcherMayReleaseItselfOrDrawInsideItsCall) {
    const auto draw =
        reinterpret_cast<NodeDraw>(Image().Address(Standin::kModelDrawNodeAddress));
    Reentry released{mod, 0, &node, draw};
    // The id is known only once WatchDraw returns, so it is filled in afterwards, before the first
    // draw reads it.
    released.id = T().WatchDraw(mod, lamp, &ReleaseSelf, &released);
    Reentry twice{mod, 0, &node, draw};
    ASSERT_NE(T().WatchDrawn(mod, lamp, &DrawAgain, &twice), 0u);
    const uint32_t drawsBefore = Standin::Models::Recorded().nodeDraws;
    // One call makes two node draws: ReleaseSelf runs and goes, the game draws, then DrawAgain
    // draws from inside its call, when ReleaseSelf is no longer registered.
    GameDrawNode(&node);
    EXPECT_EQ(released.calls, 1);
    EXPECT_EQ(twice.calls, 1) << "its own draw is not reported to it";
    EXPECT_EQ(Standin::Models::Recorded().nodeDraws, drawsBefore + 2);
    GameDrawNode(&node);
    EXPECT_EQ(released.calls, 1) << "released during the last draw";
    EXPECT_EQ(twice.calls, 2);
    EXPECT_EQ(DrawNesting::Depth(), 0u);
}

TEST_F(DrawWatchers, TheRenderersTextureIsWatchedFromTheFirstWatcherOn) {
    auto* global = reinterpret_cast<uint32_t*>(Image().Address(Standin::kModelRendererAddress));
    // The address holds a 32-bit pointer to the renderer, whose first word points to its table.
    // Entry 10 is kept, to be compared while a watcher exists and again after the uninstall.
    void** table = *reinterpret_cast<void***>(static_cast<uintptr_t>(*global));
    void* const setTexture = table[10];
    // With nothing of a mod's to do, a node draw costs no memory query.
    const uint32_t queries = PosixControl::RegionQueries();
    GameDrawNode(&node);
    EXPECT_EQ(PosixControl::RegionQueries(), queries);
    ASSERT_NE(T().WatchDrawn(mod, lamp, &Hear, nullptr), 0u);
    EXPECT_NE(table[10], setTexture);
    const std::vector<std::string> lines = LinesFrom();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[INFO ] Watching the texture the renderer is on, so a mod's own draw "
                        "can put it back"),
              lines.end());
    MmdCapability::DropMod(*mod);
    MmdCapability::Uninstall();
    EXPECT_EQ(table[10], setTexture);
    // Leaves the capability installed, as the test found it.
    ASSERT_TRUE(MmdCapability::Install());
}

}  // namespace
