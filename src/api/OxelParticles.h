/* The particles capability: the game's four pools of particles (kinds 0 to 2 of one record,
 * kind 3 "uni" of another), counted, walked, spawned, read, changed and killed through one
 * description, ParticleDesc, that the loader maps onto either record. A mod may step a particle
 * itself, take part in the game's particle drawing and trail spawning, see (and refuse) each
 * particle the game hands out, mark particles with values of its own, register texture
 * animations and draw text in the game's particle font. Every operation clears the last error
 * and sets it on failure.
 *
 * A particle is its address; it is live while it is on its pool's live list, and an operation
 * on a particle that is not live answers 0 without an error unless said otherwise. What a mod
 * registered goes when it unloads. */
#ifndef OXEL_PARTICLES_H
#define OXEL_PARTICLES_H

enum {
    OXEL_PARTICLE_POSITION = 0x1,
    OXEL_PARTICLE_VELOCITY = 0x2,
    OXEL_PARTICLE_VALUE32 = 0x4,
    OXEL_PARTICLE_VALUE36 = 0x8,
    OXEL_PARTICLE_VALUE40 = 0x10,
    OXEL_PARTICLE_LIFE = 0x20,
    OXEL_PARTICLE_VALUE48 = 0x40,
    OXEL_PARTICLE_COLOUR = 0x80,
    OXEL_PARTICLE_TEXTURES = 0x100,
    OXEL_PARTICLE_VALUE76 = 0x200,
    OXEL_PARTICLE_VALUES80 = 0x400,
    OXEL_PARTICLE_VALUE88 = 0x800,
    OXEL_PARTICLE_POINT92 = 0x1000,
    OXEL_PARTICLE_VALUES104 = 0x2000,
    OXEL_PARTICLE_VALUES112 = 0x4000,
    OXEL_PARTICLE_VALUES120 = 0x8000,
    OXEL_PARTICLE_ANIMATION = 0x10000,
    OXEL_PARTICLE_ALL = 0x1FFFF
};

/* One description for both records; a field the particle's record lacks is 0 when read and
 * not written. The value fields are the game's, passed on unchanged. */
typedef struct ParticleDesc {
    uint32_t size; /* 136 */
    int32_t kind;  /* 0..3 */
    float position[3];
    float velocity[3];
    uint32_t value32, value36, value40;
    uint32_t life;
    uint32_t value48;
    float colour[4];
    GameTexture* textureA;
    GameTexture* textureB;
    uint32_t value76, value80, value84, value88;
    float point92[3];
    uint32_t value104, value108, value112, value116, value120, value124;
    int32_t animation; /* 1..32, from AddAnimation */
    uint32_t animationValue;
} ParticleDesc;

/* Steps the particle in place of the game: non-zero keeps it, 0 ends it. */
typedef int(OXEL_CALL* ParticleStepFunction)(void* particle, float frameTime, void* user);
/* Runs before the game draws its particles: non-zero and the game draws none. */
typedef int(OXEL_CALL* ParticleDrawFunction)(void* user);
/* Sees a trail particle before the game spawns it (kind 3, its position, the game's value as a
 * float in value32) and may move it: 0 cancels the spawn. */
typedef int(OXEL_CALL* ParticleTrailFunction)(ParticleDesc* desc, void* user);
/* Sees each particle the game hands out: 0 refuses it. */
typedef int(OXEL_CALL* ParticleSpawnFunction)(void* particle, int kind, void* user);

typedef struct ParticlesInterface {
    uint32_t size; /* 88 */
    int(OXEL_CALL* IsUp)(ModHandle* handle);
    int(OXEL_CALL* Count)(ModHandle* handle, uint32_t kind);
    int(OXEL_CALL* Capacity)(ModHandle* handle, uint32_t kind);
    void*(OXEL_CALL* At)(ModHandle* handle, uint32_t kind, int n);
    /* -1 when not live. */
    int(OXEL_CALL* KindOf)(ModHandle* handle, void* particle);
    void*(OXEL_CALL* Spawn)(ModHandle* handle, const ParticleDesc* desc);
    int(OXEL_CALL* Get)(ModHandle* handle, void* particle, ParticleDesc* out);
    /* Writes the OXEL_PARTICLE_* groups named. */
    int(OXEL_CALL* Set)(ModHandle* handle, void* particle, const ParticleDesc* desc,
                        uint32_t groups);
    int(OXEL_CALL* Kill)(ModHandle* handle, void* particle);
    int(OXEL_CALL* KillAll)(ModHandle* handle, uint32_t kind);
    int(OXEL_CALL* OnStep)(ModHandle* handle, void* particle, ParticleStepFunction fn,
                           void* user);
    int(OXEL_CALL* DropStepHandler)(ModHandle* handle, void* particle);
    /* Null clears the caller's handler; the last mod to set one replaces the one before. */
    int(OXEL_CALL* OnDraw)(ModHandle* handle, ParticleDrawFunction fn, void* user);
    int(OXEL_CALL* OnTrail)(ModHandle* handle, ParticleTrailFunction fn, void* user);
    int(OXEL_CALL* OnSpawn)(ModHandle* handle, ParticleSpawnFunction fn, void* user);
    int(OXEL_CALL* SetMark)(ModHandle* handle, void* particle, uint32_t value);
    uint32_t(OXEL_CALL* GetMark)(ModHandle* handle, void* particle);
    void*(OXEL_CALL* GetFont)(ModHandle* handle);
    int(OXEL_CALL* DrawText)(ModHandle* handle, const char* text, const float at[3],
                             const float scale[2], float b, float c, const float vec[3],
                             float d);
    /* The animation's number (1..32) for ParticleDesc::animation, or 0. */
    int(OXEL_CALL* AddAnimation)(ModHandle* handle, GameTexture* const* frames, int count);
    int(OXEL_CALL* GetFontSize)(ModHandle* handle, float out[2]);
} ParticlesInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(ParticlesInterface) == 88, "ParticlesInterface is 22 words");
OXEL_STATIC_ASSERT(offsetof(ParticlesInterface, GetFontSize) == 84, "ParticlesInterface layout");
OXEL_STATIC_ASSERT(sizeof(ParticleDesc) == 136 && offsetof(ParticleDesc, colour) == 52 &&
                       offsetof(ParticleDesc, textureA) == 68 &&
                       offsetof(ParticleDesc, point92) == 92 &&
                       offsetof(ParticleDesc, animation) == 128,
                   "ParticleDesc layout");
#endif

#endif
