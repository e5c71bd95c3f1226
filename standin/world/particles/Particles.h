// The game's particles: four pools in the image with their live lists, the allocators the two
// pointers name, the uni function setter, the standard uni function, the step of kinds 0 to 2,
// the draw of every pool, the trail spawner and the particle font's text. Each frame with a
// level up the game steps every live particle (through the step routine at its address, or a
// uni particle's own function), frees those that are spent, spawns a spark from its emitter
// through the allocator pointer as it stands, and draws them all through the draw routine at its
// address, each where the camera's view and projection put it. What happened is kept for the
// tests and the session.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Standin {

class GameImage;

namespace Particles {

constexpr int kKinds = 4;
constexpr uint32_t kLife = 88;         // kinds 0 to 2: int32 frames left
constexpr uint32_t kUniLife = 108;     // uni: int32 frames left
constexpr uint32_t kPosition = 8;      // kinds 0 to 2: three floats
constexpr uint32_t kUniPosition = 12;
constexpr uint32_t kVelocity = 108;    // kinds 0 to 2: three floats a second
constexpr uint32_t kColour = 28;       // kinds 0 to 2: four floats
constexpr uint32_t kUniColour = 64;
constexpr uint32_t kUniFunction = 184;
// A new particle's life in frames, and the emitter's rhythm.
constexpr int32_t kNewLife = 40;
constexpr int kEmitEvery = 8;

struct Ledger {
    uint32_t steps = 0;          // steps the game's step routine ran
    uint32_t uniSteps = 0;       // uni functions run
    uint32_t freed = 0;          // particles the game took off its lists
    uint32_t emitted = 0;
    uint32_t draws = 0;          // draw routine runs
    uint32_t drawn = 0;          // particles drawn in the last draw
    uint32_t trails = 0;         // trail spawner runs that spawned
    uint32_t refused = 0;        // allocations that came back null
    std::vector<std::string> texts;  // what the text routine drew
};
const Ledger& Seen();

// Empty pools and lists, the pointers at the game's routines, the font in GameRun.
void SetUp(const GameImage& image);
// Game_FrameTick's part: the particles stepped and the spent ones freed, the emitter's spark.
void Tick();
// The frame's part, after the camera set up the view: the draw routine on the device.
void Draw(const GameImage& image, void* device);

// A particle's record, for tests: its pool's slot.
uint8_t* Record(const GameImage& image, int kind, int slot);
// Live particles of a kind, as the game's list holds them.
int Live(const GameImage& image, int kind);
// The game's own allocation through the pointer as it stands (so the loader's wrapper runs).
uint8_t* Allocate(const GameImage& image, int kind);
// The trail spawner at its address with a point (or null) and a value.
int32_t SpawnTrail(const GameImage& image, const float* point, int32_t value);

}  // namespace Particles

}  // namespace Standin
