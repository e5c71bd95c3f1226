// The scene routines. Each is a jump to its C++ body, which has the routine's own calling form.
// Nothing here writes game memory but the output matrix a builder is handed: the scene and the
// music player keep what they saw in the ledger, so the image stays as the game left it.
#include "SceneRoutines.h"

#include <cmath>
#include <cstring>

#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/stage/StageArea.h"

namespace Standin {

namespace {

// Stands in for the game's scene, matrix and music calls and keeps one static ledger of them. The
// jump targets and the three renderer methods store call counts and latest arguments there, while
// the two matrix builders record nothing and copy out what Scene::LookAt and Scene::Perspective
// compute. SetUp empties the ledger, so counts run from the last SetUp.
Scene::Ledger& TheLedger() {
    static Scene::Ledger ledger;
    return ledger;
}

struct Vector {
    float x, y, z;
};

Vector Of(const float v[3]) { return {v[0], v[1], v[2]}; }
Vector Minus(Vector a, Vector b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector Cross(Vector a, Vector b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(Vector a, Vector b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero-length vector comes back unchanged, which avoids dividing by zero: LookAt with eye equal
// to target yields zero axes instead of NaN.
Vector Normal(Vector a) {
    const float length = std::sqrt(Dot(a, a));
    return length > 0.0f ? Vector{a.x / length, a.y / length, a.z / length} : a;
}

__attribute__((cdecl, force_align_arg_pointer)) void Prepare() { ++TheLedger().prepares; }

__attribute__((thiscall, force_align_arg_pointer)) void ResetScene(void* scene) {
    ++TheLedger().resets;
    TheLedger().resetScene = scene;
}

// The output pointer arrives in ECX as this. The matrix is finished in a local before the copy, so
// out may overlap the input vectors.
__attribute__((thiscall, force_align_arg_pointer)) void BuildLookAt(float* out, const float* eye,
                                                                    const float* at,
                                                                    const float* up) {
    const Scene::Matrix m = Scene::LookAt(eye, at, up);
    std::memcpy(out, m.data(), sizeof m);
}

__attribute__((thiscall, force_align_arg_pointer)) void BuildPerspective(float* out, float fov,
                                                                         float aspect,
                                                                         float zNear,
                                                                         float zFar) {
    const Scene::Matrix m = Scene::Perspective(fov, aspect, zNear, zFar);
    std::memcpy(out, m.data(), sizeof m);
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t PumpMusic(void* player) {
    TheLedger().musicPlayer = player;
    return static_cast<int32_t>(++TheLedger().musicPumps);
}

__attribute__((thiscall)) void SetProjection(void* renderer, const float* m) {
    TheLedger().renderer = renderer;
    // Copied by value, so the ledger does not depend on the caller's matrix staying alive.
    std::memcpy(TheLedger().projection.data(), m, sizeof(Scene::Matrix));
    ++TheLedger().projections;
}

__attribute__((thiscall)) void SetView(void* renderer, const float* m) {
    TheLedger().renderer = renderer;
    std::memcpy(TheLedger().view.data(), m, sizeof(Scene::Matrix));
    ++TheLedger().views;
}

__attribute__((thiscall)) void SetWorld(void* renderer, const float* m) {
    TheLedger().renderer = renderer;
    std::memcpy(TheLedger().world.data(), m, sizeof(Scene::Matrix));
    ++TheLedger().worlds;
}

// PUSH ECX / FLD dword [ESP+8]: the game's opening, undone before the body builds the matrix.
Routine PerspectiveRoutine() {
    Routine routine;
    routine.name = "Matrix_Perspective";
    routine.address = kMatrixPerspectiveAddress;
    routine.pattern = "51 D9 44 24 08";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // The opening left the field of view in ST0 and ECX on the stack. Dropping ST0 keeps
        // repeated calls from filling the x87 stack, and the pop restores ECX and ESP, so
        // BuildPerspective finds its arguments where the caller put them.
        code.Bytes({0xDD, 0xD8});  // FSTP ST0
        code.Pop(X86::Reg::Ecx);
        code.Jump(reinterpret_cast<const void*>(&BuildPerspective));
    };
    return routine;
}

}  // namespace

std::vector<Routine> SceneRoutines() {
    return {JumpRoutine("Game_PrepareData", kDataReadPrepareAddress, &Prepare),
            JumpRoutine("Scene_Reset", kSceneResetAddress, &ResetScene),
            JumpRoutine("Matrix_LookAt", kMatrixLookAtAddress, &BuildLookAt),
            PerspectiveRoutine(),
            JumpRoutine("Music_Pump", kMusicPumpAddress, &PumpMusic)};
}

namespace Scene {

const Ledger& Seen() { return TheLedger(); }

void SetUp(const GameImage& image) {
    TheLedger() = Ledger{};
    *image.At<uint32_t>(kSceneStateAddress) = kSceneStateWord;
}

void* SetProjectionMethod() { return reinterpret_cast<void*>(&SetProjection); }
void* SetViewMethod() { return reinterpret_cast<void*>(&SetView); }
void* SetWorldMethod() { return reinterpret_cast<void*>(&SetWorld); }

// Axes are the columns and translation the last row, for row vectors. Eye (0,0,-5), target the
// origin and up (0,1,0) give the unit axes and last row (0,0,5,1), so the target lands 5 ahead. An
// up parallel to the view leaves x without a direction.
Matrix LookAt(const float eye[3], const float at[3], const float up[3]) {
    const Vector z = Normal(Minus(Of(at), Of(eye)));
    const Vector x = Normal(Cross(Of(up), z));
    const Vector y = Cross(z, x);
    const Vector e = Of(eye);
    return {x.x, y.x, z.x, 0.0f, x.y, y.y, z.y, 0.0f,
            x.z, y.z, z.z, 0.0f, -Dot(x, e), -Dot(y, e), -Dot(z, e), 1.0f};
}

Matrix Perspective(float fovRadians, float aspect, float zNear, float zFar) {
    const float yScale = 1.0f / std::tan(fovRadians / 2.0f);
    const float xScale = yScale / aspect;
    // Maps zNear to 0 and zFar to 1 after the divide by w, which is the view z. With planes 1 and
    // 101, depth is 1.01: z 1 gives 1.01 - 1.01 = 0, and z 101 gives 101 / 101 = 1. The planes
    // must differ.
    const float depth = zFar / (zFar - zNear);
    return {xScale, 0.0f, 0.0f, 0.0f, 0.0f, yScale, 0.0f, 0.0f,
            0.0f, 0.0f, depth, 1.0f, 0.0f, 0.0f, -zNear * depth, 0.0f};
}

}  // namespace Scene

}  // namespace Standin
