// Boot's banner and load-order blocks.
#include "loader/Banner.h"

#include "core/log/Log.h"
#include "core/mods/Version.h"
#include "core/text/Paths.h"
#include "core/text/Text.h"

namespace Banner {

// Writes two blocks of Info lines to the log, each closed in by separators. The first holds the
// version and the host, loader and mods paths, and reads them from Paths, so Boot calls it after
// Paths::Init and the opening of the log. The second takes the manifests in the order given.
void Write() {
    Log::Separator();
    Log::Write(LogLevel::Info, "Vestrel %s, mod API %d", Version::kLoader, Version::kModApi);
    Log::Write(LogLevel::Info, "Host      : %s", Text::Utf8FromWide(Paths::HostFile()).c_str());
    Log::Write(LogLevel::Info, "Loader    : %s",
               Text::Utf8FromWide(Paths::LoaderFile()).c_str());
    Log::Write(LogLevel::Info, "Mods      : %s",
               Text::Utf8FromWide(Paths::ModsFolder()).c_str());
    Log::Separator();
}

}  // namespace Banner

namespace LoadOrder {

void Write(const std::vector<ModManifest>& mods, size_t rejected) {
    Log::Separator();
    if (mods.empty()) {
        Log::Write(LogLevel::Info, "Load order is empty");
    } else {
        Log::Write(LogLevel::Info, "Load order:");
        size_t position = 1;
        for (const ModManifest& mod : mods) {
            // The author takes two arguments, so an empty one drops the " by " as well and the
            // line ends at the quoted name.
            Log::Write(LogLevel::Info, "  %zu. %s %s  \"%s\"%s%s", position++, mod.id.c_str(),
                       mod.version.c_str(), mod.name.c_str(),
                       mod.author.empty() ? "" : " by ", mod.author.c_str());
        }
    }
    Log::Write(LogLevel::Info, "%zu mod(s) ready, %zu rejected", mods.size(), rejected);
    Log::Separator();
}

}  // namespace LoadOrder
