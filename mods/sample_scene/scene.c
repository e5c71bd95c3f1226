/* A sample mod that stages a short scene once a level is up: for a few frames it drives the
 * camera around the player (then gives it back), shakes it and watches the views the game sets
 * up; it spawns a ring of particles that it steps itself and counts as the game draws them; it
 * plays a splash where the player stands and a piece of music, and changes a sound of the
 * room. Everything it changed or started goes back or stops when it is switched off. */
#include <math.h>
#include <string.h>

#include "api/OxelHost.h"

#include "SampleMod.h"

/* Frames the mod drives the camera for. */
enum { kDriveFrames = 10, kRing = 6 };

static const CameraInterface* g_camera;
static const ParticlesInterface* g_particles;
static const SoundInterface* g_sound;
static const WorldInterface* g_world;
static int g_staged;      /* the scene was set up in this life of the mod */
static int g_driven;      /* frames driven so far */
static int g_views;       /* views the game set up while watched */
static int g_draws;       /* the game's particle draws seen */
static int g_steps;       /* particle steps taken */
static float g_angle;

static const char* ErrorText(void) { return g_host->GetLastErrorText(g_host->handle); }

/* The player's place, or the camera's target when there is no player. */
static void WherePlayerStands(float out[3]) {
    CameraRecord camera;
    memset(&camera, 0, sizeof camera);
    camera.size = sizeof camera;
    if (g_camera->GetFocus(g_host->handle, out)) return;
    g_camera->Get(g_host->handle, &camera);
    memcpy(out, camera.target, sizeof camera.target);
}

/* In place of the game's update: the eye circles the player, high above it. */
static void OXEL_CALL Drive(const CameraDriveInfo* info, void* user) {
    (void)user;
    float player[3];
    WherePlayerStands(player);
    g_angle += 0.3f;
    const float eye[3] = {player[0] + 1.5f * cosf(g_angle), player[1] + 1.5f * sinf(g_angle),
                          player[2] + 3.0f};
    g_camera->SetEye(g_host->handle, eye);
    g_camera->SetTarget(g_host->handle, player);
    (void)info;
    ++g_driven;
}

static int OXEL_CALL SeeView(CameraView* view, void* user) {
    (void)view;
    (void)user;
    ++g_views;
    return 0; /* the game's view as it is */
}

/* A particle of the ring: it turns about the player and lives on while the mod does. */
static int OXEL_CALL Swirl(void* particle, float frameTime, void* user) {
    (void)user;
    ParticleDesc desc;
    memset(&desc, 0, sizeof desc);
    desc.size = sizeof desc;
    if (!g_particles->Get(g_host->handle, particle, &desc)) return 0;
    const float x = desc.position[0], y = desc.position[1];
    const float turn = 2.0f * frameTime;
    float centre[3];
    WherePlayerStands(centre);
    const float dx = x - centre[0], dy = y - centre[1];
    desc.position[0] = centre[0] + dx * cosf(turn) - dy * sinf(turn);
    desc.position[1] = centre[1] + dx * sinf(turn) + dy * cosf(turn);
    g_particles->Set(g_host->handle, particle, &desc, OXEL_PARTICLE_POSITION);
    ++g_steps;
    return 1;
}

static int OXEL_CALL CountDraw(void* user) {
    (void)user;
    ++g_draws;
    return 0; /* the game draws them */
}

static void StageCamera(void) {
    ModHandle* handle = g_host->handle;
    if (g_camera->SetDriverCallback(handle, &Drive, NULL) && g_camera->SetDriver(handle, 1)) {
        Say("took the camera over for %d frames", kDriveFrames);
    } else {
        Say("cannot drive the camera: %s", ErrorText());
    }
    Say("watching the view: %d", g_camera->WatchView(handle, &SeeView, NULL));
    Say("shook the camera: %d", g_camera->StartShake(handle));
    Say("rolled the camera a little: %d", g_camera->SetRoll(handle, 0.1f));
}

static void StageParticles(void) {
    ModHandle* handle = g_host->handle;
    float centre[3];
    WherePlayerStands(centre);
    int spawned = 0, stepped = 0;
    for (int i = 0; i < kRing; ++i) {
        ParticleDesc desc;
        memset(&desc, 0, sizeof desc);
        desc.size = sizeof desc;
        desc.kind = 1;
        const float a = 6.2831853f * (float)i / kRing;
        desc.position[0] = centre[0] + 0.6f * cosf(a);
        desc.position[1] = centre[1] + 0.6f * sinf(a);
        desc.position[2] = centre[2] + 0.4f;
        desc.life = 1000;
        desc.colour[0] = 0.3f;
        desc.colour[1] = 0.6f;
        desc.colour[2] = 1.0f;
        desc.colour[3] = 1.0f;
        void* particle = g_particles->Spawn(handle, &desc);
        if (particle == NULL) continue;
        ++spawned;
        stepped += g_particles->OnStep(handle, particle, &Swirl, NULL);
    }
    Say("spawned %d particles in a ring, %d stepped by the mod", spawned, stepped);
    Say("counting the game's particle draws: %d", g_particles->OnDraw(handle, &CountDraw, NULL));
}

static void StageSound(void) {
    ModHandle* handle = g_host->handle;
    float place[3];
    WherePlayerStands(place);
    void* splash = g_sound->Load(handle, "splash");
    void* voice = splash != NULL ? g_sound->PlayAt(handle, splash, place, 1, 1.2f) : NULL;
    if (voice != NULL) {
        Say("a splash plays where the player stands (%.2f, %.2f)", place[0], place[1]);
    } else {
        Say("no splash: %s", ErrorText());
    }
    g_sound->PlayMusic(handle, "theme_scene", 0, 1);
    Say("the music playing is '%s'", g_sound->GetMusic(handle));
    RoomSoundInfo info;
    memset(&info, 0, sizeof info);
    info.size = sizeof info;
    if (g_sound->GetRoomSound(handle, -1, 0, &info)) {
        info.sound = g_sound->Load(handle, "door");
        info.a = 2.0f;
        Say("room sound 0 of %d is now the door: %d", g_sound->GetRoomSoundCount(handle, -1),
            g_sound->SetRoomSound(handle, -1, 0, &info));
    } else {
        Say("the room has no sound to change: %s", ErrorText());
    }
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    g_camera = host->camera;
    g_particles = host->particles;
    g_sound = host->sound;
    g_world = host->world;
    if (g_camera == NULL || g_particles == NULL || g_sound == NULL || g_world == NULL ||
        g_camera->size < sizeof(CameraInterface) || g_particles->size < sizeof(ParticlesInterface) ||
        g_sound->size < sizeof(SoundInterface)) {
        return -1;
    }
    g_staged = 0;
    g_driven = 0;
    Say("ready to stage a scene once a level is up");
    return 0;
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) {
    (void)frame;
    ModHandle* handle = g_host->handle;
    if (!g_camera->HasCamera(handle)) return;
    if (!g_staged) {
        g_staged = 1;
        StageCamera();
        StageParticles();
        StageSound();
        return;
    }
    if (g_driven >= kDriveFrames && g_camera->GetDriver(handle) != 0) {
        g_camera->SetDriverCallback(handle, NULL, NULL);
        g_camera->SetDriver(handle, 0);
        CameraView view;
        memset(&view, 0, sizeof view);
        view.size = sizeof view;
        g_camera->GetView(handle, &view);
        Say("drove the camera for %d frames and gave it back; %d views seen, the last from "
            "(%.2f, %.2f, %.2f); %d particle draws, %d steps",
            g_driven, g_views, view.eye[0], view.eye[1], view.eye[2], g_draws, g_steps);
    }
}

void OXEL_CALL OxelShutdown(void) {
    Say("the scene ends: %d views seen, %d particle draws, %d steps", g_views, g_draws, g_steps);
}
