// The loader's own version and the mod API version it speaks, as the banner and the core
// operations report them.
#pragma once

#include "api/OxelHost.h"

namespace Version {

constexpr const char* kLoader = "0.1.0";
constexpr int kModApi = OXEL_API_VERSION;

}  // namespace Version
