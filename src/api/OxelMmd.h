/* The mmd capability: the game's models and animations by id, their geometry, materials and
 * properties, model files, drawing, vertex tools and colours, draw watchers, animation boxes.
 *
 * A model or animation id is a 32-bit number the loader hands out; it is never reused and
 * resolves only while its model or animation is still in the game's list. Records are sized:
 * their first word is their size; a getter copies at most that many bytes and writes back the
 * size it filled. Changes to game models, animation boxes and served names are put back when
 * the mod unloads. A slot is null when the game routine it needs could not be hooked. */
#ifndef OXEL_MMD_H
#define OXEL_MMD_H

/* One vertex of a model's mesh: position, normal, texture co-ordinates. */
typedef struct MeshVertex {
    float position[3];
    float normal[3];
    float u, v;
} MeshVertex;

/* A mesh handed to BuildModel and SetMesh. frames below 1 counts as 1; triangles below 1
 * means indices / 3. vertices holds frames × verticesPerFrame vertices, indices holds
 * frames × indicesPerFrame indices, frame after frame. */
typedef struct MeshDesc {
    uint32_t size; /* at least 28 */
    int32_t frames;
    int32_t verticesPerFrame;
    int32_t indicesPerFrame;
    int32_t trianglesPerFrame;
    const MeshVertex* vertices;
    const uint16_t* indices;
} MeshDesc;

typedef struct ModelInfo {
    uint32_t size; /* 64 */
    const char* name;
    int32_t kind;
    int32_t frames;
    int32_t vertices;
    int32_t indicesPerFrame;
    int32_t triangles;
    float centre[3];
    float extents[3];
    int32_t references;
    int32_t ownedByCaller;
    int32_t edited;
} ModelInfo;

typedef struct MaterialInfo {
    uint32_t size; /* 16 */
    uint32_t firstIndex;
    int32_t triangles;
    GameTexture* texture;
} MaterialInfo;

typedef struct AnimInfo {
    uint32_t size; /* 16 */
    const char* name;
    int32_t sequenceCount;
    int32_t references;
} AnimInfo;

/* One sequence of an animation. */
typedef struct AnimFrameInfo {
    uint32_t size; /* 40 */
    const void* sequence;
    const char* text;
    float value40;
    int32_t value48, value4C, value50, value54, value58;
    int32_t negative44;
} AnimFrameInfo;

/* What an entity's animation block plays. */
typedef struct ObjectAnimInfo {
    uint32_t size; /* 40 */
    uint32_t anim; /* an animation id, 0 when none */
    const void* sequence;
    int32_t value4C, value50;
    float value54, value44;
    int32_t negative48;
    int32_t flag2, flag3;
} ObjectAnimInfo;

enum { OXEL_ANIM_BOX = 0, OXEL_ANIM_BOX_ENTITY = 1 };
typedef struct AnimBox {
    uint32_t size; /* 28 */
    float values[6];
} AnimBox;

enum { OXEL_DRAW_AXIS_ANGLE = 1, OXEL_DRAW_MATRIX = 2 };
typedef struct ModelDraw {
    uint32_t size; /* 132 */
    uint32_t model;
    GameTexture* texture;
    float position[3];
    float matrix[16];     /* row-major, row vectors; used with OXEL_DRAW_MATRIX */
    float rotation[3];    /* Euler angles in radians, unless OXEL_DRAW_AXIS_ANGLE */
    float axis[3];
    float angle;
    uint32_t flags;
    float frame;          /* 0: the model's current frame */
    int32_t layer;        /* 0..3 */
    uint32_t colour;      /* ARGB; 0 or 0xFFFFFFFF: none */
} ModelDraw;

enum { OXEL_SELECT_BOX = 1, OXEL_SELECT_SPHERE = 2, OXEL_SELECT_LIST = 3 };
typedef struct VertexSelection {
    uint32_t size; /* 56 */
    int32_t mode;  /* any other value selects every vertex */
    float min[3];
    float max[3];
    float centre[3];
    float radius;
    const uint16_t* list;
    int32_t listCount;
} VertexSelection;

typedef struct ModelLight {
    uint32_t size; /* 44 */
    float position[3];
    uint32_t colour; /* ARGB */
    float intensity;
    float range;
    int32_t directional;
    float direction[3];
} ModelLight;

/* Handed to a draw watcher by address. */
typedef struct ModelDrawEvent {
    uint32_t size; /* 104 */
    uint32_t model;
    int32_t frameA, frameB; /* -1 when the model is not drawn animated */
    float blend;
    const void* node;
    GameTexture* texture;
    float world[16];
    float position[3];
} ModelDrawEvent;
typedef void(OXEL_CALL* ModelDrawWatchFunction)(const ModelDrawEvent* event, void* user);

typedef struct MmdInterface {
    uint32_t size; /* 280 */
    int(OXEL_CALL* CountModels)(ModHandle* handle);
    uint32_t(OXEL_CALL* GetModel)(ModHandle* handle, int index);
    uint32_t(OXEL_CALL* FindModel)(ModHandle* handle, const char* name);
    int(OXEL_CALL* GetModelInfo)(ModHandle* handle, uint32_t model, ModelInfo* out);
    int(OXEL_CALL* IsModel)(ModHandle* handle, uint32_t model);
    uint32_t(OXEL_CALL* LoadModel)(ModHandle* handle, const char* path);
    int(OXEL_CALL* ReleaseModel)(ModHandle* handle, uint32_t model);
    int(OXEL_CALL* GetVertices)(ModHandle* handle, uint32_t model, int frame, MeshVertex* out,
                                int count);
    int(OXEL_CALL* GetIndices)(ModHandle* handle, uint32_t model, int frame, uint16_t* out,
                               int count);
    int(OXEL_CALL* SetVertices)(ModHandle* handle, uint32_t model, int frame,
                                const MeshVertex* vertices, int count);
    int(OXEL_CALL* SetIndices)(ModHandle* handle, uint32_t model, int frame,
                               const uint16_t* indices, int count);
    uint32_t(OXEL_CALL* BuildModel)(ModHandle* handle, const char* name, const MeshDesc* mesh);
    int(OXEL_CALL* SetMesh)(ModHandle* handle, uint32_t model, const MeshDesc* mesh);
    int(OXEL_CALL* RestoreMesh)(ModHandle* handle, uint32_t model);
    int(OXEL_CALL* WriteModel)(ModHandle* handle, uint32_t model, const char* path);
    int(OXEL_CALL* ServeModel)(ModHandle* handle, const char* path, uint32_t model);
    int(OXEL_CALL* UnserveModel)(ModHandle* handle, const char* path);
    uint32_t(OXEL_CALL* GetRoomModel)(ModHandle* handle, int room, int which);
    int(OXEL_CALL* SetRoomModel)(ModHandle* handle, int room, int which, uint32_t model);
    int(OXEL_CALL* DrawModel)(ModHandle* handle, uint32_t model);
    int(OXEL_CALL* DrawAnimated)(ModHandle* handle, uint32_t model, int frameA, int frameB,
                                 float blend);
    int(OXEL_CALL* GetProperty)(ModHandle* handle, uint32_t model, const char* key,
                                PropertyValue* out);
    int(OXEL_CALL* SetProperty)(ModHandle* handle, uint32_t model, const char* key,
                                const PropertyValue* value);
    int(OXEL_CALL* HasProperty)(ModHandle* handle, const char* key);
    int(OXEL_CALL* CountProperties)(ModHandle* handle);
    const char*(OXEL_CALL* PropertyName)(ModHandle* handle, int index);
    int(OXEL_CALL* AddToScene)(ModHandle* handle, const ModelDraw* draw);
    int(OXEL_CALL* SceneRoom)(ModHandle* handle);
    GameTexture*(OXEL_CALL* FindTexture)(ModHandle* handle, const char* name);
    int(OXEL_CALL* GetViewMatrix)(ModHandle* handle, float* out16);
    int(OXEL_CALL* GetProjectionMatrix)(ModHandle* handle, float* out16);
    int(OXEL_CALL* CountAnims)(ModHandle* handle);
    uint32_t(OXEL_CALL* GetAnim)(ModHandle* handle, int index);
    uint32_t(OXEL_CALL* FindAnim)(ModHandle* handle, const char* name);
    int(OXEL_CALL* GetAnimInfo)(ModHandle* handle, uint32_t anim, AnimInfo* out);
    int(OXEL_CALL* GetAnimFrame)(ModHandle* handle, uint32_t anim, int index,
                                 AnimFrameInfo* out);
    uint32_t(OXEL_CALL* LoadAnim)(ModHandle* handle, const char* path);
    int(OXEL_CALL* ReleaseAnim)(ModHandle* handle, uint32_t anim);
    int(OXEL_CALL* ServeAnim)(ModHandle* handle, const char* path, uint32_t anim);
    int(OXEL_CALL* UnserveAnim)(ModHandle* handle, const char* path);
    int(OXEL_CALL* GetVertex)(ModHandle* handle, uint32_t model, int frame, int index,
                              MeshVertex* out);
    int(OXEL_CALL* SelectVertices)(ModHandle* handle, uint32_t model, int frame,
                                   const VertexSelection* selection, uint16_t* out, int count);
    int(OXEL_CALL* TransformVertices)(ModHandle* handle, uint32_t model, int frame,
                                      const VertexSelection* selection, const float* matrix16);
    int(OXEL_CALL* ColourModel)(ModHandle* handle, uint32_t model, const uint32_t* colours,
                                int count);
    int(OXEL_CALL* UncolourModel)(ModHandle* handle, uint32_t model);
    int(OXEL_CALL* GetObjectAnim)(ModHandle* handle, int room, int entity, ObjectAnimInfo* out);
    int(OXEL_CALL* SetObjectAnim)(ModHandle* handle, int room, int entity, const char* sequence);
    int(OXEL_CALL* ResetObjectAnim)(ModHandle* handle, int room, int entity);
    uint32_t(OXEL_CALL* WatchDrawn)(ModHandle* handle, uint32_t model,
                                    ModelDrawWatchFunction fn, void* user);
    void(OXEL_CALL* Release)(ModHandle* handle, uint32_t id);
    int(OXEL_CALL* DrawWithMatrix)(ModHandle* handle, uint32_t model, GameTexture* texture,
                                   const float* matrix16);
    int(OXEL_CALL* GetAnimBox)(ModHandle* handle, uint32_t anim, int which, int frame,
                               AnimBox* out);
    int(OXEL_CALL* SetAnimBox)(ModHandle* handle, uint32_t anim, int which, int frame,
                               const AnimBox* box);
    int(OXEL_CALL* CountAnimBoxFrames)(ModHandle* handle, uint32_t anim, int which);
    int(OXEL_CALL* SizeAnimBox)(ModHandle* handle, uint32_t anim, int which, int count);
    uint32_t(OXEL_CALL* WatchDraw)(ModHandle* handle, uint32_t model, ModelDrawWatchFunction fn,
                                   void* user);
    int(OXEL_CALL* ComputeNormals)(ModHandle* handle, uint32_t model, int frame);
    void(OXEL_CALL* Release2)(ModHandle* handle, uint32_t id); /* the same as Release */
    int(OXEL_CALL* AddMaterial)(ModHandle* handle, uint32_t model, uint32_t firstIndex,
                                int triangles, GameTexture* texture);
    int(OXEL_CALL* CountMaterials)(ModHandle* handle, uint32_t model);
    int(OXEL_CALL* GetMaterial)(ModHandle* handle, uint32_t model, int index,
                                MaterialInfo* out);
    int(OXEL_CALL* ClearMaterials)(ModHandle* handle, uint32_t model);
    int(OXEL_CALL* DrawModels)(ModHandle* handle, const ModelDraw* draws, int count);
    uint32_t(OXEL_CALL* SetTint)(ModHandle* handle, uint32_t argb);
    uint32_t(OXEL_CALL* GetTint)(ModHandle* handle);
    int(OXEL_CALL* CountLights)(ModHandle* handle);
    int(OXEL_CALL* SetLight)(ModHandle* handle, int index, const ModelLight* light);
    uint32_t(OXEL_CALL* SetAmbient)(ModHandle* handle, uint32_t argb);
    uint32_t(OXEL_CALL* GetAmbient)(ModHandle* handle);
} MmdInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(MmdInterface) == 280, "MmdInterface is 70 words");
OXEL_STATIC_ASSERT(offsetof(MmdInterface, WriteModel) == 60 &&
                       offsetof(MmdInterface, FindTexture) == 116 &&
                       offsetof(MmdInterface, WatchDrawn) == 196 &&
                       offsetof(MmdInterface, GetAnimBox) == 208 &&
                       offsetof(MmdInterface, WatchDraw) == 224 &&
                       offsetof(MmdInterface, Release2) == 232 &&
                       offsetof(MmdInterface, GetAmbient) == 276,
                   "MmdInterface layout");
OXEL_STATIC_ASSERT(sizeof(MeshVertex) == 32 && sizeof(MeshDesc) == 28 && sizeof(ModelInfo) == 64 &&
                       sizeof(MaterialInfo) == 16 && sizeof(AnimInfo) == 16 &&
                       sizeof(AnimFrameInfo) == 40 && sizeof(ObjectAnimInfo) == 40 &&
                       sizeof(AnimBox) == 28 && sizeof(ModelDraw) == 132 &&
                       sizeof(VertexSelection) == 56 && sizeof(ModelLight) == 44 &&
                       sizeof(ModelDrawEvent) == 104,
                   "mmd records");
#endif

#endif
