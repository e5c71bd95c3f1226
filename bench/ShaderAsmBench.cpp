// The shader assembler on the three built-in shaders and on a 64-instruction vertex shader
// (every instruction form, masks, swizzles and negation): microseconds per shader.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/shader/BuiltinShaders.h"
#include "graphics/shader/ShaderAsm.h"

namespace {

// 64 instructions that write every temporary before reading it, so no warning is logged.
std::string LongShader() {
    // The order matters: r1 and r5 are filled one component at a time, all four before mad and min
    // read them whole, and the closing sub writes r0 for nothing later in the pass, since the next
    // pass starts by overwriting it.
    static const char* const kLines[] = {
        "mov r0, v0",           "dp4 r1.x, r0, c0",       "dp4 r1.y, r0, c1",
        "dp4 r1.z, r0, c2",     "dp4 r1.w, r0, c3",       "mad r2, -v1.wzyx, c4.x, r1",
        "add r3, r2, -c5",      "mul r4.xyz, r3, c6.y",   "mov r4.w, c6.w",
        "dp3 r5.x, r4, r4",     "rsq r5.y, r5.x",         "rcp r5.z, r5.y",
        "mov r5.w, c7",         "min r6, r5, c8",         "max r7, r6, -c9",
        "slt r8, r7, r6",       "sge r9, r7, r6",         "frc r10, r9",
        "lrp r11, r10, r9, r8", "sub r0, r11, r10",
    };
    std::string text = "vs.1.1 // the long one\n";
    int written = 0;
    for (int i = 0; written < 64; ++i, ++written) {
        // The 20 lines repeat until 64 are written: three full passes, then the first four again,
        // ending at the dp4 into r1.z.
        text += kLines[i % (sizeof kLines / sizeof kLines[0])];
        text += "  ; line\n";
    }
    return text;
}

void Assemble(benchmark::State& state, const std::string& source) {
    std::vector<uint32_t> tokens;
    std::string error;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ShaderAsm::Assemble(source, tokens, error));
        // DoNotOptimize covers just the returned result; this makes the compiler treat the token
        // writes as seen, so they stay in the timed work.
        benchmark::ClobberMemory();
    }
    // Checked once after the timed loop, so a source that fails to assemble is reported as an
    // error, not as a time.
    if (!ShaderAsm::Assemble(source, tokens, error)) state.SkipWithError(error.c_str());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_BuiltinVertex(benchmark::State& state) { Assemble(state, BuiltinShaders::kVertexSource); }
void BM_BuiltinTextured(benchmark::State& state) {
    Assemble(state, BuiltinShaders::kTexturedSource);
}
void BM_BuiltinColoured(benchmark::State& state) {
    Assemble(state, BuiltinShaders::kColouredSource);
}
// The text is built as the argument, before the timed loop starts.
void BM_SixtyFourInstructions(benchmark::State& state) { Assemble(state, LongShader()); }

}  // namespace

BENCHMARK(BM_BuiltinVertex)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuiltinTextured)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuiltinColoured)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SixtyFourInstructions)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
