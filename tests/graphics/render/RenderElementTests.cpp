// Menu elements drawn through their patched table slot, with the mods' element-draw and
// colour callbacks around them, and a menu's decorations that a callback may take over.
#include <sys/mman.h>

#include <cstring>
#include <string>
#include <vector>

#include "MappedPages.h"
#include "platform/posix/PosixControl.h"
#include "standin/menus/MenuElementTables.h"
#include "RenderFixture.h"

namespace {

using namespace RenderTest;

// One entry per callback run, in the order they ran. Draw callbacks store the phase the hook
// passed them; the colour callbacks have no phase and store 0.
struct Call {
    // Compared by address only and never dereferenced, so it may be null, as it is for a plain
    // colour draw.
    const void* element;
    int phase;
    // A copy of the text passed as the callback's user pointer, which tells apart several
    // registrations of the same function.
    std::string tag;
};
// Shared by the draw and colour callbacks. SetUp empties it, and a test that looks at one draw
// among several empties it again itself.
std::vector<Call> g_calls;

// The user pointer must be a C string, because the tag is built from it. Registering with a null
// one is only possible where the registration itself is refused, as with zero flags.
void OXEL_CALL Record(void* element, int phase, void* user) {
    g_calls.push_back({element, phase, static_cast<const char*>(user)});
}

// SetUp does not reset this, so a test that reads it sets it to 0 first.
int g_recoloured = 0;
void OXEL_CALL Recolour(void*, float*, float*, void*) { ++g_recoloured; }

class RenderElements : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        g_calls.clear();
    }
    // Draws the element in a frame; answers whether its own draw ran.
    bool Draw(Element& element) {
        // The list of drawn elements grows over the whole test, so the answer comes from its
        // growth during this one frame, not from whether it is empty.
        const size_t before = Elements().drawn.size();
        EXPECT_EQ(PlayFrame(nullptr, {&element}), Frame::Drawn);
        return Elements().drawn.size() > before;
    }
};

TEST_F(RenderElements, FlagsDecideThePhasesAndWhetherTheElementIsDrawn) {
    struct Case {
        uint32_t flags;
        bool drawn;
        std::vector<int> phases;
    };
    // Phase 1 is the call before the element's own draw and phase 2 the call after it. Suppressing
    // removes only the own draw: SUPPRESS with AFTER still expects phase 2, and SUPPRESS alone
    // expects no call at all.
    const Case cases[] = {
        {OXEL_ELEMENT_BEFORE, true, {1}},
        {OXEL_ELEMENT_AFTER, true, {2}},
        {OXEL_ELEMENT_BEFORE | OXEL_ELEMENT_AFTER, true, {1, 2}},
        {OXEL_ELEMENT_SUPPRESS, false, {}},
        {OXEL_ELEMENT_SUPPRESS | OXEL_ELEMENT_AFTER, false, {2}},
        {OXEL_ELEMENT_SUPPRESS | OXEL_ELEMENT_BEFORE, false, {1}},
    };
    Start();
    ModHandle* mod = Mod("painter");
    Element element = MakeElement("play");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        g_calls.clear();
        // The empty filter matches every element. Each case registers its own callback and removes
        // it at the end of the loop, otherwise the flags of earlier cases would add phases to
        // later ones.
        const uint32_t id = Render().AddElementDrawCallback(mod, "", c.flags, &Record,
                                                            const_cast<char*>("all"));
        ASSERT_NE(id, 0u);
        EXPECT_EQ(Draw(element), c.drawn);
        std::vector<int> phases;
        for (const Call& call : g_calls) {
            EXPECT_EQ(call.element, &element);
            phases.push_back(call.phase);
        }
        EXPECT_EQ(phases, c.phases);
        Render().RemoveElementDrawCallback(mod, id);
    }
    EXPECT_EQ(Elements().lastEdx, 0x20u) << "the register argument passed through";
    // An id of 0 means refused, so a callback that asks for no phase and no suppression is never
    // registered.
    EXPECT_EQ(Render().AddElementDrawCallback(mod, "", 0, &Record, nullptr), 0u) << "no flags";
}

TEST_F(RenderElements, AFilterMatchesOnlyAnEqualIdText) {
    Start();
    ModHandle* mod = Mod("painter");
    // Each filter doubles as its own tag, so the recorded tags name the filters that matched.
    // "Play" tests case, "pla" a prefix and "play " a trailing space; the empty text stands for
    // every element.
    for (const char* filter : {"play", "Play", "pla", "play ", ""}) {
        Render().AddElementDrawCallback(mod, filter, OXEL_ELEMENT_BEFORE, &Record,
                                        const_cast<char*>(filter));
    }
    // A null filter behaves like the empty one and matches every element.
    Render().AddElementDrawCallback(mod, nullptr, OXEL_ELEMENT_BEFORE, &Record,
                                    const_cast<char*>("null"));
    // A filter far longer than any id text still registers; it matches nothing, not even an
    // element whose id it begins with.
    const std::string overlong = "play" + std::string(4000, 'x');
    EXPECT_NE(Render().AddElementDrawCallback(mod, overlong.c_str(), OXEL_ELEMENT_BEFORE,
                                              &Record, const_cast<char*>("overlong")),
              0u);
    EXPECT_NE(Render().AddElementColourCallback(mod, overlong.c_str(), &Recolour, nullptr), 0u);
    g_recoloured = 0;
    Element element = MakeElement("play");
    Draw(element);
    std::vector<std::string> tags;
    for (const Call& call : g_calls) tags.push_back(call.tag);
    // One frame gives one BEFORE call per matching registration, in the order of registration; the
    // near misses and the overlong filter leave no tag.
    EXPECT_EQ(tags, (std::vector<std::string>{"play", "", "null"}));
    EXPECT_EQ(g_recoloured, 0);
}

TEST_F(RenderElements, TheGamesOwnElementsOfEveryPatchedKindAreDrawnThroughTheHook) {
    using Standin::ElementKind;
    namespace Tables = Standin::MenuElementTables;
    Start();
    ModHandle* mod = Mod("painter");
    std::vector<void*> elements;
    // The item kind's slot holds the fixture's draw; the other seven kinds are the game's.
    for (ElementKind kind : {ElementKind::Logo, ElementKind::TextButton,
                             ElementKind::ImageButton, ElementKind::HotkeyButton,
                             ElementKind::CastleButton, ElementKind::List,
                             ElementKind::Slider}) {
        void* element = Tables::Create(image, kind);
        ASSERT_NE(element, nullptr);
        // The ids run from e0 to e6 in creation order, so "e3" is the hotkey button. The id is
        // written straight into the element's memory at the offset where the id text lives.
        const std::string id = "e" + std::to_string(elements.size());
        std::strcpy(static_cast<char*>(element) + Standin::kElementIdOffset, id.c_str());
        elements.push_back(element);
    }
    // Registered ahead of the callback for all elements, yet it records after it for e3: the phase
    // decides first, and the order of registration only matters within a phase.
    Render().AddElementDrawCallback(mod, "e3", OXEL_ELEMENT_SUPPRESS | OXEL_ELEMENT_AFTER,
                                    &Record, const_cast<char*>("e3"));
    Render().AddElementDrawCallback(mod, "", OXEL_ELEMENT_BEFORE, &Record,
                                    const_cast<char*>("all"));
    // The draw log is counted from here, so only entries added by this frame are checked below.
    const size_t before = Tables::Draws().size();
    ASSERT_EQ(PlayFrame(nullptr, elements), Frame::Drawn);

    const std::vector<Tables::Draw> draws = Tables::Draws();
    // Seven elements less the suppressed e3 leave six own draws. This stops the test on a
    // mismatch.
    ASSERT_EQ(draws.size() - before, elements.size() - 1) << "all but the suppressed one";
    for (size_t i = before; i < draws.size(); ++i) {
        EXPECT_NE(draws[i].element, elements[3]);
        EXPECT_EQ(draws[i].argument, 0x20u);
    }
    // Seven BEFORE calls plus one AFTER call make eight. Entries 0 to 3 are the BEFORE calls of e0
    // to e3, entry 4 is the AFTER call of e3, and e4 to e6 follow.
    ASSERT_EQ(g_calls.size(), elements.size() + 1);
    EXPECT_EQ(g_calls[3].element, elements[3]);
    EXPECT_EQ(g_calls[4].tag, "e3");
    EXPECT_EQ(g_calls[4].phase, 2);
    for (void* element : elements) Tables::Destroy(element);
}

// An element drawn with no callback for it: the hook hands it to its own draw and asks the
// system nothing, however many elements the menu shows.
TEST_F(RenderElements, DrawingElementsAsksTheSystemNothingPerElement) {
    namespace Tables = Standin::MenuElementTables;
    Start();
    std::vector<void*> elements;
    for (int i = 0; i < 6; ++i) elements.push_back(Tables::Create(image, Standin::ElementKind::Logo));
    // A first empty frame runs before anything is measured, so queries made only once after the
    // start do not count towards the cost of a frame.
    ASSERT_EQ(PlayFrame(nullptr, {}), Frame::Drawn);
    uint32_t before = PosixControl::RegionQueries();
    ASSERT_EQ(PlayFrame(nullptr, {}), Frame::Drawn);
    // The queries of a frame without elements are the yardstick. The frame with six elements must
    // cost exactly the same; even one query per element would make it six more.
    const uint32_t bare = PosixControl::RegionQueries() - before;
    const size_t drawn = Tables::Draws().size();
    before = PosixControl::RegionQueries();
    ASSERT_EQ(PlayFrame(nullptr, elements), Frame::Drawn);
    EXPECT_EQ(Tables::Draws().size() - drawn, elements.size()) << "each drawn by its own draw";
    EXPECT_EQ(PosixControl::RegionQueries() - before, bare);
    for (void* element : elements) Tables::Destroy(element);
}

// Colour callbacks: the text's colour turned red for the "play" element, and every colour the
// game draws plainly turned green by a callback for all elements.
void OXEL_CALL MakeRed(void* element, float* colour, float* size, void* user) {
    g_calls.push_back({element, 0, static_cast<const char*>(user)});
    colour[0] = 1;
    colour[1] = 0;
    colour[2] = 0;
    size[0] *= 2;
}
// Ignores the user pointer, so it can be registered with null. It leaves the fourth colour value
// as it was.
void OXEL_CALL MakeGreen(void* element, float* colour, float*, void*) {
    g_calls.push_back({element, 0, "green"});
    colour[0] = 0;
    colour[1] = 1;
    colour[2] = 0;
}

TEST_F(RenderElements, ColourCallbacksChangeTheElementsColoursAndThePlainDrawsGetNoElement) {
    Start();
    ModHandle* mod = Mod("painter");
    // Red is registered before green on purpose. Both apply to "play", so the final green proves
    // that callbacks run in order and that the later one has the last word.
    ASSERT_NE(Render().AddElementColourCallback(mod, "play", &MakeRed, const_cast<char*>("red")),
              0u);
    ASSERT_NE(Render().AddElementColourCallback(mod, "", &MakeGreen, nullptr), 0u);
    Element play = MakeElement("play");
    Element quit = MakeElement("quit");
    Draw(play);
    Draw(quit);

    const auto& texts = Standin::Renderer::Texts();
    ASSERT_EQ(texts.size(), 2u);
    // "play": red first, then green over it; its glyphs twice as wide.
    EXPECT_EQ(texts[0].colour[0], 0.0f);
    EXPECT_EQ(texts[0].colour[1], 1.0f);
    // The plain width is 8, as "quit" shows, and the red callback doubles it once to 16. Green
    // leaves the size alone.
    EXPECT_EQ(texts[0].width, 16.0f);
    // "quit": only the callback for every element.
    EXPECT_EQ(texts[1].width, 8.0f);
    EXPECT_EQ(texts[1].colour[1], 1.0f);

    const auto& colours = Standin::Renderer::Colours();
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0].colour[1], 1.0f) << "the game drew with the changed colour";
    EXPECT_EQ(colours[0].colour[2], 0.0f);

    // The plain colour draw's callback got null for the element, never the colour array.
    std::vector<const void*> elements;
    // The red callback logs to the same list, so its entries are left out before counting.
    for (const Call& call : g_calls) {
        if (call.tag == "green") elements.push_back(call.element);
    }
    // The expected order is play, play, null, quit, quit, null: for each element the text and the
    // quad carry its address, and the plain colour draw carries none.
    ASSERT_EQ(elements.size(), 6u) << "text, quad and plain colour of two elements";
    EXPECT_EQ(elements[0], &play);
    EXPECT_EQ(elements[1], &play);
    EXPECT_EQ(elements[2], nullptr);
    EXPECT_EQ(elements[5], nullptr);
}

// A plain colour the game keeps in memory it cannot write: the callbacks still run, on a copy,
// and the game draws with its own colour, untouched.
TEST_F(RenderElements, APlainColourInReadOnlyMemoryIsChangedOnlyInACopy) {
    Start();
    ModHandle* mod = Mod("painter");
    ASSERT_NE(Render().AddElementColourCallback(mod, "", &MakeGreen, nullptr), 0u);
    Element element = MakeElement("play");
    Draw(element);  // the draw pointers are swapped once a frame has drawn
    MappedPages pages;
    // The page starts out writable so that the colour can be put there, and is made read-only
    // afterwards.
    ASSERT_TRUE(pages.Map({PageKind::ReadWrite}));
    auto* colour = reinterpret_cast<float*>(pages.Page(0));
    const float original[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    std::memcpy(colour, original, sizeof original);
    // From here a write through this pointer faults, so a hook that handed it directly to the
    // callback would crash the test.
    ASSERT_EQ(mprotect(colour, pages.page, PROT_READ), 0);
    g_calls.clear();
    const size_t before = Standin::Renderer::Colours().size();

    // Reads the pointer the game draws through and calls it directly. The check that it differs
    // from the game's routine makes sure the hook is what gets tested.
    auto hook = *image.At<Standin::Renderer::ColourRoutine>(Standin::kColourDrawPointerAddress);
    ASSERT_NE(hook, Standin::Renderer::GameColour());
    hook(0, 0, 8, 8, 0, colour, 0);

    ASSERT_EQ(g_calls.size(), 1u) << "the callback ran";
    const auto& colours = Standin::Renderer::Colours();
    ASSERT_EQ(colours.size(), before + 1);
    // The callback turned its copy green, but the game's routine must still receive 0.25, 0.5,
    // 0.75, 1.0, byte for byte.
    EXPECT_EQ(std::memcmp(colours.back().colour, original, sizeof original), 0);
    EXPECT_EQ(std::memcmp(colour, original, sizeof original), 0);
}

// A colour callback that removes itself and adds another while the list is walked.
struct Churn {
    ModHandle* mod;
    // The id exists only once the callback is registered, so the test fills this in afterwards and
    // before the first draw.
    uint32_t self;
    int calls = 0;
};
void OXEL_CALL Churning(void*, float*, float*, void* user) {
    auto* churn = static_cast<Churn*>(user);
    ++churn->calls;
    RenderCapability::Table().RemoveElementColourCallback(churn->mod, churn->self);
    // Eight additions make the list grow well past its size during the walk, so a walk that relied
    // on the list staying put would show it. Their filter "other" does not match "play", so they
    // record nothing for that element.
    for (int i = 0; i < 8; ++i) {
        RenderCapability::Table().AddElementColourCallback(churn->mod, "other", &MakeGreen, nullptr);
    }
}

TEST_F(RenderElements, AColourCallbackMayChangeTheListWhileItIsWalked) {
    Start();
    ModHandle* mod = Mod("painter");
    Churn churn{mod, 0};
    churn.self = Render().AddElementColourCallback(mod, "", &Churning, &churn);
    Render().AddElementColourCallback(mod, "", &MakeGreen, nullptr);
    Element element = MakeElement("play");
    Draw(element);
    // A frame makes several coloured draws, but the callback removed itself during the first, so
    // it is not called again.
    EXPECT_EQ(churn.calls, 1);
    // The callback that came after it in the list still ran on the text draw it was in.
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls.front().tag, "green");
}

TEST_F(RenderElements, UninstallPutsBackTheSlotsAndTheDrawPointers) {
    std::vector<void*> slots;
    // Saved before the start, while the slots still hold the game's own routines, to compare with
    // after the uninstall.
    for (uint32_t slot : RenderHooks::kElementTableAddresses) slots.push_back(*image.At<void*>(slot));
    Start();
    ModHandle* mod = Mod("painter");
    Render().AddElementColourCallback(mod, "", &MakeGreen, nullptr);
    Element element = MakeElement("play");
    Draw(element);
    // Reads the memory anew on each call, so the same helper shows the pointers both before and
    // after the uninstall.
    const auto pointer = [&](uint32_t address) { return *image.At<void*>(address); };
    EXPECT_NE(pointer(Standin::kTextDrawPointerAddress),
              reinterpret_cast<void*>(Standin::Renderer::GameText()))
        << "swapped while colour callbacks exist";

    // The colour callback is still registered here: uninstalling has to restore the pointers
    // without waiting for the mods to remove theirs.
    RenderCapability::Uninstall();
    EXPECT_EQ(pointer(Standin::kTextDrawPointerAddress),
              reinterpret_cast<void*>(Standin::Renderer::GameText()));
    EXPECT_EQ(pointer(Standin::kQuadDrawPointerAddress),
              reinterpret_cast<void*>(Standin::Renderer::GameQuad()));
    EXPECT_EQ(pointer(Standin::kColourDrawPointerAddress),
              reinterpret_cast<void*>(Standin::Renderer::GameColour()));
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(*image.At<void*>(RenderHooks::kElementTableAddresses[i]), slots[i]) << i;
    }
    EXPECT_EQ(slots[0], ElementDrawRoutine());
    const size_t drawn = Elements().drawn.size();
    g_calls.clear();
    EXPECT_EQ(PlayFrame(nullptr, {&element}), Frame::Drawn);
    EXPECT_EQ(Elements().drawn.size(), drawn + 1) << "the game's own draw, straight";
    EXPECT_TRUE(g_calls.empty());
}

// Decorations: a callback that hides the game's own, and one that does not.
std::vector<std::string> g_menus;
// Any answer other than 0 hides the menu's own decorations.
int OXEL_CALL Hide(const char* menu, void*) {
    g_menus.push_back(std::string("hide:") + menu);
    return 1;
}
int OXEL_CALL Keep(const char* menu, void*) {
    g_menus.push_back(std::string("keep:") + menu);
    return 0;
}

TEST_F(RenderElements, ADecorationsCallbackThatAnswersNonZeroHidesTheGamesOwnButAllRun) {
    Start();
    // SetUp does not empty this list, so the test does.
    g_menus.clear();
    Standin::DecoratedMenu menu = Standin::MakeDecoratedMenu("options", true);
    PlayFrame(&menu);
    EXPECT_EQ(Standin::Decorations::Drawn(), std::vector<std::string>{"options"});

    ModHandle* mod = Mod("painter");
    const uint32_t keep = Render().AddDecorationsCallback(mod, &Keep, nullptr);
    PlayFrame(&menu);
    EXPECT_EQ(Standin::Decorations::Drawn().size(), 2u) << "every callback answered 0";

    const uint32_t hide = Render().AddDecorationsCallback(mod, &Hide, nullptr);
    // A second Keep after Hide shows two things: the answer 1 does not stop the callbacks behind
    // it, and a later 0 does not cancel it.
    Render().AddDecorationsCallback(mod, &Keep, nullptr);
    PlayFrame(&menu);
    EXPECT_EQ(Standin::Decorations::Drawn().size(), 2u) << "hidden";
    // The first entry comes from the frame with Keep alone, the other three from the frame with
    // all three registered.
    EXPECT_EQ(g_menus, (std::vector<std::string>{"keep:options", "keep:options", "hide:options",
                                                 "keep:options"}));

    // The second Keep stays registered, so the decorations return because no remaining callback
    // hides them, not because the list is empty.
    Render().RemoveDecorationsCallback(mod, hide);
    Render().RemoveDecorationsCallback(mod, keep);
    PlayFrame(&menu);
    EXPECT_EQ(Standin::Decorations::Drawn().size(), 3u);
}

}  // namespace
