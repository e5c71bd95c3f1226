// The player's reads, moves and counters: everything but the take-overs.
#include <cstring>

#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "world/access/World.h"
#include "world/player/PlayerGame.h"
#include "world/player/PlayerOperations.h"
#include "world/shared/ModRecord.h"

namespace {

constexpr size_t kPositionSize = 3 * sizeof(float);
using KillRoutine = int32_t(__attribute__((cdecl)) *)(GameEntity* entity, int32_t argument);

// For the operations whose failure answer is 0. Step and Ask call Operation::Run themselves with
// -1, since 0 can be a real answer there.
template <typename Body>
int Run(const char* what, ModHandle* handle, Body&& body) {
    return Operation::Run(what, handle, 0, LastError::Clear, body);
}

// Also used when something other than the player is missing, such as a running game or his kill
// slot; the text tells the mod which.
int NoPlayer(ModHandle* handle, const char* text) {
    return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW, "%s", text);
}

// A position a mod hands over, checked readable before it is read.
bool Readable(const float* position) { return Memory::IsCommitted(position, kPositionSize); }

// Only the direction is kept: 12 gives 1, -7 gives -1 and 0 stays 0.
int32_t Sign(int32_t value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

// The shared body of SetPosition and SetPositionOnly. The pointer is checked before the player is
// looked up, so a bad pointer is reported as a bad argument even when there is no player.
int Move(ModHandle* handle, const float* position, bool old, const char* nowhere) {
    if (position == nullptr || !Readable(position)) {
        return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%s", nowhere);
    }
    GameEntity* player = World::FindPlayer();
    if (player == nullptr) return NoPlayer(handle, "there is no player to move");
    std::memcpy(player->position, position, kPositionSize);
    // With old set, both positions end up equal and the entity shows no distance travelled.
    // Without it oldPosition keeps its value: moved from x 10 to x 50, he still has the old x he
    // had before the call.
    if (old) std::memcpy(player->oldPosition, position, kPositionSize);
    return 1;
}

}  // namespace

namespace PlayerOps {

// A 0 here is a plain answer, not a failure, so no error is set with it.
int OXEL_CALL IsUp(ModHandle* handle) {
    return Run("a mod's call of IsUp", handle, [] { return World::FindPlayer() != nullptr ? 1 : 0; });
}

int OXEL_CALL Get(ModHandle* handle, PlayerRecord* out) {
    return Run("a mod's call of Get", handle, [&]() -> int {
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "Get was given nowhere to put it");
        }
        const GameEntity* player = World::FindPlayer();
        if (player == nullptr) return NoPlayer(handle, "there is no player right now");
        // The record is filled locally and handed over in one go by ModRecord::Write, so a call
        // that fails earlier leaves the mod's record untouched.
        PlayerRecord record{};
        record.size = sizeof record;
        // The index counts within the current room, so it means nothing without that room.
        record.index = World::EntityIndexOf(World::CurrentRoomIndex(), player);
        std::memcpy(record.position, player->position, sizeof record.position);
        std::memcpy(record.oldPosition, player->oldPosition, sizeof record.oldPosition);
        record.yawTo = player->yawTo;
        record.height = player->height;
        record.value178 = player->value178;
        record.moveState = player->moveState;
        const uint32_t state = player->stateFlags;
        // Each flag is brought down to 0 or 1, so a mod never sees the game's bit values.
        record.dead = (state & PlayerGame::kDead) != 0 ? 1 : 0;
        record.killed = (state & PlayerGame::kKilled) != 0 ? 1 : 0;
        record.burning = (state & PlayerGame::kBurning) != 0 ? 1 : 0;
        record.bit8 = (state & PlayerGame::kStateBit8) != 0 ? 1 : 0;
        // A destination that cannot be written gets the same error as a null one.
        if (ModRecord::Write(out, record) == 0) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "Get was given nowhere to put it");
        }
        return 1;
    });
}

int OXEL_CALL SetPosition(ModHandle* handle, const float* position) {
    return Run("a mod's call of SetPosition", handle, [&] {
        return Move(handle, position, true, "SetPosition was given nowhere to move him to");
    });
}

int OXEL_CALL SetPositionOnly(ModHandle* handle, const float* position) {
    return Run("a mod's call of SetPositionOnly", handle, [&] {
        return Move(handle, position, false, "SetPositionOnly was given nowhere to move him to");
    });
}

// Sets yawTo and nothing else; the heading is stored as given, with no wrapping or range check.
int OXEL_CALL Turn(ModHandle* handle, float heading) {
    return Run("a mod's call of Turn", handle, [&]() -> int {
        GameEntity* player = World::FindPlayer();
        if (player == nullptr) return NoPlayer(handle, "there is no player to turn");
        player->yawTo = heading;
        return 1;
    });
}

int OXEL_CALL Kill(ModHandle* handle, int hard) {
    return Run("a mod's call of Kill", handle, [&]() -> int {
        GameEntity* player = World::FindPlayer();
        if (player == nullptr) return NoPlayer(handle, "there is no player to kill");
        player->stateFlags |= hard != 0 ? PlayerGame::kDead | PlayerGame::kKilled
                                        : PlayerGame::kDead;
        return 1;
    });
}

// Undoes the flags that Kill and Burn set, along with kStateBit8 and the hidden flag. Lives,
// position and the scale that Burn wrote stay as they are.
int OXEL_CALL Revive(ModHandle* handle) {
    return Run("a mod's call of Revive", handle, [&]() -> int {
        GameEntity* player = World::FindPlayer();
        if (player == nullptr) return NoPlayer(handle, "there is no player to revive");
        player->stateFlags &= ~(PlayerGame::kDead | PlayerGame::kKilled | PlayerGame::kBurning |
                                PlayerGame::kStateBit8);
        player->flags &= ~PlayerGame::kHidden;
        return 1;
    });
}

int OXEL_CALL Burn(ModHandle* handle) {
    return Run("a mod's call of Burn", handle, [&]() -> int {
        GameEntity* player = World::FindPlayer();
        if (player == nullptr) return NoPlayer(handle, "there is no player to burn");
        // Already dead or burning answers 0 with no error set, which is how a mod tells this case
        // from a failed call. It also keeps the kill routine from being run a second time for the
        // same burn.
        if ((player->stateFlags & (PlayerGame::kDead | PlayerGame::kBurning)) != 0) return 0;
        // The slot is about to be called, so an empty one or one that points at uncommitted memory
        // is turned away before his scale and flags are touched.
        if (player->kill == 0 || !Memory::IsCommitted(reinterpret_cast<const void*>(player->kill), 1)) {
            return NoPlayer(handle, "the player has no kill slot to go through");
        }
        player->scale[0] = 1.0f;
        player->stateFlags |= PlayerGame::kBurning;
        // Through the slot as it stands: the death stand-in's detour while it is held.
        reinterpret_cast<KillRoutine>(player->kill)(player, 0);
        return 1;
    });
}

// With no counter to read the answer is 0 and no error is set, so it looks the same as a player
// with no lives left.
int OXEL_CALL GetLives(ModHandle* handle) {
    return Run("a mod's call of GetLives", handle, [] {
        const int32_t* lives = PlayerGame::Lives();
        return lives != nullptr ? *lives : 0;
    });
}

// The number is stored unchecked, negative ones included; SetScore, by contrast, stops at 0.
int OXEL_CALL SetLives(ModHandle* handle, int lives) {
    return Run("a mod's call of SetLives", handle, [&]() -> int {
        int32_t* counter = PlayerGame::Lives();
        if (counter == nullptr) return NoPlayer(handle, "there is no game running to have lives");
        *counter = lives;
        return 1;
    });
}

// Like GetLives, answers 0 without an error when no run is there to score in.
int OXEL_CALL GetScore(ModHandle* handle) {
    return Run("a mod's call of GetScore", handle, [] {
        const GameRun* run = PlayerGame::ScoringRun();
        return run != nullptr ? run->score : 0;
    });
}

int OXEL_CALL AddScore(ModHandle* handle, int points, const float* position) {
    return Run("a mod's call of AddScore", handle, [&]() -> int {
        // The game reads the position it is handed; null it takes as none.
        if (position != nullptr && !Readable(position)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "AddScore was given a position that cannot be read");
        }
        GameRun* run = PlayerGame::ScoringRun();
        // The order matters: run is tested before its player is read, and both before the game's
        // routine is called. The points are passed on as they come, whatever their sign.
        if (run == nullptr || run->player == nullptr ||
            !PlayerGame::AddScore(run, points, position)) {
            return NoPlayer(handle, "there is no game running to score in");
        }
        return 1;
    });
}

int OXEL_CALL SetScore(ModHandle* handle, int score) {
    return Run("a mod's call of SetScore", handle, [&]() -> int {
        GameRun* run = PlayerGame::ScoringRun();
        if (run == nullptr) return NoPlayer(handle, "there is no game running to have a score");
        // A negative score becomes 0: -50 stores 0, 300 stores 300. The field is written directly,
        // without going through PlayerGame::AddScore.
        run->score = score > 0 ? score : 0;
        return 1;
    });
}

int OXEL_CALL Step(ModHandle* handle, int dx, int dy, int flag, float amount) {
    return Operation::Run("a mod's call of Step", handle, -1, LastError::Clear, [&]() -> int {
        GameEntity* player = World::FindPlayer();
        if (player == nullptr) {
            NoPlayer(handle, "there is no player to step");
            return -1;
        }
        int32_t side = 0;
        // The two directions are cut to -1, 0 or 1 and the flag to 0 or 1, so dx 5 and dy -3 step
        // as 1 and -1. How far is left to amount, which is passed on unchanged.
        if (!PlayerGame::Step(player, Sign(dx), Sign(dy), flag != 0 ? 1 : 0, amount, side)) {
            ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD, "his step is not in this build");
            return -1;
        }
        // The answer is what the step wrote into side, not a plain 1 for success.
        return side;
    });
}

int OXEL_CALL GetPlace(ModHandle* handle, PlayerPlace* out) {
    return Run("a mod's call of GetPlace", handle, [&]() -> int {
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetPlace was given nowhere to put it");
        }
        GameEntity* player = World::FindPlayer();
        if (player == nullptr) return NoPlayer(handle, "there is no player to stand anywhere");
        int32_t place[PlayerGame::kPlaceWords];
        if (!PlayerGame::Place(player, place)) {
            return NoPlayer(handle, "this build has no place to fill");
        }
        PlayerPlace record{};
        record.size = sizeof record;
        record.word0 = place[0];
        record.word1 = place[1];
        // The player's own cell relative to the first two words of the place: in cell column 12
        // with place[0] at 10, column is 2. Row is worked out the same way from place[1].
        record.column = World::CellColumn(player->position[0]) - place[0];
        record.row = World::CellRow(player->position[1]) - place[1];
        record.four = 4;
        record.ten = 10;
        // The remaining words start at place[2], because the first two went into word0 and word1.
        // The array in the record must not be longer than kPlaceWords less two.
        std::memcpy(record.words, place + 2, sizeof record.words);
        if (ModRecord::Write(out, record) == 0) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetPlace was given nowhere to put it");
        }
        return 1;
    });
}

// Answers one of five questions, 0 to 4, about where the player stands. Failure is -1, so a mod
// can take 0 as the game's answer.
int OXEL_CALL Ask(ModHandle* handle, int question) {
    return Operation::Run("a mod's call of Ask", handle, -1, LastError::Clear, [&]() -> int {
        if (question < 0 || question > 4) {
            ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%d is not one of the five", question);
            return -1;
        }
        GameEntity* player = World::FindPlayer();
        if (player == nullptr) {
            NoPlayer(handle, "there is no player to ask about");
            return -1;
        }
        int32_t place[PlayerGame::kPlaceWords];
        int32_t answer = 0;
        // Place has to succeed first, because the question is put to the words it fills in. Either
        // one failing gives the same error.
        if (!PlayerGame::Place(player, place) || !PlayerGame::Ask(question, place, answer)) {
            NoPlayer(handle, "that question is not in this build");
            return -1;
        }
        return answer;
    });
}

// Any value but 0 switches it on and is stored as 1.
int OXEL_CALL SetCollision(ModHandle* handle, int on) {
    return Run("a mod's call of SetCollision", handle, [&]() -> int {
        GameEntity* player = World::FindPlayer();
        if (player == nullptr) return NoPlayer(handle, "there is no player to collide or not");
        player->collision = on != 0 ? 1 : 0;
        return 1;
    });
}

// A 0 means either off or no player; only the second sets an error.
int OXEL_CALL GetCollision(ModHandle* handle) {
    return Run("a mod's call of GetCollision", handle, [&]() -> int {
        const GameEntity* player = World::FindPlayer();
        if (player == nullptr) return NoPlayer(handle, "there is no player to collide or not");
        return player->collision != 0 ? 1 : 0;
    });
}

}  // namespace PlayerOps
