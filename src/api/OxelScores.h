/* The scores capability: the game's high-score table, read and changed by mods. The table is
 * a list of castles, each with its entries ranked by points; an entry is named by its running
 * index: the entries of all castles numbered from 0, castle after castle.
 *
 * A mod's changes are its own: "scores.dat" is always written with the player's own entries,
 * and the changes are undone when the mod unloads. An entry the mod keeps (Keep) is stored in
 * its kept settings and comes back into the table at its next load, before its OxelInit (or as
 * soon as the game has built its table).
 *
 * Every operation clears the last error and sets it on failure; a wrong handle answers 0 (-1
 * for Submit and CastleOf, "" for GetName). Texts answered stay valid until the next Get or
 * GetName. */
#ifndef OXEL_SCORES_H
#define OXEL_SCORES_H

/* One entry, as Get answers it. The texts are the loader's copies (at most 64 characters). */
typedef struct ScoreAnswer {
    uint32_t size; /* 32 */
    const char* name;
    const char* level; /* the level file's path */
    float value;
    int32_t points;  /* by which the game ranks the entries of a castle */
    int32_t castle;
    int32_t place;   /* in its castle, from 0 */
    int32_t written; /* 1 once the loader wrote the entry */
} ScoreAnswer;

typedef struct ScoresInterface {
    uint32_t size; /* 60 */
    /* The entries over all castles; 0 while the game has not built its table. */
    int(OXEL_CALL* Count)(ModHandle* handle);
    /* Code 2 without an answer record, code 1 for an index that names no entry. */
    int(OXEL_CALL* Get)(ModHandle* handle, int index, ScoreAnswer* out);
    /* The name (when not null), value and points written. */
    int(OXEL_CALL* Set)(ModHandle* handle, int index, const char* name, float value, int points);
    /* A new entry in the castle that owns the level, placed by its points: its running index,
     * or -1 with code 3 (no table yet), 1 (no castle owns the level) or 5 (the points earn no
     * place). */
    int(OXEL_CALL* Submit)(ModHandle* handle, const char* level, const char* name, float value,
                           int points);
    int(OXEL_CALL* CastleCount)(ModHandle* handle);
    /* 0 for a castle that is not there or holds nothing. */
    int(OXEL_CALL* CastleScoreCount)(ModHandle* handle, int castle);
    /* The castle whose levels include the level (backslashes, capitals, quotes and trailing
     * blanks do not matter), -1 when none; sets no error. */
    int(OXEL_CALL* CastleOf)(ModHandle* handle, const char* level);
    /* Has the game write "scores.dat" (with the player's own entries); code 3 before the table
     * is built. */
    int(OXEL_CALL* SaveNow)(ModHandle* handle);
    /* "" for an index that names no entry. */
    const char*(OXEL_CALL* GetName)(ModHandle* handle, int index);
    /* At most 63 characters kept; code 1 for no entry or a null name. */
    int(OXEL_CALL* SetName)(ModHandle* handle, int index, const char* name);
    /* 0 for an index that names no entry. */
    int(OXEL_CALL* GetPoints)(ModHandle* handle, int index);
    int(OXEL_CALL* SetPoints)(ModHandle* handle, int index, int points);
    /* The entry taken out of its castle; the entries after it move up by one. */
    int(OXEL_CALL* Drop)(ModHandle* handle, int index);
    /* keep != 0 keeps the entry (its level and name) for the mod's next runs, sealed when
     * sealed != 0; keep == 0 no longer keeps it. Code 1 for an entry without level or name. */
    int(OXEL_CALL* Keep)(ModHandle* handle, int index, int keep, int sealed);
} ScoresInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(ScoresInterface) == 60, "ScoresInterface is 15 words");
OXEL_STATIC_ASSERT(offsetof(ScoresInterface, Submit) == 16, "ScoresInterface layout");
OXEL_STATIC_ASSERT(offsetof(ScoresInterface, SaveNow) == 32, "ScoresInterface layout");
OXEL_STATIC_ASSERT(offsetof(ScoresInterface, Keep) == 56, "ScoresInterface layout");
OXEL_STATIC_ASSERT(sizeof(ScoreAnswer) == 32, "ScoreAnswer is 8 words");
OXEL_STATIC_ASSERT(offsetof(ScoreAnswer, value) == 12, "ScoreAnswer layout");
OXEL_STATIC_ASSERT(offsetof(ScoreAnswer, written) == 28, "ScoreAnswer layout");
#endif

#endif /* OXEL_SCORES_H */
