// The session's inventory, frame by frame (InventoryPlayer.h).
#include "InventoryPlayer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "standin/console/GameConsole.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/session/SessionVerdict.h"
#include "standin/world/inventory/InventoryRoutines.h"
#include "standin/world/level/Level.h"

namespace Standin::InventoryPlayer {

namespace {

constexpr char kMod[] = "sample_inventory";

// Filled in two steps: PickUp stores the code at kPickUpFrame, and BeforeFrame stores the slots
// and the level file at kOffFrame. Check uses all three, so both steps must have run before it.
struct Kept {
    std::vector<uint8_t> code;           // the game's inventory code before the mod
    std::vector<InventorySlot> carried;  // the first five slots the game walked before the off
    std::string level;                   // the level file the player carried them in
};

Kept& State() {
    static Kept kept;
    return kept;
}

// Null while no level is loaded; callers test for that before they touch the slots.
GameEntity* Player(const GameImage& image) {
    return Level::Loaded(image) ? Level::Run(image)->player : nullptr;
}

// Empty while no level is loaded. Check compares it with the kept name to tell whether the player
// is still the one who carried the slots.
std::string LevelFile(const GameImage& image) {
    return Level::Loaded(image) ? std::string(Level::Object(image)->texts[0]) : std::string();
}

// The game's first bonus type, when its table is loaded.
const uint8_t* FirstType(const GameImage& image) {
    // The table is held as a 32-bit address, so it is widened through uintptr_t to become a
    // pointer. A zero address, or a count of zero or less, gives null.
    const uint32_t table = *image.At<uint32_t>(kBonusTypeTableAddress);
    const int32_t count = *image.At<int32_t>(kBonusTypeCountAddress);
    return table != 0 && count > 0 ? reinterpret_cast<const uint8_t*>(
                                         static_cast<uintptr_t>(table))
                                   : nullptr;
}

void PickUp(const GameImage& image, int frame) {
    // Copied before the early return below, so Check still has code to compare when there is no
    // player or bonus type to pick up.
    State().code = Inventory::CodeBytes(image);
    GameEntity* player = Player(image);
    const uint8_t* type = FirstType(image);
    if (player == nullptr || type == nullptr) {
        SessionVerdict::Check(false, "standin-game: frame %d, no player or bonus type to pick up\n",
                              frame);
        return;
    }
    const int32_t taken = Inventory::Take(image, player, type);
    std::fprintf(stderr, "standin-game: frame %d, the player picked up '%s' into his inventory: "
                         "%d\n", frame, reinterpret_cast<const char*>(type), taken);
}

// Where the game's counted walk went in the last frame.
std::string Walked(const GameImage& image, std::vector<InventorySlot>* first5) {
    const auto& visits = Inventory::Seen().visits;
    const auto walk = visits.find(4);
    GameEntity* player = Player(image);
    // Returns without touching first5, so slots kept by an earlier call would stay as they were.
    if (walk == visits.end() || walk->second.empty() || player == nullptr) return "nothing";
    const uintptr_t own = reinterpret_cast<uintptr_t>(Inventory::PlayerSlots(player));
    if (first5 != nullptr) {
        first5->clear();
        // Copies the slots by value, so later writes to the array do not reach them. Of a walk
        // over eight slots the first five are kept, while the text still says 8; a walk over three
        // leaves three, which Check refuses.
        for (size_t i = 0; i < walk->second.size() && i < kInventorySlots; ++i) {
            first5->push_back(*reinterpret_cast<const InventorySlot*>(walk->second[i]));
        }
    }
    return std::to_string(walk->second.size()) + " slots " +
           (walk->second[0] == own ? "of the player's record" : "of another array");
}

void Check(const GameImage& image, const char* when) {
    const bool code = Inventory::CodeBytes(image) == State().code;
    SessionVerdict::Check(code, "standin-game: %s the game's inventory code is %s\n", when,
                          code ? "byte for byte as before the mod" : "not as before the mod");
    GameEntity* player = Player(image);
    // The size test also keeps the memcmp below from reading past the end of a shorter copy.
    if (player == nullptr || State().carried.size() != kInventorySlots) {
        SessionVerdict::Check(false, "standin-game: %s there are no slots to check\n", when);
        return;
    }
    // The game makes its player anew with each level it loads: what he carried went with the
    // level the session left.
    if (LevelFile(image) != State().level) {
        // Told without a verdict: these slots belong to another player record, so a difference
        // would say nothing about the mod.
        std::fprintf(stderr,
                     "standin-game: %s the player is the one of '%s', loaded since he carried "
                     "'%s': his slots were checked with that level\n",
                     when, LevelFile(image).c_str(), State().level.c_str());
        return;
    }
    const bool kept = std::memcmp(Inventory::PlayerSlots(player), State().carried.data(),
                                  sizeof(InventorySlot) * kInventorySlots) == 0;
    SessionVerdict::Check(kept, "standin-game: %s the player's five slots %s ('%s' first)\n", when,
                          kept ? "hold what he carried before" : "lost what he carried",
                          Inventory::PlayerSlots(player)[0].name);
}

}  // namespace

void BeforeFrame(const GameImage& image, int frame) {
    if (frame == kPickUpFrame) PickUp(image, frame);
    if (frame == kOffFrame) {
        // Walked also fills State().carried here. It has to run before the console line is typed,
        // because the slots wanted are those walked while the mod is still on.
        std::fprintf(stderr, "standin-game: frame %d, the game's inventory code walks %s\n",
                     frame, Walked(image, &State().carried).c_str());
        State().level = LevelFile(image);
        Console::TypeInSession(image, std::string("mods off ") + kMod);
    }
}

void AfterFrame(const GameImage& image, int frame) {
    if (frame != kOffCheckFrame) return;
    // Null leaves the carried slots alone; filling them again here would make Check compare the
    // player with his slots after the switch-off.
    std::fprintf(stderr, "standin-game: frame %d, the game's inventory code walks %s\n", frame,
                 Walked(image, nullptr).c_str());
    Check(image, ("frame " + std::to_string(frame) + ", with " + kMod + " switched off,").c_str());
}

void AfterShutdown(const GameImage& image) { Check(image, "after the loader's shutdown"); }

}  // namespace Standin::InventoryPlayer
