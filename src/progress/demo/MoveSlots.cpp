// A script's moves and the entries of their time, view and camera lists: read, changed in
// place (backed up first) and appended. Appending grows the game's arrays through its
// tracked allocator; a failed allocation leaves everything as it was.
#include <cmath>
#include <cstring>

#include "core/mods/ModError.h"
#include "progress/demo/DemoAccess.h"
#include "progress/demo/DemoBackups.h"
#include "progress/demo/DemoDetours.h"
#include "progress/demo/DemoSlots.h"

namespace DemoSlots {

namespace {

using namespace DemoGame;

// One of the two lists of 32-byte entries, by the names its operations carry.
struct EntryKind {
    // The three names go into error messages only, so that shared code reports the operation the
    // mod called.
    const char* get;
    const char* set;
    const char* add;
    // Offset of the list pointer within DemoMove, which is what tells cameras from views in the
    // shared code.
    uint32_t listOffset;
};
constexpr EntryKind kCamera{"GetCamera", "SetCamera", "AddCamera", kCameraListOffset};
constexpr EntryKind kView{"GetView", "SetView", "AddView", kViewListOffset};

// Looked up afresh on every call, because appending can move the script, move and entry arrays;
// don't keep the pointer across an append.
DemoMove* MoveAt(int32_t script, int32_t move) {
    return DemoAccess::Move(DemoAccess::Script(DemoAccess::List(), script), move);
}

// A move without the list counts as 0, the same as one whose list is empty.
int32_t CountOf(DemoMove* move, uint32_t listOffset) {
    const EntryList* entries = DemoAccess::Entries(move, listOffset);
    return entries != nullptr ? entries->count : 0;
}

// The read and write operations return this result directly; those that append ignore it and
// return -1, since 0 would be a valid index.
int NoMove(ModHandle* handle, int32_t script, int32_t move) {
    return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "demo script %d has no move %d", script,
                         move);
}

int OXEL_CALL GetMove(ModHandle* handle, int32_t script, int32_t index, DemoMoveRecord* out) {
    return Run("a mod's call of GetMove", handle, 0, [&] {
        // Tested before the lookup, so a null record is reported as a bad argument even when the
        // move doesn't exist either.
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetMove was given nowhere to put it");
        }
        DemoMove* move = MoveAt(script, index);
        if (move == nullptr) return NoMove(handle, script, index);
        // Built in full locally and then copied out, so that CopyOut alone deals with how large
        // the mod's record is.
        DemoMoveRecord record{sizeof(DemoMoveRecord), {}, CountOf(move, kTimeListOffset),
                              CountOf(move, kViewListOffset), CountOf(move, kCameraListOffset)};
        std::memcpy(record.words, move->words, sizeof record.words);
        if (!CopyOut(out, &record, sizeof record)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetMove was given nowhere to put it");
        }
        return 1;
    });
}

// SetMove and AddMove read nothing past the words, so a record reaching this far is enough; its
// counts are ignored, because lists grow only through the Add operations.
constexpr uint32_t kMoveWordsEnd = offsetof(DemoMoveRecord, timeCount);

int OXEL_CALL SetMove(ModHandle* handle, int32_t script, int32_t index,
                      const DemoMoveRecord* in) {
    return Run("a mod's call of SetMove", handle, 0, [&] {
        if (!Holds(in, kMoveWordsEnd)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "SetMove was given nothing to write");
        }
        DemoMove* move = MoveAt(script, index);
        if (move == nullptr) return NoMove(handle, script, index);
        // Saved after the move is known to exist and before it is written, or the backup would
        // hold the new words. Entry -1 with list offset 0 stands for the move's own words rather
        // than an entry in one of its lists.
        DemoBackups::Save(handle, {script, index, -1, 0, 0, sizeof move->words});
        std::memcpy(move->words, in->words, sizeof move->words);
        return 1;
    });
}

// GetEntry and SetEntry don't test the move separately, so this one message serves whichever part
// of the lookup failed. The format names the move before the script, the reverse of the parameter
// order.
int NoEntry(ModHandle* handle, const char* name, int32_t script, int32_t move, int32_t entry) {
    return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "%s: move %d of demo script %d has no %d",
                         name, move, script, entry);
}

// Shared by GetCamera and GetView; kind supplies the list to read and the name to report.
int GetEntry(const EntryKind& kind, ModHandle* handle, int32_t script, int32_t move,
             int32_t entry, DemoEntryRecord* out) {
    if (out == nullptr) {
        return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%s was given nowhere to put it",
                             kind.get);
    }
    const uint8_t* bytes = DemoAccess::Entry(MoveAt(script, move), kind.listOffset, entry);
    if (bytes == nullptr) return NoEntry(handle, kind.get, script, move, entry);
    DemoEntryRecord record{sizeof(DemoEntryRecord), {}, 0.0f, 0};
    // These 28 bytes run up to the flag and so include the entry's time at +24, which needs no
    // copy of its own.
    std::memcpy(record.words, bytes, kEntryFlagOffset);
    uint32_t flag = 0;
    std::memcpy(&flag, bytes + kEntryFlagOffset, sizeof flag);
    // Mods see 0 or 1 whatever nonzero value the game holds: a stored 256 reads as 1.
    record.flag = flag != 0 ? 1 : 0;
    if (!CopyOut(out, &record, sizeof record)) {
        return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%s was given nowhere to put it",
                             kind.get);
    }
    return 1;
}

// The entry's bytes as the game keeps them.
void EntryBytes(const DemoEntryRecord& in, uint8_t (&bytes)[kViewEntrySize]) {
    // The mirror of the copy in GetEntry: 28 bytes from words on, the time included, then the flag
    // as a full word of 0 or 1.
    std::memcpy(bytes, in.words, kEntryFlagOffset);
    const uint32_t flag = in.flag != 0 ? 1 : 0;
    std::memcpy(bytes + kEntryFlagOffset, &flag, sizeof flag);
}

int SetEntry(const EntryKind& kind, ModHandle* handle, int32_t script, int32_t move,
             int32_t entry, const DemoEntryRecord* in) {
    // Unlike SetMove, this needs the whole record, because the flag is read from it as well.
    if (!Holds(in, sizeof *in)) {
        return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%s was given nothing to write",
                             kind.set);
    }
    uint8_t* bytes = DemoAccess::Entry(MoveAt(script, move), kind.listOffset, entry);
    if (bytes == nullptr) return NoEntry(handle, kind.set, script, move, entry);
    // The old 32 bytes are saved only once the record and the entry have passed their checks, and
    // before anything is overwritten.
    DemoBackups::Save(handle, {script, move, entry, kind.listOffset, 0, kViewEntrySize});
    uint8_t written[kViewEntrySize];
    // The full entry is put together in a local buffer first, so the game's entry is replaced by
    // one copy of finished bytes.
    EntryBytes(*in, written);
    std::memcpy(bytes, written, sizeof written);
    return 1;
}

// The camera and view operations only bind their kind and the name given to Run; the work is done
// in GetEntry, SetEntry and AddEntry.
int OXEL_CALL GetCamera(ModHandle* handle, int32_t s, int32_t m, int32_t e, DemoEntryRecord* out) {
    return Run("a mod's call of GetCamera", handle, 0,
               [&] { return GetEntry(kCamera, handle, s, m, e, out); });
}
int OXEL_CALL SetCamera(ModHandle* handle, int32_t s, int32_t m, int32_t e,
                        const DemoEntryRecord* in) {
    return Run("a mod's call of SetCamera", handle, 0,
               [&] { return SetEntry(kCamera, handle, s, m, e, in); });
}
int OXEL_CALL GetView(ModHandle* handle, int32_t s, int32_t m, int32_t e, DemoEntryRecord* out) {
    return Run("a mod's call of GetView", handle, 0,
               [&] { return GetEntry(kView, handle, s, m, e, out); });
}
int OXEL_CALL SetView(ModHandle* handle, int32_t s, int32_t m, int32_t e,
                      const DemoEntryRecord* in) {
    return Run("a mod's call of SetView", handle, 0,
               [&] { return SetEntry(kView, handle, s, m, e, in); });
}

int NoTime(ModHandle* handle, int32_t script, int32_t move, int32_t entry) {
    return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "move %d of demo script %d has no time %d",
                         move, script, entry);
}

// Time entries are three plain words without a flag, so they bypass EntryKind and are copied as
// they are.
int OXEL_CALL GetTime(ModHandle* handle, int32_t script, int32_t move, int32_t entry,
                      DemoTimeRecord* out) {
    return Run("a mod's call of GetTime", handle, 0, [&] {
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetTime was given nowhere to put it");
        }
        const uint8_t* bytes = DemoAccess::Entry(MoveAt(script, move), kTimeListOffset, entry);
        if (bytes == nullptr) return NoTime(handle, script, move, entry);
        DemoTimeRecord record{sizeof(DemoTimeRecord), {}};
        std::memcpy(record.words, bytes, kTimeEntrySize);
        if (!CopyOut(out, &record, sizeof record)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetTime was given nowhere to put it");
        }
        return 1;
    });
}

int OXEL_CALL SetTime(ModHandle* handle, int32_t script, int32_t move, int32_t entry,
                      const DemoTimeRecord* in) {
    return Run("a mod's call of SetTime", handle, 0, [&] {
        if (!Holds(in, sizeof *in)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "SetTime was given nothing to write");
        }
        uint8_t* bytes = DemoAccess::Entry(MoveAt(script, move), kTimeListOffset, entry);
        if (bytes == nullptr) return NoTime(handle, script, move, entry);
        // Same order as in SetEntry: checks, backup, write. The size is 12 here, not the 32 of
        // views and cameras.
        DemoBackups::Save(handle, {script, move, entry, kTimeListOffset, 0, kTimeEntrySize});
        std::memcpy(bytes, in->words, kTimeEntrySize);
        return 1;
    });
}

// The list's playback pointers into [old, old + size) follow the array to its new place.
void Repoint(DemoList* list, const uint8_t* old, uint32_t size, uint8_t* moved) {
    // Nothing to do when the array is new or grew in place.
    if (list == nullptr || old == nullptr || old == moved) return;
    for (uint8_t** cursor : {&list->cursor44, &list->cursor108}) {
        // The offset into the array is kept: with old at 0x1000, a size of 96 and moved at 0x2000,
        // a cursor at 0x1020 becomes 0x2020. Cursors outside the old array, null ones included,
        // belong elsewhere and stay as they are.
        if (*cursor >= old && *cursor < old + size) *cursor = moved + (*cursor - old);
    }
}

// Appends one entry of entrySize bytes to the move's list at listOffset, making the list
// record when the move has none; the new index, or -1 when the game had no memory.
int32_t AppendEntry(DemoMove* move, uint32_t listOffset, const uint8_t* bytes) {
    // The address of the move's list pointer, needed to attach a newly made list record at the
    // end.
    auto** slot = reinterpret_cast<EntryList**>(reinterpret_cast<uint8_t*>(move) + listOffset);
    EntryList* entries = DemoAccess::Entries(move, listOffset);
    bool made = false;
    // The new record stays unattached until its array exists, so a failure further down can free
    // it and leave the move as it was.
    if (entries == nullptr) {
        entries = static_cast<EntryList*>(DemoAccess::Alloc(sizeof(EntryList)));
        if (entries == nullptr) return -1;
        *entries = EntryList{};
        made = true;
    }
    if (entries->count < 0) {
        if (made) DemoAccess::Free(entries);
        return -1;
    }
    // Entry sizes differ by list, so bytes must hold a whole entry of the kind that listOffset
    // names.
    const uint32_t size = DemoAccess::EntrySize(listOffset);
    // For a list of 3 views this is 3 * 32 = 96: the array grows to 128 bytes and the new entry is
    // written at +96.
    const uint32_t oldBytes = static_cast<uint32_t>(entries->count) * size;
    uint8_t* old = entries->entries;
    void* grown = old == nullptr ? DemoAccess::Alloc(oldBytes + size)
                                 : DemoAccess::Realloc(old, oldBytes + size);
    // On failure the list still has its old array and count, so only a record made here has to be
    // released.
    if (grown == nullptr) {
        if (made) DemoAccess::Free(entries);
        return -1;
    }
    // Stored at once, since the old address may no longer be valid after the reallocation.
    entries->entries = static_cast<uint8_t*>(grown);
    std::memcpy(entries->entries + oldBytes, bytes, size);
    // Counted only after the bytes are in place; the old count is the new entry's index.
    const int32_t index = entries->count++;
    if (made) *slot = entries;
    // The cursors in the game's list may still point into the old array. old serves only as a
    // number for comparing here and is never read through.
    Repoint(DemoAccess::List(), old, oldBytes, entries->entries);
    return index;
}

// Every failure returns -1, as 0 is the index of the first entry. The checks all come before
// AppendEntry, so a refused call changes nothing.
int32_t AddEntry(const EntryKind& kind, ModHandle* handle, int32_t script, int32_t index,
                 const DemoEntryRecord* in) {
    if (!Holds(in, sizeof *in)) {
        ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%s was given nothing to write", kind.add);
        return -1;
    }
    DemoMove* move = MoveAt(script, index);
    if (move == nullptr) {
        NoMove(handle, script, index);
        return -1;
    }
    // Written as a negated comparison so that NaN is refused too: time <= 0 would be false for NaN
    // and let it through.
    if (!(in->time > 0.0f)) {
        ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                      "%s needs a time above zero, as the parser does", kind.add);
        return -1;
    }
    // Views and cameras share the 32-byte layout, so one buffer size does for both kinds.
    uint8_t bytes[kViewEntrySize];
    EntryBytes(*in, bytes);
    const int32_t added = AppendEntry(move, kind.listOffset, bytes);
    // AppendEntry reports no error itself; the last error is set here, and the -1 is passed on
    // below.
    if (added < 0) {
        ModError::Set(handle, OXEL_ERROR_REFUSED, "%s: the list could not be grown", kind.add);
    }
    return added;
}

int32_t OXEL_CALL AddCamera(ModHandle* handle, int32_t s, int32_t m, const DemoEntryRecord* in) {
    return Run("a mod's call of AddCamera", handle, -1,
               [&] { return AddEntry(kCamera, handle, s, m, in); });
}
int32_t OXEL_CALL AddView(ModHandle* handle, int32_t s, int32_t m, const DemoEntryRecord* in) {
    return Run("a mod's call of AddView", handle, -1,
               [&] { return AddEntry(kView, handle, s, m, in); });
}

int32_t OXEL_CALL AddTime(ModHandle* handle, int32_t script, int32_t index,
                          const DemoTimeRecord* in) {
    return Run("a mod's call of AddTime", handle, -1, [&]() -> int32_t {
        if (!Holds(in, sizeof *in)) {
            ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "AddTime was given nothing to write");
            return -1;
        }
        DemoMove* move = MoveAt(script, index);
        if (move == nullptr) {
            NoMove(handle, script, index);
            return -1;
        }
        // Passed straight from the mod's record, since a time entry is just its 12 bytes of words;
        // AppendEntry copies them before it returns.
        const int32_t added =
            AppendEntry(move, kTimeListOffset, reinterpret_cast<const uint8_t*>(in->words));
        if (added < 0) {
            ModError::Set(handle, OXEL_ERROR_REFUSED, "AddTime: the list could not be grown");
        }
        return added;
    });
}

int32_t OXEL_CALL AddMove(ModHandle* handle, int32_t index, const DemoMoveRecord* in) {
    return Run("a mod's call of AddMove", handle, -1, [&]() -> int32_t {
        if (!Holds(in, kMoveWordsEnd)) {
            ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "AddMove was given nothing to write");
            return -1;
        }
        DemoList* list = DemoAccess::List();
        DemoScript* script = DemoAccess::Script(list, index);
        // A negative count is reported as a missing script, which also keeps it out of the size
        // computed below.
        if (script == nullptr || script->moveCount < 0) {
            ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no demo script %d", index);
            return -1;
        }
        // The game's playback may hold on to the move array, which growing moves.
        if (list->current == script && DemoDetours::GameActive() != nullptr) {
            ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                          "demo script %d is playing, so no move can be added to it now", index);
            return -1;
        }
        // Room for one more move of 32 bytes: a script with 2 moves asks for 96.
        const uint32_t size = static_cast<uint32_t>(script->moveCount + 1) * sizeof(DemoMove);
        void* grown = script->moves == nullptr ? DemoAccess::Alloc(size)
                                               : DemoAccess::Realloc(script->moves, size);
        if (grown == nullptr) {
            ModError::Set(handle, OXEL_ERROR_REFUSED, "demo script %d could not be grown", index);
            return -1;
        }
        // Set before the new move is written, as the old array may be gone. The count rises last,
        // so until then the new slot isn't part of the script.
        script->moves = static_cast<DemoMove*>(grown);
        DemoMove& move = script->moves[script->moveCount];
        // The added memory isn't zeroed by a reallocation. Clearing it leaves the three list
        // pointers null, and AppendEntry makes each list when its first entry is added.
        move = DemoMove{};
        std::memcpy(move.words, in->words, sizeof move.words);
        // Returns the old count, which is the new move's index: 2 for a script that had 2 moves.
        return script->moveCount++;
    });
}

}  // namespace

// Sets the move and entry operations only; the table's other slots are filled by the other two
// groups and are not touched here.
void FillMoveSlots(::DemoInterface& table) {
    table.GetMove = &GetMove;
    table.SetMove = &SetMove;
    table.GetCamera = &GetCamera;
    table.SetCamera = &SetCamera;
    table.GetView = &GetView;
    table.SetView = &SetView;
    table.GetTime = &GetTime;
    table.SetTime = &SetTime;
    table.AddMove = &AddMove;
    table.AddCamera = &AddCamera;
    table.AddView = &AddView;
    table.AddTime = &AddTime;
}

}  // namespace DemoSlots
