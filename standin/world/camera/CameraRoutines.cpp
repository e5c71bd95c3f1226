// The camera's routines and its part in the frame (Camera.h). Camera_Update and Camera_Place
// open with the bytes the loader steals and verifies; the other routines are jumps to their
// bodies, as the loader only calls them.
#include <cmath>
#include <cstring>

#include "Camera.h"
#include "standin/world/level/Level.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/world/WorldArea.h"

namespace Standin {

namespace {

using X86::Reg;

// The routine bodies are entered with only the game's own arguments, so whatever else they need to
// reach is held here. The image pointer is null until SetUp and is borrowed, so the image must
// outlive its use here.
struct Kept {
    const GameImage* image = nullptr;
    Camera::Ledger ledger;
    bool faultNext = false;
};

Kept& State() {
    static Kept kept;
    return kept;
}

void Copy3(float* to, const float* from) { std::memcpy(to, from, 3 * sizeof(float)); }

// Null before SetUp and while no level is loaded; UpdateBody then keeps the target it already has.
GameEntity* Player() {
    const GameImage* image = State().image;
    if (image == nullptr || !Level::Loaded(*image)) return nullptr;
    return Level::Run(*image)->player;
}

// The game's update: the eye behind and above the player, the target on it, shaken while a
// shake lasts.
__attribute__((thiscall, force_align_arg_pointer)) int32_t UpdateBody(GameCamera* camera,
                                                                      float frameTime) {
    ++State().ledger.updates;
    // A player overrides any target Camera_Follow set, from the next update on. Without one, the
    // eye below is still worked out from the old target.
    if (const GameEntity* player = Player()) {
        Copy3(camera->target, player->position);
        Copy3(camera->second, player->position);
        camera->state = 1;
    }
    // The eye is rebuilt from the target at each update, so the shake's offset never adds up from
    // frame to frame, and an eye set through Camera_Place lasts only until the next update. With
    // the defaults and a target at the origin it lands at (0, -2.5, 2).
    camera->eye[0] = camera->target[0];
    camera->eye[1] = camera->target[1] - camera->roomDist;
    camera->eye[2] = camera->target[2] + camera->lagDist;
    // The shake moves the eye along x alone and is counted in updates, not seconds. With the
    // defaults, a first frame of 1/60 s gives a phase of 0.667 and an offset of 0.08 * sin(0.667),
    // about 0.049.
    if (camera->rockCount > 0) {
        camera->rockTime += frameTime;
        camera->eye[0] += camera->rockAmp * std::sin(camera->rockTime * camera->rockSpeed);
        --camera->rockCount;
    }
    return 1;
}

// A thiscall routine pops its own stack arguments, so the parameters here must match what callers
// push, or the stack is off after the return. The same holds for the other thiscall bodies.
__attribute__((thiscall, force_align_arg_pointer)) int32_t PlaceBody(GameCamera* camera,
                                                                     const float* point) {
    ++State().ledger.places;
    Copy3(State().ledger.placedAt, point);
    Copy3(camera->eye, point);
    return 1;
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t FollowBody(GameCamera* camera,
                                                                      const float* point) {
    ++State().ledger.follows;
    Copy3(camera->target, point);
    return 1;
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t StartEffectBody(GameCamera* camera,
                                                                           int32_t effect) {
    camera->effect = effect;
    return 1;
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t StopEffectBody(GameCamera* camera) {
    camera->effect = 0;
    return 1;
}

// Starting again during a shake restarts it at the full count instead of adding to it. The zeroed
// time starts the sine near zero, so the eye does not jump.
__attribute__((thiscall, force_align_arg_pointer)) int32_t StartShakeBody(GameCamera* camera) {
    ++State().ledger.shakes;
    camera->rockCount = Camera::kShakeFrames;
    camera->rockTime = 0.0f;
    return 1;
}

// The eye is left where it is; the next update puts it back in line with the target.
__attribute__((thiscall, force_align_arg_pointer)) int32_t StopShakeBody(GameCamera* camera) {
    camera->rockCount = 0;
    return 1;
}

// The script's values, as scripts/camera.txt holds them in the game's data.
void ReadDefaults(GameCamera* camera) {
    // Only the tuning values are written: position, target, up and a running shake stay as they
    // are. Both SetUp and a script read come through here, so a read also undoes changes made to
    // these values.
    camera->roomDist = 2.5f;
    camera->lagDist = 2.0f;
    camera->followSpeed = 4.0f;
    camera->centerFactor = 0.5f;
    camera->rockAmp = 0.08f;
    camera->rockSpeed = 40.0f;
    camera->zoomTimeIn = 0.5f;
    camera->zoomTimeOut = 0.5f;
    camera->zoomMinDist = 1.0f;
    camera->rotateTime = 2.0f;
    camera->rotatePause = 1.0f;
    camera->rockAngle = 0.1f;
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t ParseBody(GameCamera* camera,
                                                                     const char* path) {
    // Noted before the fault below, so a read that falls over still shows its path while
    // scriptReads stays unchanged. The path must not be null, as it is copied into a string.
    State().ledger.script = path;
    if (State().faultNext) {
        // Cleared before the fault, since nothing after the bad read runs; the next read then
        // succeeds.
        State().faultNext = false;
        // The game's parser reads past a script it could not open.
        volatile const uint32_t* nowhere = nullptr;
        return static_cast<int32_t>(*nowhere);
    }
    ReadDefaults(camera);
    ++State().ledger.scriptReads;
    return 1;
}

__attribute__((thiscall, force_align_arg_pointer)) void FocusBody(GameRun* run, float* out) {
    // With no player the caller's point is left untouched, so it needs a value beforehand.
    if (run->player == nullptr) return;
    Copy3(out, run->player->position);
    out[2] += 0.5f;
}

// This is the one place that writes the ledger's view. If the look-at pointer leads to a routine
// that does not call this one, Project goes on using the last view built here.
__attribute__((cdecl, force_align_arg_pointer)) int32_t LookAtBody(const float* eye,
                                                                  const float* target,
                                                                  const float* up) {
    Camera::Ledger& ledger = State().ledger;
    ++ledger.lookAts;
    Copy3(ledger.lookedFrom, eye);
    ledger.view = Scene::LookAt(eye, target, up);
    return 1;
}

Routine UpdateRoutine() {
    Routine routine;
    routine.name = "Camera_Update";
    routine.address = kCameraUpdateAddress;
    routine.pattern = "D9 EE 83 EC 1C";  // FLDZ / SUB ESP,1C
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // The opening bytes have lowered ESP by 28 and pushed a zero on the x87 stack. Both are
        // undone so that UpdateBody finds its argument where the caller put it; a value left
        // behind on each call would fill the eight x87 registers.
        code.AddEsp(0x1C);
        code.Bytes({0xDD, 0xD8});  // FSTP ST0
        // A jump, not a call: the caller's return address is still on top, so the body returns
        // straight to the caller.
        code.Jump(reinterpret_cast<const void*>(&UpdateBody));
    };
    return routine;
}

Routine PlaceRoutine() {
    Routine routine;
    routine.name = "Camera_Place";
    routine.address = kCameraPlaceAddress;
    routine.pattern = "8B 44 24 04 D9 41 68";  // MOV EAX,[ESP+4] / FLD dword [ECX+68]
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // The opening loaded roomDist (+0x68, or 104) on the x87 stack, and it is dropped here.
        // ESP was not moved, so unlike Camera_Update there is nothing to add back.
        code.Bytes({0xDD, 0xD8});  // FSTP ST0
        code.Jump(reinterpret_cast<const void*>(&PlaceBody));
    };
    return routine;
}

using UpdateCall = int32_t(__attribute__((thiscall)) *)(GameCamera* camera, float frameTime);
using LookAtCall = int32_t(__attribute__((cdecl)) *)(const float* eye, const float* target,
                                                     const float* up);
using PerspectiveCall = void(__attribute__((thiscall)) *)(float* out, float fov, float aspect,
                                                          float zNear, float zFar);

}  // namespace

std::vector<Routine> CameraRoutines() {
    return {UpdateRoutine(),
            PlaceRoutine(),
            JumpRoutine("Camera_Follow", kCameraFollowAddress, &FollowBody),
            JumpRoutine("Camera_StartEffect", kCameraStartEffectAddress, &StartEffectBody),
            JumpRoutine("Camera_StopEffect", kCameraStopEffectAddress, &StopEffectBody),
            JumpRoutine("Camera_StartShake", kCameraStartShakeAddress, &StartShakeBody),
            JumpRoutine("Camera_StopShake", kCameraStopShakeAddress, &StopShakeBody),
            JumpRoutine("Camera_ReadScript", kCameraParserAddress, &ParseBody),
            JumpRoutine("Camera_Focus", kCameraFocusAddress, &FocusBody),
            JumpRoutine("the game's look-at", kCameraLookAtAddress, &LookAtBody)};
}

namespace Camera {

const Ledger& Seen() { return State().ledger; }

GameCamera* Object(const GameImage& image) { return image.At<GameCamera>(kCameraAddress); }

void SetUp(const GameImage& image) {
    // The reset has to come before the image is stored, as it clears the image pointer too. It
    // also cancels a fault still waiting for a script read.
    State() = Kept{};
    State().image = &image;
    GameCamera* camera = Object(image);
    std::memset(camera, 0, sizeof *camera);
    ReadDefaults(camera);
    camera->up[2] = 1.0f;
    // Uses the distances ReadDefaults has just set, giving the same eye UpdateBody would for a
    // target at the origin.
    camera->eye[1] = -camera->roomDist;
    camera->eye[2] = camera->lagDist;
    *image.At<uint32_t>(kCameraLookAtPointerAddress) =
        static_cast<uint32_t>(image.Address(kCameraLookAtAddress));
}

void FaultNextScriptRead() { State().faultNext = true; }

void Tick() {
    const GameImage* image = State().image;
    if (image == nullptr || !Level::Loaded(*image)) return;
    const float frameTime = *image->At<float>(kFrameTimeAddress);
    reinterpret_cast<UpdateCall>(image->Address(kCameraUpdateAddress))(Object(*image), frameTime);
}

bool SetUpView(const GameImage& image) {
    if (!Level::Loaded(image)) return false;
    const GameCamera* camera = Object(image);
    // Read anew for each frame, so a replaced pointer takes effect at the next one. A null pointer
    // skips the call and the previous view stays.
    const uint32_t lookAt = *image.At<uint32_t>(kCameraLookAtPointerAddress);
    if (lookAt != 0) {
        reinterpret_cast<LookAtCall>(static_cast<uintptr_t>(lookAt))(camera->eye, camera->target,
                                                                     camera->up);
    }
    float* projection = image.At<float>(kSceneProjectionAddress);
    reinterpret_cast<PerspectiveCall>(image.Address(kMatrixPerspectiveAddress))(
        projection, kFov, kAspect, kNear, kFar);
    // Copied after the call, so Project works with the matrix this frame was given even if the
    // game's copy changes later.
    std::memcpy(State().ledger.projection.data(), projection, sizeof(Scene::Matrix));
    ++State().ledger.framesViewed;
    return true;
}

// Points are row vectors multiplied by the view and then the projection, so SetUpView must have
// run first.
bool Project(const float point[3], float& x, float& y) {
    const Scene::Matrix& v = State().ledger.view;
    const Scene::Matrix& p = State().ledger.projection;
    float viewed[4], clip[4];
    const float in[4] = {point[0], point[1], point[2], 1.0f};
    for (int c = 0; c < 4; ++c) {
        viewed[c] = 0.0f;
        for (int r = 0; r < 4; ++r) viewed[c] += in[r] * v[r * 4 + c];
    }
    for (int c = 0; c < 4; ++c) {
        clip[c] = 0.0f;
        for (int r = 0; r < 4; ++r) clip[c] += viewed[r] * p[r * 4 + c];
    }
    // Also keeps the divisions below from dividing by zero.
    if (clip[3] <= 0.0f) return false;
    // The centre of the view maps to (320, 240), and x/w = 0.5 to 480. Points beyond the screen's
    // edges still return true, with coordinates outside 640 by 480.
    x = (clip[0] / clip[3] + 1.0f) * 0.5f * 640.0f;
    // Pixel rows count downward, hence the flip: y/w = 0.5 gives 120.
    y = (1.0f - clip[1] / clip[3]) * 0.5f * 480.0f;
    return true;
}

}  // namespace Camera

}  // namespace Standin
