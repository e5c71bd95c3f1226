// The shader table's slots for the hostile-call sweep. The hostile pointer stands for a token
// stream, a declaration, a source text, constants, vertices, a world matrix or the items; the
// hostile integer for a count, a register, an id or a variant. Without a device every slot but
// the settings and the deletes answers 0, so the sweep runs them again with a device hooked.
#include "HostileSlots.h"

#include "graphics/shader/ShaderCapability.h"

namespace {

// vs.1.1: mov oPos, v0.
const uint32_t kVertex[] = {0xFFFE0101, 0x00000001, 0xC00F0000, 0x90E40000, 0x0000FFFF};
const float kFloats[64] = {};

const float* Floats(void* p) { return static_cast<const float*>(p); }
const uint32_t* Words(void* p) { return static_cast<const uint32_t*>(p); }

}  // namespace

std::vector<Slot> ShaderSlots() {
    const ShaderInterface& s = ShaderCapability::Table();
    using F = Failure;
    using W = When;
    return {
        {"shader.HasDevice", F::Zero, W::Never,
         [=](ModHandle* m, void*, int, const Real&) { return Answer(s.HasDevice(m)); }},
        {"shader.GetBuiltinVertexShader", F::Zero, W::UnlessZero,
         [=](ModHandle* m, void*, int n, const Real&) {
             return Answer(s.GetBuiltinVertexShader(m, n));
         }},
        {"shader.GetBuiltinPixelShader", F::Zero, W::Always,
         [=](ModHandle* m, void*, int n, const Real&) {
             return Answer(s.GetBuiltinPixelShader(m, n));
         }},
        {"shader.CreateVertexShader tokens", F::Zero, W::Always,
         [=](ModHandle* m, void* p, int n, const Real&) {
             return Answer(s.CreateVertexShader(m, nullptr, Words(p), n));
         }},
        // Null is the default declaration.
        {"shader.CreateVertexShader declaration", F::Zero, W::UnlessNullOrEmptyText,
         [=](ModHandle* m, void* p, int, const Real&) {
             return Answer(s.CreateVertexShader(m, Words(p), kVertex, 0));
         }},
        {"shader.CreatePixelShader", F::Zero, W::Always,
         [=](ModHandle* m, void* p, int n, const Real&) {
             return Answer(s.CreatePixelShader(m, Words(p), n));
         }},
        {"shader.DeleteVertexShader", F::Zero, W::Always,
         [=](ModHandle* m, void*, int n, const Real&) { return Answer(s.DeleteVertexShader(m, n)); }},
        {"shader.DeletePixelShader", F::Zero, W::Always,
         [=](ModHandle* m, void*, int n, const Real&) { return Answer(s.DeletePixelShader(m, n)); }},
        // Ids it does not know bind the fixed-function pipeline.
        {"shader.SetShaders", F::Zero, W::Never,
         [=](ModHandle* m, void*, int n, const Real&) { return Answer(s.SetShaders(m, n, n)); }},
        // The read-only page holds a register's worth of readable zeros.
        {"shader.SetVertexConstants data", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* m, void* p, int, const Real&) {
             return Answer(s.SetVertexConstants(m, 0, Floats(p), 1));
         }},
        {"shader.SetVertexConstants registers", F::Zero, W::Always,
         [=](ModHandle* m, void*, int n, const Real&) {
             return Answer(s.SetVertexConstants(m, n, kFloats, n));
         }},
        {"shader.SetPixelConstants data", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* m, void* p, int, const Real&) {
             return Answer(s.SetPixelConstants(m, 0, Floats(p), 1));
         }},
        {"shader.SetPixelConstants registers", F::Zero, W::Always,
         [=](ModHandle* m, void*, int n, const Real&) {
             return Answer(s.SetPixelConstants(m, n, kFloats, n));
         }},
        {"shader.DrawTriangles vertices", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* m, void* p, int, const Real&) {
             return Answer(s.DrawTriangles(m, p, 3, 16));
         }},
        {"shader.DrawTriangles counts", F::Zero, W::Always,
         [=](ModHandle* m, void*, int n, const Real&) {
             return Answer(s.DrawTriangles(m, kFloats, n, n));
         }},
        {"shader.AssembleVertexShader source", F::Zero, W::Always,
         [=](ModHandle* m, void* p, int, const Real&) {
             return Answer(s.AssembleVertexShader(m, AsText(p), nullptr));
         }},
        {"shader.AssembleVertexShader declaration", F::Zero, W::UnlessNullOrEmptyText,
         [=](ModHandle* m, void* p, int, const Real&) {
             return Answer(s.AssembleVertexShader(m, "vs.1.1\nmov oPos, v0\n", Words(p)));
         }},
        {"shader.AssemblePixelShader", F::Zero, W::Always,
         [=](ModHandle* m, void* p, int, const Real&) {
             return Answer(s.AssemblePixelShader(m, AsText(p)));
         }},
        {"shader.DrawModel", F::Zero, W::Always,
         [=](ModHandle* m, void* p, int n, const Real& r) {
             return Answer(s.DrawModel(m, n, Floats(p), r.texture));
         }},
        // 0 and the negatives are settings it takes; the settings are put back below.
        {"shader.SetMatrixRegisters", F::Zero, W::Never,
         [=](ModHandle* m, void*, int n, const Real&) {
             const int answer = s.SetMatrixRegisters(m, n, n);
             s.SetMatrixRegisters(m, 0, 4);
             return Answer(answer);
         }},
        {"shader.SetColourRegister", F::Zero, W::Never,
         [=](ModHandle* m, void*, int n, const Real&) {
             const int answer = s.SetColourRegister(m, n);
             s.SetColourRegister(m, -1);
             return Answer(answer);
         }},
        // The read-only page's items are all below 96 bytes.
        {"shader.DrawList", F::Zero, W::Always,
         [=](ModHandle* m, void* p, int n, const Real&) {
             return Answer(s.DrawList(m, static_cast<const DrawItem*>(p), n == 0 ? 1 : n));
         }},
    };
}

std::vector<Slot> ShaderModelSlots(const PresentModels& present) {
    const ShaderInterface& s = ShaderCapability::Table();
    std::vector<Slot> slots;
    const struct {
        const char* name;
        uint32_t id;
    } models[] = {{"shader.DrawModel of the loaded model", present.loaded},
                  {"shader.DrawModel of the served model", present.served},
                  {"shader.DrawModel of the other mod's model", present.theirs}};
    for (const auto& model : models) {
        if (model.id == 0) continue;
        const int id = static_cast<int>(model.id);
        // Null is the identity and the read-only page's zeros a matrix: both draw.
        slots.push_back({model.name, Failure::Zero, When::UnlessNullOrEmptyText,
                         [=](ModHandle* m, void* p, int, const Real& r) {
                             return Answer(s.DrawModel(m, id, Floats(p), r.texture));
                         }});
    }
    return slots;
}
