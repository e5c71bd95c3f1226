// The fixture of the hook tests: the game image mapped with its code section recorded as
// mapped, so a test can tell that a refusal or a removal left every byte as it was, the
// protection of the code pages, and the executable blocks the process holds.
#pragma once

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "standin/stage/FrameTicks.h"
#include "standin/image/GameAddresses.h"
#include "standin/MappedGame.h"
#include "platform/posix/PosixControl.h"

// The calling forms the game uses for the routines the tests hook.
using FrameTickRoutine = void(__attribute__((thiscall))*)(void* gameObject);
using AssignRoutine = void(__attribute__((thiscall))*)(char* buffer, const char* text);

using Standin::kFrameTickPrologue;

constexpr int kCodeProtection = PROT_READ | PROT_EXEC;

class HookedGame : public MappedGame {
protected:
    void SetUp() override {
        PosixControl::Reset();
        Standin::FrameTicks::Reset();
        MappedGame::SetUp();
        if (HasFatalFailure()) return;
        asMapped = CodeSection();
        blocksBefore = PosixControl::ExecutableBlocks();
    }

    void TearDown() override { PosixControl::Reset(); }

    uint8_t* Address(uint32_t gameAddress) const { return image.At<uint8_t>(gameAddress); }

    std::vector<uint8_t> CodeSection() const {
        const uint8_t* start = Address(Standin::kCodeSectionStart);
        return std::vector<uint8_t>(start, start + (Standin::kCodeSectionEnd -
                                                    Standin::kCodeSectionStart));
    }

    // "" when the code section holds what it held when mapped; else the first difference.
    std::string ChangedSinceMapped() const {
        return FirstDifference(CodeSection(), asMapped, Standin::kCodeSectionStart);
    }

    // The jump a hook places at address: E9 and the displacement, resolved to its target.
    static uintptr_t JumpTarget(const uint8_t* address) {
        int32_t operand;
        std::memcpy(&operand, address + 1, sizeof(operand));
        return reinterpret_cast<uintptr_t>(address) + 5 + operand;
    }

    std::vector<uint8_t> asMapped;
    size_t blocksBefore = 0;
};
