// The switch map and its file. The file is written only when Set accepts a change, so an
// explicit entry stays for every mod that was ever switched, also when switched back on.
#include "modhost/ModSwitches.h"

#include <cstddef>

#include "core/log/Log.h"
#include "core/text/Paths.h"
#include "core/text/Text.h"
#include "modhost/ReplacedFile.h"
#include "platform/Platform.h"

namespace ModSwitches {

namespace {

Map& Switches() {
    static Map switches;
    return switches;
}

}  // namespace

std::u16string Path() { return Paths::Join(Paths::ModsFolder(), u"enabled.cfg"); }

void Read() {
    Switches().clear();
    std::string text;
    if (!Platform::ReadWholeFile(Path(), text)) return;
    Switches() = Parse(text);
    size_t off = 0;
    for (const auto& entry : Switches()) {
        if (!entry.second) ++off;
    }
    if (off != 0) {
        Log::Write(LogLevel::Info, "%zu mod(s) are switched off in %s", off,
                   Text::Utf8FromWide(Path()).c_str());
    }
}

void Write() {
    const std::u16string path = Path();
    if (!ReplacedFile::Write(path, Format(Switches()))) {
        Log::Write(LogLevel::Error,
                   "Cannot write %s, so the mod switches will not survive this run",
                   Text::Utf8FromWide(path).c_str());
    }
}

bool IsOn(const std::string& id) {
    const auto found = Switches().find(id);
    return found == Switches().end() || found->second;
}

bool Set(const std::string& id, bool on) {
    if (id.empty() || IsOn(id) == on) return false;
    Switches()[id] = on;
    Write();
    Log::Write(LogLevel::Info, "'%s' will be %s on the next start", id.c_str(),
               on ? "loaded" : "left out");
    return true;
}

void Clear() { Switches().clear(); }

}  // namespace ModSwitches
