// The particles table, the capability's install, drop and uninstall.
#include "world/particles/ParticlesCapability.h"

#include <cstddef>

#include "core/frame/FrameLists.h"
#include "core/game/HostModule.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModApi.h"
#include "world/particles/ParticleHooks.h"
#include "world/particles/ParticleOperations.h"
#include "world/particles/ParticlePools.h"
#include "world/particles/ParticleSteps.h"

namespace {

::ParticlesInterface table{};
// Set at the end of a successful Install, so Uninstall does nothing after a refused install or
// when called a second time.
bool installed = false;

constexpr uint32_t kTableSize = 88;
// Stops the build when a member is added to or removed from the interface without the size word
// being changed to match.
static_assert(sizeof(::ParticlesInterface) == kTableSize, "the particles table's size word");

void FillTable() {
    table.size = kTableSize;
    table.IsUp = &ParticleOps::IsUp;
    table.Count = &ParticleOps::Count;
    table.Capacity = &ParticleOps::Capacity;
    table.At = &ParticleOps::At;
    table.KindOf = &ParticleOps::KindOf;
    table.Spawn = &ParticleOps::Spawn;
    table.Get = &ParticleOps::Get;
    table.Set = &ParticleOps::Set;
    table.Kill = &ParticleOps::Kill;
    table.KillAll = &ParticleOps::KillAll;
    table.OnStep = &ParticleOps::OnStep;
    table.DropStepHandler = &ParticleOps::DropStepHandler;
    table.OnDraw = &ParticleOps::OnDraw;
    table.OnTrail = &ParticleOps::OnTrail;
    table.OnSpawn = &ParticleOps::OnSpawn;
    table.SetMark = &ParticleOps::SetMark;
    table.GetMark = &ParticleOps::GetMark;
    table.GetFont = &ParticleOps::GetFont;
    table.DrawText = &ParticleOps::DrawText;
    table.AddAnimation = &ParticleOps::AddAnimation;
    table.GetFontSize = &ParticleOps::GetFontSize;
}

// Each pool whose records and head are mapped; the pools lie in the image, so this holds.
void BindPools() {
    for (int32_t kind = 0; kind < ParticlePools::kKinds; ++kind) {
        auto* records =
            reinterpret_cast<uint8_t*>(HostModule::GameAddress(ParticlePools::RecordsAddress(kind)));
        auto* head = reinterpret_cast<uint8_t* const*>(
            HostModule::GameAddress(ParticlePools::HeadAddress(kind)));
        // For kinds 0 to 2 this is 2048 x 204 = 417792 bytes, for uni 1024 x 192 = 196608. The
        // whole array is checked because lookups later hand out any slot in it without asking
        // again.
        const size_t bytes = static_cast<size_t>(ParticlePools::Capacity(kind)) *
                             ParticlePools::RecordSize(kind);
        // A pool that fails either check stays unbound: Walk visits nothing in it and IndexOf
        // skips it, while the other kinds go on working.
        if (Memory::IsCommitted(records, bytes) && Memory::IsCommitted(head, sizeof *head)) {
            ParticlePools::Bind(kind, ParticlePools::Pool{records, head});
        }
    }
}

// Only uni particles have their own function replaced, so entries of the other kinds need nothing
// here. KindAt answers -1 for an unbound pool, so this has to run while the pools are still bound.
void GiveBack(const ParticleSteps::Entry& entry) {
    auto* particle = static_cast<uint8_t*>(entry.particle);
    if (ParticlePools::KindAt(particle) == ParticlePools::kUniKind) {
        ParticleHooks::SetUniFunction(particle, entry.savedFunction);
    }
}

}  // namespace

namespace ParticlesCapability {

bool Install() {
    const auto* uniHead = reinterpret_cast<const void*>(
        HostModule::GameAddress(ParticlePools::HeadAddress(ParticlePools::kUniKind)));
    // The head is a 32-bit word in the game, hence four bytes. This is the one check that refuses
    // the install, and it comes before anything is bound, wrapped or appended, so a refusal leaves
    // nothing to undo.
    if (!Memory::IsCommitted(uniHead, sizeof(uint32_t))) {
        Log::Write(LogLevel::Error, "The particles are not where they were reversed from");
        return false;
    }
    BindPools();
    ParticleHooks::WrapAllocators();
    FrameCallbackList::Append(&ParticleHooks::RepatchAllocators);
    FillTable();
    // The table is published only after FillTable, so its size and functions are in place before a
    // mod can reach it through the host.
    ModApi::SetTable(offsetof(OxelHost, particles), &table);
    installed = true;
    return true;
}

void Uninstall() {
    if (!installed) return;
    installed = false;
    // The hooks go first, while the entries and pools that the step detour looks up still exist.
    // The pools are unbound last.
    ParticleHooks::Uninstall();
    ParticleSteps::Forget();
    ParticleAnimations::Forget();
    ParticlePools::Unbind();
}

void DropMod(ModHandle& handle) {
    // The entries go through GiveBack, which needs the function address saved in each one, so they
    // must not be cleared by Forget before this.
    ParticleSteps::DropMod(&handle, &GiveBack);
    ParticleHooks::DropMod(&handle);
    ParticleAnimations::DropMod(&handle);
}

void DropCode(const CodeRange& code) {
    ParticleSteps::DropCode(code, &GiveBack);
    ParticleHooks::DropCode(code);
}

const ::ParticlesInterface& Table() { return table; }

}  // namespace ParticlesCapability
