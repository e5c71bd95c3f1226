// Scanning mod libraries through the system's antimalware service before they are loaded.
// AMSI is either on for the whole run (amsi.dll present and started at boot) or off, and
// then every library loads unscanned; neither case stops a load by itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Amsi {

// Loads amsi.dll and opens a context for "Vestrel"; does nothing while amsi.dll is loaded.
void Start();
// Closes the context and frees amsi.dll.
void Stop();
// Whether a context is open, so libraries are scanned.
bool Active();

// What a scan means for the load: it goes on, or it is refused with the reason the load
// fails with.
struct Verdict {
    bool refused = false;
    std::string reason;
};

// Scans the library's bytes under the mod's id, only while a context is open and when there
// are bytes. A scan that does not complete is logged and lets the load go on.
Verdict Scan(const std::vector<uint8_t>& bytes, const std::string& modId);

}  // namespace Amsi
