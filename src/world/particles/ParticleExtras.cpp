// The handlers on the game's particle drawing, trails and allocation, marks, texture
// animations, and text in the particle font.
#include <cstring>
#include <string>
#include <string_view>

#include "core/game/GameRoutine.h"
#include "core/memory/CommittedMemory.h"
#include "core/memory/RangeCommitted.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/text/ModText.h"
#include "graphics/textures/TextureSnapshot.h"
#include "world/access/World.h"
#include "world/particles/ParticleHooks.h"
#include "world/particles/ParticleOperations.h"
#include "world/particles/ParticlePools.h"
#include "world/particles/ParticleSteps.h"
#include "world/shared/ModPoint.h"

namespace {

// Gives mods handlers on particle drawing, trails and spawning, a mark per particle, text in the
// particle font and their own texture animations. The three registrations make sure the hook is in
// place before they store a handler. Font data is read afresh from the running game on each call,
// so nothing is cached between games. Animations live in a fixed array, and particles may hold raw
// pointers into it. That is why DropMod clears those pointers out of the particles before it frees
// a slot.
constexpr int32_t kAnimations = 32;
constexpr int32_t kMaxFrames = 32;
constexpr uint32_t kTextAddress = 0x448970;
constexpr uint32_t kFontOffset = 0xC44;  // GameRun: the font, then its width and height
// Four bytes for the font pointer and four each for the width and height.
constexpr size_t kFontBytes = 12;
constexpr size_t kMaxText = 1024;
// Kinds 0 to 2: the animation flag and frames pointer.
constexpr uint32_t kAnimationFlag = 68;
constexpr uint32_t kAnimationFrames = 72;

using TextRoutine = void(__attribute__((cdecl)) *)(void* font, const float* at, const char* text,
                                                   const float* size, float b, float c,
                                                   const float* vec, float d);

// Particles can keep the address of the frames array, so a slot must stay where it is: a container
// that moves its elements would leave them pointing at old memory.
struct Animation {
    ModHandle* owner = nullptr;
    int32_t count = 0;  // 0: free
    GameTexture* frames[kMaxFrames] = {};
};

Animation animations[kAnimations];

// The font's three words in GameRun, or null.
const uint8_t* FontRecord() {
    const auto* run = reinterpret_cast<const uint8_t*>(World::Run());
    // The range is tested as a whole, so users of the record can read all three words without a
    // further check.
    if (run == nullptr || !Memory::IsCommitted(run + kFontOffset, kFontBytes)) return nullptr;
    return run + kFontOffset;
}

// The game stores a 32-bit pointer, so it is read as four bytes and then widened. The record must
// not be null; callers test that first.
void* FontOf(const uint8_t* record) {
    uint32_t font = 0;
    std::memcpy(&font, record, sizeof font);
    return reinterpret_cast<void*>(static_cast<uintptr_t>(font));
}

}  // namespace

namespace ParticleOps {

int OXEL_CALL OnDraw(ModHandle* handle, ParticleDrawFunction fn, void* user) {
    return Operation::Register("a mod's call of OnDraw", handle, 0, LastError::Clear,
                               [&]() -> int {
        // A null fn removes the handler and skips the hook, so taking a handler out works even
        // where the hook cannot be installed. OnTrail follows the same rule.
        if (fn != nullptr && !ParticleHooks::EnsureDrawHook()) return 0;
        ParticleHooks::SetDraw(handle, fn, user);
        return 1;
    });
}

int OXEL_CALL OnTrail(ModHandle* handle, ParticleTrailFunction fn, void* user) {
    return Operation::Register("a mod's call of OnTrail", handle, 0, LastError::Clear,
                               [&]() -> int {
        if (fn != nullptr && !ParticleHooks::EnsureTrailHook()) return 0;
        ParticleHooks::SetTrail(handle, fn, user);
        return 1;
    });
}

int OXEL_CALL OnSpawn(ModHandle* handle, ParticleSpawnFunction fn, void* user) {
    return Operation::Register("a mod's call of OnSpawn", handle, 0, LastError::Clear,
                               [&]() -> int {
        if (fn != nullptr) {
            ParticleHooks::WrapAllocators();
            // The wrapping call's result is not used; whether there is an allocator to work with
            // is asked here. Without one the handler is refused and not stored, as it might never
            // be called.
            if (ParticleHooks::KindAllocator() == 0) return 0;
        }
        ParticleHooks::SetSpawn(handle, fn, user);
        return 1;
    });
}

int OXEL_CALL SetMark(ModHandle* handle, void* particle, uint32_t value) {
    return Operation::Run("a mod's call of SetMark", handle, 0, LastError::Clear, [&]() -> int {
        const int32_t index = ParticlePools::IndexOf(particle);
        if (index < 0) {
            // Clearing the mark of something that is no particle counts as done, since there is
            // nothing to clear. Only a nonzero mark on it is an error.
            if (value == 0) return 1;
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "that is not a particle");
        }
        ParticleSteps::SetMark(index, value);
        return 1;
    });
}

uint32_t OXEL_CALL GetMark(ModHandle* handle, void* particle) {
    return Operation::Run("a mod's call of GetMark", handle, 0u, LastError::Clear,
                          [&]() -> uint32_t {
                              return ParticleSteps::Mark(ParticlePools::IndexOf(particle));
                          });
}

void* OXEL_CALL GetFont(ModHandle* handle) {
    return Operation::Run("a mod's call of GetFont", handle, static_cast<void*>(nullptr),
                          LastError::Clear, []() -> void* {
                              const uint8_t* record = FontRecord();
                              return record != nullptr ? FontOf(record) : nullptr;
                          });
}

int OXEL_CALL GetFontSize(ModHandle* handle, float out[2]) {
    return Operation::Run("a mod's call of GetFontSize", handle, 0, LastError::Clear,
                          [&]() -> int {
        const uint8_t* record = FontRecord();
        // The target is the mod's memory, so it must be writable for both floats before anything
        // is copied.
        if (record == nullptr || out == nullptr ||
            !RangeCommitted(out, 2 * sizeof(float), Access::kWritableMask)) {
            return 0;
        }
        // Skips the four-byte font pointer at the start of the record.
        std::memcpy(out, record + 4, 2 * sizeof(float));
        return 1;
    });
}

int OXEL_CALL DrawText(ModHandle* handle, const char* text, const float at[3],
                       const float scale[2], float b, float c, const float vec[3], float d) {
    return Operation::Run("a mod's call of DrawText", handle, 0, LastError::Clear, [&]() -> int {
        std::string_view view;
        // Text and position are required: an unreadable or empty text, or a position that cannot
        // be read, draws nothing and returns 0.
        if (ModText::Read(text, kMaxText, view) != ModText::Status::Read || view.empty() ||
            !ModPoint::Readable(at)) {
            return 0;
        }
        // Scale and vec are optional, so null passes and is replaced by a default further down; a
        // pointer that is given must be readable, with two floats for scale.
        if ((scale != nullptr && !ModPoint::Readable(scale, 2)) ||
            (vec != nullptr && !ModPoint::Readable(vec))) {
            return 0;
        }
        if (World::Run() == nullptr) return 0;
        const uint8_t* record = FontRecord();
        void* font = record != nullptr ? FontOf(record) : nullptr;
        if (font == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "there is no text font until a game is running");
        }
        const auto draw = GameRoutineAt<TextRoutine>(kTextAddress);
        if (draw == nullptr) return 0;
        float fontSize[2];
        std::memcpy(fontSize, record + 4, sizeof fontSize);
        // Scale multiplies the font's own size on each axis, and null counts as 1. A font of 0.5
        // by 0.8 with scale (2, 1) is drawn at 1.0 by 0.8.
        const float size[2] = {fontSize[0] * (scale != nullptr ? scale[0] : 1.0f),
                               fontSize[1] * (scale != nullptr ? scale[1] : 1.0f)};
        float place[3];
        // Position and direction are copied to locals, so the game's routine gets pointers to this
        // call's own arrays and not to the mod's memory.
        std::memcpy(place, at, sizeof place);
        float upright[3] = {0.0f, 1.0f, 0.0f};
        if (vec != nullptr) std::memcpy(upright, vec, sizeof upright);
        // A string view need not end in a zero, while the routine takes a plain char pointer. The
        // copy supplies the terminator and lives until the draw call returns.
        const std::string copy(view);
        draw(font, place, copy.c_str(), size, b, c, upright, d);
        return 1;
    });
}

int OXEL_CALL AddAnimation(ModHandle* handle, GameTexture* const* frames, int count) {
    return Operation::Register("a mod's call of AddAnimation", handle, 0, LastError::Clear,
                          [&]() -> int {
        if (frames == nullptr || count <= 0) return 0;
        // This has to be tested before the copying below, which would otherwise run past the 32
        // entries of the slot.
        if (count > kMaxFrames) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "an animation holds at most %d frames", kMaxFrames);
        }
        if (!Memory::IsCommittedArray(frames, count, sizeof *frames)) return 0;
        for (int32_t i = 0; i < kAnimations; ++i) {
            Animation& slot = animations[i];
            // A count of 0 marks a free slot, so the lowest free one is taken, including one that
            // DropMod has emptied.
            if (slot.count != 0) continue;
            slot.owner = handle;
            slot.count = count;
            // Each texture is resolved once, now, and the result is stored, so the mod's own array
            // is not needed after this call.
            for (int32_t f = 0; f < count; ++f) slot.frames[f] = TextureSnapshot::Resolve(frames[f]);
            // Numbers start at 1 because 0 means failure: slot 0 is returned as 1 and slot 31 as
            // 32. Find subtracts the 1 again.
            return i + 1;
        }
        return ModError::Set(handle, OXEL_ERROR_REFUSED, "no room left for another animation");
    });
}

}  // namespace ParticleOps

namespace ParticleAnimations {

bool Find(int32_t number, const void*& frames, int32_t& count) {
    // The range is tested first, so a number of 0 or 33 never reaches the array. The frames handed
    // out point into the slot and are no copy.
    if (number < 1 || number > kAnimations || animations[number - 1].count == 0) return false;
    frames = animations[number - 1].frames;
    count = animations[number - 1].count;
    return true;
}

void DropMod(const ModHandle* owner) {
    for (Animation& slot : animations) {
        if (slot.count == 0 || slot.owner != owner) continue;
        // Particles store the pointer as a 32-bit word, so the slot's address is brought to the
        // same width for the comparison.
        const auto word = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(slot.frames));
        for (int32_t kind = 0; kind < ParticlePools::kUniKind; ++kind) {
            ParticlePools::Walk(kind, [&](uint8_t* particle) {
                uint32_t frames = 0;
                std::memcpy(&frames, particle + kAnimationFrames, sizeof frames);
                // Only particles using this very slot are changed; other mods' animations keep
                // running. Flag and pointer are cleared together, so no particle is left flagged
                // as animated without frames.
                if (frames == word) {
                    std::memset(particle + kAnimationFlag, 0, sizeof(uint32_t));
                    std::memset(particle + kAnimationFrames, 0, sizeof(uint32_t));
                }
                return true;
            });
        }
        // Comes after the walk on purpose: the emptied slot can be given to another mod, and a
        // particle still pointing at it would then use that mod's frames.
        slot = Animation{};
    }
}

void Forget() {
    // No particle is visited here, unlike in DropMod, so this suits only a moment when no living
    // particle still points into a slot.
    for (Animation& slot : animations) slot = Animation{};
}

}  // namespace ParticleAnimations
