// Bonus_PointsFor and its table, written into the code section as the game's compiler laid
// them out: the routine indexes the table by the class it is given, after one bounds check.
#include "standin/image/GameAddresses.h"
#include "standin/world/WorldArea.h"
#include "ScoringRoutines.h"
#include "BonusBodies.h"

namespace Standin {

namespace {

// A bonus (9) is worth 100; the other blocks a little, so a mod's change shows.
constexpr uint32_t kPoints[kBonusPointsClasses] = {0, 5,  10, 15,  20, 25, 30, 35, 40,
                                                   100, 50, 55, 60, 65, 70, 75, 80, 85};

Routine BonusPointsFor() {
    Routine routine;
    routine.name = "Bonus_PointsFor";
    routine.address = kBonusPointsForAddress;
    // MOV EAX,[ESP+4] / CMP EAX,11 / JA +8 / MOV EAX,[EAX*4+table] / RET / XOR EAX,EAX / RET
    routine.pattern = "8B 44 24 04 83 F8 11 77 08 8B 04 85 ?? ?? ?? ?? C3 33 C0 C3";
    routine.fills = {Fill::Address(kBonusPointsTableAddress)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.At(kBonusPointsTableAddress - kBonusPointsForAddress);
        code.Bytes(reinterpret_cast<const uint8_t*>(kPoints), sizeof kPoints);
    };
    return routine;
}

}  // namespace

std::vector<Routine> ScoringRoutines() {
    return {BonusPointsFor(),
            JumpRoutine("the score routine", kScoreAddAddress, &Bonuses::Bodies::AddScore),
            JumpRoutine("the chain sound lookup", kChainSoundLookupAddress,
                        &Bonuses::Bodies::ChainSoundFor)};
}

}  // namespace Standin
