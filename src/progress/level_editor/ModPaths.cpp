// Both directions resolve through the same rules as every file a mod asks the loader to write.
#include "progress/level_editor/ModPaths.h"

#include <string_view>

#include "core/Api.h"
#include "core/ModText.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "core/WritePath.h"

namespace ModPaths {

namespace {

// Upper bound handed to ModText::Read for a path.
constexpr size_t kMaxPath = 1024;

// An empty path fails here just as an unreadable one does, so neither reaches the resolvers.
// `text` is assigned only on success.
bool Read(const char* path, std::string& text) {
    std::string_view view;
    if (ModText::Read(path, kMaxPath, view) != ModText::Status::Read || view.empty()) return false;
    text.assign(view);
    return true;
}

}  // namespace

// WritePath::ForMod gets the handle and its refusal is passed on with no error set here, unlike in
// ForRead. gamePath is assigned only once the path has resolved, so a caller must not use it after
// false.
bool ForWrite(ModHandle* handle, const char* path, std::string& gamePath) {
    std::string text;
    if (!Read(path, text)) {
        return Api::SetError(handle, OXEL_ERROR_BAD_ARGUMENT, "a path was wanted") != 0;
    }
    std::u16string file;
    if (!WritePath::ForMod(handle, text, file)) return false;
    gamePath = Text::Utf8FromWide(file);
    return true;
}

bool ForRead(ModHandle* handle, const char* path, std::string& gamePath) {
    std::string text;
    if (!Read(path, text)) {
        return Api::SetError(handle, OXEL_ERROR_BAD_ARGUMENT, "a path was wanted") != 0;
    }
    std::u16string file;
    // ForReading takes no handle and answers only with a verdict, so the error is set here from
    // the mod's own text and the verdict's reason.
    const WritePath::Verdict verdict = WritePath::ForReading(text, Paths::LoaderFolder(), file);
    if (verdict != WritePath::Verdict::Ok) {
        return Api::SetError(handle, OXEL_ERROR_BAD_ARGUMENT, "'%s' %s", text.c_str(),
                             WritePath::Reason(verdict)) != 0;
    }
    gamePath = Text::Utf8FromWide(file);
    return true;
}

}  // namespace ModPaths
