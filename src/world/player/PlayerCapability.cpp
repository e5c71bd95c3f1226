// The player table, the capability's install, drop and uninstall, and the event subscriptions.
#include "world/player/PlayerCapability.h"

#include <cstddef>

#include "core/frame/FrameLists.h"
#include "core/log/Log.h"
#include "core/mods/ModApi.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/mods/Operation.h"
#include "core/mods/ReleaseList.h"
#include "core/mods/ReleaseSlots.h"
#include "world/player/PlayerEvents.h"
#include "world/player/PlayerHolds.h"
#include "world/player/PlayerHooks.h"
#include "world/player/PlayerOperations.h"

namespace {

::PlayerInterface table{};

constexpr uint32_t kTableSize = 124;
static_assert(sizeof(::PlayerInterface) == kTableSize, "the player table's size word");
// These records are shared with mods, so their layout is fixed at build time. PlayerEvent, for
// one, is seven 4-byte fields, 28 bytes.
static_assert(sizeof(PlayerRecord) == 64 && sizeof(PlayerSnapshot) == 52 &&
                  sizeof(PlayerPlace) == 68 && sizeof(PlayerDeathEvent) == 24 &&
                  sizeof(PlayerMoveEvent) == 12 && sizeof(PlayerEvent) == 28,
              "the player records");
// With a 4-byte function pointer at 120 the table ends at 124, which is kTableSize, so nothing can
// follow Release2 unnoticed.
static_assert(offsetof(::PlayerInterface, Release2) == 120, "the player table's last slot");

// Adds the subscription, then ties it to the mod's release list and answers the release number,
// not the subscription's own id. An answer of 0 means nothing was subscribed.
uint32_t OXEL_CALL Subscribe(ModHandle* handle, int kind, PlayerEventFunction fn, void* user) {
    return Operation::Register("a mod's call of Subscribe", handle, 0u, LastError::Clear,
                               [&]() -> uint32_t {
        // The range test relies on the event kinds being consecutive, from died to score changed.
        // A new kind outside that range would be refused here.
        if (fn == nullptr || kind < OXEL_PLAYER_DIED || kind > OXEL_PLAYER_SCORE_CHANGED) return 0;
        const uint32_t subscription = PlayerEvents::Subscribe(handle, kind, fn, user);
        const uint32_t release =
            ReleaseList::Register(*handle, &PlayerEvents::DropSubscription, subscription);
        // Without a release number the mod could never end the subscription itself, so it is taken
        // back at once and the call answers 0.
        if (release == 0) PlayerEvents::DropSubscription(subscription);
        return release;
    });
}

void FillTable() {
    table.size = kTableSize;
    table.IsUp = &PlayerOps::IsUp;
    table.Get = &PlayerOps::Get;
    table.SetPosition = &PlayerOps::SetPosition;
    table.Turn = &PlayerOps::Turn;
    table.Kill = &PlayerOps::Kill;
    table.Revive = &PlayerOps::Revive;
    table.GetLives = &PlayerOps::GetLives;
    table.SetLives = &PlayerOps::SetLives;
    table.GetScore = &PlayerOps::GetScore;
    table.AddScore = &PlayerOps::AddScore;
    table.SetScore = &PlayerOps::SetScore;
    table.Subscribe = &Subscribe;
    table.Release = &ReleaseSlots::Release;
    table.Drive = &PlayerOps::Drive;
    table.HandBack = &PlayerOps::HandBack;
    table.GetDriver = &PlayerOps::GetDriver;
    table.Step = &PlayerOps::Step;
    table.GetPlace = &PlayerOps::GetPlace;
    table.Ask = &PlayerOps::Ask;
    table.StandInForState = &PlayerOps::StandInForState;
    table.GiveBackState = &PlayerOps::GiveBackState;
    table.StandInFrontOfDeath = &PlayerOps::StandInFrontOfDeath;
    table.GiveBackDeath = &PlayerOps::GiveBackDeath;
    table.SetMoveHandler = &PlayerOps::SetMoveHandler;
    table.ClearMoveHandler = &PlayerOps::ClearMoveHandler;
    table.Burn = &PlayerOps::Burn;
    table.SetPositionOnly = &PlayerOps::SetPositionOnly;
    table.SetCollision = &PlayerOps::SetCollision;
    table.GetCollision = &PlayerOps::GetCollision;
    // The same function as Release, reached through a second slot.
    table.Release2 = &ReleaseSlots::Release;
}

}  // namespace

namespace PlayerCapability {

bool Install() {
    // Uninstall does not take these two callbacks off again. Both stay harmless without work to
    // do: with no subscriptions Poll only resets its baseline, and with no driver or death hold
    // ReapplyDetours returns at once.
    FrameCallbackList::Append(&PlayerEvents::Poll);
    FrameCallbackList::Append(&PlayerHolds::ReapplyDetours);
    FillTable();
    // The host is given the address of this static table, not a copy, so later changes to the
    // table show through it.
    ModApi::SetTable(offsetof(OxelHost, player), &table);
    Log::Write(LogLevel::Info, "Player interface installed");
    return true;
}

void Uninstall() {
    // The holds go first: that puts the game's own think and kill routines back into the player
    // before the hooks are removed.
    PlayerHolds::Uninstall();
    PlayerHooks::Uninstall();
    PlayerEvents::Forget();
    // Anyone still holding the table's address now reads a size of 0 and null functions.
    table = ::PlayerInterface{};
}

void DropMod(ModHandle& handle) {
    // The handle's address is the owner's identity in both places, and it is only compared, so the
    // two calls do not depend on each other.
    PlayerEvents::DropMod(&handle);
    PlayerHolds::DropMod(&handle);
}

void DropCode(const CodeRange& code) {
    PlayerEvents::DropCode(code);
    PlayerHolds::DropCode(code);
}

const ::PlayerInterface& Table() { return table; }

}  // namespace PlayerCapability
