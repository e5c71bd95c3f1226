// The bytes a draw was handed, copied once and shared by every record of the draw: a device
// keeps each draw in its list of all draws and in the frame being drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Standin::Direct3D {

class SharedBytes {
public:
    void assign(const uint8_t* first, const uint8_t* last) {
        bytes = std::make_shared<const std::vector<uint8_t>>(first, last);
    }
    const uint8_t* data() const { return bytes ? bytes->data() : nullptr; }
    size_t size() const { return bytes ? bytes->size() : 0; }
    bool empty() const { return size() == 0; }

private:
    std::shared_ptr<const std::vector<uint8_t>> bytes;
};

}  // namespace Standin::Direct3D
