// The inventory routines, laid out byte by byte as the game's compiler left them: each walk
// keeps its slot pointer or count in the registers the rewritten instructions name, and hands
// every slot it reaches to a small C++ body (the walk's own effect, or the ledger).
#include "InventoryRoutines.h"

#include <cstring>
#include <string>

#include "standin/world/level/Level.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/world/WorldArea.h"
#include "standin/image/PatternText.h"

namespace Standin {

namespace {

const GameImage* bound = nullptr;

Inventory::Ledger& Kept() {
    static Inventory::Ledger ledger;
    return ledger;
}

// The bonus type's fields the pick-up copies.
constexpr uint32_t kTypePtsOut = 0xB4;
constexpr uint32_t kTypeFlags = 0xDC;
constexpr uint32_t kTypeTime = 0xF8;
constexpr uint32_t kTypeBurnTime = 0x114;
constexpr uint32_t kTypeIsTotem = 0x1;
constexpr uint32_t kTypeIsTorch = 0x2;
constexpr uint32_t kGameTimer = 0x1;
constexpr uint32_t kOwnTimer = 0x8;

template <typename Value>
Value FieldOf(const uint8_t* record, uint32_t offset) {
    Value value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

__attribute__((cdecl, force_align_arg_pointer)) void Visit(int32_t row, uintptr_t slot) {
    Kept().visits[row].push_back(slot);
}

// A slot whose game timer runs loses the frame's time; at 0 the game empties it.
__attribute__((cdecl, force_align_arg_pointer)) void TickSlot(GameEntity* player,
                                                              InventorySlot* slot,
                                                              int32_t index) {
    Visit(1, reinterpret_cast<uintptr_t>(slot));
    (void)index;
    if (slot->name[0] == 0 || (slot->flags & (kGameTimer | kOwnTimer)) != kGameTimer) return;
    ++Kept().ticked;
    slot->timeLeft -= bound != nullptr ? *bound->At<float>(kFrameTimeAddress) : 0.0f;
    if (slot->timeLeft > 0.0f || bound == nullptr) return;
    ++Kept().ranOut;
    Inventory::Clear(*bound, player, slot);
}

__attribute__((cdecl, force_align_arg_pointer)) void CopyName(InventorySlot* slot,
                                                              const char* type) {
    Visit(11, reinterpret_cast<uintptr_t>(slot));
    std::memset(slot->name, 0, sizeof slot->name);
    std::strncpy(slot->name, type, sizeof slot->name - 1);
}

__attribute__((cdecl, force_align_arg_pointer)) void FinishTake(InventorySlot* slot,
                                                                const uint8_t* type) {
    Visit(15, reinterpret_cast<uintptr_t>(slot));
    const uint32_t flags = FieldOf<uint32_t>(type, kTypeFlags);
    slot->flags = flags & (kTypeIsTotem | kTypeIsTorch);
    slot->timeLeft = slot->timeTotal = FieldOf<float>(type, kTypeTime);
    slot->pointsOut = FieldOf<int32_t>(type, kTypePtsOut);
    slot->burnTime = (flags & kTypeIsTorch) != 0 ? FieldOf<float>(type, kTypeBurnTime) : 0.0f;
}

// Runs of bytes at their addresses; the gaps between them are NOPs.
struct Chunk {
    uint32_t at;
    const char* bytes;
};

Routine Assemble(const char* name, uint32_t address, std::initializer_list<Chunk> chunks,
                 std::vector<Fill> fills) {
    Routine routine;
    routine.name = name;
    routine.address = address;
    uint32_t cursor = address;
    for (const Chunk& chunk : chunks) {
        for (; cursor < chunk.at; ++cursor) routine.pattern += "90 ";
        const std::string bytes = chunk.bytes;
        routine.pattern += bytes + " ";
        cursor += static_cast<uint32_t>((bytes.size() + 1) / 3);
    }
    routine.fills = std::move(fills);
    return routine;
}

Routine TickRoutine() {
    // PUSH EBP,EBX,ESI,EDI / MOV EBP,[ESP+14] / MOV ESI,EBP / XOR EDI,EDI; ADD ESI,2AC; the
    // loop: TickSlot(player, slot, index), ESI += 60, EDI += 1; CMP EDI,5 / JL loop.
    return Assemble("the inventory's timer walk", kInventoryTickAddress,
                    {{0x4303C0, "55 53 56 57 8B 6C 24 14 8B F5 33 FF"},
                     {0x4303DD, "81 C6 AC 02 00 00"},
                     {0x4303E3, "57 56 55 E8 ?? ?? ?? ?? 83 C4 0C 83 C6 60 47"},
                     {0x430414, "83 FF 05 7C CA 5F 5E 5B 5D C3"}},
                    {Fill::CallTo(&TickSlot)});
}

Routine FirstFreeRoutine() {
    // LEA EDI,[EBP+2AC]; the loop: CMP BYTE [EDI],0 / JE found / EDI += 60, ESI += 1 / JMP to
    // CMP ESI,5 / JL loop / JMP to OR ESI,-1; found: MOV EAX,ESI.
    return Assemble("the inventory's first-free walk", kInventoryFirstFreeAddress,
                    {{0x430430, "55 56 57 8B 6C 24 10 33 F6"},
                     {0x43043E, "8D BD AC 02 00 00"},
                     {0x430444, "80 3F 00 74 0B 83 C7 60 46 EB 26 83 CE FF 90 90 8B C6 "
                                "5F 5E 5D C3"},
                     {0x430475, "83 FE 05 7C CA EB D3"}},
                    {});
}

Routine WalkRoutine() {
    // EAX = 0: LEA EAX,[EAX+EBP+2AC] is the first slot; then LEA ESI,[EBP+2AC] and a walk
    // counted in EDI up to CMP EDI,5.
    return Assemble("the inventory's slot walk", kInventoryWalkAddress,
                    {{0x43047C, "55 53 56 57 8B 6C 24 14 33 FF 33 C0 90"},
                     {0x430489, "8D 84 28 AC 02 00 00"},
                     {0x430490, "50 6A 03 E8 ?? ?? ?? ?? 83 C4 08"},
                     {0x4304AE, "8D B5 AC 02 00 00"},
                     {0x4304B4, "56 6A 04 E8 ?? ?? ?? ?? 83 C4 08 83 C6 60 47 EB 1D "
                                "5F 5E 5B 5D C3"},
                     {0x4304E2, "83 FF 05 7C CD EB DC"}},
                    {Fill::CallTo(&Visit), Fill::CallTo(&Visit)});
}

Routine WalkOtherRoutine() {
    // ECX = 0: LEA EAX,[ECX+EBP+2AC]; EDX = the player: LEA ECX,[EDX+2AC] and a walk counted
    // in EAX up to CMP EAX,5; then EAX = 0: LEA EAX,[EAX+EDX+2AC].
    return Assemble("the inventory's other walk", kInventoryWalkOtherAddress,
                    {{0x4304E9, "55 53 56 57 8B 6C 24 14 33 C9"},
                     {0x430500, "8D 84 29 AC 02 00 00"},
                     {0x430507, "50 6A 05 E8 ?? ?? ?? ?? 83 C4 08 8B D5 90 90"},
                     {0x430516, "8D 8A AC 02 00 00"},
                     {0x43051C, "33 C0"},
                     {0x430529, "83 F8 05 7D 30 50 51 52 51 6A 06 E8 ?? ?? ?? ?? 83 C4 08 "
                                "5A 59 58 EB 17"},
                     {0x430541, "8D 84 10 AC 02 00 00"},
                     {0x430548, "50 6A 07 E8 ?? ?? ?? ?? 83 C4 08 5F 5E 5B 5D C3 83 C1 60 40 "
                                "EB CB 33 C0 EB DF"}},
                    {Fill::CallTo(&Visit), Fill::CallTo(&Visit), Fill::CallTo(&Visit)});
}

Routine ClearSlotRoutine() {
    // MOV EAX,[ESP+8] / TEST EAX,EAX / JE +3 / MOV BYTE [EAX],0 / RET
    return Assemble("Inventory_ClearSlot", kInventoryClearSlotAddress,
                    {{0x431130, "8B 44 24 08 85 C0 74 03 C6 00 00 C3"}}, {});
}

Routine CountWalkRoutine() {
    // LEA ESI,[EDI+2AC] / MOV EBX,5; the loop counts EBX down.
    return Assemble("the inventory's counted walk", kInventoryCountWalkAddress,
                    {{0x4316FC, "53 56 57 8B 7C 24 10"},
                     {0x431708, "8D B7 AC 02 00 00"},
                     {0x43170E, "BB 05 00 00 00"},
                     {0x431713, "56 6A 08 E8 ?? ?? ?? ?? 83 C4 08 83 C6 60 4B 75 EF 5F 5E 5B C3"}},
                    {Fill::CallTo(&Visit)});
}

Routine TakeRoutine() {
    // EAX = ECX = the player, ESI = the type, EBX = 0; ADD ECX,2AC and a search of the five
    // for an empty one (the bound at the end, CMP EBX,1E0); found: LEA ECX,[EAX+EBX+2AC], the
    // name copied, then icon, use sound and type stored at [EDX+EBX+2EC/2F4/2F8], and
    // LEA ECX,[EAX+EBX+2AC] for the rest.
    return Assemble("the inventory's pick-up", kInventoryTakeAddress,
                    {{0x443FEA, "55 53 56 57 8B 44 24 14 8B 74 24 18 8B C8 33 DB"},
                     {0x443FFA, "81 C1 AC 02 00 00"},
                     {0x444000, "80 39 00 74 0E 83 C1 60 83 C3 60 EB 66"},
                     {0x444013, "8D 8C 18 AC 02 00 00"},
                     {0x44401A, "56 51 E8 ?? ?? ?? ?? 83 C4 08 8B 54 24 14 8B 8E 8C 00 00 00"},
                     {0x444030, "89 8C 1A EC 02 00 00"},
                     {0x444037, "8B 8E D8 00 00 00"},
                     {0x444040, "89 8C 1A F4 02 00 00"},
                     {0x444047, "8B C6"},
                     {0x44404A, "89 84 1A F8 02 00 00"},
                     {0x444051, "8B C2"},
                     {0x444058, "8D 8C 18 AC 02 00 00"},
                     {0x44405F, "56 51 E8 ?? ?? ?? ?? 83 C4 08 B8 01 00 00 00 5F 5E 5B 5D C3 "
                                "81 FB E0 01 00 00 7C 85 33 C0 EB EF"}},
                    {Fill::CallTo(&CopyName), Fill::CallTo(&FinishTake)});
}

Routine HudWalkRoutine() {
    // ADD EDI,2AC / MOV EBP,5; the loop counts EBP down.
    return Assemble("the inventory's HUD walk", kInventoryHudWalkAddress,
                    {{0x44E728, "55 57 8B 7C 24 0C"},
                     {0x44E730, "81 C7 AC 02 00 00"},
                     {0x44E736, "BD 05 00 00 00"},
                     {0x44E73B, "57 6A 09 E8 ?? ?? ?? ?? 83 C4 08 83 C7 60 4D 75 EF 5F 5D C3"}},
                    {Fill::CallTo(&Visit)});
}

using PlayerRoutine = int32_t(__attribute__((cdecl)) *)(GameEntity* player);

int32_t CallAt(const GameImage& image, uint32_t address, GameEntity* player) {
    return reinterpret_cast<PlayerRoutine>(image.Address(address))(player);
}

}  // namespace

std::vector<Routine> InventoryRoutines() {
    return {TickRoutine(),      FirstFreeRoutine(), WalkRoutine(),
            WalkOtherRoutine(), ClearSlotRoutine(), CountWalkRoutine(),
            TakeRoutine(),      HudWalkRoutine()};
}

namespace Inventory {

InventorySlot* PlayerSlots(GameEntity* player) { return player->inventory; }

const Ledger& Seen() { return Kept(); }

void SetUp(const GameImage& image) {
    bound = &image;
    Kept() = Ledger{};
}

void Tick() {
    if (bound == nullptr || !Level::Loaded(*bound)) return;
    GameEntity* player = Level::Run(*bound)->player;
    if (player == nullptr) return;
    Ledger& ledger = Kept();
    ++ledger.frames;
    ledger.visits.clear();
    CallAt(*bound, kInventoryTickAddress, player);
    ledger.firstFree = CallAt(*bound, kInventoryFirstFreeAddress, player);
    CallAt(*bound, kInventoryWalkAddress, player);
    CallAt(*bound, kInventoryWalkOtherAddress, player);
    CallAt(*bound, kInventoryCountWalkAddress, player);
    CallAt(*bound, kInventoryHudWalkAddress, player);
}

int32_t Take(const GameImage& image, GameEntity* player, const void* type) {
    using TakeCall = int32_t(__attribute__((cdecl)) *)(GameEntity*, const void*);
    return reinterpret_cast<TakeCall>(image.Address(kInventoryTakeAddress))(player, type);
}

void Clear(const GameImage& image, GameEntity* player, InventorySlot* slot) {
    using ClearCall = void(__attribute__((cdecl)) *)(GameEntity*, InventorySlot*);
    reinterpret_cast<ClearCall>(image.Address(kInventoryClearSlotAddress))(player, slot);
}

std::vector<uint8_t> CodeBytes(const GameImage& image) {
    std::vector<uint8_t> bytes;
    for (const Routine& routine : InventoryRoutines()) {
        // The one routine a detour goes on, not the code the slot count rewrites.
        if (routine.address == kInventoryClearSlotAddress) continue;
        PatternText pattern;
        std::string reason;
        if (!PatternText::Parse(routine.pattern, pattern, reason)) continue;
        const uint8_t* at = image.At<uint8_t>(routine.address);
        bytes.insert(bytes.end(), at, at + pattern.bytes.size());
    }
    return bytes;
}

}  // namespace Inventory

}  // namespace Standin
