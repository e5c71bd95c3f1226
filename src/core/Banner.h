// The two blocks of log lines that boot writes: who is running where, and the load order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Banner {

constexpr const char* kLoaderVersion = "0.1.0";
constexpr int kModApiVersion = 1;

// Version line and the host, loader and mods paths, between two separators.
void Write();

}  // namespace Banner

namespace LoadOrder {

// What the load-order block shows of one mod.
struct Entry {
    std::string id;
    std::string version;
    std::string name;
    std::string author;
};

void Write(const std::vector<Entry>& mods, size_t rejected);

}  // namespace LoadOrder
