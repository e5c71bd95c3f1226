// The mods' icons extracted into the cache as <cache>/<id>.icon.bmp, whatever their format,
// for whoever shows them by file: one entry per mod id, made at the first request and never
// retried, so a missing icon is warned about once a run. Shutdown deletes the files (unless
// another copy of the game may be showing them) and forgets the map.
#pragma once

#include <cstddef>
#include <string>

namespace IconMap {

// Shutdown: the extracted files removed through ModCache::RemoveExtractedFiles, the map
// emptied either way.
void RemoveFiles();
// Entries made so far.
size_t Count();

}  // namespace IconMap
