// The render tests' fixture.
#include "RenderFixture.h"

#include "core/game/GameFunctions.h"

namespace RenderTest {

namespace {

// Builds what the render tests run on and takes it down again. SetUp maps the game image, resolves
// the signatures, stores DrawElement in the first element table and creates the device through the
// hooked Direct3D object. Start is a separate step because each test picks its back buffer size,
// and some alter the image before the install. Once a frame draws an element from MakeElement,
// DrawElement notes it in the shared ledger and draws a label and two quads through the game's
// pointers. TearDown undoes the steps in reverse.
__attribute__((fastcall, force_align_arg_pointer)) void DrawElement(Element* element,
                                                                    uint32_t edx) {
    Elements().drawn.push_back(element);
    Elements().lastEdx = edx;
    // An element's label, its frame and its plain background, through the game's pointers
    // as they stand (swapped or not).
    const auto text = *reinterpret_cast<Standin::Renderer::TextRoutine*>(
        RenderHooks::kTextDrawPointerAddress + HostModule::Delta());
    const auto quad = *reinterpret_cast<Standin::Renderer::QuadRoutine*>(
        RenderHooks::kQuadDrawPointerAddress + HostModule::Delta());
    const auto colour = *reinterpret_cast<Standin::Renderer::ColourRoutine*>(
        RenderHooks::kColourDrawPointerAddress + HostModule::Delta());
    float position[2] = {10, 20};
    float size[2] = {8, 8};
    float white[4] = {1, 1, 1, 1};
    // The label in the game's default font, as the game's elements draw theirs.
    const auto* font = reinterpret_cast<const void*>(Standin::kDefaultFontAddress +
                                                     HostModule::Delta());
    text(font, element->id, 0, position, size, white, 36, 0);
    float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    quad(nullptr, 0, 40, 100, 20, 0, grey, 0, 0);
    float blue[4] = {0, 0, 1, 1};
    colour(0, 60, 100, 20, 0, blue, 0);
}

}  // namespace

void* ElementDrawRoutine() { return reinterpret_cast<void*>(&DrawElement); }

ElementLedger& Elements() {
    static ElementLedger ledger;
    return ledger;
}

void RenderFixture::SetUp() {
    ModFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here before going on.
    if (HasFatalFailure()) return;
    Direct3D::Reset();
    // The ledger is static and outlives each test, so it starts over here.
    Elements() = ElementLedger{};
    ASSERT_TRUE(image.Map()) << image.Error();
    ASSERT_TRUE(HostModule::Check());
    ASSERT_TRUE(Signatures::ResolveAll());
    // The game's allocator, which textures the loader makes come from.
    ASSERT_TRUE(GameFunctions::Bind());
    *image.At<void*>(RenderHooks::kElementTableAddresses[0]) = ElementDrawRoutine();
    game = std::make_unique<Standin::GameRenderer>(D3d8::Hook(Direct3D::Create()));
    ASSERT_EQ(game->CreateDevice(), D3d8Interface::kOk);
}

void RenderFixture::Start(int32_t width, int32_t height) {
    Standin::Renderer::Attach(image, game->Device(), width, height);
    ASSERT_TRUE(RenderCapability::Install());
}

void RenderFixture::TearDown() {
    ModFixture::TearDown();  // unloads every handle
    // Uninstalled while the device still exists; the device, the Direct3D object, the hook and the
    // image then go in that order.
    RenderCapability::Uninstall();
    game->ReleaseDevice();
    game->ReleaseDirect3D();
    D3d8::Unhook();
    image.Unmap();
    Direct3D::Reset();
}

Element RenderFixture::MakeElement(const char* id) const {
    Element element{};
    element.table = image.At<void*>(RenderHooks::kElementTableAddresses[0]);
    // Copies at most 63 characters into the zeroed record, so the id always ends in a null.
    std::strncpy(element.id, id, sizeof element.id - 1);
    return element;
}

std::vector<ScreenVertex> Vertices(const Direct3D::Draw& draw) {
    // A vertex takes 28 bytes, so 112 recorded bytes give four vertices; a draw without any gives
    // an empty vector.
    std::vector<ScreenVertex> vertices(draw.vertices.size() / sizeof(ScreenVertex));
    if (!vertices.empty()) std::memcpy(vertices.data(), draw.vertices.data(), draw.vertices.size());
    return vertices;
}

}  // namespace RenderTest
