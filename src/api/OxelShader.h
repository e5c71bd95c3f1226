/* The shader capability: Direct3D 8 vertex and pixel shaders made from token streams or from
 * source text, bound, given constants, and a sorted draw queue for mmd models.
 *
 * A shader is named by an id (from 1, shared by vertex and pixel shaders, never reused). The
 * loader keeps each shader's tokens and makes it again on every new or reset device, so an id
 * stays good across a device's loss. A mod deletes only the shaders it made; they go when it
 * unloads. The built-in shaders are the loader's own: one id each for the whole process.
 *
 * Every operation clears the last error and sets none: a failure answers 0. An operation that
 * needs the device answers 0 while there is none.
 *
 * A token stream ends with the word 0x0000FFFF; a declaration with 0xFFFFFFFF within its
 * first 256 words. A count of 0 or less lets the loader find the end word itself, within the
 * first 4096 words. */
#ifndef OXEL_SHADER_H
#define OXEL_SHADER_H

/* Blend of a DrawItem; any other non-zero value draws as OXEL_BLEND_ALPHA. */
enum {
    OXEL_BLEND_OPAQUE = 0,
    OXEL_BLEND_ALPHA = 1,
    OXEL_BLEND_ADDITIVE = 2,
    OXEL_BLEND_MULTIPLY = 3
};

/* One mmd model to draw with the bound shaders. Items are drawn sorted by blend, then by
 * constants, model, texture and colour, so each changes as seldom as possible. */
typedef struct DrawItem {
    uint32_t size;       /* 96; an item below is skipped */
    int32_t model;       /* mmd model id */
    void* texture;       /* a game texture for every material, or null for each one's own */
    uint32_t colour;     /* ARGB to the colour register; 0 means white */
    int32_t blend;
    float world[16];     /* rows; a point is transformed as p x M */
    const float* constants; /* 4-float registers, may be null; sent once while unchanged */
    int32_t firstConstant;  /* the first vertex constant register they go to */
    int32_t constantCount;  /* registers, 1 to 96 */
} DrawItem;

typedef struct ShaderInterface {
    uint32_t size; /* 72 */
    int(OXEL_CALL* HasDevice)(ModHandle* handle);
    /* The built-in vertex shader (variant 0): dp4 of v0 with c0 to c3 into the position, the
     * diffuse colour from v2 and the texture co-ordinates from v3, with the default
     * declaration (position, normal, D3DCOLOR diffuse, two texture co-ordinates: 36 bytes). */
    int(OXEL_CALL* GetBuiltinVertexShader)(ModHandle* handle, int variant);
    /* Type 1: the texture times the diffuse colour; type 2: the diffuse colour alone. */
    int(OXEL_CALL* GetBuiltinPixelShader)(ModHandle* handle, int type);
    /* declaration null: the default one. */
    int(OXEL_CALL* CreateVertexShader)(ModHandle* handle, const uint32_t* declaration,
                                       const uint32_t* tokens, int count);
    int(OXEL_CALL* CreatePixelShader)(ModHandle* handle, const uint32_t* tokens, int count);
    /* 1 when this mod's vertex shader with that id was deleted. */
    int(OXEL_CALL* DeleteVertexShader)(ModHandle* handle, int id);
    int(OXEL_CALL* DeletePixelShader)(ModHandle* handle, int id);
    /* No such vertex shader: the fixed-function format 0x152 (position, normal, diffuse, one
     * texture co-ordinate pair); no such pixel shader: the fixed-function pipeline. */
    int(OXEL_CALL* SetShaders)(ModHandle* handle, int vertexId, int pixelId);
    /* count 4-float registers from the first; at most 96 in all. */
    int(OXEL_CALL* SetVertexConstants)(ModHandle* handle, int first, const float* data,
                                       int count);
    /* at most 8 in all. */
    int(OXEL_CALL* SetPixelConstants)(ModHandle* handle, int first, const float* data,
                                      int count);
    /* A triangle list of vertexCount (3 to 65535) vertices of stride bytes (up to 256) in the
     * bound format, with lighting, depth, culling and blending off (not restored). */
    int(OXEL_CALL* DrawTriangles)(ModHandle* handle, const void* vertices, int vertexCount,
                                  int stride);
    int(OXEL_CALL* AssembleVertexShader)(ModHandle* handle, const char* source,
                                         const uint32_t* declaration);
    int(OXEL_CALL* AssemblePixelShader)(ModHandle* handle, const char* source);
    /* One opaque white item; world null: identity; texture null: each material's own. */
    int(OXEL_CALL* DrawModel)(ModHandle* handle, int model, const float* world, void* texture);
    /* Where the queue puts world x view x projection and world (transposed, 4 registers
     * each): 0 and 4 at first. 0 and nothing changed when either is above 92; negative: not
     * uploaded. */
    int(OXEL_CALL* SetMatrixRegisters)(ModHandle* handle, int worldViewProjection, int world);
    /* Where the item's colour goes as (r, g, b, a) / 255: none at first. 0 when 96 or more;
     * negative: not uploaded. */
    int(OXEL_CALL* SetColourRegister)(ModHandle* handle, int reg);
    /* At most 4096 items; the number drawn. */
    int(OXEL_CALL* DrawList)(ModHandle* handle, const DrawItem* items, int count);
} ShaderInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(ShaderInterface) == 72, "ShaderInterface is 18 words");
OXEL_STATIC_ASSERT(offsetof(ShaderInterface, CreateVertexShader) == 16 &&
                       offsetof(ShaderInterface, SetShaders) == 32 &&
                       offsetof(ShaderInterface, DrawTriangles) == 44 &&
                       offsetof(ShaderInterface, DrawModel) == 56 &&
                       offsetof(ShaderInterface, DrawList) == 68,
                   "ShaderInterface layout");
OXEL_STATIC_ASSERT(sizeof(DrawItem) == 96 && offsetof(DrawItem, blend) == 16 &&
                       offsetof(DrawItem, world) == 20 && offsetof(DrawItem, constants) == 84 &&
                       offsetof(DrawItem, constantCount) == 92,
                   "DrawItem layout");
#endif

#endif /* OXEL_SHADER_H */
