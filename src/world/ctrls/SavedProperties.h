// The value a ctrl's key held before a mod first changed it in this level, one per (mod,
// record, key, level stamp), written back when that mod unloads in the same level.
#pragma once

#include "api/OxelHost.h"
#include "core/mods/PropertyRow.h"
#include "world/access/WorldRecords.h"

namespace SavedProperties {

// Before a write: the field's value read and kept unless this mod already kept one for it in
// this level.
void Keep(ModHandle* owner, Placement* record, const PropertyRow* row);
// The mod's values of this level written back; all of its values forgotten.
void PutBack(const ModHandle* owner);
// A record about to be freed: nothing is ever written into it.
void ForgetRecord(const Placement* record);
void Clear();

}  // namespace SavedProperties
