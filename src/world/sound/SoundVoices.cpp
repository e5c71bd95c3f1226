#include "world/sound/SoundVoices.h"

#include <algorithm>
#include <vector>

namespace SoundVoices {

namespace {

struct Voice {
    ModHandle* owner;
    void* voice;
};

std::vector<Voice>& List() {
    static std::vector<Voice> voices;
    return voices;
}

}  // namespace

void Add(ModHandle* owner, void* voice) {
    // The game hands out only a voice that is free: one listed already ended by itself, and is
    // the new caller's now. So the list never holds more voices than the game has.
    for (Voice& listed : List()) {
        if (listed.voice == voice) {
            listed.owner = owner;
            return;
        }
    }
    List().push_back(Voice{owner, voice});
}

bool Listed(const void* voice) {
    return std::any_of(List().begin(), List().end(),
                       [&](const Voice& v) { return v.voice == voice; });
}

bool Remove(const void* voice) {
    auto& list = List();
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const Voice& v) { return v.voice == voice; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

void DropMod(const ModHandle* owner, void (*stop)(void* voice)) {
    std::vector<void*> owned;
    auto& list = List();
    for (auto it = list.begin(); it != list.end();) {
        if (it->owner == owner) {
            owned.push_back(it->voice);
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    for (void* voice : owned) stop(voice);
}

size_t Count(const ModHandle* owner) {
    return static_cast<size_t>(std::count_if(List().begin(), List().end(),
                                             [&](const Voice& v) { return v.owner == owner; }));
}

void Forget() {
    List().clear();
    List().shrink_to_fit();
}

}  // namespace SoundVoices
