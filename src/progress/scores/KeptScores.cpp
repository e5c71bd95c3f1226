/*
 * Stores chosen scores in a mod's kept settings and writes them back into the game's table when
 * the mod loads again. Keep stores or drops a copy, Apply writes the copies back, and Refresh
 * updates them from the live table. Apply may run before the table exists, so such handles wait in
 * one shared queue that Tick drains. A key holds the name an entry was kept under while its values
 * hold the current name, which lets a renamed entry be found again.
 */
#include "progress/scores/KeptScores.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "core/mods/ModError.h"
#include "modhost/kept/KeptSettings.h"
#include "progress/scores/ScoreGame.h"
#include "progress/scores/ScoreTable.h"

namespace KeptScores {

namespace {

constexpr const char* kSection = "scores";

std::vector<ModHandle*>& Queue() {
    static std::vector<ModHandle*> queue;
    return queue;
}

std::string Text(const char (&text)[ScoreRecords::kTextSize]) {
    // Leaves the field's last byte out, so a text without a closing zero still ends inside the
    // field.
    return std::string(text, strnlen(text, ScoreRecords::kTextSize - 1));
}

std::string KeyOf(const std::string& level, const std::string& name) {
    return level + "|" + name;
}

std::vector<std::string> ValuesOf(const ScoreRecords::Entry& entry, const std::string& name) {
    char value[64];
    std::snprintf(value, sizeof value, "%f", static_cast<double>(entry.value));
    // The order is what Apply reads by index, so both have to change together.
    return {Text(entry.level), name, value, std::to_string(entry.points)};
}

}  // namespace

int Keep(ModHandle* handle, int32_t index, const ScoreRecords::Entry& entry, bool keep,
         bool sealed) {
    const std::string level = Text(entry.level);
    const std::string name = Text(entry.name);
    if (level.empty() || name.empty()) {
        return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no score %d", index);
    }
    const std::string key = KeyOf(level, name);
    // Dropping answers 1 whether or not the key was there.
    if (!keep) {
        KeptSettings::Remove(handle, kSection, key.c_str());
        return 1;
    }
    std::string error;
    if (!KeptSettings::Set(handle, {kSection, key, ValuesOf(entry, name)}, &error) ||
        !KeptSettings::SetSealed(handle, kSection, key.c_str(), sealed, &error)) {
        return ModError::Set(handle, OXEL_ERROR_REFUSED, "score %d could not be kept: %s", index,
                             error.c_str());
    }
    return 1;
}

void Apply(ModHandle* handle) {
    if (handle == nullptr) return;
    if (ScoreGame::Table() == nullptr) {
        std::vector<ModHandle*>& queue = Queue();
        // The search keeps a handle from being queued twice and so applied twice.
        if (std::find(queue.begin(), queue.end(), handle) == queue.end()) queue.push_back(handle);
        return;
    }
    for (const KeptSettings::Entry& kept : KeptSettings::List(handle, kSection)) {
        // Three values are enough; a missing fourth gives 0 points.
        if (kept.values.size() < 3) continue;
        const float value = std::strtof(kept.values[2].c_str(), nullptr);
        const int32_t points =
            kept.values.size() > 3
                ? static_cast<int32_t>(std::strtol(kept.values[3].c_str(), nullptr, 10))
                : 0;
        const std::string& level = kept.values[0];
        const std::string& name = kept.values[1];
        // The entry is kept under the name it had when kept: one the mod renamed since is
        // found by that name and renamed again.
        const std::string prefix = KeyOf(level, "");
        // For the key "keep|Ann" and level "keep", the prefix is five characters long and the
        // rest, "Ann", is looked up. If values[1] is "Beth", that entry is renamed to it; if no
        // place is found, Write below uses "Beth" directly.
        if (kept.key.size() > prefix.size() && kept.key.compare(0, prefix.size(), prefix) == 0) {
            const int32_t index =
                ScoreTable::Find(handle, level, kept.key.substr(prefix.size()));
            if (const std::optional<ScoreWalk::Place> place = ScoreTable::At(index)) {
                ScoreTable::WriteFields(handle, *place, name.c_str(), &value, &points);
                continue;
            }
        }
        ScoreTable::Write(handle, level, name, value, points);
    }
}

void Tick() {
    if (Queue().empty() || ScoreGame::Table() == nullptr) return;
    // The queue is emptied before the loop because Apply may add to it again if the table goes
    // away meanwhile.
    const std::vector<ModHandle*> queued = std::move(Queue());
    Queue().clear();
    for (ModHandle* handle : queued) Apply(handle);
}

void Refresh(ModHandle* handle, const std::vector<ScoreWrites::Write>& writes) {
    const std::vector<KeptSettings::Entry> kept = KeptSettings::List(handle, kSection);
    if (kept.empty()) return;
    const ScoreRecords::Table* table = ScoreGame::Table();
    // The latest write of an entry tells what it holds now; earlier ones are past.
    std::set<std::string> refreshed;
    for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
        if (it->before == ScoreWrites::Before::Dropped) continue;
        const std::optional<ScoreWalk::Place> place =
            ScoreWalk::At(table, ScoreWalk::FindSame(table, it->now));
        if (!place) continue;
        const std::string level = Text(it->now.level);
        // The setting may be keyed by the name before or after this write, so both are tried. The
        // key stays as it was and only the values take the current name.
        for (const std::string& name : {Text(it->was.name), Text(it->now.name)}) {
            const std::string key = KeyOf(level, name);
            const bool keeps = std::any_of(kept.begin(), kept.end(), [&](const auto& setting) {
                return setting.key == key;
            });
            if (!keeps || !refreshed.insert(key).second) continue;
            const std::string current = Text(place->entry->name);
            KeptSettings::Set(handle, {kSection, key,
                                       ValuesOf(*place->entry, current.empty() ? name : current)});
        }
    }
}

// A handle left queued after its unload would be passed to Apply by a later Tick.
void Unqueue(ModHandle* handle) {
    std::vector<ModHandle*>& queue = Queue();
    queue.erase(std::remove(queue.begin(), queue.end(), handle), queue.end());
}

void Forget() { Queue().clear(); }

}  // namespace KeptScores
