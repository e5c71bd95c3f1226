// The player's routines: the state routines and Player_AdjustMove open with the game's own
// bytes and go on in code of ours; the others jump straight into their C++ bodies.
#include "PlayerRoutines.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "standin/world/level/Level.h"
#include "standin/world/level/LevelFrame.h"
#include "PlayerWalk.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/world/WorldArea.h"

namespace Standin {

namespace {

using X86::Reg;

// Set by SetUp and kept as an address, so the image must outlive it. CurrentBody allows for null;
// GameRoutine and the bodies that read the image do not.
const GameImage* bound = nullptr;

PlayerGame::Ledger& Kept() {
    static PlayerGame::Ledger ledger;
    return ledger;
}

// The room's extent in its plane; a step beyond it would leave the room.
constexpr float kRoomHalfWidth = 2.0f;
// StepBody's comparisons include the edge, so a step that lands exactly on 1.45 already counts as
// leaving the room.
constexpr float kRoomHalfHeight = 1.45f;

// Null before SetUp and while the level has no current room; StepBody and PlaceBody test for it.
RoomBody* CurrentBody() {
    if (bound == nullptr) return nullptr;
    GameLevel* level = Level::Object(*bound);
    return level->currentRoom != nullptr ? &level->currentRoom->body : nullptr;
}

char CellAt(const RoomBody& body, float x, float y) {
    const int32_t column = LevelFrame::CellColumn(x), row = LevelFrame::CellRow(y);
    // Outside the grid reads as '#', so the edge counts as taken for walking and for the place
    // questions, and the array is never indexed out of range.
    if (column < 0 || column >= kRoomColumns || row < 0 || row >= kRoomRows) return '#';
    return static_cast<char>(body.cells[row][column].character);
}

// A box stands in the way when the point lies inside its extent in the room plane: words
// 1, 2 its one corner, 4, 5 the other.
bool BoxBlocks(const RoomBody& body, float x, float y) {
    for (int32_t i = 0; body.boxes != nullptr && i < body.boxCount; ++i) {
        const float* v = body.boxes[i].values;
        // The two corners may come in either order: 0.5 and 0.2 still give an extent of 0.2 to
        // 0.5. The array leaves out the box's first word, so words 1, 2, 4 and 5 are indices 0, 1,
        // 3 and 4.
        const float left = std::fmin(v[0], v[3]), right = std::fmax(v[0], v[3]);
        const float bottom = std::fmin(v[1], v[4]), top = std::fmax(v[1], v[4]);
        if (x >= left && x <= right && y >= bottom && y <= top) return true;
    }
    return false;
}

// The step routine is handed the address of the entity's positionWord, not of the entity; taking
// off that field's offset gives the entity back. Other pointers would give a wrong object.
GameEntity* EntityOfBlock(uint32_t* block) {
    return reinterpret_cast<GameEntity*>(reinterpret_cast<uint8_t*>(block) -
                                         offsetof(GameEntity, positionWord));
}

template <typename Routine>
Routine GameRoutine(uint32_t address) {
    // Calls made this way go through the address in the image, so they run the opening bytes or
    // jump that stands there instead of the C++ body directly.
    return reinterpret_cast<Routine>(bound->Address(address));
}

// ---- The bodies --------------------------------------------------------------------------

__attribute__((cdecl, force_align_arg_pointer)) int32_t AdjustMoveBody(GameEntity* entity,
                                                                       int32_t* a, int32_t* b) {
    // Notes the two steps and leaves them as they came. The answer is the same field the routine's
    // opening loads into EAX, which the call to this body overwrites.
    PlayerGame::Ledger& ledger = Kept();
    ++ledger.adjusts;
    ledger.adjusted[0] = *a;
    ledger.adjusted[1] = *b;
    return entity->value178;
}

// Tries one step and answers 0 if he stays in the room, moved or not, or the side he would leave
// by: 1 right, 2 left, 3 top, 4 bottom. From x = 1.95, a step of 0.1 to the right gives 2.05 and
// answers 1, with the position unchanged.
__attribute__((cdecl, force_align_arg_pointer)) int32_t StepBody(uint32_t* block, int32_t dx,
                                                                 int32_t dy, int32_t flag,
                                                                 float amount, int32_t) {
    PlayerGame::Ledger& ledger = Kept();
    ++ledger.steps;
    ledger.lastStep[0] = dx;
    ledger.lastStep[1] = dy;
    ledger.lastStep[2] = flag;
    ledger.lastAmount = amount;
    GameEntity* entity = EntityOfBlock(block);
    // The target is worked out first and stored only at the end, so each early return leaves the
    // entity where it was.
    const float x = entity->position[0] + amount * static_cast<float>(dx);
    const float y = entity->position[1] + amount * static_cast<float>(dy);
    // The sides come before the cells, which would read '#' off the grid, and they hold even with
    // the flag set. Width is tested first, so a diagonal step out through a corner reports right
    // or left.
    if (x >= kRoomHalfWidth) return 1;
    if (x <= -kRoomHalfWidth) return 2;
    if (y >= kRoomHalfHeight) return 3;
    if (y <= -kRoomHalfHeight) return 4;
    const RoomBody* body = CurrentBody();
    if (body == nullptr) return 0;
    // With the flag set he goes through what would stop a walk.
    if (flag == 0 && CellAt(*body, x, y) != ' ') {
        // Cells are tested before boxes, so a step blocked by both counts here only.
        ++ledger.stoppedByCell;
        return 0;
    }
    // Only the target point is tested, not the path to it or the player's own box.
    if (flag == 0 && BoxBlocks(*body, x, y)) {
        ++ledger.stoppedByBox;
        return 0;
    }
    entity->position[0] = x;
    entity->position[1] = y;
    return 0;
}

// One frame on foot: the wanted direction, then the adjusting routine, then the step, the last two
// through their addresses in the image.
__attribute__((cdecl, force_align_arg_pointer)) int32_t OnFootBody(GameEntity* entity,
                                                                   int32_t) {
    ++Kept().states[0];
    int32_t dx = 0, dy = 0;
    PlayerWalk::Want(*bound, *entity, dx, dy);
    // Gets pointers, so it may change either direction. The test for no movement has to come after
    // it to see the final values.
    GameRoutine<PlayerAdjustMove>(kPlayerAdjustMoveAddress)(entity, &dx, &dy);
    if (dx == 0 && dy == 0) return 1;
    // Kept to tell afterwards whether he moved. The step's own answer can't say that, as it is 0
    // for a blocked step as well as for a completed one.
    const float x = entity->position[0], y = entity->position[1];
    GameRoutine<PlayerStep>(kPlayerStepAddress)(&entity->positionWord, dx, dy, 0,
                                                LevelFrame::kStep, 0);
    PlayerWalk::Stepped(*entity, entity->position[0] != x || entity->position[1] != y);
    return 1;
}

template <int State>
__attribute__((cdecl, force_align_arg_pointer)) int32_t StateBody(GameEntity*, int32_t) {
    // The template number is also the moveState that ThinkBody sends here: 1 ladder, 2 chain, 3
    // pipe. Slot 0 is counted by OnFootBody.
    ++Kept().states[State];
    return 0;
}

__attribute__((cdecl, force_align_arg_pointer)) int32_t ThinkBody(GameEntity* entity) {
    ++Kept().thinks;
    // A dead player's think is still counted, but no state routine runs for him.
    if ((entity->stateFlags & kEntityDead) != 0) return 0;
    // Hands over to the state's routine by address and passes its answer on. The ladder routine
    // takes the entity alone; the others also take a word, here 0, hence the two call types. An
    // unknown state answers 0.
    switch (entity->moveState) {
        case 0: return GameRoutine<EntityKill>(kPlayerOnFootAddress)(entity, 0);
        case 1: return GameRoutine<EntityThink>(kPlayerLadderAddress)(entity);
        case 2: return GameRoutine<EntityKill>(kPlayerChainAddress)(entity, 0);
        case 3: return GameRoutine<EntityKill>(kPlayerPipeAddress)(entity, 0);
        default: return 0;
    }
}

__attribute__((cdecl, force_align_arg_pointer)) int32_t KillBody(GameEntity* entity,
                                                                 int32_t word) {
    PlayerGame::Ledger& ledger = Kept();
    ++ledger.kills;
    ledger.lastKill = word;
    // A second kill of a dead player is recorded above but costs no further life.
    if ((entity->stateFlags & kEntityDead) != 0) return 0;
    entity->stateFlags |= kEntityDead | kEntityKilled;
    auto* lives = bound->At<int32_t>(kLivesAddress);
    // Stops at zero: 3 becomes 2, and 0 stays 0.
    if (*lives > 0) --*lives;
    return 1;
}

// The player and a monster meet: he dies through his kill pointer and the monster is gone
// until the room is built again.
__attribute__((cdecl, force_align_arg_pointer)) int32_t MonsterTouchBody(GameEntity* monster,
                                                                         GameEntity* toucher,
                                                                         int32_t) {
    ++Kept().monsterTouches;
    if (toucher == nullptr || toucher->type != kEntityPlayer || toucher->kill == 0 ||
        (toucher->stateFlags & kEntityDead) != 0) {
        return 0;
    }
    // Set before the kill is called, so the monster is hidden whatever that call answers.
    monster->flags |= kEntityHidden;
    // Goes through the pointer in the entity, which Dress sets to the kill routine's address, so a
    // pointer changed since then is respected. The 1 arrives in KillBody as the word it records.
    return reinterpret_cast<EntityKill>(toucher->kill)(toucher, 1);
}

// Fills seven numbers: the column and row of the box's top left corner, then the characters below,
// left, right, above and at the position. QuestionBody relies on this order.
__attribute__((cdecl, force_align_arg_pointer)) void PlaceBody(const float* position,
                                                               const RoomBox* box,
                                                               int32_t* place) {
    ++Kept().places;
    const RoomBody* body = CurrentBody();
    // With no room the seven numbers are left as the caller had them.
    if (body == nullptr) return;
    const float x = position[0], y = position[1];
    // The box is relative to the position. With the box from Dress, left is -0.05 and top is 0.1,
    // so a player at (1.0, 0.5) has the corner (0.95, 0.6) looked up.
    const float left = std::fmin(box->values[0], box->values[3]);
    const float top = std::fmax(box->values[1], box->values[4]);
    place[0] = LevelFrame::CellColumn(x + left);
    place[1] = LevelFrame::CellRow(y + top);
    constexpr float cell = 0.1f;
    // The neighbours are sampled 0.1 away from the position itself, not from the edges of the box.
    place[2] = CellAt(*body, x, y - cell);
    place[3] = CellAt(*body, x - cell, y);
    place[4] = CellAt(*body, x + cell, y);
    place[5] = CellAt(*body, x, y + cell);
    place[6] = CellAt(*body, x, y);
}

// Question k: is the cell below, left, right, above or under him taken?
template <int Question>
__attribute__((cdecl, force_align_arg_pointer)) int32_t QuestionBody(const int32_t* place) {
    ++Kept().questions[Question];
    // Question 3 reads place[5], the cell above. The array must have been filled by the place
    // routine first; anything but a space, '#' from off the grid included, counts as taken.
    return place[2 + Question] != ' ' ? 1 : 0;
}

// ---- The routines ------------------------------------------------------------------------

Routine Opening(const char* name, uint32_t address, const char* pattern, bool clock,
                     std::function<void(CodeWriter&)> rest) {
    // Builds a routine that starts with the given bytes and goes on with the given code, which
    // must itself undo the pushes in those bytes.
    Routine routine;
    routine.name = name;
    routine.address = address;
    routine.pattern = pattern;
    // Supplies the clock's address for the four open bytes of the pattern, so it is needed exactly
    // where a pattern stores to the clock.
    if (clock) routine.fills = {Fill::Address(kPlayerStateClockAddress)};
    // Both are captured by value, because the continuation is called after this function has
    // returned.
    routine.continuation = [clock, rest](CodeWriter& code, const GameImage&) {
        // FST stores without popping, so the zero from FLDZ is still on the floating point stack.
        // Left there, each call would use up one of its eight registers.
        if (clock) code.Bytes({0xDD, 0xD8});  // FSTP ST0: the zero the prologue stored
        rest(code);
    };
    return routine;
}

// PUSH EBX / PUSH ESI / MOV ESI,[ESP+C]: the entity.
Routine OnFoot() {
    return Opening("Player_Update on foot", kPlayerOnFootAddress, "53 56 8B 74 24 0C", false,
                        [](CodeWriter& code) {
                            // After two pushes the stack holds ESI at 0, EBX at 4, the return
                            // address at 8, the entity at 0x0C and the word at 0x10. The word goes
                            // first, as cdecl pushes arguments from right to left.
                            code.PushStackSlot(0x10);  // the word
                            code.Push(Reg::Esi);
                            code.Call(reinterpret_cast<const void*>(&OnFootBody));
                            code.AddEsp(8);
                            // The pops restore the caller's registers in reverse order and leave
                            // EAX alone, so the body's answer reaches the caller.
                            code.Pop(Reg::Esi);
                            code.Pop(Reg::Ebx);
                            code.Ret();
                        });
}

// FLDZ / PUSH EBX / PUSH ESI / FST [clock].
Routine Ladder() {
    return Opening("Player_Update ladder", kPlayerLadderAddress, "D9 EE 53 56 D9 15 ?? ?? ?? ??",
                        true, [](CodeWriter& code) {
                            // The entity lies above the two saved registers and the return
                            // address: 4 + 4 + 4 = 0x0C.
                            code.PushStackSlot(0x0C);  // the entity
                            code.Call(reinterpret_cast<const void*>(&StateBody<1>));
                            code.AddEsp(4);
                            code.Pop(Reg::Esi);
                            code.Pop(Reg::Ebx);
                            code.Ret();
                        });
}

// FLDZ / PUSH EBX / PUSH EBP / FST [clock].
Routine Chain() {
    return Opening("Player_Update chain", kPlayerChainAddress, "D9 EE 53 55 D9 15 ?? ?? ?? ??",
                        true, [](CodeWriter& code) {
                            code.PushStackSlot(0x10);  // the word
                            // The same offset as the line before, yet another argument: that push
                            // moved the stack by four, so the entity went from 0x0C to 0x10.
                            code.PushStackSlot(0x10);  // the entity
                            code.Call(reinterpret_cast<const void*>(&StateBody<2>));
                            code.AddEsp(8);
                            code.Pop(Reg::Ebp);
                            code.Pop(Reg::Ebx);
                            code.Ret();
                        });
}

// MOV EAX,[ESP+8]: the word / PUSH EBX.
Routine Pipe() {
    return Opening("Player_Update pipe", kPlayerPipeAddress, "8B 44 24 08 53", false,
                        [](CodeWriter& code) {
                            // The opening already loaded the word into EAX, so it is pushed from
                            // there. With this push, EBX and the return address below it, the
                            // entity is then at 0x0C.
                            code.Push(Reg::Eax);
                            code.PushStackSlot(0x0C);  // the entity
                            code.Call(reinterpret_cast<const void*>(&StateBody<3>));
                            code.AddEsp(8);
                            code.Pop(Reg::Ebx);
                            code.Ret();
                        });
}

// MOV ECX,[ESP+4]: the entity / MOV EAX,[ECX+178].
Routine AdjustMove() {
    return Opening("Player_AdjustMove", kPlayerAdjustMoveAddress,
                        "8B 4C 24 04 8B 81 78 01 00 00", false, [](CodeWriter& code) {
                            code.PushStackSlot(0x0C);  // b
                            // Nothing was pushed by the opening, so a starts at 8 and b at 0x0C;
                            // pushing b moves a to 0x0C. The entity is still in ECX from the
                            // opening.
                            code.PushStackSlot(0x0C);  // a
                            code.Push(Reg::Ecx);
                            code.Call(reinterpret_cast<const void*>(&AdjustMoveBody));
                            code.AddEsp(0x0C);
                            code.Ret();
                        });
}

}  // namespace

// The state routines and the adjusting routine carry opening bytes; the rest are plain jumps.
// Their bodies call each other by these same addresses, so think, on foot and step work only once
// the routines stand in the image.
std::vector<Routine> PlayerRoutines() {
    return {JumpRoutine("the player's think", kPlayerThinkAddress, &ThinkBody),
            JumpRoutine("the player's kill", kPlayerKillAddress, &KillBody),
            JumpRoutine("a monster's touch", kMonsterTouchAddress, &MonsterTouchBody),
            OnFoot(),
            Ladder(),
            Chain(),
            Pipe(),
            AdjustMove(),
            JumpRoutine("the player's step", kPlayerStepAddress, &StepBody),
            JumpRoutine("the player's place", kPlayerPlaceAddress, &PlaceBody),
            JumpRoutine("the place question 0", kPlayerQuestionAddresses[0], &QuestionBody<0>),
            JumpRoutine("the place question 1", kPlayerQuestionAddresses[1], &QuestionBody<1>),
            JumpRoutine("the place question 2", kPlayerQuestionAddresses[2], &QuestionBody<2>),
            JumpRoutine("the place question 3", kPlayerQuestionAddresses[3], &QuestionBody<3>),
            JumpRoutine("the place question 4", kPlayerQuestionAddresses[4], &QuestionBody<4>)};
}

namespace PlayerGame {

// The running counts themselves, not a copy; SetUp sets them back to zero in place.
const Ledger& Seen() { return Kept(); }

// Comes before the other routines run, since they reach the image through the pointer set here.
void SetUp(const GameImage& image) {
    bound = &image;
    Kept() = Ledger{};
    PlayerWalk::Restart();
}

// Makes an entity the player: the think and kill addresses, box, scale and collision, with the
// lives back at their starting number and the walk restarted.
void Dress(const GameImage& image, GameEntity& player) {
    player.think = image.Address(kPlayerThinkAddress);
    player.kill = image.Address(kPlayerKillAddress);
    // Centred on the position and 0.2 tall, from -0.1 to 0.1, which matches the height set below.
    player.mainBox = RoomBox{0, {-0.05f, -0.1f, -0.05f, 0.05f, 0.1f, 0.05f}};
    player.height = 0.2f;
    std::fill(player.scale, player.scale + 3, 1.0f);
    player.collision = 1;
    *image.At<int32_t>(kLivesAddress) = kStartLives;
    PlayerWalk::Restart();
}

// Gives the address in the image rather than the C++ function, so a caller goes through the jump
// that stands there.
uintptr_t MonsterTouch(const GameImage& image) { return image.Address(kMonsterTouchAddress); }

}  // namespace PlayerGame

}  // namespace Standin
