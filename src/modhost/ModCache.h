// The cache folder mods/.cache, shared by every running copy of the game that uses the same
// mods folder: each copy holds a live marker there, and what an earlier run left behind is
// swept at boot only when no other copy holds one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace ModCache {

// <cache>/.live-<pid>.
std::u16string LiveMarkerPath();
// The entries of the cache folder whose names begin with ".live-" (this process's own marker
// included once it exists), less those whose process the platform shows gone; 0 when the
// folder cannot be listed.
size_t CountLiveMarkers();
// Makes the cache folder when missing and this process's marker, held open with
// delete-on-close so it goes however the process ends. Failures, and a cache folder that is
// a link or junction, leave no marker.
void CreateLiveMarker();
// The held marker; nullptr when there is none.
Platform::FileHandle LiveMarker();

// Boot: unless another copy of the game holds a marker, removes every entry of the cache
// folder (links as links) and the folder itself; then creates this process's marker. A cache
// folder that is itself a link or junction is logged at ERROR and left alone: no sweep, no
// marker, and no transient copy will be written through it.
void Sweep();

// Shutdown: removes these files extracted into the cache, unless another copy of the game
// holds a marker (it may be showing them) or the cache folder is a link.
void RemoveExtractedFiles(const std::vector<std::u16string>& files);
// Shutdown: closes the marker, which deletes it, and removes the cache folder when empty
// (never a cache folder that is a link).
void CloseLiveMarker();

}  // namespace ModCache
