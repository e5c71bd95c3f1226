// A room's light triangles: 36-byte records in an array the game owns, counted only in
// 1..0xFFFF, grown only through its Mem_ReallocTracked. Every change backs the array up first.
#include "core/mods/Operation.h"
#include "world/world/RoomElements.h"

namespace {

// A mod's record is one 32-bit word ahead of the game's light triangle, with no padding. A change
// to the size of only one of the two stops the build here.
static_assert(sizeof(LightTriangleRecord) == sizeof(uint32_t) + sizeof(LightTriangle),
              "light triangle record");

// The texts are matched to their fields by position alone, so two swapped lines still compile and
// give the wrong message. The fourth takes the room and then the triangle number; the seventh and
// ninth take the room only.
constexpr RoomElements::Texts kTexts = {
    "a mod's call of GetLightTriangle",
    "a mod's call of SetLightTriangle",
    "a mod's call of AddLightTriangle",
    "room %d has no light triangle %d",
    "GetLightTriangle was given nowhere to put it",
    "SetLightTriangle was given nothing to write",
    "there is no room %d to light",
    "AddLightTriangle was given nothing to add",
    "room %d keeps its light triangles somewhere this cannot grow",
    "the room would not take another light triangle",
};

int OXEL_CALL GetLightTriangleCount(ModHandle* handle, int room) {
    return Operation::Run("a mod's call of GetLightTriangleCount", handle, 0, LastError::Clear,
                          [&]() -> int {
                              // A room whose body cannot be read and a room without triangles both
                              // answer 0, and no error is set here to tell them apart.
                              const RoomBody* body = RoomPartSlots::Resolve(room).body;
                              return body == nullptr
                                         ? 0
                                         : RoomArrays::Count(*body, RoomArray::LightTriangles);
                          });
}

int OXEL_CALL GetLightTriangle(ModHandle* handle, int room, int n, LightTriangleRecord* out) {
    return RoomElements::Get(handle, room, n, out, RoomArray::LightTriangles, kTexts);
}

int OXEL_CALL SetLightTriangle(ModHandle* handle, int room, int n,
                               const LightTriangleRecord* in) {
    return RoomElements::Set(handle, room, n, in, RoomArray::LightTriangles, kTexts);
}

int OXEL_CALL AddLightTriangle(ModHandle* handle, int room, const LightTriangleRecord* in) {
    return RoomElements::Add(handle, room, in, RoomArray::LightTriangles, kTexts);
}

}  // namespace

namespace RoomLightTriangles {

// The four functions are local to this file, so other code reaches them only through these slots.
void Fill(::WorldInterface& table) {
    table.GetLightTriangleCount = &GetLightTriangleCount;
    table.GetLightTriangle = &GetLightTriangle;
    table.SetLightTriangle = &SetLightTriangle;
    table.AddLightTriangle = &AddLightTriangle;
}

}  // namespace RoomLightTriangles
