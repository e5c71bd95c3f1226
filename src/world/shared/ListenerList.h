// Mods' listeners of one world event, with the way their answers combine: none (everyone
// hears), the first non-zero answer (it stops the walk and is the result) or the first zero
// (a veto: it stops the walk). Dispatch walks a copy, so a listener may add or remove
// listeners, its own included, while it runs.
#pragma once

#include <cstdint>

#include "core/mods/HandlerList.h"

namespace Listeners {

enum class Answers {
    None,          // every picked listener is called; the result is 0
    FirstNonZero,  // the first non-zero answer stops the walk and is the result; else 0
    FirstZeroVetoes,  // the first zero stops the walk and the result is 0; else 1
};

}  // namespace Listeners

// Payload carries the listener's routine as fn (a library's code is withdrawn by it).
template <typename Payload>
class ListenerList {
public:
    using Entry = typename HandlerList<Payload>::Entry;

    // The listener's id, from this list's counter (from 1). May throw std::bad_alloc.
    uint32_t Add(ModHandle* owner, const Payload& payload) {
        return list_.Add(ids_, owner, payload);
    }
    bool Remove(uint32_t id) { return list_.Remove(id); }
    size_t DropMod(const ModHandle* owner) { return list_.DropMod(owner); }
    size_t DropCode(const CodeRange& code) { return list_.DropCode(code); }
    void Clear() { list_.Clear(); }
    bool Empty() const { return list_.Empty(); }
    size_t Size() const { return list_.Size(); }
    const std::vector<Entry>& Entries() const { return list_.Entries(); }

    // Calls call(entry) -> int32_t for each entry of a copy that pick(entry) accepts, in the
    // order they were added, and combines the answers as answers says. Nothing is copied when
    // the list is empty.
    template <typename Pick, typename Call>
    int32_t Dispatch(Listeners::Answers answers, Pick&& pick, Call&& call) const {
        const int32_t none = answers == Listeners::Answers::FirstZeroVetoes ? 1 : 0;
        if (list_.Empty()) return none;
        for (const Entry& entry : list_.Copy()) {
            if (!pick(entry)) continue;
            const int32_t answer = call(entry);
            if (answers == Listeners::Answers::FirstNonZero && answer != 0) return answer;
            if (answers == Listeners::Answers::FirstZeroVetoes && answer == 0) return 0;
        }
        return none;
    }

private:
    HandlerIds ids_;
    HandlerList<Payload> list_;
};
