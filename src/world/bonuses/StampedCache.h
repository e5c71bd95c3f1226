// A small cache of lookups that hold for one level only: emptied at the first use after the
// level stamp moved on. A miss is computed and stored at a rotating index, a null answer
// included (it is as costly to find again); a key of 0 never hits and is never stored.
#pragma once

#include <cstddef>
#include <cstdint>

template <typename Key, typename Value, size_t kSize = 16>
class StampedCache {
public:
    // The value for key under the stamp, from the cache or from compute(key).
    template <typename Compute>
    Value Get(uint32_t stamp, Key key, Compute&& compute) {
        if (stamp != stamp_) Reset(stamp);
        if (key == Key{}) return compute(key);
        for (size_t i = 0; i < used_; ++i) {
            if (entries_[i].key == key) return entries_[i].value;
        }
        const Value value = compute(key);
        entries_[next_] = Entry{key, value};
        next_ = (next_ + 1) % kSize;
        if (used_ < kSize) ++used_;
        return value;
    }

    void Reset(uint32_t stamp) {
        stamp_ = stamp;
        used_ = 0;
        next_ = 0;
    }

private:
    struct Entry {
        Key key;
        Value value;
    };
    Entry entries_[kSize]{};
    size_t used_ = 0;
    size_t next_ = 0;
    uint32_t stamp_ = 0;
};
