// The property values the tests hand to the tables' SetProperty calls, built as a mod builds
// them: the whole record zeroed, then the kind and the fields that kind uses.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "api/OxelHost.h"

namespace PropertyValues {

// A whole number and a bool, both held in intValue; a bool may hold any number, as a mod's
// careless one does.
inline PropertyValue Whole(uint32_t kind, int32_t number) {
    PropertyValue value{};
    value.kind = kind;
    value.intValue = number;
    return value;
}
inline PropertyValue Int(int32_t number) { return Whole(OXEL_VALUE_INT, number); }
inline PropertyValue Bool(int32_t number) { return Whole(OXEL_VALUE_BOOL, number); }

inline PropertyValue Text(const char* text) {
    PropertyValue value{};
    value.kind = OXEL_VALUE_TEXT;
    value.text = text;
    return value;
}

// Up to four floats, the count saying how many are used: as many as are given, or a count of
// its own (which may say more or fewer than are given, for the refusals).
inline PropertyValue Floats(std::initializer_list<float> floats, uint32_t count) {
    PropertyValue value{};
    value.kind = OXEL_VALUE_FLOATS;
    value.count = count;
    uint32_t i = 0;
    for (float f : floats) {
        if (i < 4) value.floats[i++] = f;
    }
    return value;
}
inline PropertyValue Floats(std::initializer_list<float> floats) {
    return Floats(floats, static_cast<uint32_t>(floats.size()));
}
inline PropertyValue Float(float f) { return Floats({f}); }

}  // namespace PropertyValues
