/* The inventory capability: the player's inventory slots (five in the game, up to 32 when a
 * mod asks for more), the bonus chain, and what a mod hears as slots empty and the chain
 * changes.
 *
 * A slot is empty when its name is. Operations take any slot index below five, or below 32
 * once a mod has asked for more than five slots; the searches (CountFilled, FindSlot,
 * FirstFreeSlot) look only below the current slot count. Every operation clears the last
 * error; only MoveSlot sets one. SetSlotCount reports what it refuses as ERROR lines of the
 * log. The slot count a mod sets, and the extra slots with it, go when that mod unloads; the
 * first five slots are kept. */
#ifndef OXEL_INVENTORY_H
#define OXEL_INVENTORY_H

/* GetSlot. The name is "" unless it is a printable text of 2 to 63 characters; resId is the
 * res_id of the bonus type the game knows under the slot's name, else "". */
typedef struct InventorySlotRecord {
    uint32_t size; /* 36 */
    const char* name;
    float timeLeft;
    float timeTotal;
    int32_t hasTimer;
    int32_t flag2; /* the slot's flag bit 0x2, as the game keeps it */
    int32_t ptsOut;
    float burnTime;
    const char* resId;
} InventorySlotRecord;

typedef struct ChainStateRecord {
    uint32_t size; /* 20 */
    int32_t count;
    int32_t total;
    float clock;
    float window;
} ChainStateRecord;

/* A slot emptied by the game. used is 0 when the slot's own timer had run out, else 1; slot
 * is -1 when the emptied record is none of the current slots. The texts last for the call. */
typedef struct SlotEmptiedEvent {
    uint32_t size; /* 28 */
    int32_t used;
    int32_t slot;
    const char* name;
    const char* resId;
    float timeLeft;
    int32_t ptsOut;
} SlotEmptiedEvent;
typedef void(OXEL_CALL* SlotEmptiedFunction)(const SlotEmptiedEvent* event, void* user);

/* The chain's count changed; ended is 1 when it fell to 0, total then the finished chain's. */
typedef struct ChainEvent {
    uint32_t size; /* 16 */
    int32_t count;
    int32_t total;
    int32_t ended;
} ChainEvent;
typedef void(OXEL_CALL* ChainEventFunction)(const ChainEvent* event, void* user);

/* FillSlot's timer mode: no timer, the game's timer, or a timer the mod runs itself. */
enum { OXEL_SLOT_NO_TIMER = 0, OXEL_SLOT_GAME_TIMER = 1, OXEL_SLOT_OWN_TIMER = 2 };

typedef struct InventoryInterface {
    uint32_t size; /* 120 */
    int(OXEL_CALL* IsUp)(ModHandle* handle);
    int(OXEL_CALL* GetSlot)(ModHandle* handle, int slot, InventorySlotRecord* out);
    int(OXEL_CALL* CountFilled)(ModHandle* handle);
    int(OXEL_CALL* GetChainState)(ModHandle* handle, ChainStateRecord* out);
    int(OXEL_CALL* GetBonusCount)(ModHandle* handle);
    int(OXEL_CALL* GetMegaBonusCount)(ModHandle* handle);
    int(OXEL_CALL* GetOtherCount)(ModHandle* handle);
    int(OXEL_CALL* FindSlot)(ModHandle* handle, const char* name);
    int(OXEL_CALL* FirstFreeSlot)(ModHandle* handle);
    /* From the bonus type of that res_id; a time of 0 or less takes the type's own. */
    int(OXEL_CALL* FillSlot)(ModHandle* handle, int slot, const char* typeId, float time,
                             int timerMode);
    int(OXEL_CALL* ClearSlot)(ModHandle* handle, int slot);
    int(OXEL_CALL* SetTimeLeft)(ModHandle* handle, int slot, float seconds);
    int(OXEL_CALL* SetIcon)(ModHandle* handle, int slot, const char* textureName);
    int(OXEL_CALL* GetProperty)(ModHandle* handle, int slot, const char* key,
                                PropertyValue* out);
    int(OXEL_CALL* SetProperty)(ModHandle* handle, int slot, const char* key,
                                const PropertyValue* value);
    int(OXEL_CALL* HasProperty)(ModHandle* handle, int slot, const char* key);
    int(OXEL_CALL* GetPropertyCount)(ModHandle* handle);
    const char*(OXEL_CALL* GetPropertyName)(ModHandle* handle, int index);
    int(OXEL_CALL* GetSlotCount)(ModHandle* handle);
    /* 1 to 32. */
    int(OXEL_CALL* SetSlotCount)(ModHandle* handle, int count);
    /* Into an empty slot; OXEL_ERROR_REFUSED when it is taken. */
    int(OXEL_CALL* MoveSlot)(ModHandle* handle, int from, int to);
    int(OXEL_CALL* SwapSlots)(ModHandle* handle, int a, int b);
    uint32_t(OXEL_CALL* OnSlotEmptied)(ModHandle* handle, SlotEmptiedFunction fn, void* user);
    void(OXEL_CALL* Release)(ModHandle* handle, uint32_t id);
    uint32_t(OXEL_CALL* OnChainChanged)(ModHandle* handle, ChainEventFunction fn, void* user);
    void(OXEL_CALL* Release2)(ModHandle* handle, uint32_t id); /* the same as Release */
    /* Keeps the game's timer off the slot until release is non-zero or the mod unloads. */
    int(OXEL_CALL* ClaimTimer)(ModHandle* handle, int slot, int release);
    int(OXEL_CALL* TimerRunning)(ModHandle* handle, int slot);
    void(OXEL_CALL* Release3)(ModHandle* handle, uint32_t id); /* the same as Release */
} InventoryInterface;

#endif
