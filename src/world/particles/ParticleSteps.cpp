/*
 * Keeps a step handler entry and a mark for each pool index, with running counts of how many of
 * each are set. Dispatch finds a particle's slot through ParticlePools::IndexOf and runs the
 * handler there, if one is set. Attach, Empty and SetMark keep the counts in step with the arrays,
 * so writes that set or clear a handler or mark have to go through them.
 */
#include "world/particles/ParticleSteps.h"

#include <cstring>

#include "world/particles/ParticlePools.h"

namespace ParticleSteps {

namespace {

Entry entries[ParticlePools::kIndexCount] = {};
uint32_t marks[ParticlePools::kIndexCount] = {};
int32_t inUse = 0;
int32_t marksInUse = 0;

bool Valid(int32_t index) { return index >= 0 && index < ParticlePools::kIndexCount; }

template <typename Pick>
void DropWhere(Pick&& pick, void (*giveBack)(const Entry& entry)) {
    for (int32_t i = 0; i < ParticlePools::kIndexCount; ++i) {
        if (entries[i].handler == nullptr || !pick(entries[i])) continue;
        // The slot is emptied before the call, so giveBack works from this copy and finds the slot
        // already free.
        const Entry entry = entries[i];
        Empty(i);
        giveBack(entry);
    }
}

}  // namespace

Entry* At(int32_t index) { return Valid(index) ? &entries[index] : nullptr; }

void Attach(int32_t index, const Entry& entry) {
    if (!Valid(index)) return;
    // A non-null handler is what makes an entry used, so replacing one leaves the count alone.
    if (entries[index].handler == nullptr) ++inUse;
    entries[index] = entry;
}

void Empty(int32_t index) {
    if (!Valid(index)) return;
    if (entries[index].handler != nullptr) --inUse;
    entries[index] = Entry{};
}

int32_t InUse() { return inUse; }

bool Dispatch(uint8_t* particle, float frameTime, int32_t& answer) {
    // No handler anywhere: the game's step, without looking the particle up.
    if (inUse == 0) return false;
    const int32_t index = ParticlePools::IndexOf(particle);
    if (index < 0 || entries[index].handler == nullptr) return false;
    // The handler may change its own entry while it runs, so the call uses a copy.
    const Entry entry = entries[index];
    answer = entry.handler(particle, frameTime, entry.user);
    if (answer == 0) {
        const uint32_t dead = 0;
        // This offset is the one for kinds 0 to 2; uni records keep their life elsewhere.
        std::memcpy(particle + ParticlePools::kLifeOffset, &dead, sizeof dead);
        // The handler may have dropped itself or set another.
        if (entries[index].handler != nullptr) Empty(index);
    }
    return true;
}

uint32_t Mark(int32_t index) { return Valid(index) ? marks[index] : 0; }

void SetMark(int32_t index, uint32_t value) {
    if (!Valid(index)) return;
    // Only crossing zero moves the count: 0 to 5 raises it, 5 to 7 leaves it, 7 to 0 lowers it.
    if (marks[index] == 0 && value != 0) ++marksInUse;
    if (marks[index] != 0 && value == 0) --marksInUse;
    marks[index] = value;
}

int32_t MarksInUse() { return marksInUse; }

void DropMod(const ModHandle* owner, void (*giveBack)(const Entry& entry)) {
    DropWhere([&](const Entry& entry) { return entry.owner == owner; }, giveBack);
}

void DropCode(const CodeRange& code, void (*giveBack)(const Entry& entry)) {
    DropWhere([&](const Entry& entry) { return code.Holds(entry.handler); }, giveBack);
}

void Forget() {
    std::memset(entries, 0, sizeof entries);
    std::memset(marks, 0, sizeof marks);
    inUse = 0;
    marksInUse = 0;
}

}  // namespace ParticleSteps
