// Served names and model loads: plain lists, at most one entry a path in each served list.
#include "graphics/mmd/ModelServing.h"

#include <algorithm>

#include "core/memory/CommittedMemory.h"
#include "core/mods/Operation.h"
#include "graphics/mmd/AnimRegistry.h"
#include "graphics/mmd/ModelNames.h"
#include "graphics/mmd/ModelRegistry.h"

namespace {

// Answers loads of a path with an object a mod has registered for it, and keeps count of the model
// loads each mod holds. Serve stores a normalised path with an id, and ServedModel and ServedAnim
// normalise the wanted path the same way and resolve the id on every call, so no object pointer is
// kept here. A model answer is also noted for its serving mod, until TakeAnswered hands the notes
// out. Entries leave by owner when a mod's are taken or dropped, and by id when a model goes.
struct ServedName {
    ModHandle* owner;
    std::string path;  // normalised
    uint32_t id;
};

struct Lists {
    std::vector<ServedName> models;
    std::vector<ServedName> anims;
    std::vector<ModLoadEntry> modelLoads;
    // The served model names that answered a load, each once, with the path as it was asked.
    std::vector<ServedName> answered;
};

Lists& State() {
    static Lists lists;
    return lists;
}

// An empty result means unusable text: unreadable, or of no length. Serve and Unserve both turn it
// into a 0.
std::string PathOf(const char* text) {
    size_t length = 0;
    if (!Memory::IsCommittedText(text, 4096, length) || length == 0) return {};
    return ModelNames::Normalise(std::string(text, length));
}

int Serve(std::vector<ServedName>& list, ModHandle* handle, const char* text, uint32_t id) {
    const std::string path = PathOf(text);
    if (path.empty()) return 0;
    // The owner is not compared, so the last mod to serve a path holds it. If A serves a path with
    // id 5 and B then serves it with 9, one entry remains, B's with 9; A's UnserveModel now
    // answers 0, and B's does not bring 5 back.
    auto found = std::find_if(list.begin(), list.end(),
                              [&](const ServedName& entry) { return entry.path == path; });
    if (found != list.end()) {
        found->owner = handle;
        found->id = id;
    } else {
        list.push_back(ServedName{handle, path, id});
    }
    return 1;
}

int Unserve(std::vector<ServedName>& list, ModHandle* handle, const char* text) {
    const std::string path = PathOf(text);
    // The owner must match too, so a mod cannot withdraw a path another mod has taken over.
    auto found = std::find_if(list.begin(), list.end(), [&](const ServedName& entry) {
        return entry.owner == handle && entry.path == path;
    });
    if (path.empty() || found == list.end()) return 0;
    list.erase(found);
    return 1;
}

int OXEL_CALL ServeModel(ModHandle* handle, const char* path, uint32_t id) {
    return Operation::Run("a mod's call of ServeModel", handle, 0, LastError::Clear, [&] {
        // Refuses an id that is already dead. It proves nothing for later, so ServedModel resolves
        // the id again at each load.
        if (ModelRegistry::Find(id) == nullptr) return 0;
        return Serve(State().models, handle, path, id);
    });
}

int OXEL_CALL UnserveModel(ModHandle* handle, const char* path) {
    return Operation::Run("a mod's call of UnserveModel", handle, 0, LastError::Clear,
                          [&] { return Unserve(State().models, handle, path); });
}

int OXEL_CALL ServeAnim(ModHandle* handle, const char* path, uint32_t id) {
    return Operation::Run("a mod's call of ServeAnim", handle, 0, LastError::Clear, [&] {
        if (AnimRegistry::Resolve(id) == nullptr) return 0;
        return Serve(State().anims, handle, path, id);
    });
}

int OXEL_CALL UnserveAnim(ModHandle* handle, const char* path) {
    return Operation::Run("a mod's call of UnserveAnim", handle, 0, LastError::Clear,
                          [&] { return Unserve(State().anims, handle, path); });
}

// Works for any entry with an owner field. The kept entries stay in their order.
template <typename Entry>
void EraseOwned(std::vector<Entry>& list, ModHandle* owner) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [owner](const Entry& entry) { return entry.owner == owner; }),
               list.end());
}

}  // namespace

namespace ModelServing {

// Null and "" are turned away, but otherwise the path is read as it comes, so the caller must pass
// terminated text.
GameModel* ServedModel(const char* path) {
    if (path == nullptr || *path == 0) return nullptr;
    const std::string wanted = ModelNames::Normalise(path);
    for (const ServedName& entry : State().models) {
        if (entry.path != wanted) continue;
        ModelRecord* record = ModelRegistry::Find(entry.id);
        if (record == nullptr) continue;
        auto& answered = State().answered;
        // Compared with the path as asked, not the normalised one: the same spelling loaded ten
        // times leaves one note, while two spellings of one path leave two. A path served again
        // with another id is noted anew.
        const bool noted = std::any_of(answered.begin(), answered.end(), [&](const ServedName& a) {
            return a.owner == entry.owner && a.id == entry.id && a.path == path;
        });
        if (!noted) answered.push_back(ServedName{entry.owner, path, entry.id});
        return record->model;
    }
    return nullptr;
}

GameAnim* ServedAnim(const char* path) {
    if (path == nullptr || *path == 0) return nullptr;
    const std::string wanted = ModelNames::Normalise(path);
    for (const ServedName& entry : State().anims) {
        if (entry.path != wanted) continue;
        // ForgetModel does not touch this list, so an entry can outlast its animation. It then
        // resolves to null and the load gets no served answer.
        if (GameAnim* anim = AnimRegistry::Resolve(entry.id)) return anim;
    }
    return nullptr;
}

void FillModelSlots(MmdInterface& table) {
    table.ServeModel = &ServeModel;
    table.UnserveModel = &UnserveModel;
}

void FillAnimSlots(MmdInterface& table) {
    table.ServeAnim = &ServeAnim;
    table.UnserveAnim = &UnserveAnim;
}

// Duplicates are kept on purpose of the count: a mod that loads id 7 twice has two entries, so
// TakeModelLoad answers true twice and then false.
void AddModelLoad(ModHandle* owner, uint32_t id) {
    State().modelLoads.push_back(ModLoadEntry{owner, id});
}

bool TakeModelLoad(ModHandle* owner, uint32_t id) {
    auto& loads = State().modelLoads;
    auto found = std::find_if(loads.begin(), loads.end(), [&](const ModLoadEntry& entry) {
        return entry.owner == owner && entry.id == id;
    });
    if (found == loads.end()) return false;
    loads.erase(found);
    return true;
}

// An id comes back once for each load still held, so two loads of 7 give 7 twice. The ids are
// copied out before the erase, and a second call returns nothing.
std::vector<uint32_t> TakeModelLoads(ModHandle* owner) {
    std::vector<uint32_t> ids;
    for (const ModLoadEntry& entry : State().modelLoads) {
        if (entry.owner == owner) ids.push_back(entry.id);
    }
    EraseOwned(State().modelLoads, owner);
    return ids;
}

// Goes by id alone, so the entries of all mods for this model go. The animation list is left out:
// both kinds draw their ids from one counter, so a model's id is never an animation's.
void ForgetModel(uint32_t id) {
    Lists& lists = State();
    lists.modelLoads.erase(
        std::remove_if(lists.modelLoads.begin(), lists.modelLoads.end(),
                       [id](const ModLoadEntry& entry) { return entry.id == id; }),
        lists.modelLoads.end());
    // The notes go as well, or TakeAnswered would later hand out the id of a model that is gone.
    for (auto* served : {&lists.models, &lists.answered}) {
        served->erase(std::remove_if(served->begin(), served->end(),
                                     [id](const ServedName& entry) { return entry.id == id; }),
                      served->end());
    }
}

std::vector<ServedAnswer> TakeAnswered(ModHandle* owner) {
    std::vector<ServedAnswer> answers;
    for (const ServedName& entry : State().answered) {
        if (entry.owner == owner) answers.push_back(ServedAnswer{entry.path, entry.id});
    }
    EraseOwned(State().answered, owner);
    return answers;
}

// Leaves the held loads and the answered notes in place, so TakeModelLoads and TakeAnswered still
// find them afterwards.
void DropServed(ModHandle* owner) {
    EraseOwned(State().models, owner);
    EraseOwned(State().anims, owner);
}

// Replacing the whole object empties all four lists at once, and would cover a list added later.
void Forget() { State() = Lists{}; }

}  // namespace ModelServing
