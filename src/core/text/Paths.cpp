// Paths: computed once from the two module file names and never changed afterwards.
#include "core/text/Paths.h"

#include <vector>

namespace {

// The starting size, in UTF-16 characters, of the buffer ModuleFileName tries first. Common paths
// fit in it, so the doubling loop usually ends on its first pass.
constexpr uint32_t kInitialNameCapacity = 260;
constexpr uint32_t kNameCapacityLimit = 0x8000;

struct PathSet {
    Platform::ModuleHandle module = nullptr;
    bool ready = false;
    std::u16string loaderFile;
    std::u16string hostFile;
    std::u16string loaderFolder;
    std::u16string modsFolder;
    std::u16string cacheFolder;
    std::u16string logFile;
};

// The set is built on the first call, so SetLoaderModule can store the handle however early it
// runs.
PathSet& State() {
    static PathSet paths;
    return paths;
}

}  // namespace

bool ModuleFileName(Platform::ModuleHandle module, std::u16string& path) {
    std::vector<char16_t> buffer(kInitialNameCapacity);
    for (;;) {
        const uint32_t capacity = static_cast<uint32_t>(buffer.size());
        const uint32_t length = Platform::ModuleFileName(module, buffer.data(), capacity);
        if (length == 0) return false;
        // A result as long as the buffer means the name was cut, so a strictly smaller length is
        // what proves the whole name arrived.
        if (length < capacity) {
            path.assign(buffer.data(), length);
            return true;
        }
        // Tested after the call, so the sizes tried run 260, 520, 1040 and so on to 16640 and
        // 33280, the first at or above 32768.
        if (capacity >= kNameCapacityLimit) return false;
        buffer.resize(static_cast<size_t>(capacity) * 2);
    }
}

namespace Paths {

// Has to run before Init: with the handle still null, the loader's file would come out as the host
// executable's, and each folder would follow from that.
void SetLoaderModule(Platform::ModuleHandle module) { State().module = module; }
Platform::ModuleHandle LoaderModule() { return State().module; }

std::u16string Join(const std::u16string& first, const std::u16string& second) {
    if (!first.empty() && (first.back() == u'\\' || first.back() == u'/')) return first + second;
    return first + u'\\' + second;
}

// "C:\game\a.dll" gives "C:\game"; a bare name without a separator gives an empty text.
std::u16string FolderOf(const std::u16string& file) {
    const size_t cut = file.find_last_of(u"\\/");
    return cut == std::u16string::npos ? std::u16string() : file.substr(0, cut);
}

bool Init() {
    PathSet& paths = State();
    if (paths.ready) return true;
    std::u16string loader;
    std::u16string host;
    // Both names go into locals first, so a failure leaves the shared set as it was and a later
    // Init can try again.
    if (!ModuleFileName(paths.module, loader) || !ModuleFileName(nullptr, host)) return false;
    paths.loaderFile = loader;
    paths.hostFile = host;
    paths.loaderFolder = FolderOf(loader);
    paths.modsFolder = Join(paths.loaderFolder, u"mods");
    paths.cacheFolder = Join(paths.modsFolder, u".cache");
    paths.logFile = Join(paths.loaderFolder, u"torve.log");
    paths.ready = true;
    return true;
}

// The references below point into the shared set and read as empty texts until Init has succeeded;
// WritePath takes an empty folder as a refusal.
bool Ready() { return State().ready; }
const std::u16string& LoaderFile() { return State().loaderFile; }
const std::u16string& HostFile() { return State().hostFile; }
const std::u16string& LoaderFolder() { return State().loaderFolder; }
const std::u16string& ModsFolder() { return State().modsFolder; }
const std::u16string& CacheFolder() { return State().cacheFolder; }
const std::u16string& LogFile() { return State().logFile; }

}  // namespace Paths
