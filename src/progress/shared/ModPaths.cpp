// Both directions resolve through the same rules as every file a mod asks the loader to write.
#include "progress/shared/ModPaths.h"

#include <string_view>

#include "core/mods/ModError.h"
#include "core/text/ModText.h"
#include "core/text/Paths.h"
#include "core/text/Text.h"
#include "core/text/WritePath.h"
#include "modhost/Overrides.h"
#include "modhost/archive/ZipArchive.h"
#include "modhost/files/ServedFiles.h"
#include "platform/Platform.h"

namespace ModPaths {

namespace {

constexpr size_t kMaxPath = 1024;

// An empty path fails just as an unreadable one does, so both callers answer the two cases with
// the same error.
bool Read(const char* path, std::string& text) {
    std::string_view view;
    if (ModText::Read(path, kMaxPath, view) != ModText::Status::Read || view.empty()) return false;
    text.assign(view);
    return true;
}

// Asks the files interface first, then the current overrides, each with the name normalised its
// own way. The callback is empty because only the fact of a match counts.
bool Served(const std::string& relative) {
    if (ServedFiles::FindServedFile(ServedFiles::NormaliseServedPath(relative.c_str()),
                                    [](const ServedFile&) {})) {
        return true;
    }
    return Overrides::Current()->Find(ZipArchive::KeyOf(relative)) != nullptr;
}

// The game's text of name (the file, or a served relative name), or code 2 set.
bool InGamesCodePage(ModHandle* handle, const std::string& text, const std::u16string& name,
                     GamePath& out) {
    // Fills out.game and, on success, out.shown. out.file is left to the caller, so it may name a
    // different path from the other two.
    if (!Platform::GameTextFromUtf16(name.data(), name.size(), out.game)) {
        return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                             "'%s' holds a character the game's file routines cannot take: "
                             "they read names in the system's code page, which has no form of it",
                             WritePath::Shown(text).c_str()) != 0;
    }
    out.shown = Text::Utf8FromWide(name);
    return true;
}

}  // namespace

bool ForWrite(ModHandle* handle, const char* path, GamePath& out) {
    std::string text;
    if (!Read(path, text)) {
        return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "a path was wanted") != 0;
    }
    // No error is set here: ForMod has the handle and reports its own refusal.
    if (!WritePath::ForMod(handle, text, out.file)) return false;
    return InGamesCodePage(handle, text, out.file, out);
}

bool ForRead(ModHandle* handle, const char* path, GamePath& out) {
    std::string text;
    if (!Read(path, text)) {
        return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "a path was wanted") != 0;
    }
    // The verdict comes before the served lookup, so a served name must pass the path rules too.
    const WritePath::Verdict verdict = WritePath::ForReading(text, Paths::LoaderFolder(), out.file);
    if (verdict != WritePath::Verdict::Ok) {
        return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "'%s' %s", text.c_str(),
                             WritePath::Reason(verdict)) != 0;
    }
    std::string relative;
    WritePath::Relative(text, Text::Utf8FromWide(Paths::LoaderFolder()), relative);
    // For a served name, game and shown get the relative form, while out.file keeps the path
    // resolved under the loader's folder.
    if (Served(relative)) return InGamesCodePage(handle, text, Text::WideFromUtf8(relative), out);
    return InGamesCodePage(handle, text, out.file, out);
}

}  // namespace ModPaths
