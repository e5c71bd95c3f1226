/*
 * Calls two of the game's own routines by address: the opener through its signature row, the
 * closer through a fixed address given to HostModule. Reachable tests both addresses, while Open
 * and Close look them up again untested, so Reachable must have answered true first. A record from
 * Open is handed back through Close.
 */
#include "GameFiles.h"

#include <cstddef>
#include <cstdint>

#include "core/game/HostModule.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/memory/CommittedMemory.h"

namespace {

constexpr size_t kOpenFileRow = SignatureTable::RowOf("Package_OpenFile");
using CloseRoutine = void(__attribute__((cdecl))*)(GameFileRecord* record);

uintptr_t CloseAddress() {
    return HostModule::GameAddress(GameFiles::kCloseFileRoutine);
}

}  // namespace

namespace GameFiles {

bool Reachable() {
    const uintptr_t open = Signatures::Resolved(kOpenFileRow);
    // Zero means no opener address, so it is ruled out before memory is probed.
    return open != 0 && Memory::IsCommitted(reinterpret_cast<void*>(open), 1) &&
           Memory::IsCommitted(reinterpret_cast<void*>(CloseAddress()), 1);
}

GameFileRecord* Open(const char* path) {
    const uintptr_t open = Signatures::Resolved(kOpenFileRow);
    // The path goes in ECX as well as on the stack, as the game's callers pass it.
    return reinterpret_cast<PackageHook::OpenRoutine>(open)(const_cast<char*>(path), path);
}

void Close(GameFileRecord* record) { reinterpret_cast<CloseRoutine>(CloseAddress())(record); }

}  // namespace GameFiles
