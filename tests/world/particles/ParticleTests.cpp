// The particles table called as mods call it, with the loader inside this program over the
// stand-in's pools: the game's frame steps every live particle through the step routine at its
// address (or a uni particle's own function), frees the spent ones and allocates through the
// pointers as they stand, so the loader's detours and wrappers run as for the game.
#include <sys/mman.h>

#include <cstring>
#include <functional>
#include <string>

#include "standin/world/level/Level.h"
#include "standin/world/level/LevelControlRoutines.h"
#include "standin/world/particles/Particles.h"
#include "world/TwoModsLoader.h"
#include "world/particles/ParticlesCapability.h"

namespace {

namespace Level = Standin::Level;
namespace Particles = Standin::Particles;

// Handlers are plain functions that cannot capture a test's locals, so they count in globals.
// SetUp zeroes them, since they outlive each case.
int stepCalls = 0;
// The user pointer doubles as the return value: null makes it answer 0, which ends the handler
// after one step, while reinterpret_cast<void*>(1) makes it answer 1.
int OXEL_CALL CountStep(void*, float, void* answer) {
    ++stepCalls;
    return static_cast<int>(reinterpret_cast<uintptr_t>(answer));
}

int drawCalls[2] = {};
// The user pointer is an index into drawCalls, not an address, so only 0 and 1 may be registered
// with it. Answering 0 lets the game's own draw go on.
int OXEL_CALL CountDraw(void* which) {
    ++drawCalls[reinterpret_cast<uintptr_t>(which)];
    return 0;
}

// An answer of 0 refuses the particle and any other answer lets it through, so only kind 1 is
// turned away.
int OXEL_CALL RefuseKindOne(void*, int kind, void*) { return kind == 1 ? 0 : 1; }

// The description is changed in place, before the game's trail becomes a particle. A non-null user
// pointer turns the answer into 0, which cancels the spawn.
int OXEL_CALL RaiseTrail(ParticleDesc* desc, void* cancel) {
    desc->position[2] += 1.0f;
    return cancel != nullptr ? 0 : 1;
}

class ParticleTest : public TwoModsLoader {
protected:
    void SetUp() override {
        TwoModsLoader::SetUp();
        stepCalls = 0;
        drawCalls[0] = drawCalls[1] = 0;
        // Empty pools for each test, with the game's own routines in the pointers.
        BootWith("particles", &Particles::SetUp);
        // A fatal failure in SetUp keeps the test body from running, so a table of another size
        // stops the case before any call goes through a misplaced slot.
        ASSERT_EQ(P().size, 88u);
        ASSERT_TRUE(Level::Load(Image(), Standin::LevelControl::kKnownLevels[0]));
    }

    static const ::ParticlesInterface& P() { return ParticlesCapability::Table(); }
    // A valid description to start from: the size must be filled in, because Spawn refuses one
    // that claims too few bytes. The life of 30 and the height of 1.0 are what later tests look
    // for in the records.
    static ParticleDesc Desc(int kind) {
        ParticleDesc desc{};
        desc.size = sizeof desc;
        desc.kind = kind;
        desc.position[2] = 1.0f;
        desc.life = 30;
        desc.colour[0] = desc.colour[3] = 1.0f;
        return desc;
    }
    // Copies the word out of the raw record by byte offset, so the read needs neither alignment
    // nor a matching type.
    static int32_t Word(const void* particle, uint32_t offset) {
        int32_t word = 0;
        std::memcpy(&word, static_cast<const uint8_t*>(particle) + offset, sizeof word);
        return word;
    }
};

TEST_F(ParticleTest, EachOperationRefusesWhatItCannotDo) {
    const ParticleDesc desc = Desc(0);
    ParticleDesc shortDesc = desc;
    shortDesc.size = 8;
    ParticleDesc badKind = desc;
    badKind.kind = 5;
    // The page is mapped without any access, so the pointer is not null yet reading through it
    // would fault. Spawn has to find that out and answer an error instead of crashing.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    void* live = P().Spawn(mod, &desc);
    ASSERT_NE(live, nullptr);
    // One byte past a live record's start is inside the pool but not on a record boundary, so a
    // plain range check would wrongly accept it.
    void* inside = static_cast<uint8_t*>(live) + 1;
    GameTexture* frames[33] = {};
    struct Case {
        std::function<uintptr_t()> call;
        int code;
        std::string text;
    };
    // Brings pointers and integers to one type, so a single table can hold all the calls; a
    // refusal reads as 0 in either form.
    auto answer = [](auto value) { return (uintptr_t)(value); };
    // Code 2 marks a bad argument. Kill and Get on something that is no particle answer 0 without
    // an error, whereas OnStep and SetMark report it.
    const Case cases[] = {
        {[&] { return answer(P().Spawn(mod, nullptr)); }, 2, "Spawn was given no description"},
        {[&] { return answer(P().Spawn(mod, &shortDesc)); }, 2, "Spawn was given no description"},
        {[&] { return answer(P().Spawn(mod, static_cast<ParticleDesc*>(page))); }, 2,
         "Spawn was given no description"},
        {[&] { return answer(P().Spawn(mod, &badKind)); }, 2, "there is no particle kind 5"},
        {[&] { return answer(P().Set(mod, live, &shortDesc, 0x20)); }, 2,
         "Set was given no description"},
        {[&] { return answer(P().OnStep(mod, inside, &CountStep, nullptr)); }, 2,
         "that is not a particle"},
        {[&] { return answer(P().SetMark(mod, inside, 7)); }, 2, "that is not a particle"},
        {[&] { return answer(P().AddAnimation(mod, frames, 33)); }, 2,
         "an animation holds at most 32 frames"},
        {[&] { return answer(P().Kill(mod, inside)); }, 0, ""},
        {[&] { return answer(P().Get(mod, inside, &shortDesc)); }, 0, ""},
    };
    // The order matters a little: Kill follows a failing AddAnimation on the same mod, so its code
    // 0 and empty text also show that a call clears the error left by the one before.
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), 0u) << c.text;
        EXPECT_EQ(mod->lastErrorCode, c.code) << c.text;
        EXPECT_EQ(mod->lastErrorText, c.text);
    }
    munmap(page, 4096);
    EXPECT_EQ(P().Capacity(mod, 0), 2048);
    EXPECT_EQ(P().Capacity(mod, 3), 1024);
    // Kinds run from 0 to 3; one past the end has no pool and so a capacity of 0.
    EXPECT_EQ(P().Capacity(mod, 4), 0);
    EXPECT_EQ(P().KindOf(mod, inside), -1);
    EXPECT_EQ(P().KindOf(mod, live), 0);
    EXPECT_EQ(P().IsUp(mod), 1);
}

TEST_F(ParticleTest, TheDescriptionLandsInEachRecordAndComesBack) {
    ParticleDesc desc = Desc(1);
    desc.velocity[0] = 2.0f;
    desc.value76 = 5;
    void* spark = P().Spawn(mod, &desc);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(Word(spark, Particles::kLife), 30);
    float colour[4];
    std::memcpy(colour, static_cast<uint8_t*>(spark) + Particles::kColour, sizeof colour);
    EXPECT_EQ(colour[0], 1.0f);
    ParticleDesc read{sizeof read};
    ASSERT_EQ(P().Get(mod, spark, &read), 1);
    EXPECT_EQ(read.kind, 1);
    EXPECT_EQ(read.velocity[0], 2.0f);
    EXPECT_EQ(read.value76, 5u);

    // Groups 0x20 change the life and nothing else.
    ParticleDesc other = Desc(1);
    other.life = 3;
    other.position[2] = 9.0f;
    // Only the life group is in the mask, so the life goes from 30 to 3 while the 9.0 in
    // position[2] is ignored and the record keeps 1.0.
    ASSERT_EQ(P().Set(mod, spark, &other, OXEL_PARTICLE_LIFE), 1);
    ASSERT_EQ(P().Get(mod, spark, &read), 1);
    EXPECT_EQ(read.life, 3u);
    EXPECT_EQ(read.position[2], 1.0f);

    ParticleDesc uni = Desc(3);
    uni.value76 = 9;
    uni.velocity[0] = 4.0f;  // a uni record has no velocity
    void* puff = P().Spawn(mod, &uni);
    ASSERT_NE(puff, nullptr);
    // A uni record keeps its life at an offset of its own, so kLife would read the wrong word
    // here.
    EXPECT_EQ(Word(puff, Particles::kUniLife), 30);
    ASSERT_EQ(P().Get(mod, puff, &read), 1);
    EXPECT_EQ(read.kind, 3);
    EXPECT_EQ(read.value76, 3u) << "the uni byte reads 3";
    // The same read still held 2.0 from the spark, so 0.0 shows that Get writes the missing field
    // rather than leaving it alone.
    EXPECT_EQ(read.velocity[0], 0.0f);
    EXPECT_EQ(P().Count(mod, 3), 1);
    EXPECT_EQ(P().At(mod, 3, 0), puff);
}

TEST_F(ParticleTest, ASlotHandedOutAgainDoesNotRunTheHandlerOfTheParticleBefore) {
    const ParticleDesc desc = Desc(2);
    void* first = P().Spawn(mod, &desc);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(P().OnStep(mod, first, &CountStep, reinterpret_cast<void*>(1)), 1);
    ASSERT_EQ(P().SetMark(mod, first, 42), 1);
    RunFrame();
    EXPECT_EQ(stepCalls, 1);
    // Killed: the game takes it off its list, and hands the same slot to its next particle.
    ASSERT_EQ(P().Kill(mod, first), 1);
    // Kill alone does not free the slot; the next frame does, and only then does KindOf answer -1.
    RunFrame();
    ASSERT_EQ(P().KindOf(mod, first), -1);
    // Counted after the killing frame, so the test does not depend on whether the handler ran once
    // more in it.
    const int calls = stepCalls;
    // Allocated by the game and not by Spawn, so the loader learns of the reuse only through its
    // wrapper on the game's pointer. The old mark of 42 and the old handler must both be gone.
    uint8_t* next = Particles::Allocate(Image(), 2);
    ASSERT_EQ(next, first) << "the game reuses the lowest free slot";
    EXPECT_EQ(P().GetMark(mod, next), 0u);
    RunFrame();
    RunFrame();
    EXPECT_EQ(stepCalls, calls) << "the new particle is stepped by the game";
    EXPECT_EQ(P().DropStepHandler(mod, next), 0);
}

TEST_F(ParticleTest, ABrokenLiveListCostsOneShortWalk) {
    const ParticleDesc desc = Desc(0);
    void* a = P().Spawn(mod, &desc);
    void* b = P().Spawn(mod, &desc);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(P().Count(mod, 0), 2);
    // b heads the list, a follows: a's next pointing at itself makes a cycle...
    uint8_t* next = static_cast<uint8_t*>(a) + 200;
    // The link is a 32-bit word at offset 200 of the 204-byte record. It is saved so the list can
    // be mended before anything else walks it.
    uint32_t saved = 0;
    std::memcpy(&saved, next, sizeof saved);
    const uint32_t self = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a));
    std::memcpy(next, &self, sizeof self);
    // The walk counts b once and then a over and over, 1 + 2047, until the pool's capacity stops
    // it.
    EXPECT_EQ(P().Count(mod, 0), 2048) << "no more steps than the pool has records";
    EXPECT_EQ(P().KindOf(mod, static_cast<uint8_t*>(a) + 2 * 204), -1) << "a free slot";
    // ... and pointing out of the pool ends the walk there.
    static uint8_t elsewhere[256];
    const uint32_t out = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(elsewhere));
    std::memcpy(next, &out, sizeof out);
    // b and a are counted, then the link to elsewhere is not followed, so index 2 holds nothing.
    EXPECT_EQ(P().Count(mod, 0), 2);
    EXPECT_EQ(P().At(mod, 0, 2), nullptr);
    std::memcpy(next, &saved, sizeof saved);
}

TEST_F(ParticleTest, ASpawnHandlerMayRefuseWhatTheGameHandsOut) {
    ASSERT_EQ(P().OnSpawn(mod, &RefuseKindOne, nullptr), 1);
    const int live = Particles::Live(Image(), 1);
    EXPECT_EQ(Particles::Allocate(Image(), 1), nullptr);
    // The pool was empty, so the refused particle took slot 0. Its life is set to 0 there, and the
    // next frame frees it like any spent one.
    EXPECT_EQ(Word(Particles::Record(Image(), 1, 0), Particles::kLife), 0);
    RunFrame();
    EXPECT_EQ(Particles::Live(Image(), 1), live) << "the refused particle was spent at once";
    EXPECT_NE(Particles::Allocate(Image(), 0), nullptr);
    // Dropping the mod takes its spawn handler away, so kind 1 can be allocated again.
    ParticlesCapability::DropMod(*mod);
    EXPECT_NE(Particles::Allocate(Image(), 1), nullptr);
}

TEST_F(ParticleTest, AUniParticleWhoseHandlerEndsGetsItsOwnFunctionBack) {
    const ParticleDesc desc = Desc(3);
    void* puff = P().Spawn(mod, &desc);
    ASSERT_NE(puff, nullptr);
    // Remembered before OnStep, which swaps the function word in the uni record itself; the word
    // must return to exactly this value.
    const int32_t standard = Word(puff, Particles::kUniFunction);
    ASSERT_EQ(P().OnStep(mod, puff, &CountStep, nullptr), 1);
    EXPECT_NE(Word(puff, Particles::kUniFunction), standard);
    RunFrame();
    EXPECT_EQ(stepCalls, 1);
    EXPECT_EQ(Word(puff, Particles::kUniFunction), standard);
    // The game's own step count has to grow by one in the next frame, which shows that the
    // restored function really runs.
    const uint32_t uniSteps = Particles::Seen().uniSteps;
    RunFrame();
    EXPECT_EQ(P().KindOf(mod, puff), 3) << "it goes on under the game";
    EXPECT_EQ(Particles::Seen().uniSteps, uniSteps + 1);

    // A mod's unload gives a uni particle its own function back too.
    ASSERT_EQ(P().OnStep(mod, puff, &CountStep, reinterpret_cast<void*>(1)), 1);
    ParticlesCapability::DropMod(*mod);
    EXPECT_EQ(Word(puff, Particles::kUniFunction), standard);
}

TEST_F(ParticleTest, TheLastModToSetADrawHandlerHoldsItAndTheFirstsUnloadLeavesIt) {
    ASSERT_EQ(P().OnDraw(mod, &CountDraw, reinterpret_cast<void*>(0)), 1);
    ASSERT_EQ(P().OnDraw(other, &CountDraw, reinterpret_cast<void*>(1)), 1);
    Particles::Draw(Image(), nullptr);
    EXPECT_EQ(drawCalls[0], 0);
    EXPECT_EQ(drawCalls[1], 1);
    // The handler now belongs to the other mod, so unloading the first must not clear it: the
    // second draw still reaches index 1.
    ParticlesCapability::DropMod(*mod);
    Particles::Draw(Image(), nullptr);
    EXPECT_EQ(drawCalls[1], 2);
    EXPECT_EQ(Particles::Seen().draws, 2u) << "a handler answering 0 lets the game draw";
}

TEST_F(ParticleTest, ATrailHandlerMovesOrCancelsTheSpawn) {
    const float point[3] = {0.0f, 0.0f, 0.5f};
    ASSERT_EQ(P().OnTrail(mod, &RaiseTrail, nullptr), 1);
    ASSERT_EQ(Particles::SpawnTrail(Image(), point, 3), 1);
    void* puff = P().At(mod, 3, 0);
    ASSERT_NE(puff, nullptr);
    ParticleDesc read{sizeof read};
    ASSERT_EQ(P().Get(mod, puff, &read), 1);
    // The trail point's 0.5 plus the handler's 1.0.
    EXPECT_EQ(read.position[2], 1.5f);
    // Setting the handler again replaces the mod's own earlier one, this time with a non-null
    // pointer, so the trail is cancelled and the count stays at 1.
    ASSERT_EQ(P().OnTrail(mod, &RaiseTrail, reinterpret_cast<void*>(1)), 1);
    EXPECT_EQ(Particles::SpawnTrail(Image(), point, 3), 0);
    EXPECT_EQ(P().Count(mod, 3), 1);
}

}  // namespace
