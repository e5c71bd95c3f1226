// The game state's routines. The getter loads the object's address and returns; each of the
// four routines is a jump to its C++ body here, which has the routine's own calling form, so
// the game's ECX and stack reach it untouched and its RET removes what the routine removes.
#include "GameStateRoutines.h"

#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/stage/StageArea.h"

namespace Standin {

namespace {

struct State {
    const GameImage* image = nullptr;
    GameState::Ledger seen;
    // The main loop's time of this frame, which it also writes into the game's global.
    float frameTime = 0.0f;
};

State& TheState() {
    static State state;
    return state;
}

// Each routine works on the object it is handed, reached through its table as the game reads
// it: what is not the game state (its table elsewhere) gets nothing done and 0.
bool IsGameState(const GameStateObject* object) {
    const GameImage* image = TheState().image;
    return image != nullptr && object != nullptr &&
           object->vtable == static_cast<uint32_t>(image->Address(kGameStateVtableAddress));
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t DataRead(GameStateObject* self) {
    if (!IsGameState(self)) return 0;
    ++TheState().seen.dataReads;
    return GameState::kDataReadResult;
}

// The game's own draw of its world, counted: what it puts on the device is the game's business.
__attribute__((thiscall, force_align_arg_pointer)) void Draw(GameStateObject* self) {
    if (IsGameState(self)) ++TheState().seen.draws;
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t Update(GameStateObject* self,
                                                                   float seconds) {
    if (!IsGameState(self)) return 0;
    ++TheState().seen.updates;
    TheState().seen.lastUpdateTime = seconds;
    return GameState::kUpdateResult;
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t Third(GameStateObject* self) {
    if (!IsGameState(self)) return 0;
    return static_cast<int32_t>(++TheState().seen.thirds);
}

Routine Getter() {
    Routine routine;
    routine.name = "GameState_Get";
    routine.address = kGameStateGetterAddress;
    // MOV EAX, the object / RET.
    routine.pattern = "B8 ?? ?? ?? ?? C3";
    routine.fills = {Fill::Address(kGameStateAddress)};
    return routine;
}

using GetterRoutine = GameStateObject*(__attribute__((cdecl))*)();
using StepRoutine = int32_t(__attribute__((thiscall))*)(GameStateObject*);
using UpdateRoutine = int32_t(__attribute__((thiscall))*)(GameStateObject*, float);

// The getter's object and the routine its table holds at the slot; null without an image.
template <typename Routine>
Routine SlotOf(uint32_t offset, GameStateObject*& object) {
    const GameImage* image = TheState().image;
    if (image == nullptr) return nullptr;
    object = reinterpret_cast<GetterRoutine>(image->Address(kGameStateGetterAddress))();
    if (object == nullptr) return nullptr;
    void* const* table = reinterpret_cast<void* const*>(static_cast<uintptr_t>(object->vtable));
    return reinterpret_cast<Routine>(table[offset / sizeof(void*)]);
}

}  // namespace

std::vector<Routine> GameStateRoutines() {
    return {Getter(), JumpRoutine("GameState_ReadData", kGameStateDataReadAddress, &DataRead),
            JumpRoutine("GameState_Draw", kGameStateDrawAddress, &Draw),
            JumpRoutine("GameState_Update", kGameStateUpdateAddress, &Update),
            JumpRoutine("GameState_Third", kGameStateThirdAddress, &Third)};
}

namespace GameState {

const Ledger& Seen() { return TheState().seen; }

void SetUp(const GameImage& image) {
    TheState() = State{};
    TheState().image = &image;
    void** table = Table(image);
    for (uint32_t slot = 0; slot < kGameStateSlotCount; ++slot) table[slot] = nullptr;
    const struct {
        uint32_t offset;
        uint32_t routine;
    } slots[] = {{kGameStateDataReadSlot, kGameStateDataReadAddress},
                 {kGameStateDrawSlot, kGameStateDrawAddress},
                 {kGameStateUpdateSlot, kGameStateUpdateAddress},
                 {kGameStateThirdSlot, kGameStateThirdAddress}};
    for (const auto& slot : slots) {
        table[slot.offset / sizeof(void*)] = reinterpret_cast<void*>(image.Address(slot.routine));
    }
    *Object(image) = GameStateObject{};
    Object(image)->vtable = static_cast<uint32_t>(image.Address(kGameStateVtableAddress));
}

void TearDown() { TheState() = State{}; }

GameStateObject* Object(const GameImage& image) {
    return image.At<GameStateObject>(kGameStateAddress);
}

void** Table(const GameImage& image) { return image.At<void*>(kGameStateVtableAddress); }

int32_t ReadData() {
    GameStateObject* object = nullptr;
    const auto routine = SlotOf<StepRoutine>(kGameStateDataReadSlot, object);
    if (routine == nullptr) return 0;
    TheState().seen.lastDataReadResult = routine(object);
    return TheState().seen.lastDataReadResult;
}

int32_t Update(float seconds) {
    GameStateObject* object = nullptr;
    const auto routine = SlotOf<UpdateRoutine>(kGameStateUpdateSlot, object);
    if (routine == nullptr) return 0;
    TheState().seen.lastUpdateResult = routine(object, seconds);
    return TheState().seen.lastUpdateResult;
}

int32_t Tick() { return Update(TheState().frameTime); }

void SetFrameTime(float seconds) { TheState().frameTime = seconds; }

void Draw() {
    GameStateObject* object = nullptr;
    using DrawRoutine = void(__attribute__((thiscall))*)(GameStateObject*);
    const auto routine = SlotOf<DrawRoutine>(kGameStateDrawSlot, object);
    if (routine != nullptr) routine(object);
}

int32_t Third() {
    GameStateObject* object = nullptr;
    const auto routine = SlotOf<StepRoutine>(kGameStateThirdSlot, object);
    if (routine == nullptr) return 0;
    TheState().seen.lastThirdResult = routine(object);
    return TheState().seen.lastThirdResult;
}

}  // namespace GameState

}  // namespace Standin
