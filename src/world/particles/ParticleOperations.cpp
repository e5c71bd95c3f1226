// The pools and their particles: counts, walks, spawning, the description read and written,
// kills and step handlers.
#include <cstring>

#include "core/game/HostModule.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "graphics/textures/TextureSnapshot.h"
#include "world/particles/ParticleHooks.h"
#include "world/particles/ParticleLayout.h"
#include "world/particles/ParticleOperations.h"
#include "world/particles/ParticlePools.h"
#include "world/particles/ParticleSteps.h"
#include "world/shared/ModRecord.h"

namespace {

using ParticlePools::kUniKind;

// Null means no texture and passes as null without a lookup.
const void* ResolveTexture(const void* texture) {
    return texture != nullptr ? TextureSnapshot::Resolve(texture) : nullptr;
}

// The kind is unsigned, so a mod's -1 arrives as 4294967295 and fails this one test.
bool ValidKind(uint32_t kind) { return kind < static_cast<uint32_t>(ParticlePools::kKinds); }

// The life word lies at a different place for each record, hence the offset by kind. Nothing else
// in the particle is touched.
void SetLifeZero(uint8_t* particle, int32_t kind) {
    const uint32_t dead = 0;
    std::memcpy(particle + ParticlePools::LifeOffset(kind), &dead, sizeof dead);
}

int NotAParticle(ModHandle* handle) {
    return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "that is not a particle");
}

}  // namespace

namespace ParticleOps {

int OXEL_CALL IsUp(ModHandle* handle) {
    // The uni pool alone answers for the whole capability.
    return Operation::Run("a mod's call of IsUp", handle, 0, LastError::Clear, []() -> int {
        return ParticlePools::Bound(kUniKind) ? 1 : 0;
    });
}

int OXEL_CALL Count(ModHandle* handle, uint32_t kind) {
    return Operation::Run("a mod's call of Count", handle, 0, LastError::Clear, [&]() -> int {
        return ValidKind(kind) ? ParticlePools::Count(static_cast<int32_t>(kind)) : 0;
    });
}

int OXEL_CALL Capacity(ModHandle* handle, uint32_t kind) {
    return Operation::Run("a mod's call of Capacity", handle, 0, LastError::Clear, [&]() -> int {
        return ValidKind(kind) ? ParticlePools::Capacity(static_cast<int32_t>(kind)) : 0;
    });
}

void* OXEL_CALL At(ModHandle* handle, uint32_t kind, int n) {
    return Operation::Run("a mod's call of At", handle, static_cast<void*>(nullptr),
                          LastError::Clear, [&]() -> void* {
        return ValidKind(kind) ? ParticlePools::At(static_cast<int32_t>(kind), n) : nullptr;
    });
}

int OXEL_CALL KindOf(ModHandle* handle, void* particle) {
    return Operation::Run("a mod's call of KindOf", handle, -1, LastError::Clear,
                          [&]() -> int { return ParticlePools::LiveKind(particle); });
}

void* OXEL_CALL Spawn(ModHandle* handle, const ParticleDesc* desc) {
    return Operation::Run("a mod's call of Spawn", handle, static_cast<void*>(nullptr),
                          LastError::Clear, [&]() -> void* {
        // The whole description or none: a short or unreadable one is not read past its end.
        ParticleDesc copy{};
        // The checks and writes below use this copy, so they do not depend on the mod's memory
        // staying the same.
        if (!ModRecord::Read(desc, sizeof(ParticleDesc), copy)) {
            ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "Spawn was given no description");
            return nullptr;
        }
        // The kind is signed here, so both ends are tested before it picks an allocator.
        if (copy.kind < 0 || copy.kind > kUniKind) {
            ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "there is no particle kind %d",
                          copy.kind);
            return nullptr;
        }
        bool reachable = false;
        // This goes through the wrappers when they are armed, so marks and step entries are reset
        // and the spawn handler runs before the description is written.
        uint8_t* particle = ParticleHooks::AllocateThroughPointer(copy.kind, reachable);
        if (!reachable) return nullptr;
        // The allocator's pointer counts only if it lies in the pool of the kind asked for. A
        // spawn handler's refusal also arrives here as null.
        if (particle == nullptr || ParticlePools::KindAt(particle) != copy.kind) {
            if (copy.kind == kUniKind) {
                ModError::Set(handle, OXEL_ERROR_REFUSED, "every uni particle is in use");
            } else {
                ModError::Set(handle, OXEL_ERROR_REFUSED, "every particle of kind %d is in use",
                              copy.kind);
            }
            return nullptr;
        }
        // HandOut cleared the function word, so a uni particle needs the game's standard function
        // before it is handed to the mod.
        if (copy.kind == kUniKind) {
            ParticleHooks::SetUniFunction(
                particle, HostModule::GameAddress(ParticleHooks::kStandardUniFunctionAddress));
        }
        // Written last, so the description overrules field values the spawn handler may have left.
        ParticleLayout::Write(particle, copy.kind == kUniKind, copy, OXEL_PARTICLE_ALL,
                              &ResolveTexture, &ParticleAnimations::Find);
        return particle;
    });
}

int OXEL_CALL Get(ModHandle* handle, void* particle, ParticleDesc* out) {
    return Operation::Run("a mod's call of Get", handle, 0, LastError::Clear, [&]() -> int {
        const int32_t kind = ParticlePools::LiveKind(particle);
        if (kind < 0) return 0;
        ParticleDesc desc{};
        ParticleLayout::Read(static_cast<const uint8_t*>(particle), kind == kUniKind, kind, desc,
                             &ResolveTexture);
        // The description is built locally first; a failed copy to the mod's memory gives 0.
        return ModRecord::Write(out, desc) != 0 ? 1 : 0;
    });
}

int OXEL_CALL Set(ModHandle* handle, void* particle, const ParticleDesc* desc, uint32_t groups) {
    return Operation::Run("a mod's call of Set", handle, 0, LastError::Clear, [&]() -> int {
        // The particle's own kind selects the record layout, not the kind in the description, so a
        // description made for another kind cannot cause writes at the wrong offsets.
        const int32_t kind = ParticlePools::LiveKind(particle);
        if (kind < 0) return 0;
        ParticleDesc copy{};
        // The whole description must be readable even when groups names a single field.
        if (!ModRecord::Read(desc, sizeof(ParticleDesc), copy)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "Set was given no description");
        }
        ParticleLayout::Write(static_cast<uint8_t*>(particle), kind == kUniKind, copy, groups,
                              &ResolveTexture, &ParticleAnimations::Find);
        return 1;
    });
}

int OXEL_CALL Kill(ModHandle* handle, void* particle) {
    return Operation::Run("a mod's call of Kill", handle, 0, LastError::Clear, [&]() -> int {
        const int32_t kind = ParticlePools::LiveKind(particle);
        if (kind < 0) return 0;
        // The particle is only marked dead; its slot and any step entry are not cleared here.
        SetLifeZero(static_cast<uint8_t*>(particle), kind);
        return 1;
    });
}

// Answers 1 for a valid kind even when the pool held no live particle.
int OXEL_CALL KillAll(ModHandle* handle, uint32_t kind) {
    return Operation::Run("a mod's call of KillAll", handle, 0, LastError::Clear, [&]() -> int {
        if (!ValidKind(kind)) return 0;
        const auto k = static_cast<int32_t>(kind);
        ParticlePools::Walk(k, [&](uint8_t* particle) {
            SetLifeZero(particle, k);
            return true;
        });
        return 1;
    });
}

int OXEL_CALL OnStep(ModHandle* handle, void* particle, ParticleStepFunction fn, void* user) {
    return Operation::Register("a mod's call of OnStep", handle, 0, LastError::Clear,
                               [&]() -> int {
        if (particle == nullptr || fn == nullptr) return 0;
        int32_t kind = -1;
        const int32_t index = ParticlePools::IndexOf(particle, kind);
        // A pointer outside the pools is the mod's mistake and sets an error; a particle that has
        // merely died gives a quiet 0.
        if (index < 0) return NotAParticle(handle);
        if (ParticlePools::LiveKind(particle) < 0) return 0;
        // Kinds 0 to 2 are stepped through the detour, so it must be in place before an entry is
        // attached. Uni particles use their function word and do not need it.
        if (kind != kUniKind && !ParticleHooks::EnsureStepHook()) return 0;
        auto* record = static_cast<uint8_t*>(particle);
        ParticleSteps::Entry entry{handle, particle, 0, fn, user};
        if (kind == kUniKind) {
            uintptr_t function = 0;
            std::memcpy(&function, record + ParticlePools::kUniFunctionOffset, sizeof(uint32_t));
            const ParticleSteps::Entry* old = ParticleSteps::At(index);
            // A second OnStep finds the wrapper in the particle, so the function saved by the
            // first is carried over. If the first saved 0x44DB80, the new entry keeps 0x44DB80;
            // saving the wrapper instead would make a later drop put the wrapper back.
            entry.savedFunction = function == ParticleHooks::UniStepWrapper() && old != nullptr
                                      ? old->savedFunction
                                      : function;
        }
        // Attached before the function changes, so the wrapper has an entry to find from its first
        // call.
        ParticleSteps::Attach(index, entry);
        if (kind == kUniKind &&
            !ParticleHooks::SetUniFunction(record, ParticleHooks::UniStepWrapper())) {
            // The wrapper could not be set, so the entry is taken back rather than left without
            // anything to call it.
            ParticleSteps::Empty(index);
            return 0;
        }
        return 1;
    });
}

int OXEL_CALL DropStepHandler(ModHandle* handle, void* particle) {
    return Operation::Run("a mod's call of DropStepHandler", handle, 0, LastError::Clear,
                          [&]() -> int {
        int32_t kind = -1;
        const int32_t index = ParticlePools::IndexOf(particle, kind);
        const ParticleSteps::Entry* entry = ParticleSteps::At(index);
        if (entry == nullptr || entry->handler == nullptr) return 0;
        if (kind == kUniKind) {
            // The function goes back before the entry is emptied, because entry points to the
            // stored one and savedFunction would be lost. Other kinds need no such step: they keep
            // no saved function.
            ParticleHooks::SetUniFunction(static_cast<uint8_t*>(particle), entry->savedFunction);
        }
        ParticleSteps::Empty(index);
        return 1;
    });
}

}  // namespace ParticleOps
