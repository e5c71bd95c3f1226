// A device's render or stage states as a map shared copy-on-write: a draw keeps the states in
// force by sharing the device's table, and the device copies it only when a state changes
// after a draw has kept it. A frame of text, setting the same states before every glyph,
// copies nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace Standin::Direct3D {

template <typename Key>
class StateTable {
public:
    using Map = std::map<Key, uint32_t>;

    const Map& Read() const { return shared ? *shared : Empty(); }
    operator const Map&() const { return Read(); }  // NOLINT: read as the map it stands for

    typename Map::const_iterator find(const Key& key) const { return Read().find(key); }
    typename Map::const_iterator begin() const { return Read().begin(); }
    typename Map::const_iterator end() const { return Read().end(); }
    const uint32_t& at(const Key& key) const { return Read().at(key); }
    size_t count(const Key& key) const { return Read().count(key); }
    size_t size() const { return Read().size(); }
    bool empty() const { return Read().empty(); }

    // A state written as the device's Set routine writes it: an unchanged value copies nothing.
    void Set(const Key& key, uint32_t value) {
        if (shared) {
            const auto found = shared->find(key);
            if (found != shared->end() && found->second == value) return;
        }
        Own()[key] = value;
    }
    // A state shaped directly, as a test does.
    uint32_t& operator[](const Key& key) { return Own()[key]; }
    void clear() { shared.reset(); }

private:
    static const Map& Empty() {
        static const Map empty;
        return empty;
    }
    Map& Own() {
        if (!shared) {
            shared = std::make_shared<Map>();
        } else if (shared.use_count() > 1) {
            shared = std::make_shared<Map>(*shared);
        }
        return *shared;
    }

    std::shared_ptr<Map> shared;
};

}  // namespace Standin::Direct3D
