// The names are judged one by one, the way the system resolves them: ".." is resolved by
// text before anything is looked up, so a path is refused the moment it would stand above
// the game folder, whatever it comes back down to.
#include "core/text/WritePath.h"

#include <vector>

#include "core/log/Log.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/text/Paths.h"
#include "core/text/Text.h"
#include "platform/Platform.h"

namespace WritePath {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Folds ASCII letters alone, whatever the locale; the bytes of other UTF-8 characters have to
// match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

bool IsLetter(char c) { return Lower(c) >= 'a' && Lower(c) <= 'z'; }

// The names between separators, empty ones (doubled separators) left out.
std::vector<std::string_view> Split(std::string_view path) {
    // The views point into path, so the caller's text must outlive them.
    std::vector<std::string_view> names;
    size_t start = 0;
    // Runs one step past the end, so the last name is closed as if a separator followed it: "a//b"
    // gives "a" and "b".
    for (size_t at = 0; at <= path.size(); ++at) {
        if (at < path.size() && !IsSeparator(path[at])) continue;
        if (at > start) names.push_back(path.substr(start, at - start));
        start = at + 1;
    }
    return names;
}

enum class Root { None, Drive, Network };

// Drive needs the separator after the colon, so "C:x" is None here and Relative refuses it
// separately. "\\?\C:\game\x" counts as Network and therefore fails against a game folder on a
// drive.
Root RootOf(std::string_view path) {
    if (path.size() >= 3 && IsLetter(path[0]) && path[1] == ':' && IsSeparator(path[2])) {
        return Root::Drive;
    }
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return Root::Network;
    return Root::None;
}

// The system's device names answer in every folder and under any extension: "nul.png" and
// "a/COM1.txt" are the device. Superscript digits count as digits here.
bool IsDevice(std::string_view name) {
    // Cuts at the first dot, not the last: "nul.tar.gz" is judged as "nul". Spaces before that dot
    // go too, so "nul .txt" is the same device.
    std::string_view base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    for (const char* device : {"con", "prn", "aux", "nul", "conin$", "conout$"}) {
        if (SameIgnoringCase(base, device)) return true;
    }
    // At least four bytes are required, so a plain "com" is an ordinary name and the number below
    // has at least one byte. "com10" passes as ordinary as well.
    if (base.size() < 4 || !(SameIgnoringCase(base.substr(0, 3), "com") ||
                             SameIgnoringCase(base.substr(0, 3), "lpt"))) {
        return false;
    }
    const std::string_view number = base.substr(3);
    return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') ||
           number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
}

// One name below the game folder, as the system will store it.
Verdict Name(std::string_view raw, std::string_view& name) {
    // The drive's colon does not come through here, because Relative skips the names of the game
    // folder first. The first offending character decides between Stream and BadName.
    for (const char c : raw) {
        if (c == ':') return Verdict::Stream;
        // Without the unsigned cast, UTF-8 bytes above 127 could be negative as char and be
        // refused as control characters.
        if (static_cast<unsigned char>(c) < 32 || c == '<' || c == '>' || c == '"' ||
            c == '|' || c == '?' || c == '*') {
            return Verdict::BadName;
        }
    }
    // Windows drops trailing dots and spaces, so "CON. " is CON and ".. " nothing at all.
    name = raw;
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
    // Reached by names such as "..." or a single space; exact "." and ".." are handled by Relative
    // before it calls this.
    if (name.empty()) return Verdict::BadName;
    return IsDevice(name) ? Verdict::Device : Verdict::Ok;
}

// Tests each step from the top down: for "a\b\c.png" it asks about a, then a\b, then the file
// itself, all under folder. The folder itself is not asked about. It looks for backslashes alone
// because Relative joins with nothing else.
bool AnyLink(const std::u16string& folder, const std::string& relative) {
    for (size_t at = 0; at <= relative.size(); ++at) {
        if (at < relative.size() && relative[at] != '\\') continue;
        if (Platform::IsLink(Paths::Join(folder, Text::WideFromUtf8(relative.substr(0, at))))) {
            return true;
        }
    }
    return false;
}

// The part ForReading and ForMod share. The comparison is done in UTF-8, the mod's own form, and
// the result is turned back to UTF-16 for the system. file is assigned only on Ok.
Verdict Resolve(std::string_view path, const std::u16string& folder, std::string& relative,
                std::u16string& file) {
    relative.clear();
    if (folder.empty()) return Verdict::Outside;
    const Verdict verdict = Relative(path, Text::Utf8FromWide(folder), relative);
    if (verdict == Verdict::Ok) file = Paths::Join(folder, Text::WideFromUtf8(relative));
    return verdict;
}

}  // namespace

std::string Shown(const std::string& path) {
    std::string shown = path;
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    }
    return shown;
}

// Each phrase has to read well both after "which" in the log and directly after the quoted path in
// the handle's error.
const char* Reason(Verdict verdict) {
    switch (verdict) {
        case Verdict::Ok: return "is a file under the game folder";
        case Verdict::Empty: return "is empty";
        case Verdict::NoFile: return "names a folder, not a file";
        case Verdict::ClimbsOut: return "climbs out of the game folder";
        case Verdict::Outside: return "lies outside the game folder";
        case Verdict::Device: return "names a device";
        case Verdict::Stream: return "names a stream";
        case Verdict::BadName: return "holds a name no file can have";
        case Verdict::ThroughLink: return "goes through a link";
        case Verdict::LoaderOwn: return "is one of the loader's own files";
        case Verdict::GameOwn: return "is one of the player's save or progress files";
    }
    // Reached only by a value outside the enum, since each named verdict returns above.
    return "is refused";
}

// relative is cleared first and filled only at the end, so it stays empty on a refusal.
Verdict Relative(std::string_view path, std::string_view gameFolder, std::string& relative) {
    relative.clear();
    const std::vector<std::string_view> names = Split(path);
    if (names.empty()) return Verdict::Empty;
    const Root root = RootOf(path);
    // "C:x" is relative to the drive's current folder, wherever that is.
    if (root == Root::None && path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
        return Verdict::Outside;
    }
    // With gameFolder "C:\Game", the path "c:/game/mods/a.png" splits into four names; the first
    // two match, first becomes 2 and the answer is "mods\a.png". Whole names are compared, so
    // "C:\Game2\a.png" is Outside.
    size_t first = 0;
    if (root != Root::None) {
        const std::vector<std::string_view> folder = Split(gameFolder);
        // The size test also keeps names[i] in range in the loop below. That loop compares names
        // before any ".." is resolved, so "C:\x\..\Game\a.png" is Outside too.
        if (RootOf(gameFolder) != root || names.size() < folder.size()) return Verdict::Outside;
        for (size_t i = 0; i < folder.size(); ++i) {
            if (!SameIgnoringCase(names[i], folder[i])) return Verdict::Outside;
        }
        first = folder.size();
    }
    // A stack of the names still standing. "a/../b" leaves "b", while "a/../../game/b" is refused
    // at its second "..", when the stack is empty.
    std::vector<std::string_view> kept;
    for (size_t i = first; i < names.size(); ++i) {
        if (names[i] == ".") continue;
        if (names[i] == "..") {
            if (kept.empty()) return Verdict::ClimbsOut;
            kept.pop_back();
            continue;
        }
        std::string_view name;
        // A name is judged when it is met, even if a later ".." would remove it: "nul/../a.png" is
        // refused as a device.
        const Verdict verdict = Name(names[i], name);
        if (verdict != Verdict::Ok) return verdict;
        kept.push_back(name);
    }
    // "mods/a/.." leaves "mods" on the stack but still means a folder, hence the look at how the
    // path ends. path.back() is valid because an empty path has already returned Empty.
    if (kept.empty() || IsSeparator(path.back()) || names.back() == "." ||
        names.back() == "..") {
        return Verdict::NoFile;
    }
    for (const std::string_view name : kept) {
        if (!relative.empty()) relative += '\\';
        relative += name;
    }
    return Verdict::Ok;
}

// Expects Relative's answer: with dots resolved and trailing dots and spaces trimmed,
// "mods/x/../STATE./a" arrives as "mods\STATE\a" and is recognised.
Verdict OwnFile(const std::string& relative) {
    const std::vector<std::string_view> names = Split(relative);
    if (names.empty()) return Verdict::Ok;
    const auto is = [](std::string_view name, std::string_view own) {
        return SameIgnoringCase(name, own);
    };
    const auto endsWith = [](std::string_view name, std::string_view end) {
        return name.size() >= end.size() &&
               SameIgnoringCase(name.substr(name.size() - end.size()), end);
    };
    const std::string_view first = names[0];
    // Covers the name itself and whatever lies below it, at any depth.
    if (is(first, "saves")) return Verdict::GameOwn;
    if (names.size() == 1) {
        if (is(first, "packs.sav") || is(first, "scores.dat")) return Verdict::GameOwn;
        // torve.log, or the torve.<pid>.log the log falls back to.
        const bool log = first.size() >= 9 && is(first.substr(0, 6), "torve.") &&
                         endsWith(first, ".log") &&
                         (first.size() == 9 ||
                          first.substr(6, first.size() - 10).find_first_not_of("0123456789") ==
                              std::string_view::npos);
        return log ? Verdict::LoaderOwn : Verdict::Ok;
    }
    if (!is(first, "mods")) return Verdict::Ok;
    // Paths of one name have returned above, so a second name exists here.
    const std::string_view second = names[1];
    if (is(second, "state") || is(second, ".cache")) return Verdict::LoaderOwn;
    // These names count only directly inside mods: "mods\pack\skip.txt" is a mod's to write.
    if (names.size() == 2 &&
        (is(second, "enabled.cfg") || is(second, "skip.txt") || endsWith(second, ".oxel"))) {
        return Verdict::LoaderOwn;
    }
    return Verdict::Ok;
}

// Ends with Resolve, so OwnFile is not asked: a path a mod may not write, such as the log, can
// still be given for reading.
Verdict ForReading(std::string_view path, const std::u16string& gameFolder, std::u16string& file) {
    std::string relative;
    return Resolve(path, gameFolder, relative, file);
}

// The checks run from text to disk: AnyLink queries the system only for a path that Resolve has
// accepted, and the first refusal is the one reported. file may already be filled when a link or
// an own file causes the refusal, so callers must go by the result. Before Paths::Init succeeds
// the folder is empty and each path is Outside.
bool ForMod(ModHandle* handle, const std::string& path, std::u16string& file) {
    const std::u16string& folder = Paths::LoaderFolder();
    std::string relative;
    Verdict verdict = Resolve(path, folder, relative, file);
    if (verdict == Verdict::Ok && AnyLink(folder, relative)) verdict = Verdict::ThroughLink;
    if (verdict == Verdict::Ok) verdict = OwnFile(relative);
    if (verdict == Verdict::Ok) return true;
    const std::string shown = Shown(path);
    Log::Write(LogLevel::Warn, "[%s] asked to write '%s', which %s", handle->id.c_str(),
               shown.c_str(), Reason(verdict));
    ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "'%s' %s", shown.c_str(), Reason(verdict));
    return false;
}

void MakeFolders(const std::u16string& file) {
    // Starts past "C:\" so the drive's root is not taken for a folder to make. Going left to right
    // makes a parent before its child: "C:\game\mods\a\b.png" tries C:\game, C:\game\mods and
    // C:\game\mods\a. The last name has no separator after it and is left alone.
    for (size_t at = 3; at < file.size(); ++at) {
        if (file[at] != u'\\' && file[at] != u'/') continue;
        uint32_t ignored = 0;
        const std::u16string folder = file.substr(0, at);
        if (Platform::QueryPath(folder) == Platform::PathKind::Missing) {
            Platform::CreateFolder(folder, ignored);
        }
    }
}

}  // namespace WritePath
