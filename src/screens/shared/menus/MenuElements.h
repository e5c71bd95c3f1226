// The menus and elements the loader has seen: the known menus by name, each collected menu's
// elements in collection order, the set of every collected element (the only elements the
// interface accepts) and the kinds of the records of the menus' arrays. Refreshed whenever
// the game parses, loads or registers a menu. Game thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace MenuElements {

// Forgets the menu's elements.
void Drop(uint8_t* menu);
// Forgets the menu wholly, its names with its elements: for a menu object about to be freed.
void Forget(uint8_t* menu);
// Drop, then the menu's elements anew: groups, the three record arrays, tables.
void Collect(uint8_t* menu);
// After the game registered or loaded a menu: Collect, and under a non-empty name the menu
// is known and event 0 goes to the subscribers.
void Loaded(uint8_t* menu);

// The known menu of that name, else the game's menu manager's (then collected and known).
uint8_t* FindMenu(const char* name);

bool Contains(const void* element);
// The kind map's entry, else the kind told by the element's allocator block.
uint32_t Kind(const uint8_t* element);
// The menu's elements; null for a menu never collected.
const std::vector<uint8_t*>* ElementsOf(const uint8_t* menu);
const std::map<std::string, uint8_t*>& KnownMenus();

// Everything forgotten (uninstall).
void Clear();

}  // namespace MenuElements
