// The particle routines and the particles' part in a frame (Particles.h). The step, draw and
// trail routines open with the bytes the loader steals and verifies; the allocators, the setter,
// the standard uni function and the text routine are jumps to their bodies.
#include <cstring>

#include "standin/world/camera/Camera.h"
#include "standin/world/level/Level.h"
#include "Particles.h"
#include "standin/stage/FrameTicks.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/world/WorldArea.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/render/Renderer2D.h"

namespace Standin {

namespace {

namespace Device8 = D3d8Interface::Device8;
using X86::Reg;

// The link to the next live particle is the last word of a record: 200 + 4 = 204 for kinds 0 to 2,
// 188 + 4 = 192 for the uni kind. A changed size needs its offset changed with it.
constexpr uint32_t kRecordSizes[Particles::kKinds] = {204, 204, 204, 192};
constexpr uint32_t kNextOffsets[Particles::kKinds] = {200, 200, 200, 188};
// Slots in each pool. The list walks use the same numbers as their limit, so a list that loops
// back on itself still ends.
constexpr int kCapacities[Particles::kKinds] = {2048, 2048, 2048, 1024};
// The one kind with its own record layout, allocator and step. Kinds 0 to 2 share theirs, so tests
// against this index choose the offsets.
constexpr int kUni = 3;
// Side of the square drawn for a particle. DrawBody takes half of it off each way, so a particle
// projected to x = 100 covers 97 to 103.
constexpr float kMarker = 6.0f;
// The particle font in GameRun and the font record it names.
constexpr uint32_t kFontOffset = 0xC44;
struct ParticleFont {
    char name[16];
};
// Has static storage because SetUp writes its address into GameRun, where it is read long after
// SetUp returns.
ParticleFont theFont = {"particles"};

// What the routines share. The image is null until SetUp, the device is set only while
// Particles::Draw runs, and the used flags mirror which slots are on the live lists, so Take and
// Free must change list and flag together.
struct Kept {
    const GameImage* image = nullptr;
    void* device = nullptr;
    std::vector<bool> used[Particles::kKinds];
    Particles::Ledger ledger;
    uint32_t ticks = 0;
};

Kept& State() {
    static Kept kept;
    return kept;
}

// Copies the bytes out instead of casting the pointer, which keeps the read free of alignment and
// aliasing rules.
uint32_t Word(const uint8_t* record, uint32_t offset) {
    uint32_t word = 0;
    std::memcpy(&word, record + offset, sizeof word);
    return word;
}
void PutWord(uint8_t* record, uint32_t offset, uint32_t word) {
    std::memcpy(record + offset, &word, sizeof word);
}
float* Floats(uint8_t* record, uint32_t offset) {
    return reinterpret_cast<float*>(record + offset);
}

// The list head lives in the image as a 32-bit address, with 0 for an empty list. SetUp must have
// run, since the image pointer is used unchecked.
uint32_t* Head(int kind) { return State().image->At<uint32_t>(kParticleHeadAddress[kind]); }

// The kind must be the particle's own: the link sits at 200 in one layout and 188 in the other.
uint8_t* Next(int kind, const uint8_t* particle) {
    return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(Word(particle, kNextOffsets[kind])));
}

// Takes the lowest free slot, clears it, gives it a full life and white colour, and puts it at the
// front of the live list. The newest particle is therefore the first one stepped and drawn.
uint8_t* Take(int kind) {
    Kept& kept = State();
    if (kept.image == nullptr) return nullptr;
    for (int slot = 0; slot < kCapacities[kind]; ++slot) {
        if (kept.used[kind][static_cast<size_t>(slot)]) continue;
        kept.used[kind][static_cast<size_t>(slot)] = true;
        uint8_t* particle = Particles::Record(*kept.image, kind, slot);
        // Must come before the writes below, as a reused slot still holds its last particle. It
        // also leaves a uni particle with function 0, and Tick frees such a particle unless a
        // function is set first.
        std::memset(particle, 0, kRecordSizes[kind]);
        PutWord(particle, kind == kUni ? Particles::kUniLife : Particles::kLife,
                static_cast<uint32_t>(Particles::kNewLife));
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        std::memcpy(particle + (kind == kUni ? Particles::kUniColour : Particles::kColour), white,
                    sizeof white);
        // The old head goes into the new record before the head is overwritten; the other way
        // round the rest of the list would be lost.
        PutWord(particle, kNextOffsets[kind], *Head(kind));
        *Head(kind) = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(particle));
        return particle;
    }
    // The pool is full. Nothing is counted here; Emit and TrailBody add to the refused count when
    // they see the null.
    return nullptr;
}

// Unlinks a particle and gives its slot back. The previous particle must be its direct predecessor
// on the list, or null when the particle is the head.
void Free(int kind, uint8_t* particle, uint8_t* previous) {
    const uint32_t next = Word(particle, kNextOffsets[kind]);
    if (previous == nullptr) *Head(kind) = next;
    else PutWord(previous, kNextOffsets[kind], next);
    // The slot follows from the distance to the pool's start: a uni particle 384 bytes in is 384 /
    // 192 = slot 2. A wrong kind would clear another slot's flag.
    const auto slot = static_cast<size_t>(
        (particle - Particles::Record(*State().image, kind, 0)) / kRecordSizes[kind]);
    State().used[kind][slot] = false;
    ++State().ledger.freed;
}

// Answers null for the uni kind as well as for numbers out of range, since uni particles come from
// their own allocator. The attribute realigns the stack, because 32-bit callers may keep it
// aligned to four bytes only.
__attribute__((cdecl, force_align_arg_pointer)) uint8_t* AllocateBody(int32_t kind) {
    return kind >= 0 && kind < kUni ? Take(kind) : nullptr;
}

__attribute__((cdecl, force_align_arg_pointer)) uint8_t* AllocateUniBody() { return Take(kUni); }

__attribute__((cdecl, force_align_arg_pointer)) void SetFunctionBody(uint8_t* particle,
                                                                     uint32_t function) {
    // Stores the bare 32-bit address at an offset that has this meaning in uni records only. Tick
    // later calls whatever stands there.
    PutWord(particle, Particles::kUniFunction, function);
}

// The game's standard uni function: rises a little and fades.
__attribute__((cdecl, force_align_arg_pointer)) int32_t StandardUniBody(uint8_t* particle) {
    ++State().ledger.uniSteps;
    // A fixed rise for each call, not scaled by the frame time: a particle with the full life of
    // 40 rises about 0.4 before it is spent.
    Floats(particle, Particles::kUniPosition)[2] += 0.01f;
    const auto life = static_cast<int32_t>(Word(particle, Particles::kUniLife)) - 1;
    PutWord(particle, Particles::kUniLife, static_cast<uint32_t>(life));
    // Tick ignores this answer for uni particles and reads the life word again, so the stored life
    // is what ends the particle.
    return life > 0 ? 1 : 0;
}

// Moves a particle by velocity times frame time and takes one frame off its life. At 0.5 a second,
// a frame of 0.02 seconds adds 0.01. Being stdcall, it removes its two arguments itself, which the
// jump from StepRoutine relies on.
__attribute__((stdcall, force_align_arg_pointer)) int32_t StepBody(uint8_t* particle,
                                                                   float frameTime) {
    ++State().ledger.steps;
    float* position = Floats(particle, Particles::kPosition);
    const float* velocity = Floats(particle, Particles::kVelocity);
    for (int i = 0; i < 3; ++i) position[i] += velocity[i] * frameTime;
    // Read as signed, so a life of 0 becomes -1 and counts as spent instead of wrapping to a huge
    // number.
    const auto life = static_cast<int32_t>(Word(particle, Particles::kLife)) - 1;
    PutWord(particle, Particles::kLife, static_cast<uint32_t>(life));
    return life > 0 ? 1 : 0;
}

// Draws the four pools as coloured squares. The object pointer is not used; the device comes from
// the shared state, where Particles::Draw puts it just before the call.
__attribute__((thiscall, force_align_arg_pointer)) int32_t DrawBody(void*) {
    Kept& kept = State();
    ++kept.ledger.draws;
    // Starts again at each run, while draws above keeps adding up.
    kept.ledger.drawn = 0;
    if (kept.image == nullptr) return 0;
    if (kept.device != nullptr) {
        // Null unbinds the texture of stage 0, which may still hold one from earlier drawing.
        Direct3D::Invoke<int32_t>(kept.device, Device8::SetTexture, 0u, static_cast<void*>(nullptr));
    }
    for (int kind = 0; kind < Particles::kKinds; ++kind) {
        int walked = 0;
        for (uint8_t* p = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(*Head(kind)));
             p != nullptr && walked < kCapacities[kind]; p = Next(kind, p), ++walked) {
            const float* position =
                Floats(p, kind == kUni ? Particles::kUniPosition : Particles::kPosition);
            const float* colour = Floats(p, kind == kUni ? Particles::kUniColour : Particles::kColour);
            float x = 0.0f, y = 0.0f;
            // A particle that can't be projected is passed over and not counted as drawn; continue
            // still runs the loop's own step to the next one.
            if (kept.device == nullptr || !Camera::Project(position, x, y)) continue;
            // The alpha is fixed at 1; the fourth float of the stored colour is not used.
            const float rgba[4] = {colour[0], colour[1], colour[2], 1.0f};
            Renderer::DrawQuad(kept.device, x - kMarker / 2, y - kMarker / 2, x + kMarker / 2,
                               y + kMarker / 2, 0.0f, 0.0f, 1.0f, 1.0f, Renderer::Argb(rgba));
            ++kept.ledger.drawn;
        }
    }
    return 1;
}

using UniAllocatorCall = uint8_t*(__attribute__((cdecl)) *)();
using AllocatorCall = uint8_t*(__attribute__((cdecl)) *)(int32_t kind);
using SetterCall = void(__attribute__((cdecl)) *)(uint8_t* particle, uint32_t function);
using StepCall = int32_t(__attribute__((stdcall)) *)(uint8_t* particle, float frameTime);
using UniCall = int32_t(__attribute__((cdecl)) *)(uint8_t* particle);
using DrawCall = int32_t(__attribute__((thiscall)) *)(void* system);
using TrailCall = int32_t(__attribute__((thiscall)) *)(void* system, const float* point,
                                                       int32_t value);

template <typename Call>
Call Through(uint32_t pointerAddress) {
    // Reads the pointer word anew at each call, so a routine put there after SetUp is the one that
    // runs. A word of 0 comes back as a null function.
    const uint32_t routine = *State().image->At<uint32_t>(pointerAddress);
    return reinterpret_cast<Call>(static_cast<uintptr_t>(routine));
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t TrailBody(void*, const float* point,
                                                                    int32_t) {
    const auto allocate = Through<UniAllocatorCall>(kUniAllocatorPointerAddress);
    uint8_t* particle = allocate != nullptr ? allocate() : nullptr;
    // A null allocator pointer and a full pool both end here and count as refused.
    if (particle == nullptr) {
        ++State().ledger.refused;
        return 0;
    }
    // Without a point, a particle from Take stays at the origin, as its record was cleared.
    if (point != nullptr) std::memcpy(particle + Particles::kUniPosition, point, 3 * sizeof(float));
    // Gives the particle its function before the next Tick, which would otherwise free it for
    // having none.
    Through<SetterCall>(kUniFunctionSetterPointerAddress)(
        particle, static_cast<uint32_t>(State().image->Address(kStandardUniFunctionAddress)));
    ++State().ledger.trails;
    return 1;
}

__attribute__((cdecl, force_align_arg_pointer)) void TextBody(const ParticleFont* font,
                                                             const float*, const char* text,
                                                             const float* size, float, float,
                                                             const float*, float) {
    // Keeps a line instead of drawing. The font name "particles", the text "hello" and a second
    // size value of 12.0 give "particles: hello at size 12".
    State().ledger.texts.push_back(std::string(font->name) + ": " + text + " at size " +
                                   std::to_string(static_cast<int>(size[1])));
}

// Puts real opening bytes at the address, then undoes them and jumps to StepBody. After SUB ESP,40
// and PUSH ESI the particle is at 0x40 + 4 + 4 = 0x48, as the pattern's last instruction reads it.
Routine StepRoutine() {
    Routine routine;
    routine.name = "Particle_Step";
    routine.address = kParticleStepAddress;
    routine.pattern = "83 EC 40 56 8B 74 24 48";  // SUB ESP,40 / PUSH ESI / MOV ESI,[ESP+48]
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // Undone in reverse order of the opening, so ESI and the stack are as the caller left
        // them.
        code.Pop(Reg::Esi);
        code.AddEsp(0x40);
        // A jump and not a call: the caller's return address is on top of the stack again, so
        // StepBody finds its arguments in place and returns straight to the caller.
        code.Jump(reinterpret_cast<const void*>(&StepBody));
    };
    return routine;
}

Routine DrawRoutine() {
    Routine routine;
    routine.name = "Particle_Draw";
    routine.address = kParticleDrawAddress;
    // SUB ESP,12C / PUSH EBX / PUSH EBP / PUSH ESI / PUSH EDI / MOV EDI,ECX
    routine.pattern = "81 EC 2C 01 00 00 53 55 56 57 8B F9";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Ebp);
        code.Pop(Reg::Ebx);
        // 0x12C is 300, too large for the signed one-byte form of ADD, so the instruction is
        // written out with its four-byte value. ECX still holds the object, as the opening only
        // copied it to EDI.
        code.Bytes({0x81, 0xC4, 0x2C, 0x01, 0x00, 0x00});  // ADD ESP,12C
        code.Jump(reinterpret_cast<const void*>(&DrawBody));
    };
    return routine;
}

Routine TrailRoutine() {
    Routine routine;
    routine.name = "Particle_SpawnTrail";
    routine.address = kTrailSpawnAddress;
    // SUB ESP,60 / PUSH EBX / MOV EBX,[ESP+6C] / PUSH EDI / MOV EDI,ECX
    routine.pattern = "83 EC 60 53 8B 5C 24 6C 57 8B F9";
    // Takes back two pushes and 0x60 bytes. ECX is untouched throughout, so TrailBody gets its
    // object pointer as thiscall expects.
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Pop(Reg::Edi);
        code.Pop(Reg::Ebx);
        code.AddEsp(0x60);
        code.Jump(reinterpret_cast<const void*>(&TrailBody));
    };
    return routine;
}

// Spawns one spark of kind 0 just above the player. With no player or no allocator pointer it
// leaves without counting a refusal; only an allocator that answers null counts as one.
void Emit(const GameImage& image) {
    const GameEntity* player = Level::Run(image)->player;
    const auto allocate = Through<AllocatorCall>(kParticleAllocatorPointerAddress);
    if (player == nullptr || allocate == nullptr) return;
    uint8_t* spark = allocate(0);
    if (spark == nullptr) {
        ++State().ledger.refused;
        return;
    }
    ++State().ledger.emitted;
    float* position = Floats(spark, Particles::kPosition);
    std::memcpy(position, player->position, 3 * sizeof(float));
    position[2] += 0.3f;
    // Only the third component is set; the other two stay zero from the clearing in Take, so the
    // spark goes straight up.
    Floats(spark, Particles::kVelocity)[2] = 0.5f;
    const float orange[4] = {1.0f, 0.6f, 0.1f, 1.0f};
    std::memcpy(spark + Particles::kColour, orange, sizeof orange);
}

}  // namespace

std::vector<Routine> ParticleRoutines() {
    return {StepRoutine(),
            DrawRoutine(),
            TrailRoutine(),
            JumpRoutine("Particle_Allocate", kParticleAllocatorAddress, &AllocateBody),
            JumpRoutine("Particle_AllocateUni", kUniAllocatorAddress, &AllocateUniBody),
            JumpRoutine("Particle_SetUniFunction", kUniFunctionSetterAddress, &SetFunctionBody),
            JumpRoutine("Particle_StandardUni", kStandardUniFunctionAddress, &StandardUniBody),
            JumpRoutine("Particle_Text", kParticleTextAddress, &TextBody)};
}

namespace Particles {

// A reference to the running counts, not a snapshot: they change with later ticks and go back to
// zero at SetUp.
const Ledger& Seen() { return State().ledger; }

// Neither number is checked: the kind must be 0 to 3 and the slot below that kind's capacity. Uni
// slot 2 starts 384 bytes into its pool.
uint8_t* Record(const GameImage& image, int kind, int slot) {
    return image.At<uint8_t>(kParticleRecordsAddress[kind]) +
           static_cast<size_t>(slot) * kRecordSizes[kind];
}

// Counts by walking the image's own list and not the used flags, so a test sees what the list
// really holds. A looped list gives the capacity.
int Live(const GameImage& image, int kind) {
    int live = 0;
    for (uint32_t p = *image.At<uint32_t>(kParticleHeadAddress[kind]);
         p != 0 && live < kCapacities[kind]; ++live) {
        p = Word(reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(p)), kNextOffsets[kind]);
    }
    return live;
}

// Must run before the other functions here. The image is kept by address and has to outlive their
// use.
void SetUp(const GameImage& image) {
    State() = Kept{};
    State().image = &image;
    for (int kind = 0; kind < kKinds; ++kind) {
        // The flags are made anew together with the empty heads. The records themselves may keep
        // old bytes, since Take clears a slot when it hands it out.
        State().used[kind].assign(static_cast<size_t>(kCapacities[kind]), false);
        *image.At<uint32_t>(kParticleHeadAddress[kind]) = 0;
    }
    *image.At<uint32_t>(kParticleAllocatorPointerAddress) =
        static_cast<uint32_t>(image.Address(kParticleAllocatorAddress));
    *image.At<uint32_t>(kUniAllocatorPointerAddress) =
        static_cast<uint32_t>(image.Address(kUniAllocatorAddress));
    *image.At<uint32_t>(kUniFunctionSetterPointerAddress) =
        static_cast<uint32_t>(image.Address(kUniFunctionSetterAddress));
    uint8_t* run = image.At<uint8_t>(kGameRunAddress);
    PutWord(run, kFontOffset, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&theFont)));
    const float size[2] = {8.0f, 12.0f};
    // The two size floats directly follow the font's address word, hence the + 4.
    std::memcpy(run + kFontOffset + 4, size, sizeof size);
}

void Tick() {
    Kept& kept = State();
    // Without a loaded level the tick counter stands still too, so the emitter's rhythm pauses
    // with the particles.
    if (kept.image == nullptr || !Level::Loaded(*kept.image)) return;
    const GameImage& image = *kept.image;
    const float frameTime = *image.At<float>(kFrameTimeAddress);
    *image.At<float>(kParticleFrameTimeAddress) = frameTime;
    // Reached by its address in the image and not as StepBody, so the opening bytes, and whatever
    // replaced them, run as well.
    const auto step = reinterpret_cast<StepCall>(image.Address(kParticleStepAddress));
    for (int kind = 0; kind < kKinds; ++kind) {
        uint8_t* previous = nullptr;
        int walked = 0;
        for (uint8_t* p = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(*Head(kind)));
             p != nullptr && walked < kCapacities[kind]; ++walked) {
            // Read before the particle is stepped, because the routine called below has the record
            // in hand and may change it.
            uint8_t* next = Next(kind, p);
            bool keep = false;
            if (kind == kUni) {
                // A uni particle lives while it has a function and life left; what the
                // function answers is its own business.
                const auto function = reinterpret_cast<UniCall>(
                    static_cast<uintptr_t>(Word(p, Particles::kUniFunction)));
                if (function != nullptr) function(p);
                // Function and life are read again after the call, since the function may have
                // changed either.
                keep = Word(p, Particles::kUniFunction) != 0 &&
                       static_cast<int32_t>(Word(p, Particles::kUniLife)) > 0;
            } else {
                keep = step(p, frameTime) != 0 &&
                       static_cast<int32_t>(Word(p, Particles::kLife)) > 0;
            }
            // Moves on only past a kept particle. With A, B, C on the list and B and C spent, both
            // are freed with A as previous, so A ends up linked to what followed C.
            if (keep) previous = p;
            else Free(kind, p, previous);
            p = next;
        }
    }
    // Fires on ticks 8, 16, 24 and so on. The spark is added after the walk, so its first step
    // comes on the next tick; with a life of 40, five emitter sparks are alive at a time once it
    // has run a while.
    if (++kept.ticks % kEmitEvery == 0) Emit(image);
}

void Draw(const GameImage& image, void* device) {
    // The draw routine has no device argument, so it is lent through the shared state for this one
    // call and taken back after it.
    State().device = device;
    static char system[16];
    reinterpret_cast<DrawCall>(image.Address(kParticleDrawAddress))(system);
    State().device = nullptr;
}

uint8_t* Allocate(const GameImage& image, int kind) {
    // The uni allocator takes no argument, so it has its own pointer and call type. A null result
    // is not added to the refused count here.
    if (kind == kUni) {
        const auto allocate = Through<UniAllocatorCall>(kUniAllocatorPointerAddress);
        return allocate != nullptr ? allocate() : nullptr;
    }
    (void)image;
    const auto allocate = Through<AllocatorCall>(kParticleAllocatorPointerAddress);
    return allocate != nullptr ? allocate(kind) : nullptr;
}

// Answers 1 when a particle was spawned and 0 when the allocation was refused.
int32_t SpawnTrail(const GameImage& image, const float* point, int32_t value) {
    static char system[16];
    return reinterpret_cast<TrailCall>(image.Address(kTrailSpawnAddress))(system, point, value);
}

}  // namespace Particles

}  // namespace Standin
