/* A stand-in for the optional d3dx8.dll, for the tests of the shader source path: its
 * D3DXAssembleShader with the Windows calling convention, handing out ID3DXBuffer-shaped
 * objects and counting what each call received and which buffers are still held. Built three
 * ways: accepting (a rule of its own, so a test sees whose tokens came back), refusing (an
 * error code and an error buffer) and lacking the entry (STANDIN_D3DX_WITHOUT_ENTRY).
 * The accepting rule: the version the text opens with (vs or ps, 1.1), then one mov of v0
 * into oPos (vertex) or r0 (pixel), then the end word. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#define STANDIN_EXPORT __attribute__((visibility("default")))
#define WINAPI __attribute__((stdcall))

/* Read by the test. */
STANDIN_EXPORT uint32_t StandinD3dx_Calls = 0;
STANDIN_EXPORT uint32_t StandinD3dx_LiveBuffers = 0;
STANDIN_EXPORT uint32_t StandinD3dx_LastLength = 0;
STANDIN_EXPORT uint32_t StandinD3dx_LastFlags = 0;
STANDIN_EXPORT int StandinD3dx_ConstantsAsked = 0;
STANDIN_EXPORT int StandinD3dx_SourceMatched = 0; /* the length covered the whole text */

typedef struct Buffer Buffer;
typedef struct {
    int32_t(WINAPI* queryInterface)(Buffer* self, const void* iid, void** out);
    uint32_t(WINAPI* addRef)(Buffer* self);
    uint32_t(WINAPI* release)(Buffer* self);
    void*(WINAPI* getBufferPointer)(Buffer* self);
    uint32_t(WINAPI* getBufferSize)(Buffer* self);
} BufferTable;
struct Buffer {
    const BufferTable* table;
    uint32_t references;
    uint32_t size;
    uint8_t bytes[64];
};

#ifndef STANDIN_D3DX_WITHOUT_ENTRY
static int32_t WINAPI QueryInterface(Buffer* self, const void* iid, void** out) {
    (void)self;
    (void)iid;
    *out = 0;
    return (int32_t)0x80004002;
}
static uint32_t WINAPI AddRef(Buffer* self) { return ++self->references; }
static uint32_t WINAPI Release(Buffer* self) {
    const uint32_t left = --self->references;
    if (left == 0) {
        --StandinD3dx_LiveBuffers;
        free(self);
    }
    return left;
}
static void* WINAPI GetBufferPointer(Buffer* self) { return self->bytes; }
static uint32_t WINAPI GetBufferSize(Buffer* self) { return self->size; }
static const BufferTable kTable = {QueryInterface, AddRef, Release, GetBufferPointer,
                                   GetBufferSize};

static Buffer* NewBuffer(const void* bytes, uint32_t size) {
    Buffer* buffer = (Buffer*)calloc(1, sizeof(Buffer));
    buffer->table = &kTable;
    buffer->references = 1;
    buffer->size = size;
    memcpy(buffer->bytes, bytes, size);
    ++StandinD3dx_LiveBuffers;
    return buffer;
}

STANDIN_EXPORT int32_t WINAPI D3DXAssembleShader(const void* source, uint32_t length,
                                                 uint32_t flags, Buffer** constants,
                                                 Buffer** shader, Buffer** errors) {
    ++StandinD3dx_Calls;
    StandinD3dx_LastLength = length;
    StandinD3dx_LastFlags = flags;
    StandinD3dx_ConstantsAsked = constants != 0;
    StandinD3dx_SourceMatched = source != 0 && strlen((const char*)source) == length;
    if (shader != 0) *shader = 0;
    if (errors != 0) *errors = 0;
#ifdef STANDIN_D3DX_REFUSES
    static const char kText[] = "(1): error: the stand-in takes nothing";
    if (errors != 0) *errors = NewBuffer(kText, sizeof kText);
    return (int32_t)0x80004005;
#else
    const char* text = (const char*)source;
    while (length > 0 && (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')) {
        ++text;
        --length;
    }
    const int pixel = length > 0 && (*text == 'p' || *text == 'P');
    const uint32_t words[] = {pixel ? 0xFFFF0101u : 0xFFFE0101u, 0x00000001u,
                              pixel ? 0x800F0000u : 0xC00F0000u, 0x90E40000u, 0x0000FFFFu};
    if (shader != 0) *shader = NewBuffer(words, sizeof words);
    return 0;
#endif
}
#endif
