// The mods folder turned into the installed mods in load order: the .oxel archives listed
// and read, their manifests validated, repeated ids, missing entries and conflicts dropped,
// the rest ordered by load_after. Positions in Manifests() are the mod indexes every later
// stage uses, so the list changes only through a new discovery or Clear.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "modhost/ModManifest.h"

namespace ModDiscovery {

// Replaces Manifests() with what the folder holds. False only when the folder cannot be
// made, is not a folder or cannot be listed; bad archives are logged and counted instead.
bool Discover(const std::u16string& folder);

// The installed mods in load order, and the archives the last discovery rejected.
std::vector<ModManifest>& Manifests();
size_t RejectedCount();
// Destroys every manifest (closing its archive) and sets the rejected count to 0.
void Clear();

// The folder's .oxel files (extension compared without case), sorted by ArchiveNameLess.
// A missing folder is created and lists nothing.
bool ListArchives(const std::u16string& folder, std::vector<std::u16string>& paths);
// By file name alone, comparing UTF-16 code units; a prefix sorts first.
bool ArchiveNameLess(const std::u16string& a, const std::u16string& b);

// Opens one archive and appends its manifest to list when it is accepted; ids maps each id
// already in list to its position there, and gains the new one. False when rejected.
bool ReadArchive(const std::u16string& path, std::vector<ModManifest>& list,
                 std::unordered_map<std::string, size_t>& ids);

// ReadArchive, where an exception (memory running out above all) costs only this archive:
// it is logged as the archive's rejection, and the list and ids stay as they were.
bool ReadArchiveContained(const std::u16string& path, std::vector<ModManifest>& list,
                          std::unordered_map<std::string, size_t>& ids);

// The two passes after reading, over a list whose ids are unique. Each removes what it
// rejects, keeps the others in order, and answers how many it removed.
// Both mods of every declared conflict between installed mods go.
size_t DropConflicts(std::vector<ModManifest>& list);
// Orders by load_after, the smallest ready id first; the members of load_after cycles and
// every mod ordered after one go.
size_t OrderByLoadAfter(std::vector<ModManifest>& list);

}  // namespace ModDiscovery
