// Where the level and room writers put their text: one piece at a time, in file order. The
// game's side prints each piece through its own formatted print with "%s"; tests and the
// benchmark collect them. A sink that failed keeps failing, so the writer's caller asks once.
#pragma once

#include <string>

namespace LevelEditorFiles {

class TextSink {
public:
    virtual ~TextSink() = default;
    // text is never null.
    virtual void Print(const char* text) = 0;
};

// Collects the pieces into one string.
class StringSink final : public TextSink {
public:
    void Print(const char* text) override { text_ += text; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

}  // namespace LevelEditorFiles
