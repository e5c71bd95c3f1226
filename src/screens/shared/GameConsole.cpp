// Calls into the game's console. Every game pointer (the console, a bucket, a node the game
// answers) is checked before it is read; the routines are taken from the resolved table at
// each call, so nothing is kept that a later boot would have to forget.
#include "GameConsole.h"

#include "core/frame/GameStatic.h"
#include "core/game/HostModule.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/memory/CommittedMemory.h"

namespace GameConsole {

namespace {

// Reaches the game's console object and its routines. Writing, registering and executing take
// their routine by signature row, while the command lookup calls a fixed address; all but writing
// also need the console object, fetched afresh through Console(). Bucket and BucketHeadedBy skip
// the game's routines and read the command table inside that object directly.
constexpr size_t kWriteRow = SignatureTable::RowOf("GameConsoleWrite");
constexpr size_t kRegisterRow = SignatureTable::RowOf("Cmd_Register");
constexpr size_t kExecuteRow = SignatureTable::RowOf("Console_Execute");
// A row index at or past kRowCount stops the build, so no lookup below can ask for a row outside
// the table.
static_assert(kWriteRow < SignatureTable::kRowCount && kRegisterRow < SignatureTable::kRowCount &&
              kExecuteRow < SignatureTable::kRowCount);

using WriteRoutine = void(__attribute__((cdecl))*)(int kind, const char* format, ...);
using RegisterRoutine = void(__attribute__((fastcall))*)(void* console, uint32_t zero,
                                                         const char* name,
                                                         CommandHandler handler);
using ExecuteRoutine = void(__attribute__((fastcall))*)(void* console, uint32_t zero,
                                                        const char* line);
using FindRoutine = CommandNode*(__attribute__((fastcall))*)(void* table, uint32_t zero,
                                                             const char* name);

}  // namespace

// Checks twice: first the word that holds the pointer, then the object it points to. The second
// check spans kSize, 8 + 256 * 4 = 1032 bytes, so it covers the whole bucket array and callers can
// index it without a check of their own.
void* Console() {
    void* const* pointer = GameStatic<void* const>::Now(kPointerAddress);
    if (pointer == nullptr) return nullptr;
    void* console = *pointer;
    return Memory::IsCommitted(console, kSize) ? console : nullptr;
}

bool CanWrite() { return Signatures::Resolved(kWriteRow) != 0; }
bool CanRegister() { return Signatures::Resolved(kRegisterRow) != 0; }
bool CanExecute() { return Signatures::Resolved(kExecuteRow) != 0; }

bool Write(int kind, const char* text) {
    const uintptr_t address = Signatures::Resolved(kWriteRow);
    if (address == 0 || text == nullptr) return false;
    // The text travels as the argument of "%s", so a percent sign in it is printed and not taken
    // as a format directive.
    reinterpret_cast<WriteRoutine>(address)(kind, "%s", text);
    return true;
}

// True means the game's routine was called, not that it accepted the command, since the routine
// returns nothing.
bool Register(const char* name, CommandHandler handler) {
    const uintptr_t address = Signatures::Resolved(kRegisterRow);
    void* console = Console();
    if (address == 0 || console == nullptr) return false;
    reinterpret_cast<RegisterRoutine>(address)(console, 0, name, handler);
    return true;
}

bool Execute(const char* line) {
    const uintptr_t address = Signatures::Resolved(kExecuteRow);
    void* console = Console();
    if (address == 0 || console == nullptr || line == nullptr) return false;
    reinterpret_cast<ExecuteRoutine>(address)(console, 0, line);
    return true;
}

CommandNode* FindCommand(const char* name) {
    void* console = Console();
    // The fixed address has no signature row to test, so the host check takes the place of the
    // CanX tests.
    if (console == nullptr || name == nullptr || !HostModule::Done()) return nullptr;
    const auto* find = GameStatic<const uint8_t>::Now(kFindCommandAddress);
    if (find == nullptr) return nullptr;
    // The routine works on the table, not the console, so its first argument is the console plus
    // 8.
    void* table = static_cast<uint8_t*>(console) + kBucketsOffset;
    CommandNode* node = reinterpret_cast<FindRoutine>(find)(table, 0, name);
    return Memory::IsCommitted(node, sizeof *node) ? node : nullptr;
}

// Gives the address of the head word, not the head itself, so a caller can replace the head as
// well as read it. With 4-byte pointers, bucket 3 lies at console + 8 + 12.
CommandNode** Bucket(size_t index) {
    void* console = Console();
    if (console == nullptr || index >= kBucketCount) return nullptr;
    return reinterpret_cast<CommandNode**>(static_cast<uint8_t*>(console) + kBucketsOffset) +
           index;
}

// Compares heads only and walks no chain, so a node further down its bucket gives kBucketCount.
// The null test matters: a null node would otherwise match the first bucket whose head is null.
size_t BucketHeadedBy(const CommandNode* node) {
    CommandNode** buckets = Bucket(0);
    if (buckets == nullptr || node == nullptr) return kBucketCount;
    for (size_t i = 0; i < kBucketCount; ++i) {
        if (buckets[i] == node) return i;
    }
    return kBucketCount;
}

uint8_t* OpenFlag() { return GameStatic<uint8_t>::Now(kOpenAddress); }
char* InputLine() { return GameStatic<char>::Now(kInputLineAddress, kInputCapacity); }
uint32_t* InputLength() { return GameStatic<uint32_t>::Now(kInputLengthAddress); }

}  // namespace GameConsole
