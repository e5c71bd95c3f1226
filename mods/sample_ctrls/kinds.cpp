/* The sample's part for its own ctrl kind, the beacon, which the ctrl level's first room file
 * names: the room file's beacon block becomes a record of the kind, the game builds the beacon
 * from it and the sample hears its thinks and touches. A while after the level came up the
 * sample has the game build a lift from block text, a ladder on cells it gives, and borrows a
 * lift of the game's own, whose thinks it hears after the game's. */
#include <cstdio>
#include <cstring>

#include "SampleCtrls.h"

namespace SampleCtrls {

namespace {

/* Updates after the beacon's block was read, before the sample makes ctrls of its own. */
constexpr int kMakeDelay = 10;
constexpr float kCell = 0.1f;

/* The beacon's record as the sample lays it out: the kind's id first, as every record's. */
struct BeaconRecord {
    uint32_t kind;
    float where[3];
    float glow;
};

const CtrlsInterface* g_ctrls;
uint32_t g_beacon;
int g_updatesSinceBlock = -1;
int g_beaconThinks;
int g_beaconTouches;
int g_borrowedThinks;

float CellX(int column) { return static_cast<float>(column) * kCell - 2.0f + kCell / 2; }
float CellY(int row) { return 1.45f - static_cast<float>(row) * kCell - kCell / 2; }

/* "pos <column> <row>" and "glow <value>" of the block's text. */
BeaconRecord ReadBlock(const char* text) {
    BeaconRecord record{};
    int column = 0, row = 0;
    const char* pos = std::strstr(text, "pos");
    if (pos != nullptr) std::sscanf(pos, "pos %d %d", &column, &row);
    const char* glow = std::strstr(text, "glow");
    if (glow != nullptr) std::sscanf(glow, "glow %f", &record.glow);
    record.where[0] = CellX(column);
    record.where[1] = CellY(row);
    return record;
}

int OXEL_CALL Beacon(const CtrlKindRequest* request, void*) {
    ModHandle* handle = g_host->handle;
    switch (request->event) {
        case OXEL_CTRL_KIND_ROOM_BLOCK: {
            const BeaconRecord record = ReadBlock(request->blockText);
            /* Any room index: while a block is heard, the room being read is the room. */
            const uint32_t id = g_ctrls->MakeRecord(handle, -1, g_beacon, &record, sizeof record);
            Say("heard a beacon block in room %d (glow %.1f); its record is ctrl id %u",
                request->room, record.glow, id);
            g_updatesSinceBlock = 0;
            return 1;
        }
        case OXEL_CTRL_KIND_CREATE: {
            const auto* record = static_cast<const BeaconRecord*>(request->record);
            CtrlCreateData* create = request->create;
            create->name = "beacon";
            create->tag = "sample_beacon";
            std::memcpy(create->position, record->where, sizeof create->position);
            const float box[6] = {-0.05f, -0.05f, -0.05f, 0.05f, 0.05f, 0.05f};
            std::memcpy(create->box, box, sizeof box);
            create->boxSwitch = 0;
            Say("the game builds a beacon at (%.2f, %.2f)", record->where[0], record->where[1]);
            return 1;
        }
        case OXEL_CTRL_KIND_THINK:
            if (++g_beaconThinks == 1) {
                Say("the beacon thinks: ctrl %d, id %u", request->think->index, request->id);
            }
            return 1;
        case OXEL_CTRL_KIND_TOUCH:
            if (++g_beaconTouches == 1) {
                Say("the beacon was touched by %s",
                    request->touch->byPlayer ? "the player" : "something");
            }
            return 1;
        default: return 0;
    }
}

int OXEL_CALL BorrowedLift(const CtrlKindRequest* request, void*) {
    if (request->event == OXEL_CTRL_KIND_THINK && ++g_borrowedThinks == 1) {
        Say("the borrowed lift thinks after the game's own: ctrl %d, id %u",
            request->think->index, request->id);
    }
    return 0;
}

void MakeCtrls() {
    ModHandle* handle = g_host->handle;
    Say("made %d ctrl(s) from block text",
        g_ctrls->Create(handle, "$lift {\n  $model models/lift.mdl\n  pos 5 20\n"
                                "  move_speed 0.4\n  stop_time 1\n}\n"));
    /* A ladder four cells high in column 2, rows 15 to 18. */
    static char cells[40 * 29];
    std::memset(cells, 0, sizeof cells);
    int count = 0;
    for (int row = 15; row <= 18; ++row) {
        cells[row * 40 + 2] = 'L';
        count = row * 40 + 2 + 1;
    }
    Say("built a ladder on 4 given cells: %d",
        g_ctrls->CreateOn(handle, "$ladder {\n  $model models/ladder.mdl\n  char L\n}\n", cells,
                          count));
    const uint32_t borrowed = g_ctrls->Borrow(
        handle, -1, "$lift {\n  $model models/lift.mdl\n  pos 36 12\n  move_speed 0.2\n}\n",
        &BorrowedLift, nullptr);
    Say("borrowed a lift of the game's: ctrl id %u", borrowed);
}

}  // namespace

int StartKinds(const OxelHost* host) {
    g_host = host;
    g_ctrls = host->ctrls;
    if (g_ctrls == nullptr) return -1;
    g_beacon = g_ctrls->RegisterKind(host->handle, "beacon", &Beacon, nullptr);
    Say("registered the beacon: kind %u", g_beacon);
    return 0;
}

void StepKinds(const FrameInfo* frame) {
    (void)frame;
    if (g_updatesSinceBlock < 0) return;
    if (++g_updatesSinceBlock == kMakeDelay) MakeCtrls();
}

}  // namespace SampleCtrls
