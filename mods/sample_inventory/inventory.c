/* A sample mod that widens the player's inventory: on the first frame the player carries
 * something, it asks for eight slots, fills the sixth with another of what he carries first,
 * and logs the inventory. It also logs the slots the game empties and the bonus chain. When
 * the mod is switched off the loader gives the game its five slots back, with what the player
 * carries in them. */
#include <stdio.h>
#include <string.h>

#include "api/OxelHost.h"

#include "SampleMod.h"

enum { kSlots = 8, kFilledSlot = 5 };

static const InventoryInterface* g_inventory;
static int g_widened;

static void LogInventory(void) {
    ModHandle* handle = g_host->handle;
    char line[512];
    const int count = g_inventory->GetSlotCount(handle);
    snprintf(line, sizeof line, "the inventory: %d slots, %d filled", count,
             g_inventory->CountFilled(handle));
    for (int i = 0; i < count; ++i) {
        InventorySlotRecord slot;
        memset(&slot, 0, sizeof slot);
        slot.size = sizeof slot;
        if (!g_inventory->GetSlot(handle, i, &slot) || slot.name[0] == 0) continue;
        char one[128];
        snprintf(one, sizeof one, "; slot %d '%s' (%s)", i, slot.name, slot.resId);
        strncat(line, one, sizeof line - strlen(line) - 1);
    }
    Say("%s", line);
}

static void OXEL_CALL OnEmptied(const SlotEmptiedEvent* event, void* user) {
    (void)user;
    Say("slot %d ('%s') was emptied, %s", event->slot, event->name,
        event->used ? "used" : "its time ran out");
}

static void OXEL_CALL OnChain(const ChainEvent* event, void* user) {
    (void)user;
    Say("the bonus chain is at %d, %d points%s", event->count, event->total,
        event->ended ? ", and ended" : "");
}

/* The res_id of the first thing the player carries; 0 when he carries nothing. A slot names
 * its type by res_id when the game's name and res_id agree; else the bonuses table, when
 * there is one, finds the type by its name. */
static int FirstCarried(char* resId, size_t size) {
    ModHandle* handle = g_host->handle;
    const BonusesInterface* bonuses = g_host->bonuses;
    for (int i = 0; i < g_inventory->GetSlotCount(handle); ++i) {
        InventorySlotRecord slot;
        memset(&slot, 0, sizeof slot);
        slot.size = sizeof slot;
        if (!g_inventory->GetSlot(handle, i, &slot) || slot.name[0] == 0) continue;
        BonusTypeInfo type;
        memset(&type, 0, sizeof type);
        type.size = sizeof type;
        if (slot.resId[0] != 0) {
            snprintf(resId, size, "%s", slot.resId);
        } else if (bonuses != NULL && bonuses->size >= sizeof(BonusesInterface) &&
                   bonuses->FindType(handle, slot.name, &type)) {
            snprintf(resId, size, "%s", type.resId);
        } else {
            continue;
        }
        return 1;
    }
    return 0;
}

static void Widen(void) {
    ModHandle* handle = g_host->handle;
    char resId[64];
    if (!FirstCarried(resId, sizeof resId)) return;
    g_widened = 1;
    Say("the player carries '%s'; asking for %d slots: %d", resId, kSlots,
        g_inventory->SetSlotCount(handle, kSlots));
    Say("filled slot %d with another '%s': %d", kFilledSlot, resId,
        g_inventory->FillSlot(handle, kFilledSlot, resId, 0.0f, OXEL_SLOT_NO_TIMER));
    LogInventory();
}

int OXEL_CALL OxelInit(const OxelHost* host) {
    if (host == NULL) return -1;
    if (host->size < sizeof(OxelHost) || host->apiVersion < OXEL_API_VERSION) return -2;
    g_host = host;
    g_inventory = host->inventory;
    if (g_inventory == NULL || g_inventory->size < sizeof(InventoryInterface)) return -1;
    if (g_inventory->OnSlotEmptied(host->handle, &OnEmptied, NULL) == 0) {
        Say("the game's slots cannot be heard as they empty");
    }
    g_inventory->OnChainChanged(host->handle, &OnChain, NULL);
    return 0;
}

void OXEL_CALL OxelUpdate(const FrameInfo* frame) {
    (void)frame;
    if (g_widened || !g_inventory->IsUp(g_host->handle)) return;
    Widen();
}

void OXEL_CALL OxelShutdown(void) {
    Say(g_widened ? "goodbye; the player keeps what his first five slots hold"
                  : "goodbye; the inventory was never widened");
}
