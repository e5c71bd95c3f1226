// The stage table and the capability's install, drop and uninstall. Each operation is a way in
// from a mod: guarded, its handle's tag checked first, the last error cleared; every pointer a
// mod passes is tested before it is read.
#include "StageCapability.h"

#include <cstddef>
#include <cstring>

#include "StageClaims.h"
#include "StageGame.h"
#include "StageLoading.h"
#include "StageSlots.h"
#include "core/log/Log.h"
#include "core/memory/RangeCommitted.h"
#include "core/mods/ModApi.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/mods/Operation.h"
#include "graphics/shared/DeviceCalls.h"
#include "graphics/shared/GameRenderer.h"
#include "platform/D3d8Interface.h"
#include "screens/input/InputCapability.h"

namespace {

using StageClaims::Half;

::StageInterface table{};

// SetCamera takes its field of view in degrees and the game's routine wants radians: 60 becomes 60
// * kPi / 180, about 1.047.
constexpr float kPi = 3.14159265358979f;
// The virtual screen's aspect, for a renderer that reports no size.
constexpr float kVirtualWidth = 640.0f;
constexpr float kVirtualHeight = 480.0f;
// Colour and depth go together, so what is drawn after a Clear is not tested against the depths of
// the frame before. Stencil is not among the flags, so the stencil value handed to the device has
// no effect.
constexpr uint32_t kClearTargetAndDepth =
    D3d8Interface::Clear::Target | D3d8Interface::Clear::ZBuffer;

// The shared body of the four Take operations. The checks run from the cheapest to the claim
// itself, and StageClaims is only touched once all of them have passed, so a refused call leaves
// the claims as they were.
int Take(const char* what, ModHandle* handle, Half half, void* fn, void* user) {
    return Operation::Register(what, handle, 0, LastError::Clear, [&]() -> int {
        // A mod may have kept a pointer to an operation from before Uninstall. The size word is 0
        // then, and the call answers 0 before a claim is recorded for slots that have been put
        // back.
        if (table.size == 0) return 0;
        // A null routine would still occupy the half and shut the other mods out, so it is turned
        // away before the claim.
        if (fn == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "taking the stage wants something to run");
        }
        // Only the data read is a one-time step; the other three halves can be claimed whenever
        // they are free.
        if (half == Half::DataRead && StageClaims::DataReadDone()) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED,
                                 "the game read its data before this mod was loaded - only a mod "
                                 "loaded before the launcher can take that step");
        }
        ModHandle* holder = nullptr;
        // StageClaims::Take fails only while another mod holds the half, and it has then set
        // holder to that mod, so reading the holder's id below cannot meet a null.
        if (!StageClaims::Take(half, handle, fn, user, holder)) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED,
                                 "'%s' already holds that half of the frame", holder->id.c_str());
        }
        // Also the answer when the mod held the half already: its routine and user word have then
        // been replaced by the new ones.
        return 1;
    });
}

// The shared body of the RunGame operations. run fills result and says whether the game's routine
// could be run; the mod gets the routine's own answer, or 0 when it was not run. A 0 therefore
// does not tell a routine that answered 0 from one that never ran.
template <typename Run>
int RunGame(const char* what, ModHandle* handle, Run&& run) {
    return Operation::Run(what, handle, 0, LastError::Clear, [&]() -> int {
        int32_t result = 0;
        return run(result) ? result : 0;
    });
}

// A point of three floats from the mod, copied; false when it is null or cannot be read.
bool ReadPoint(const float* point, float (&out)[3]) {
    // out is a reference to an array, so sizeof out is the full 12 bytes of three floats and not
    // the size of a pointer. The whole range is tested, since a point may begin in readable memory
    // and end outside it.
    if (point == nullptr || !RangeCommitted(point, sizeof out, Access::kReadMask)) return false;
    std::memcpy(out, point, sizeof out);
    return true;
}

void FillTable() {
    // A size that is not 0 is also the sign that the interface is installed, which Take tests.
    table.size = sizeof table;
    table.TakeUpdate = &StageCapability::TakeUpdate;
    table.TakeDraw = &StageCapability::TakeDraw;
    table.GiveBack = &StageCapability::GiveBack;
    table.IsTaken = &StageCapability::IsTaken;
    table.RunGameUpdate = &StageCapability::RunGameUpdate;
    table.RunGameDraw = &StageCapability::RunGameDraw;
    table.Clear = &StageCapability::Clear;
    table.SetCamera = &StageCapability::SetCamera;
    table.TakeMouse = &StageCapability::TakeMouse;
    table.TakeThird = &StageCapability::TakeThird;
    table.RunGameThird = &StageCapability::RunGameThird;
    table.TakeDataRead = &StageCapability::TakeDataRead;
    table.RunGameDataRead = &StageCapability::RunGameDataRead;
    table.PumpMusic = &StageCapability::PumpMusic;
    table.LoadingScreenUp = &StageCapability::LoadingScreenUp;
    table.SetLoadingText = &StageCapability::SetLoadingText;
    table.SetLoadingProgress = &StageCapability::SetLoadingProgress;
    table.DrawLoadingFrame = &StageCapability::DrawLoadingFrame;
}

}  // namespace

namespace StageCapability {

// The slots are placed first, and only then is the table filled and offered, so no mod can reach
// an operation while the frame's slots are not ours. On each failing path the table is left zeroed
// and is never handed to ModApi.
bool Install() {
    switch (StageSlots::Place()) {
        case StageSlots::Placed::WrongObject:
            Log::Write(LogLevel::Warn, "The game's state does not carry the vtable it should, so "
                                       "the stage interface is not offered");
            return false;
        case StageSlots::Placed::WrongSlots:
            Log::Write(LogLevel::Warn, "The frame's two slots hold something else, so the stage "
                                       "interface is not offered");
            return false;
        case StageSlots::Placed::NotWritten:
            Log::Write(LogLevel::Error, "The frame's slots would not be written");
            // The slots are put back here, so a placing that failed while writing does not leave
            // the frame partly redirected. The two cases above return without this step.
            Uninstall();
            return false;
        case StageSlots::Placed::Yes:
            break;
    }
    FillTable();
    // ModApi gets the table's address, not its contents, so the table must keep static storage;
    // the offset says which member of OxelHost is to point at it.
    ModApi::SetTable(offsetof(OxelHost, stage), &table);
    Log::Write(LogLevel::Info, "Stage interface installed");
    return true;
}

// The claims are freed before the slots are restored. The table is zeroed in place, so whoever
// still holds its address reads a size of 0 and null operations instead of a dangling table.
void Uninstall() {
    StageClaims::FreeAll();
    StageSlots::Restore();
    table = ::StageInterface{};
}

// The mask names all four halves, but GiveBack frees just those whose holder is this handle, so
// other mods' claims survive the unload.
void DropMod(ModHandle& handle) { StageClaims::GiveBack(&handle, StageClaims::kAllHalves); }

// Goes by where the routine lies and not by the holder, so no claim is left that would call into
// code about to disappear.
void DropCode(const CodeRange& code) { StageClaims::FreeCode(code); }

const ::StageInterface& Table() { return table; }

// The cast drops the routine's type, and from then on the half it is stored under is the only
// record of its signature. Each Take operation must pair its own function type with its own half,
// or the routine would be called in the wrong form.
int OXEL_CALL TakeUpdate(ModHandle* handle, OxelStageUpdateFunction fn, void* user) {
    return Take("a mod's call of TakeUpdate", handle, Half::Update,
                reinterpret_cast<void*>(fn), user);
}

int OXEL_CALL TakeDraw(ModHandle* handle, OxelStageDrawFunction fn, void* user) {
    return Take("a mod's call of TakeDraw", handle, Half::Draw, reinterpret_cast<void*>(fn),
                user);
}

int OXEL_CALL TakeThird(ModHandle* handle, OxelStageStepFunction fn, void* user) {
    return Take("a mod's call of TakeThird", handle, Half::Third, reinterpret_cast<void*>(fn),
                user);
}

int OXEL_CALL TakeDataRead(ModHandle* handle, OxelStageStepFunction fn, void* user) {
    return Take("a mod's call of TakeDataRead", handle, Half::DataRead,
                reinterpret_cast<void*>(fn), user);
}

// Flags add up: 5 is 1 + 4 and gives back the update and the third routine. The answer is 1 even
// when the mod held none of the halves named, so giving back twice does no harm.
int OXEL_CALL GiveBack(ModHandle* handle, uint32_t flags) {
    return Operation::Run("a mod's call of GiveBack", handle, 0, LastError::Clear, [&] {
        StageClaims::GiveBack(handle, flags);
        return 1;
    });
}

// The caller's own claims count too. With flags 3 the answer is 1 as soon as either the update or
// the draw is held; with flags 0 it is 0.
int OXEL_CALL IsTaken(ModHandle* handle, uint32_t flags) {
    return Operation::Run("a mod's call of IsTaken", handle, 0, LastError::Clear,
                          [&] { return StageClaims::AnyTaken(flags) ? 1 : 0; });
}

int OXEL_CALL RunGameUpdate(ModHandle* handle, float value) {
    // The update alone takes a value from the mod, hence the lambda; the other three routines
    // already have the form RunGame wants and are passed directly.
    return RunGame("a mod's call of RunGameUpdate", handle,
                   [&](int32_t& result) { return StageSlots::RunGameUpdate(value, result); });
}

int OXEL_CALL RunGameDraw(ModHandle* handle) {
    return RunGame("a mod's call of RunGameDraw", handle, &StageSlots::RunGameDraw);
}

int OXEL_CALL RunGameThird(ModHandle* handle) {
    return RunGame("a mod's call of RunGameThird", handle, &StageSlots::RunGameThird);
}

int OXEL_CALL RunGameDataRead(ModHandle* handle) {
    return RunGame("a mod's call of RunGameDataRead", handle, &StageSlots::RunGameDataRead);
}

int OXEL_CALL Clear(ModHandle* handle, uint32_t colour) {
    return Operation::Run("a mod's call of Clear", handle, 0, LastError::Clear, [&]() -> int {
        namespace Device8 = D3d8Interface::Device8;
        // The view is asked for on each call and not kept, so the size and device used are those
        // of the renderer as it is now.
        const GameRenderer::View view = GameRenderer::Current();
        // The device's answer is D3D_OK, 0, when it cleared: the code tells a missing renderer
        // apart.
        if (view.renderer == nullptr || !DeviceCalls::HasMethods(view.device, {Device8::Clear})) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "the game has no renderer to clear");
        }
        // No rectangles, a count of 0 and a null list, means the whole viewport is cleared. Depth
        // 1.0 is the far end, so whatever is drawn next passes a usual nearer-than test.
        return DeviceCalls::Invoke<int32_t>(view.device, Device8::Clear, 0u,
                                            static_cast<const void*>(nullptr),
                                            kClearTargetAndDepth, colour, 1.0f, 0u);
    });
}

int OXEL_CALL SetCamera(ModHandle* handle, const float eye[3], const float at[3],
                        const float up[3], float fovDegrees, float zNear, float zFar) {
    return Operation::Run("a mod's call of SetCamera", handle, 0, LastError::Clear, [&]() -> int {
        float points[3][3];
        // Written so that a depth that is not a number is refused as well.
        if (!ReadPoint(eye, points[0]) || !ReadPoint(at, points[1]) ||
            !ReadPoint(up, points[2]) || !(zNear > 0.0f) || !(zNear < zFar)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "a camera wants three points and a depth the near of which is "
                                 "nearer than the far");
        }
        const GameRenderer::View renderer = GameRenderer::Current();
        // Only the ratio of the two matters below: 640 by 480 gives 1.333, a back buffer of 1920
        // by 1080 gives 1.778. A reported height below 1 is replaced, which also keeps the
        // division from meeting a zero.
        float width = kVirtualWidth;
        float height = kVirtualHeight;
        if (renderer.renderer != nullptr) {
            width = renderer.width < 1 ? kVirtualWidth : static_cast<float>(renderer.width);
            height = renderer.height < 1 ? kVirtualHeight : static_cast<float>(renderer.height);
        }
        float view[16];
        float projection[16];
        // Both matrices are built in local arrays before either is set, so when one of the
        // routines is not found the renderer keeps the camera it had, not a new view with an old
        // projection.
        if (!StageGame::LookAt(view, points[0], points[1], points[2]) ||
            !StageGame::Perspective(projection, fovDegrees * kPi / 180.0f, width / height, zNear,
                                    zFar)) {
            return ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD,
                                 "the game's matrix routines are not where they should be");
        }
        // Without a renderer the matrices are dropped and the call still answers 1, since its
        // arguments were good.
        if (renderer.renderer != nullptr) {
            static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0,
                                                    0, 0, 1, 0, 0, 0, 0, 1};
            GameRenderer::SetMatrix(renderer.renderer, GameRenderer::kViewMethod, view);
            GameRenderer::SetMatrix(renderer.renderer, GameRenderer::kProjectionMethod,
                                    projection);
            // The world matrix is reset as well: one left by an earlier draw would move whatever
            // the mod draws next away from the coordinates the camera was given in.
            GameRenderer::SetMatrix(renderer.renderer, GameRenderer::kWorldMethod, kIdentity);
        }
        return 1;
    });
}

// The mouse is claimed with the input capability and not in StageClaims, so GiveBack does not
// release it, whatever the flags; a call with take 0 is passed on for that.
int OXEL_CALL TakeMouse(ModHandle* handle, int take) {
    return Operation::Register("a mod's call of TakeMouse", handle, 0, LastError::Clear,
                               [&] { return InputCapability::TakeMouse(handle, take != 0) ? 1 : 0; });
}

int OXEL_CALL PumpMusic(ModHandle* handle) {
    return Operation::Run("a mod's call of PumpMusic", handle, 0, LastError::Clear, [&]() -> int {
        int32_t result = 0;
        if (!StageGame::PumpMusic(result)) {
            return ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD,
                                 "the game's music player is not where it should be");
        }
        // The music routine's own answer, handed on as it came; it may be 0 too, so the last error
        // is what tells a missing player apart.
        return result;
    });
}

int OXEL_CALL LoadingScreenUp(ModHandle* handle) {
    return Operation::Run("a mod's call of LoadingScreenUp", handle, 0, LastError::Clear,
                          [] { return StageLoading::Up() ? 1 : 0; });
}

// No last error is set here for a refused text: the mod sees only the 0.
int OXEL_CALL SetLoadingText(ModHandle* handle, const char* text) {
    return Operation::Run("a mod's call of SetLoadingText", handle, 0, LastError::Clear,
                          [&] { return StageLoading::SetText(text) ? 1 : 0; });
}

int OXEL_CALL SetLoadingProgress(ModHandle* handle, int percent, const char* text) {
    return Operation::Run("a mod's call of SetLoadingProgress", handle, 0, LastError::Clear,
                          [&] { return StageLoading::SetProgress(percent, text) ? 1 : 0; });
}

int OXEL_CALL DrawLoadingFrame(ModHandle* handle, OxelFrameCallback fn, void* user) {
    return Operation::Run("a mod's call of DrawLoadingFrame", handle, 0, LastError::Clear,
                          [&] { return StageLoading::DrawFrame(fn, user) ? 1 : 0; });
}

}  // namespace StageCapability
