/* The camera capability: the game's one camera, its eye, target, up and roll, two flag bytes,
 * fourteen tuning values by key, its effects and shake and its script file; and three parts of
 * the game's camera work that one mod at a time may hold: the per-frame update (a driver), the
 * view the game sets up (a view watcher) and each placement of the camera at a point (a snap
 * watcher). A lens overrides the projection the game builds for its scene.
 *
 * The first change a mod makes to the flags, the roll or a value is put back when it
 * unloads; what it holds and the lens it set go with it. Records are sized: a getter copies
 * at most the size word's bytes and writes back the size it filled. */
#ifndef OXEL_CAMERA_H
#define OXEL_CAMERA_H

typedef struct CameraRecord {
    uint32_t size; /* 72 */
    float eye[3];
    float target[3];
    float up[3];
    float roll;
    float secondPoint[3];
    int32_t effect;
    int32_t state; /* 1 when the game's state byte is not 0 */
    int32_t flagA, flagB;
} CameraRecord;

typedef struct CameraView {
    uint32_t size; /* 40 */
    float eye[3];
    float target[3];
    float up[3];
} CameraView;

/* A value of 0 or less in an override keeps the game's. */
typedef struct CameraLens {
    uint32_t size; /* 20 */
    float fov, aspect, zNear, zFar;
} CameraLens;

/* A copy of the camera after the game's update (or in its place): change the camera through
 * the table's operations. */
typedef struct CameraDriveInfo {
    uint32_t size; /* 60 */
    float frameTime;
    float eye[3];
    float target[3];
    float up[3];
    float roll;
    float secondPoint[3];
} CameraDriveInfo;

typedef struct CameraPlacePoint {
    uint32_t size; /* 20 */
    int32_t reserved;
    float x, y, z;
} CameraPlacePoint;

/* Driver modes: 0 the game updates and the handler is idle, 1 the handler instead of the
 * game, 2 the game then the handler, 3 neither (the camera stays as it is). */
enum { OXEL_CAMERA_GAME = 0, OXEL_CAMERA_REPLACE = 1, OXEL_CAMERA_FOLLOW = 2,
       OXEL_CAMERA_FREEZE = 3 };

typedef void(OXEL_CALL* CameraDriveFunction)(const CameraDriveInfo* info, void* user);
/* Non-zero keeps the handler's changes to the view; 0 gives the game's view back. */
typedef int(OXEL_CALL* CameraViewFunction)(CameraView* view, void* user);
/* Non-zero takes the placement over: the game does not place the camera. */
typedef int(OXEL_CALL* CameraSnapFunction)(const CameraPlacePoint* point, void* user);

typedef struct CameraInterface {
    uint32_t size; /* 128 */
    int(OXEL_CALL* HasCamera)(ModHandle* handle);
    int(OXEL_CALL* Get)(ModHandle* handle, CameraRecord* out);
    int(OXEL_CALL* SetEye)(ModHandle* handle, const float eye[3]);
    int(OXEL_CALL* SetTarget)(ModHandle* handle, const float target[3]);
    int(OXEL_CALL* SetUp)(ModHandle* handle, const float up[3]);
    int(OXEL_CALL* SetRoll)(ModHandle* handle, float roll);
    int(OXEL_CALL* Follow)(ModHandle* handle, const float point[3]);
    int(OXEL_CALL* Place)(ModHandle* handle, const float point[3]);
    int(OXEL_CALL* GetFocus)(ModHandle* handle, float out[3]);
    int(OXEL_CALL* SetFlagA)(ModHandle* handle, int value);
    int(OXEL_CALL* SetFlagB)(ModHandle* handle, int value);
    int(OXEL_CALL* GetProperty)(ModHandle* handle, const char* key, PropertyValue* out);
    int(OXEL_CALL* SetProperty)(ModHandle* handle, const char* key, const PropertyValue* value);
    int(OXEL_CALL* GetPropertyCount)(ModHandle* handle);
    const char*(OXEL_CALL* GetPropertyName)(ModHandle* handle, uint32_t index);
    /* The game reads scripts/camera.txt into the camera again. */
    int(OXEL_CALL* Reload)(ModHandle* handle);
    int(OXEL_CALL* GetEffect)(ModHandle* handle);
    /* Effects 1 to 3. */
    int(OXEL_CALL* StartEffect)(ModHandle* handle, int effect);
    int(OXEL_CALL* StopEffect)(ModHandle* handle);
    int(OXEL_CALL* StartShake)(ModHandle* handle);
    int(OXEL_CALL* StopShake)(ModHandle* handle);
    /* Mode 0 with no handler set gives the driver back. */
    int(OXEL_CALL* SetDriver)(ModHandle* handle, uint32_t mode);
    /* The mode while this mod drives, else 0. */
    int(OXEL_CALL* GetDriver)(ModHandle* handle);
    /* Null gives the driver back when this mod holds it. */
    int(OXEL_CALL* SetDriverCallback)(ModHandle* handle, CameraDriveFunction fn, void* user);
    int(OXEL_CALL* WatchView)(ModHandle* handle, CameraViewFunction fn, void* user);
    /* The view the game last set up. */
    int(OXEL_CALL* GetView)(ModHandle* handle, CameraView* out);
    /* The projection the game last built for its scene. */
    int(OXEL_CALL* GetLens)(ModHandle* handle, CameraLens* out);
    int(OXEL_CALL* SetLens)(ModHandle* handle, const CameraLens* lens);
    int(OXEL_CALL* ResetLens)(ModHandle* handle);
    int(OXEL_CALL* WatchSnap)(ModHandle* handle, CameraSnapFunction fn, void* user);
    int(OXEL_CALL* GetTargetValue)(ModHandle* handle);
} CameraInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(CameraInterface) == 128, "CameraInterface is 32 words");
OXEL_STATIC_ASSERT(offsetof(CameraInterface, Reload) == 64, "CameraInterface layout");
OXEL_STATIC_ASSERT(offsetof(CameraInterface, GetTargetValue) == 124, "CameraInterface layout");
OXEL_STATIC_ASSERT(sizeof(CameraRecord) == 72 && sizeof(CameraView) == 40 &&
                       sizeof(CameraLens) == 20 && sizeof(CameraDriveInfo) == 60 &&
                       sizeof(CameraPlacePoint) == 20,
                   "camera records");
#endif

#endif
