// The ctrls table's operations over the current room's ctrls, the placements of a room and
// the ids. Each checks the handle, clears its last error and sets one where the table says.
#pragma once

#include "api/OxelHost.h"

namespace CtrlOps {

// Declares the functions whose addresses FillTable stores in the ctrls table, so a signature has
// to stay in step with its slot there. Two numberings run through them: an index alone counts the
// ctrls standing in the current room, while a room with an index counts the ctrl placements in
// that room's array. Numbers are counted afresh by a walk and not remembered, so taking a
// placement out moves the later placement numbers down by one. IdOf gives an id for a ctrl's
// record, which IndexOfId turns back into today's number.
int OXEL_CALL Count(ModHandle* handle);
int OXEL_CALL Get(ModHandle* handle, int index, CtrlInfo* out);
// To go through several matches, pass the last answer plus one as start; -1 ends the search.
int OXEL_CALL FindByName(ModHandle* handle, const char* prefix, int start);
int OXEL_CALL SetPosition(ModHandle* handle, int index, const float* position);
int OXEL_CALL Hide(ModHandle* handle, int index, int hidden);
int OXEL_CALL GetProperty(ModHandle* handle, int index, const char* key, PropertyValue* out);
int OXEL_CALL SetProperty(ModHandle* handle, int index, const char* key,
                          const PropertyValue* value);
int OXEL_CALL GetPropertyCount(ModHandle* handle, int index);
const char* OXEL_CALL GetPropertyName(ModHandle* handle, int index, int n);
int OXEL_CALL GetBox(ModHandle* handle, int index, CtrlBox* out);
int OXEL_CALL SetBox(ModHandle* handle, int index, const CtrlBox* box);
int OXEL_CALL Drive(ModHandle* handle, int index, int driver, CtrlThinkFunction fn, void* user);
int OXEL_CALL HandBack(ModHandle* handle, int index);
int OXEL_CALL GetDriver(ModHandle* handle, int index);
int OXEL_CALL OnTouch(ModHandle* handle, int index, CtrlTouchFunction fn, void* user);
int OXEL_CALL Remove(ModHandle* handle, int index);
int OXEL_CALL FindByTag(ModHandle* handle, const char* tag);
int OXEL_CALL SetMarked(ModHandle* handle, int index, int marked);
int OXEL_CALL SetTag(ModHandle* handle, int index, const char* tag);
int OXEL_CALL TakeOutOfWay(ModHandle* handle, int index, int out);
int OXEL_CALL Turn(ModHandle* handle, int index, float pitch, float yaw);
int OXEL_CALL GetPlacementCount(ModHandle* handle, int room);
int OXEL_CALL GetPlacement(ModHandle* handle, int room, int index, CtrlPlacementInfo* out);
// A negative room means the current one, and while a room is being built that room is used
// whatever number is given.
int OXEL_CALL GetPlacementProperty(ModHandle* handle, int room, int index, const char* key,
                                   PropertyValue* out);
int OXEL_CALL SetPlacementProperty(ModHandle* handle, int room, int index, const char* key,
                                   const PropertyValue* value);
int OXEL_CALL GetPlacementPropertyCount(ModHandle* handle, int room, int index);
const char* OXEL_CALL GetPlacementPropertyName(ModHandle* handle, int room, int index, int n);
int OXEL_CALL RemovePlacement(ModHandle* handle, int room, int index);
uint32_t OXEL_CALL IdOf(ModHandle* handle, int index);
// An id whose record belongs to another room answers -1 here; RoomOfId tells which room that is.
int OXEL_CALL IndexOfId(ModHandle* handle, uint32_t id);
int OXEL_CALL RoomOfId(ModHandle* handle, uint32_t id);
int OXEL_CALL Redress(ModHandle* handle, int index, uint32_t model, void* texture);

}  // namespace CtrlOps
