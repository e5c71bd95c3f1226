/* The sample's score part. At its load it looks for the score it kept in an earlier run (the
 * loader has put it back into the table before OxelInit). When the game enters the player's
 * score for the keep, it submits a score of its own named like the player's, below his, keeps
 * it for its next runs and has the game save scores.dat, which gets only the player's
 * scores all the same. */
#include <cstring>

#include "SampleReplays.h"

namespace SampleReplays {

namespace {

const char kLevel[] = "levels/keep.lvl";

const ScoresInterface* g_scores;
int g_seen = -1;
int g_done = 0;

/* The player's scores on the keep as they were before the game entered a new one. */
struct Known {
    char name[64];
    int points;
};
Known g_known[16];
int g_knownCount = 0;

int IsKnown(const ScoreAnswer& answer) {
    for (int i = 0; i < g_knownCount; ++i) {
        if (g_known[i].points == answer.points && std::strcmp(g_known[i].name, answer.name) == 0) {
            return 1;
        }
    }
    return 0;
}

void NoteThePlayersScores(ModHandle* handle) {
    g_knownCount = 0;
    const int count = g_scores->Count(handle);
    for (int i = 0; i < count && g_knownCount < 16; ++i) {
        ScoreAnswer answer;
        answer.size = sizeof answer;
        if (g_scores->Get(handle, i, &answer) == 0 || answer.written != 0 ||
            std::strcmp(answer.level, kLevel) != 0) {
            continue;
        }
        std::strncpy(g_known[g_knownCount].name, answer.name, 63);
        g_known[g_knownCount].name[63] = '\0';
        g_known[g_knownCount++].points = answer.points;
    }
}

/* The first entry of the keep whose written flag is as asked: one the game wrote (0), new
 * since the player's scores were noted when newOnly, or one the loader wrote for a mod (1). */
int FindOnKeep(int written, int newOnly, ScoreAnswer* answer) {
    ModHandle* handle = g_host->handle;
    const int count = g_scores->Count(handle);
    for (int i = 0; i < count; ++i) {
        answer->size = sizeof *answer;
        if (g_scores->Get(handle, i, answer) != 0 && answer->written == written &&
            std::strcmp(answer->level, kLevel) == 0 && !(newOnly && IsKnown(*answer))) {
            return i;
        }
    }
    return -1;
}

void SubmitBelowThePlayer(ModHandle* handle) {
    ScoreAnswer player;
    if (FindOnKeep(0, 1, &player) < 0) return;
    char name[64];
    std::strncpy(name, player.name, sizeof name - 1);
    name[sizeof name - 1] = '\0';
    const int points = player.points / 2;
    const int index = g_scores->Submit(handle, kLevel, name, 1.5f, points);
    if (index < 0) {
        Say("could not submit a score: %s", g_host->GetLastErrorText(handle));
        return;
    }
    ScoreAnswer mine;
    mine.size = sizeof mine;
    g_scores->Get(handle, index, &mine);
    Say("submitted a score named like the player's, '%s' with %d points on '%s': score %d, "
        "place %d of castle %d",
        name, points, kLevel, index, mine.place, mine.castle);
    if (g_scores->Keep(handle, index, 1, 0) != 0) {
        Say("kept score %d for my next runs", index);
    } else {
        Say("could not keep score %d: %s", index, g_host->GetLastErrorText(handle));
    }
    Say("had the game save scores.dat: %s",
        g_scores->SaveNow(handle) != 0 ? "yes" : g_host->GetLastErrorText(handle));
}

}  // namespace

int StartScores(const OxelHost* host) {
    g_host = host;
    g_scores = host->scores;
    if (g_scores == 0 || g_scores->size < sizeof(ScoresInterface)) return 1;
    ScoreAnswer kept;
    const int index = FindOnKeep(1, 0, &kept);
    if (index >= 0) {
        Say("my kept score is back in the table at my load: '%s' with %d points on '%s', "
            "score %d",
            kept.name, kept.points, kept.level, index);
    } else {
        Say("no kept score of mine in the table at my load; it holds %d score(s)",
            g_scores->Count(host->handle));
    }
    g_seen = g_scores->Count(host->handle);
    NoteThePlayersScores(host->handle);
    return 0;
}

void StepScores(const FrameInfo*) {
    if (g_done) return;
    ModHandle* handle = g_host->handle;
    const int count = g_scores->Count(handle);
    /* The game has entered a score. */
    if (count > g_seen && g_seen >= 0) {
        g_done = 1;
        SubmitBelowThePlayer(handle);
    }
    g_seen = count;
}

}  // namespace SampleReplays
