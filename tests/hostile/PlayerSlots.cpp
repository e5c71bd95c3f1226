// The player table's slots for the hostile-call sweep. The hostile pointer stands for the
// record, the position or the user word, the hostile integer for the kind, driver, state,
// question, step or value. A take that the sweep's arguments make good is given back at once.
// Step and Ask fail with -1: their answer is raised by one, so a failure reads as 0.
#include "HostileSlots.h"

#include "world/player/PlayerCapability.h"

namespace {

// Calls the player table and undoes what a call may have changed, so that one slot does not alter
// the player for the next. Calls that take a handler mostly come in two forms: with null, and with
// one of these empty handlers, which lets the call get past the handler check to the other
// arguments. The handlers never read their pointers, so a hostile user word does no harm if one
// runs. Where something is undone, the answer is stored first and returned last, so the result is
// that of the tested call.
void OXEL_CALL NoEvent(const PlayerEvent*, void*) {}
void OXEL_CALL NoDrive(const PlayerSnapshot*, void*) {}
int OXEL_CALL NoState(const PlayerSnapshot*, void*) { return 0; }
int OXEL_CALL NoDeath(const PlayerDeathEvent*, void*) { return 0; }
void OXEL_CALL NoMove(PlayerMoveEvent*, void*) {}

}  // namespace

std::vector<Slot> PlayerSlots() {
    // The lambdas name their pointer q because p is the table here. Each lambda holds a copy of
    // the table, as a reference captured by value copies its object.
    const PlayerInterface& p = PlayerCapability::Table();
    using F = Failure;
    using W = When;
    // Positions are read as floats through a const pointer; the cast checks nothing, so the
    // hostile address reaches the table unchanged.
    const auto in = [](void* pointer) { return static_cast<const float*>(pointer); };
    return {
        {"player.IsUp", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(p.IsUp(h)); }},
        {"player.Get", F::Zero, W::Never,
         [=](ModHandle* h, void* q, int, const Real&) {
             return Answer(p.Get(h, Out<PlayerRecord>(q)));
         }},
        {"player.SetPosition", F::Zero, W::Never,
         [=](ModHandle* h, void* q, int, const Real&) { return Answer(p.SetPosition(h, in(q))); }},
        {"player.SetPositionOnly", F::Zero, W::Never,
         [=](ModHandle* h, void* q, int, const Real&) {
             return Answer(p.SetPositionOnly(h, in(q)));
         }},
        {"player.Turn", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             // Every integer is turned into a finite float, so this tries huge angles but never a
             // NaN or an infinity.
             return Answer(p.Turn(h, static_cast<float>(n)));
         }},
        {"player.Kill", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(p.Kill(h, n)); }},
        {"player.Revive", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(p.Revive(h)); }},
        {"player.Burn", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) {
             // Burning changes the player, so the answer is kept while the next call undoes it.
             const int answer = p.Burn(h);
             // Runs whatever Burn answered, and its own result is dropped, so a failed revive does
             // not count against this slot.
             p.Revive(h);
             return Answer(answer);
         }},
        {"player.GetLives", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(p.GetLives(h)); }},
        {"player.SetLives", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(p.SetLives(h, n)); }},
        {"player.GetScore", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(p.GetScore(h)); }},
        {"player.AddScore", F::Zero, W::Never,
         [=](ModHandle* h, void* q, int n, const Real&) {
             // Both the amount and the place are hostile in the same call.
             return Answer(p.AddScore(h, n, in(q)));
         }},
        {"player.SetScore", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(p.SetScore(h, n)); }},
        {"player.Subscribe", F::Zero, W::Always,
         [=](ModHandle* h, void* q, int n, const Real&) {
             // The null handler must be refused for every kind, including kind 0, which the next
             // slot shows to be a real one.
             return Answer(p.Subscribe(h, n, nullptr, q));
         }},
        {"player.Subscribe kind", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void* q, int n, const Real&) {
             // With a usable handler, the kind is what decides: 0 may be subscribed, and the rest
             // must give id 0.
             const uint32_t id = p.Subscribe(h, n, &NoEvent, q);
             // Gives the subscription back at once, so no handler stays registered with a hostile
             // user word. It is called with id 0 too when nothing was subscribed.
             p.Release(h, id);
             return Answer(id);
         }},
        {"player.Release", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return p.Release(h, n), Answer(0); }},
        {"player.Release2", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return p.Release2(h, n), Answer(0); }},
        {"player.Drive", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void* q, int n, const Real&) {
             // Driver 0 is exempted even though the handler is null; for the other numbers the
             // call must give 0.
             const int answer = p.Drive(h, n, nullptr, q);
             // Runs after a refused take as well, so the player never stays driven when the next
             // slot begins.
             p.HandBack(h);
             return Answer(answer);
         }},
        {"player.Drive with a handler", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void* q, int n, const Real&) {
             // The same numbers with a real handler, so a driver number that is refused here is
             // not refused for lack of one.
             const int answer = p.Drive(h, n, &NoDrive, q);
             p.HandBack(h);
             return Answer(answer);
         }},
        {"player.HandBack", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(p.HandBack(h)); }},
        {"player.GetDriver", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(p.GetDriver(h)); }},
        {"player.Step", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             // Scaling by 1e-9 keeps the time small: 2147483647 becomes about 2.15, while the
             // three integer arguments get the full value. Adding one turns the failing -1 into 0,
             // and an answer of 0 into 1.
             return Answer(p.Step(h, n, n, n, static_cast<float>(n) * 1e-9f) + 1);
         }},
        {"player.GetPlace", F::Zero, W::Never,
         [=](ModHandle* h, void* q, int, const Real&) {
             return Answer(p.GetPlace(h, Out<PlayerPlace>(q)));
         }},
        {"player.Ask", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(p.Ask(h, n) + 1); }},
        {"player.StandInForState", F::Zero, W::Always,
         [=](ModHandle* h, void* q, int n, const Real&) {
             // State 0 is not exempted here, unlike in the next slot, because the missing handler
             // is reason enough to refuse.
             return Answer(p.StandInForState(h, n, nullptr, q));
         }},
        {"player.StandInForState with a handler", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void* q, int n, const Real&) {
             // State 0 can really be taken with this handler, so it must be given back before the
             // slot ends.
             const int answer = p.StandInForState(h, n, &NoState, q);
             // Uses the same number as the take, so a refused state is handed back too; that
             // result is ignored.
             p.GiveBackState(h, n);
             return Answer(answer);
         }},
        {"player.GiveBackState", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(p.GiveBackState(h, n)); }},
        {"player.StandInFrontOfDeath", F::Zero, W::Always,
         [=](ModHandle* h, void* q, int, const Real&) {
             return Answer(p.StandInFrontOfDeath(h, nullptr, q));
         }},
        {"player.StandInFrontOfDeath with a handler", F::Zero, W::Never,
         [=](ModHandle* h, void* q, int, const Real&) {
             const int answer = p.StandInFrontOfDeath(h, &NoDeath, q);
             // A handler left in front of death would take part in later kills and burns, so it is
             // removed within the same slot.
             p.GiveBackDeath(h);
             return Answer(answer);
         }},
        {"player.GiveBackDeath", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(p.GiveBackDeath(h)); }},
        {"player.SetMoveHandler", F::Zero, W::Always,
         [=](ModHandle* h, void* q, int, const Real&) {
             return Answer(p.SetMoveHandler(h, nullptr, q));
         }},
        {"player.SetMoveHandler with a handler", F::Zero, W::Never,
         [=](ModHandle* h, void* q, int, const Real&) {
             const int answer = p.SetMoveHandler(h, &NoMove, q);
             // Removes the handler together with the hostile user word it was registered with,
             // before any other slot can move the player.
             p.ClearMoveHandler(h);
             return Answer(answer);
         }},
        {"player.ClearMoveHandler", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(p.ClearMoveHandler(h)); }},
        {"player.SetCollision", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             // Takes the integer as the new setting, so 0 and other numbers are tried as they are.
             const int answer = p.SetCollision(h, n);
             // Sets collision back to 1 in every case, so later slots run with the same setting
             // whatever the integer was.
             p.SetCollision(h, 1);
             return Answer(answer);
         }},
        {"player.GetCollision", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(p.GetCollision(h)); }},
    };
}
