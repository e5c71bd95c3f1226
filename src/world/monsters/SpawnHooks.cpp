// The monsters' spawn, kill and touch hooks. A routine that opens otherwise than expected is
// left untouched and reported once, with what a mod loses by it.
#include "world/monsters/SpawnHooks.h"

#include <cstring>
#include <string>

#include "core/game/HostModule.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/hooks/Hook.h"
#include "core/log/Log.h"
#include "world/shared/HookPlacing.h"

namespace {

// SUB ESP,15C
constexpr uint8_t kParsePrologue[] = {0x81, 0xEC, 0x5C, 0x01, 0x00, 0x00};
// PUSH EDI / MOV EDI,[ESP+8]
constexpr uint8_t kSpawnPrologue[] = {0x57, 0x8B, 0x7C, 0x24, 0x08};
// SUB ESP,0C / PUSH ESI / MOV ESI,[ESP+14]
constexpr uint8_t kKillPrologue[] = {0x83, 0xEC, 0x0C, 0x56, 0x8B, 0x74, 0x24, 0x14};

// The row is found by name at compile time, and the static_assert below stops the build if one of
// the three indices falls outside the table, so Signatures::Resolved is not handed a bad row at
// run time.
constexpr size_t kParseRow = SignatureTable::RowOf("Monster_ParseSpawn");
constexpr size_t kSpawnRow = SignatureTable::RowOf("Monster_SpawnPlacement");
constexpr size_t kKillRow = SignatureTable::RowOf("Monster_Kill");
static_assert(kParseRow < SignatureTable::kRowCount && kSpawnRow < SignatureTable::kRowCount &&
                  kKillRow < SignatureTable::kRowCount,
              "the monster routines are table rows");

// PUSH EBX / PUSH EBP / MOV EBP,[ESP+0C]; PUSH EBX / PUSH ESI / MOV ESI,[ESP+0C];
// PUSH EBX / PUSH ESI / PUSH EDI / MOV EDI,[ESP+10]; PUSH EBX / MOV EBX,[ESP+8]
constexpr SpawnHooks::TouchRow kRows[SpawnHooks::kTouchRows] = {
    {0x445D90, {0x53, 0x55, 0x8B, 0x6C, 0x24, 0x0C}, 6, "mummy"},
    {0x446570, {0x53, 0x55, 0x8B, 0x6C, 0x24, 0x0C}, 6, "bat"},
    {0x4469F0, {0x53, 0x56, 0x8B, 0x74, 0x24, 0x0C}, 6, "j_skull"},
    {0x447790, {0x53, 0x56, 0x57, 0x8B, 0x7C, 0x24, 0x10}, 7, "spider"},
    {0x447CD0, {0x53, 0x8B, 0x5C, 0x24, 0x08}, 5, "snake"},
    {0x448270, {0x53, 0x56, 0x57, 0x8B, 0x7C, 0x24, 0x10}, 7, "skull"},
};

// One hook object per routine. The detours find their way back to the game through these same
// objects, so a removed hook also closes its Original* path.
Hook spawn;
Hook parse;
Hook kill;
Hook touches[SpawnHooks::kTouchRows];
// True only once all six rows are in. After a partial failure it stays false, although the rows
// hooked so far do run their detours.
bool touchesPlaced = false;

// Declared ahead because the table below needs the six addresses, while the body needs
// MonsterTouches::Ask, declared further down. force_align_arg_pointer realigns the stack on entry,
// as the game's 32-bit callers need not keep the alignment this compiler expects.
template <int Row>
__attribute__((cdecl, force_align_arg_pointer)) int32_t TouchDetour(GameEntity* entity,
                                                                    GameEntity* toucher,
                                                                    int32_t word);

using Detour = int32_t(__attribute__((cdecl)) *)(GameEntity*, GameEntity*, int32_t);
// The order must follow kRows: PlaceTouches puts entry i on the routine of row i, and
// TouchDetour<i> continues through touches[i]. Entry 3, for example, sits on 0x447790 (spider) and
// goes on through touches[3]; swapping two entries would run one species' touch for another.
constexpr Detour kTouchDetours[SpawnHooks::kTouchRows] = {&TouchDetour<0>, &TouchDetour<1>,
                                                          &TouchDetour<2>, &TouchDetour<3>,
                                                          &TouchDetour<4>, &TouchDetour<5>};

bool PlaceRow(Hook& hook, const char* name, size_t row, const void* detour,
              const uint8_t* prologue, uint32_t length, const char* consequence) {
    // A hook already in place counts as success, which makes each Place* call harmless to repeat.
    if (hook.Installed()) return true;
    return HookPlacing::Place(hook, name, Signatures::Resolved(row), detour, prologue, length,
                              true, consequence);
}

template <typename Routine>
Routine Through(const Hook& hook) {
    // The trampoline is the way into the game's routine past the hook; calling the routine's own
    // address would enter the detour again. Callers have to test for null.
    return hook.Installed() ? reinterpret_cast<Routine>(hook.Trampoline()) : nullptr;
}

}  // namespace

namespace MonsterTouches {
// The listeners' answer to a touch (MonsterTouchKill.cpp); 0 lets the game's touch run.
int32_t Ask(GameEntity* entity, GameEntity* toucher, int32_t word);
}  // namespace MonsterTouches

namespace {

template <int Row>
int32_t TouchDetour(GameEntity* entity, GameEntity* toucher, int32_t word) {
    // The mods are asked before the game acts. Any answer other than 0 becomes the touch's result,
    // and the game's routine is skipped for this contact.
    const int32_t answer = MonsterTouches::Ask(entity, toucher, word);
    if (answer != 0) return answer;
    const SpawnHooks::TouchRoutine original = SpawnHooks::OriginalTouch(Row);
    return original != nullptr ? original(entity, toucher, word) : 0;
}

}  // namespace

namespace SpawnHooks {

// The row is not checked here: the caller keeps it within 0 to kTouchRows - 1, unlike
// OriginalTouch, which answers null outside that range.
const TouchRow& TouchRowAt(int32_t row) { return kRows[row]; }

const TouchRow* TouchRowOf(const char* species) {
    if (species == nullptr) return nullptr;
    for (const TouchRow& row : kRows) {
        // The whole name has to match, case included, so "skull" finds the last row and not
        // "j_skull". The pointer leads into the constant table and stays valid.
        if (std::strcmp(row.species, species) == 0) return &row;
    }
    return nullptr;
}

bool PlaceSpawnPlacement() {
    return PlaceRow(spawn, "Monster_SpawnPlacement", kSpawnRow,
                    reinterpret_cast<const void*>(&MonsterDetours::SpawnPlacement), kSpawnPrologue,
                    sizeof kSpawnPrologue, ", so a mod cannot teach it a name of its own");
}

bool PlaceParseSpawn() {
    return PlaceRow(parse, "Monster_ParseSpawn", kParseRow,
                    reinterpret_cast<const void*>(&MonsterDetours::ParseSpawn), kParsePrologue,
                    sizeof kParsePrologue,
                    ", so a kind of a mod's own will spawn without the fields its movement needs");
}

bool PlaceKill() {
    return PlaceRow(kill, "Monster_Kill", kKillRow,
                    reinterpret_cast<const void*>(&MonsterDetours::Kill), kKillPrologue,
                    sizeof kKillPrologue, ", so a mod cannot be told about a monster dying");
}

bool PlaceTouches() {
    if (touchesPlaced) return true;
    for (int32_t i = 0; i < kTouchRows; ++i) {
        // Rows left over from an earlier, incomplete attempt are skipped. If row 3 failed last
        // time, rows 0 to 2 are still hooked and the work resumes at row 3.
        if (touches[i].Installed()) continue;
        const TouchRow& row = kRows[i];
        // The table holds addresses at the preferred base; GameAddress turns them into the ones of
        // the running game.
        void* target = reinterpret_cast<void*>(HostModule::GameAddress(row.routine));
        std::string reason;
        // Only row.length bytes are compared, since the shorter openings leave the end of the
        // 7-byte array at zero. Each length covers whole instructions: the mummy's is 1 + 1 + 4 =
        // 6 bytes, the snake's 1 + 4 = 5, which is just the size of a near jump on x86.
        if (target == nullptr ||
            !HostModule::VerifyBytes(target, row.expected, row.length, reason)) {
            Log::Write(LogLevel::Error,
                       "The monster touch at 0x%08X is not what it was reversed as", row.routine);
            return false;
        }
        if (!touches[i].Install(target, reinterpret_cast<const void*>(kTouchDetours[i]),
                                row.expected, row.length, reason)) {
            Log::Write(LogLevel::Error, "Cannot hook the monster touch at 0x%08X: %s", row.routine,
                       reason.c_str());
            return false;
        }
    }
    touchesPlaced = true;
    return true;
}

bool SpawnPlaced() { return spawn.Installed(); }
bool ParsePlaced() { return parse.Installed(); }
bool KillPlaced() { return kill.Installed(); }
bool TouchesPlaced() { return touchesPlaced; }

SpawnRoutine OriginalSpawn() { return Through<SpawnRoutine>(spawn); }
ParseRoutine OriginalParse() { return Through<ParseRoutine>(parse); }
KillRoutine OriginalKill() { return Through<KillRoutine>(kill); }
TouchRoutine OriginalTouch(int32_t row) {
    return row >= 0 && row < kTouchRows ? Through<TouchRoutine>(touches[row]) : nullptr;
}

uintptr_t SpawnAddress() { return Signatures::Resolved(kSpawnRow); }
uintptr_t KillAddress() { return Signatures::Resolved(kKillRow); }

void RemoveSpawnHooks() {
    spawn.Remove();
    parse.Remove();
}

void RemoveKindHooks() {
    kill.Remove();
    for (Hook& hook : touches) hook.Remove();
    // Without this reset a later PlaceTouches would return true at once and hook nothing.
    touchesPlaced = false;
}

}  // namespace SpawnHooks
