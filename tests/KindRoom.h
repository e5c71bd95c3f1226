// What the kind tests share: a room of the stand-in's layout holding placements of given
// classes, and a test-only registrant whose handlers note every placement they are given.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "standin/world/level/RoomRoutines.h"

namespace KindTest {

// Placement records of 16 bytes, the class in the first word, and the room's pointer array.
class Room {
public:
    explicit Room(const std::vector<uint32_t>& classes)
        : body_(new Standin::RoomBody{}), records_(classes.size()) {
        body_->tag = Standin::RoomObjects::kBuiltRoomTag;
        for (size_t i = 0; i < classes.size(); ++i) {
            records_[i].kind = classes[i];
            pointers_.push_back(&records_[i]);
        }
        body_->placements = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointers_.data()));
        body_->placementCount = static_cast<int32_t>(pointers_.size());
    }

    Standin::RoomBody* Body() const { return body_.get(); }
    void* Placement(size_t n) { return &records_[n]; }
    // A placement of the array replaced, as a room that points at something odd.
    void Point(size_t n, void* placement) { pointers_[n] = placement; }

private:
    struct Record {
        uint32_t kind;
        uint32_t data[3];
    };
    std::unique_ptr<Standin::RoomBody> body_;
    std::vector<Record> records_;
    std::vector<void*> pointers_;
};

// One call of a registrant's handler.
struct Handled {
    std::string handler;  // "create" or "borrow"
    const void* room;
    const void* placement;
    uint32_t kind;

    bool operator==(const Handled& other) const {
        return handler == other.handler && room == other.room && placement == other.placement &&
               kind == other.kind;
    }
};

inline std::vector<Handled>& Calls() {
    static std::vector<Handled> calls;
    return calls;
}

inline void Create(void* room, void* placement, uint32_t kind) {
    Calls().push_back({"create", room, placement, kind});
}
inline void Borrow(void* room, void* placement, uint32_t kind) {
    Calls().push_back({"borrow", room, placement, kind});
}

// The placements that reached the game's routine, by address.
inline std::vector<const void*> GameBuilt() {
    std::vector<const void*> built;
    for (const auto& call : Standin::RoomObjects::Calls()) built.push_back(call.placement);
    return built;
}

}  // namespace KindTest

inline void PrintTo(const KindTest::Handled& handled, std::ostream* out) {
    *out << handled.handler << " of kind " << handled.kind << " at " << handled.placement;
}
