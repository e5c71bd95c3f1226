// Hooks kept as process-wide objects of a library come out when the library's statics are
// destroyed: at its unload, and at the end of the process while it is still loaded. The game
// routines are called as the game calls them while the library's hooks are in place.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "HookedGame.h"

namespace {

using namespace Standin;

void* g_frameOriginal = nullptr;
void* g_assignOriginal = nullptr;
uint32_t g_detourCalls = 0;

__attribute__((thiscall, force_align_arg_pointer)) void FrameTickDetour(void* gameObject) {
    ++g_detourCalls;
    reinterpret_cast<FrameTickRoutine>(g_frameOriginal)(gameObject);
}

__attribute__((thiscall, force_align_arg_pointer)) void AssignDetour(char* buffer,
                                                                     const char* text) {
    ++g_detourCalls;
    reinterpret_cast<AssignRoutine>(g_assignOriginal)(buffer, text);
}

// MOV EAX,[ESP+4] / PUSH ESI / MOV ESI,ECX
constexpr uint8_t kAssignPrologue[] = {0x8B, 0x44, 0x24, 0x04, 0x56, 0x8B, 0xF1};

class LibraryHooks : public HookedGame {
protected:
    using InstallExport = bool (*)(uint32_t slot, void* target, const void* detour,
                                   const uint8_t* prologue, uint32_t length);
    using TrampolineExport = void* (*)(uint32_t slot);

    void TearDown() override {
        if (library != nullptr) dlclose(library);
        HookedGame::TearDown();
    }

    // Loads the library and places its two hooks, on Game_FrameTick and NameBuffer_Assign.
    bool LoadAndInstall() {
        library = dlopen(HOOK_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return false;
        auto install = reinterpret_cast<InstallExport>(dlsym(library, "HookLibrary_Install"));
        auto trampoline =
            reinterpret_cast<TrampolineExport>(dlsym(library, "HookLibrary_Trampoline"));
        if (install == nullptr || trampoline == nullptr) return false;
        if (!install(0, Address(kGameFrameTickAddress),
                     reinterpret_cast<const void*>(&FrameTickDetour), kFrameTickPrologue,
                     sizeof kFrameTickPrologue) ||
            !install(1, Address(kNameBufferAssignAddress),
                     reinterpret_cast<const void*>(&AssignDetour), kAssignPrologue,
                     sizeof kAssignPrologue)) {
            return false;
        }
        g_frameOriginal = trampoline(0);
        g_assignOriginal = trampoline(1);
        return true;
    }

    // Plays a frame and a name assignment: both detours run and the game's work is done.
    bool PlayThroughHooks() {
        g_detourCalls = 0;
        int object = 0;
        char name[256] = {};
        reinterpret_cast<FrameTickRoutine>(Address(kGameFrameTickAddress))(&object);
        reinterpret_cast<AssignRoutine>(Address(kNameBufferAssignAddress))(name, "Tarn");
        return g_detourCalls == 2 && FrameTicks::Count(&object) == 1 &&
               std::strcmp(name, "Tarn") == 0;
    }

    // Run by the process's exit after the library's statics, which were made after it.
    static void CheckAtExit() {
        const std::string changed = watched->ChangedSinceMapped();
        const bool protectionBack =
            PosixControl::PageProtection(watched->Address(kGameFrameTickAddress)) ==
                kCodeProtection &&
            PosixControl::PageProtection(watched->Address(kNameBufferAssignAddress)) ==
                kCodeProtection;
        if (!changed.empty() || !protectionBack) {
            std::fprintf(stderr, "the game's code at exit: %s%s\n", changed.c_str(),
                         protectionBack ? "" : ", protection not restored");
            std::_Exit(3);
        }
    }

    void* library = nullptr;
    static LibraryHooks* watched;
};

LibraryHooks* LibraryHooks::watched = nullptr;

TEST_F(LibraryHooks, UnloadingTheLibraryRemovesItsHooks) {
    ASSERT_TRUE(LoadAndInstall()) << dlerror();
    EXPECT_NE(ChangedSinceMapped(), "");
    EXPECT_EQ(PosixControl::ExecutableBlocks(), blocksBefore + 2);
    EXPECT_TRUE(PlayThroughHooks());

    ASSERT_EQ(dlclose(library), 0);
    library = nullptr;
    EXPECT_EQ(ChangedSinceMapped(), "");
    EXPECT_EQ(PosixControl::PageProtection(Address(kGameFrameTickAddress)), kCodeProtection);
    EXPECT_EQ(PosixControl::ExecutableBlocks(), blocksBefore);
}

TEST_F(LibraryHooks, EndingTheProcessRemovesTheHooksOfALoadedLibrary) {
    EXPECT_EXIT(
        {
            watched = this;
            std::atexit(&LibraryHooks::CheckAtExit);
            if (!LoadAndInstall() || !PlayThroughHooks() || ChangedSinceMapped().empty()) {
                std::_Exit(2);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
