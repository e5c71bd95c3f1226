// The tables' routines for the methods the stand-in leaves out, and the page the tables live
// on. A stdcall routine removes its own arguments, so each placeholder takes exactly as many
// words as its method.
#include "Direct3DTables.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <utility>

namespace Standin::Direct3D::Tables {

namespace {

namespace D3d8 = D3d8Interface;

template <size_t>
using Word = uint32_t;

template <typename... Words>
__attribute__((stdcall)) int32_t UnsupportedMethod(void*, Words...) {
    return D3d8::kInvalidCall;
}

template <size_t... I>
void* UnsupportedOf(std::index_sequence<I...>) {
    return reinterpret_cast<void*>(&UnsupportedMethod<Word<I>...>);
}

template <size_t... Counts>
constexpr std::array<void* (*)(), sizeof...(Counts)> ByArgumentCount(
    std::index_sequence<Counts...>) {
    return {+[] { return UnsupportedOf(std::make_index_sequence<Counts>()); }...};
}

// No Direct3D 8 method takes more than eight words after its object.
constexpr auto kUnsupported = ByArgumentCount(std::make_index_sequence<9>());

struct Laid {
    void** page = nullptr;
    void** live[3] = {};
    std::vector<void*> original[3];
};

Laid& Tables() {
    static Laid laid;
    return laid;
}

constexpr const char* kNames[3] = {"IDirect3D8", "IDirect3DDevice8", "IDirect3DTexture8"};

}  // namespace

std::vector<void*> Unsupported(Interface which) {
    const uint8_t* counts = D3d8::Direct3D8::kArguments;
    size_t slots = D3d8::Direct3D8::kSlotCount;
    if (which == Interface::Device8) {
        counts = D3d8::Device8::kArguments;
        slots = D3d8::Device8::kSlotCount;
    } else if (which == Interface::Texture8) {
        counts = D3d8::Texture8::kArguments;
        slots = D3d8::Texture8::kSlotCount;
    }
    std::vector<void*> routines(slots);
    for (size_t slot = 0; slot < slots; ++slot) routines[slot] = kUnsupported[counts[slot]]();
    return routines;
}

void Lay(const std::vector<void*> (&routines)[3]) {
    Laid& laid = Tables();
    if (laid.page != nullptr) return;
    const size_t pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* page =
        mmap(nullptr, pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return;
    void** next = static_cast<void**>(page);
    for (int i = 0; i < 3; ++i) {
        laid.original[i] = routines[i];
        laid.live[i] = next;
        std::memcpy(next, routines[i].data(), routines[i].size() * sizeof(void*));
        next += routines[i].size();
    }
    // Read-only, as the tables in a system library's image: whoever patches a slot has to ask.
    mprotect(page, pageSize, PROT_READ);
    laid.page = static_cast<void**>(page);
}

void** Live(Interface which) { return Tables().live[static_cast<int>(which)]; }

std::vector<std::string> Replaced() {
    std::vector<std::string> replaced;
    const Laid& laid = Tables();
    for (int i = 0; i < 3; ++i) {
        for (size_t slot = 0; slot < laid.original[i].size(); ++slot) {
            if (laid.live[i][slot] != laid.original[i][slot]) {
                replaced.push_back(std::string(kNames[i]) + " slot " + std::to_string(slot));
            }
        }
    }
    return replaced;
}

}  // namespace Standin::Direct3D::Tables
