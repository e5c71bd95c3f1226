// Kinds, take-overs, touches and kills until their own files land: no slot filled, nothing to
// drop.
#include "world/monsters/SpawningAndKinds.h"

namespace MonsterKinds {

void FillSlots(MonstersInterface&, bool) {}
void RetireKindPlacements(ModHandle*) {}
void DropKinds(ModHandle*) {}
void GiveBackTakeOvers(ModHandle*) {}
void DropListeners(ModHandle*) {}
void DropCode(const CodeRange&) {}
void PutBackRoutines() {}
void Uninstall() {}

}  // namespace MonsterKinds
