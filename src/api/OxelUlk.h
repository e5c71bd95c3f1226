/* The ulk capability: models in the loader's own ULK1 format. A mod loads a model from a file
 * (a file a mod serves comes first) or from memory, reads its parts, materials, attachment
 * points and collision shapes, poses parts about their pivots, hides, colours and tints them,
 * swaps a material's texture, and draws the model through the mmd drawing or the shader draw
 * queue.
 *
 * A model is known by a number that is never reused. It belongs to the mod that loaded it:
 * another mod's number answers as a number never issued (0, and -1 for the Find operations).
 * Part, point, collision and material indices run from 0 to their count - 1. Only LoadModel
 * sets the last error ("no model at <path>", code 1); every other failure answers 0 (Find: -1).
 *
 * Info records are sized: the size word must be at least the record's size and is not written
 * back. Their texts point into the model's own strings and stay valid until it is freed.
 *
 * Matrices are 16 floats, rows, a point transformed as p x M. A model's meshes are mmd models
 * (the part info names the first), built under the loading mod's handle. */
#ifndef OXEL_ULK_H
#define OXEL_ULK_H

typedef struct UlkModelInfo {
    uint32_t size; /* at least 76 */
    const char* name;
    const char* source; /* the path or name given at load */
    int32_t partCount;
    int32_t materialCount;
    int32_t pointCount;
    int32_t collisionCount;
    int32_t vertexTotal;
    int32_t triangleTotal;
    int32_t meshCount;
    uint32_t headValues[6];
    float scale;
    uint32_t valueA;
    uint32_t valueB;
} UlkModelInfo;

enum { OXEL_ULK_PART_STARTS_HIDDEN = 1, OXEL_ULK_PART_NEVER_DRAWN = 2 };
typedef struct UlkPartInfo {
    uint32_t size; /* at least 40 */
    const char* name;
    int32_t parent; /* outside 0 .. partCount - 1: no parent */
    float pivot[3];
    uint32_t flags;
    uint32_t model; /* the mmd id of the part's first mesh, 0 when it has none */
    int32_t layer;
    int32_t hidden;
} UlkPartInfo;

typedef struct UlkPointInfo {
    uint32_t size; /* at least 36 */
    const char* name;
    uint32_t values[7]; /* as the file holds them */
} UlkPointInfo;

typedef struct UlkCollisionInfo {
    uint32_t size; /* at least 32 */
    const char* name;
    uint32_t values[6]; /* as the file holds them */
} UlkCollisionInfo;

typedef struct UlkMaterialInfo {
    uint32_t size; /* at least 28 */
    const char* name;
    const char* textureName; /* "" when untextured */
    uint32_t valueC;
    uint32_t valueD;
    int32_t layer;
    float valueE;
} UlkMaterialInfo;

typedef struct UlkInterface {
    uint32_t size; /* 116 */
    /* The model's number, or 0. The same path loaded again by the same mod gives the same
     * number and one more reference. */
    int32_t(OXEL_CALL* LoadModel)(ModHandle* handle, const char* path);
    /* 1 when found; one reference fewer, the model freed at none. */
    int(OXEL_CALL* FreeModel)(ModHandle* handle, int32_t model);
    int(OXEL_CALL* IsModel)(ModHandle* handle, int32_t model);
    /* name may be null; 0 for null bytes or a length not above 0. */
    int32_t(OXEL_CALL* LoadModelFromMemory)(ModHandle* handle, const char* name,
                                            const void* bytes, int32_t length);
    int(OXEL_CALL* GetModelInfo)(ModHandle* handle, int32_t model, UlkModelInfo* out);
    int(OXEL_CALL* GetPartInfo)(ModHandle* handle, int32_t model, int32_t part,
                                UlkPartInfo* out);
    /* The first part with exactly that name, -1 when none. */
    int32_t(OXEL_CALL* FindPart)(ModHandle* handle, int32_t model, const char* name);
    int(OXEL_CALL* GetPointInfo)(ModHandle* handle, int32_t model, int32_t point,
                                 UlkPointInfo* out);
    int32_t(OXEL_CALL* FindPoint)(ModHandle* handle, int32_t model, const char* name);
    int(OXEL_CALL* GetCollisionInfo)(ModHandle* handle, int32_t model, int32_t collision,
                                     UlkCollisionInfo* out);
    int(OXEL_CALL* GetMaterialInfo)(ModHandle* handle, int32_t model, int32_t material,
                                    UlkMaterialInfo* out);
    int32_t(OXEL_CALL* FindMaterial)(ModHandle* handle, int32_t model, const char* name);
    /* The part turned by angle radians about axis (3 floats) through its pivot; an angle of 0
     * leaves the part unposed. */
    int(OXEL_CALL* RotatePart)(ModHandle* handle, int32_t model, int32_t part,
                               const float* axis, float angle);
    /* The part's pose about its pivot as a whole matrix. */
    int(OXEL_CALL* SetPartMatrix)(ModHandle* handle, int32_t model, int32_t part,
                                  const float* matrix16);
    int(OXEL_CALL* SetPartHidden)(ModHandle* handle, int32_t model, int32_t part,
                                  int hidden);
    /* Every part unposed. */
    int(OXEL_CALL* ResetPose)(ModHandle* handle, int32_t model);
    /* The vertices of that material multiplied by an ARGB tint (alpha kept); 0xFFFFFFFF
     * removes the tint. */
    int(OXEL_CALL* TintModel)(ModHandle* handle, int32_t model, int32_t material,
                              uint32_t tint);
    /* One draw of each visible part's meshes queued, world null meaning identity; the number
     * queued. The queue is shared by every mod and drawn by whichever flushes it. */
    int(OXEL_CALL* QueueModel)(ModHandle* handle, int32_t model, const float* world16);
    /* The queue drawn through mmd's DrawModels and emptied; DrawModels' answer. */
    int(OXEL_CALL* FlushQueue)(ModHandle* handle);
    /* QueueModel, then FlushQueue. */
    int(OXEL_CALL* DrawModel)(ModHandle* handle, int32_t model, const float* world16);
    int(OXEL_CALL* CountQueued)(ModHandle* handle);
    /* ARGB; 0xFFFFFFFF: none. */
    int(OXEL_CALL* SetModelColour)(ModHandle* handle, int32_t model, uint32_t argb);
    /* ARGB; 0xFFFFFFFF: the model's colour. */
    int(OXEL_CALL* SetPartColour)(ModHandle* handle, int32_t model, int32_t part,
                                  uint32_t argb);
    int(OXEL_CALL* ResetColours)(ModHandle* handle, int32_t model);
    /* The model drawn through the shader draw queue with the queue shader's constants; the
     * items drawn. */
    int(OXEL_CALL* DrawModelShaded)(ModHandle* handle, int32_t model, const float* world16);
    /* The queue drawn through the shader draw queue and emptied. */
    int(OXEL_CALL* DrawQueuedShaded)(ModHandle* handle);
    /* The vertex constants later queued and shaded draws carry: count 4-float registers from
     * constants, uploaded from register first. The loader keeps its own copy. */
    int(OXEL_CALL* SetQueueShader)(ModHandle* handle, const float* constants, int32_t first,
                                   int32_t count);
    /* The material's texture swapped in every mesh that draws it; null untextures it. 1 when
     * at least one mesh took it. */
    int(OXEL_CALL* SetMaterialTexture)(ModHandle* handle, int32_t model, int32_t material,
                                       struct GameTexture* texture);
} UlkInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(UlkInterface) == 116, "UlkInterface is 29 words");
OXEL_STATIC_ASSERT(offsetof(UlkInterface, FindPart) == 28 &&
                       offsetof(UlkInterface, RotatePart) == 52 &&
                       offsetof(UlkInterface, QueueModel) == 72 &&
                       offsetof(UlkInterface, DrawModelShaded) == 100 &&
                       offsetof(UlkInterface, SetMaterialTexture) == 112,
                   "UlkInterface layout");
OXEL_STATIC_ASSERT(sizeof(UlkModelInfo) == 76 && offsetof(UlkModelInfo, headValues) == 40 &&
                       offsetof(UlkModelInfo, scale) == 64 && offsetof(UlkModelInfo, valueB) == 72,
                   "UlkModelInfo layout");
OXEL_STATIC_ASSERT(sizeof(UlkPartInfo) == 40 && offsetof(UlkPartInfo, pivot) == 12 &&
                       offsetof(UlkPartInfo, model) == 28 && offsetof(UlkPartInfo, hidden) == 36,
                   "UlkPartInfo layout");
OXEL_STATIC_ASSERT(sizeof(UlkPointInfo) == 36 && sizeof(UlkCollisionInfo) == 32,
                   "UlkPointInfo and UlkCollisionInfo layout");
OXEL_STATIC_ASSERT(sizeof(UlkMaterialInfo) == 28 && offsetof(UlkMaterialInfo, layer) == 20,
                   "UlkMaterialInfo layout");
#endif

#endif /* OXEL_ULK_H */
