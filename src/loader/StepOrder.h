// The unload and the teardown are numbered lists, each capability's step at its own place
// (kept by a null line while the capability is not built); a line put at the wrong place
// breaks the build rather than the order.
#pragma once

#include <cstddef>

template <typename Step, size_t Count>
constexpr bool StepsInOrder(const Step (&steps)[Count]) {
    for (size_t i = 1; i < Count; ++i) {
        if (steps[i].number < steps[i - 1].number) return false;
    }
    return true;
}
