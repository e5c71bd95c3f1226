// The game's seven demo routines at their addresses. Each opens with the game's own first
// bytes, run for real, and jumps to a body of its calling form: member routines take their
// object in ECX and remove their stack arguments.
#include "Demo.h"
#include "standin/image/GameAddresses.h"
#include "standin/progress/ProgressArea.h"

namespace Standin {

namespace {

bool Tagged(const DemoPlayer* player) {
    return player != nullptr && player->tag == kDemoPlayerTag;
}

// The list while a started script plays: the playing flag (which the opening compares), a
// tagged player and a current script.
__attribute__((cdecl, force_align_arg_pointer)) DemoList* ActiveBody() {
    DemoPlayer* player = Demo::Player();
    DemoList* list = Tagged(player) ? player->list : nullptr;
    if (Demo::PlayingFlag() == 0 || list == nullptr || list->current == nullptr) return nullptr;
    return list;
}

// The opening has already taken the current script out of the list and answered 0 without
// one; a is the frames to play, b non-zero only looks.
__attribute__((thiscall, force_align_arg_pointer)) int32_t GetMoveBody(DemoScript* script,
                                                                      int32_t a, int32_t* output,
                                                                      int32_t b) {
    return Demo::Step(*script, a, output, b);
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t BreakBody(DemoList* list) {
    if (list == nullptr || list->current == nullptr) return 0;
    Demo::Stop(*list);
    return 1;
}

__attribute__((thiscall, force_align_arg_pointer)) uint32_t LoadListBody(
    DemoList* list, const char* const* paths) {
    return list != nullptr ? Demo::LoadList(*list, paths) : 0;
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t NextBody(DemoList* list) {
    return list != nullptr ? Demo::Next(*list) : 0;
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t ReadBody(DemoScript* buffer,
                                                                   const char* path) {
    return buffer != nullptr ? Demo::ReadScript(*buffer, path) : 0;
}

__attribute__((thiscall, force_align_arg_pointer)) void FreeBody(DemoScript* script) {
    if (script != nullptr) Demo::FreeScript(*script);
}

}  // namespace

std::vector<Routine> DemoRoutines() {
    // CMP BYTE [playing flag],0: the flag the body reads again.
    Routine active = JumpAfterOpening("Demo_Active", kDemoActiveAddress,
                                      "80 3D 35 46 69 00 00 E9 ?? ?? ?? ??",
                                      reinterpret_cast<const void*>(&ActiveBody));
    // MOV ECX,[ECX+12] / TEST ECX,ECX / JE +5: the current script, or XOR EAX,EAX / RET 12.
    Routine getMove = JumpAfterOpening("Demo_GetMove", kDemoGetMoveAddress,
                                       "8B 49 0C 85 C9 74 05 E9 ?? ?? ?? ?? 33 C0 C2 0C 00",
                                       reinterpret_cast<const void*>(&GetMoveBody));
    // PUSH ESI / MOV ESI,ECX / MOV EAX,[ESI+12] / POP ESI: ECX still the list.
    Routine breakDemo = JumpAfterOpening("Demo_Break", kDemoBreakAddress,
                                         "56 8B F1 8B 46 0C 5E E9 ?? ?? ?? ??",
                                         reinterpret_cast<const void*>(&BreakBody));
    // SUB ESP,58h / PUSH EBP / PUSH ESI / MOV ESI,[ESP+64h] (the paths), undone in reverse.
    Routine loadList = JumpAfterOpening(
        "Demo_LoadList", kDemoLoadListAddress,
        "83 EC 58 55 56 8B 74 24 64 5E 5D 83 C4 58 E9 ?? ?? ?? ??",
        reinterpret_cast<const void*>(&LoadListBody));
    // MOV EAX,[ECX+8]: the current index.
    Routine next = JumpAfterOpening("Demo_Next", kDemoNextAddress, "8B 41 08 E9 ?? ?? ?? ??",
                                    reinterpret_cast<const void*>(&NextBody));
    // MOV EAX,[ESP+4]: the path.
    Routine read = JumpAfterOpening("DemoScript_Read", kDemoScriptReadAddress,
                                    "8B 44 24 04 E9 ?? ?? ?? ??",
                                    reinterpret_cast<const void*>(&ReadBody));
    // MOV EDX,[ECX+8]: the moves.
    Routine free = JumpAfterOpening("DemoScript_Free", kDemoScriptFreeAddress,
                                    "8B 51 08 E9 ?? ?? ?? ??",
                                    reinterpret_cast<const void*>(&FreeBody));
    return {active, getMove, breakDemo, loadList, next, read, free};
}

}  // namespace Standin
