// The script parser: a text turned into a tree once, and parser objects from the tracked
// allocator that walk it. The object keeps the game's fields the signatures read (the tree at
// +0, the depth at +0x4C4, the open flag at +0x4C8); where it stands is kept beside it, here.
#include "MenuParser.h"

#include <cctype>
#include <map>
#include <memory>

#include "standin/memory/Allocator.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/menus/MenusArea.h"

namespace Standin {

namespace {

using X86::Reg;

constexpr const char* kParserSource = ".\\Parser.cpp";
constexpr uint32_t kParserSize = 0x55C;

#pragma pack(push, 1)
struct GameParser {
    void* tree;                    // +0x000 non-zero while the parser has a text
    uint8_t frames[0x4C4 - 4];     // +0x004 the game's 16 frames of 0x4C bytes
    int32_t depth;                 // +0x4C4 -1 at the top
    uint32_t open;                 // +0x4C8
    uint8_t rest[kParserSize - 0x4CC];
};
#pragma pack(pop)
static_assert(sizeof(GameParser) == kParserSize);

// Where a parser stands: one frame per block stepped into, the block's parent and its index.
struct Walk {
    ScriptBlock root;
    struct Frame {
        const ScriptBlock* parent;
        size_t index;
    };
    std::vector<Frame> frames;

    const ScriptBlock* Current() const {
        if (frames.empty()) return nullptr;
        return &frames.back().parent->blocks[frames.back().index];
    }
    const ScriptBlock& Inside() const {
        const ScriptBlock* current = Current();
        return current != nullptr ? *current : root;
    }
};

std::map<const void*, std::unique_ptr<Walk>>& Walks() {
    static std::map<const void*, std::unique_ptr<Walk>> walks;
    return walks;
}

// The walk of a parser, reached through the tree its record holds, as the game's routines
// read it: a record that holds no live parser's tree has none.
Walk* WalkOf(const void* parser) {
    if (parser == nullptr) return nullptr;
    const void* tree = static_cast<const GameParser*>(parser)->tree;
    const auto found = Walks().find(parser);
    if (found == Walks().end() || tree != &found->second->root) return nullptr;
    return found->second.get();
}

void Sync(GameParser* parser, const Walk& walk) {
    parser->depth = static_cast<int32_t>(walk.frames.size()) - 1;
}

// ---- The tokens of a script: words, quoted texts, braces and "$name" -------------------------

struct Token {
    enum class Kind { Name, Word, Open, Close } kind;
    std::string text;
};

bool Tokenise(const std::string& text, std::vector<Token>& tokens, std::string& error) {
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '{' || c == '}') {
            tokens.push_back({c == '{' ? Token::Kind::Open : Token::Kind::Close, ""});
            ++i;
        } else if (c == '"') {
            const size_t end = text.find('"', i + 1);
            if (end == std::string::npos) {
                error = "a quoted text does not end";
                return false;
            }
            tokens.push_back({Token::Kind::Word, text.substr(i + 1, end - i - 1)});
            i = end + 1;
        } else {
            size_t end = i;
            while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) &&
                   text[end] != '{' && text[end] != '}') {
                ++end;
            }
            const bool name = c == '$';
            tokens.push_back({name ? Token::Kind::Name : Token::Kind::Word,
                              text.substr(name ? i + 1 : i, end - i - (name ? 1 : 0))});
            i = end;
        }
    }
    return true;
}

// Blocks up to the closing brace (or the end, at the top).
bool ParseBlocks(const std::vector<Token>& tokens, size_t& at, ScriptBlock& into, bool top,
                 std::string& error) {
    while (at < tokens.size()) {
        const Token& token = tokens[at];
        if (token.kind == Token::Kind::Close) {
            if (top) {
                error = "a closing brace with nothing open";
                return false;
            }
            ++at;
            return true;
        }
        if (token.kind != Token::Kind::Name) {
            error = "'" + token.text + "' comes before any $name";
            return false;
        }
        ScriptBlock block;
        block.name = token.text;
        ++at;
        while (at < tokens.size() && tokens[at].kind == Token::Kind::Word) {
            if (!block.value.empty()) block.value += ' ';
            block.value += tokens[at++].text;
        }
        if (at < tokens.size() && tokens[at].kind == Token::Kind::Open) {
            ++at;
            if (!ParseBlocks(tokens, at, block, false, error)) return false;
        }
        into.blocks.push_back(std::move(block));
    }
    if (!top) {
        error = "a brace is never closed";
        return false;
    }
    return true;
}

// ---- What the routines call ----------------------------------------------------------------

// Completes Parser_CreateFromBuffer on the block the routine allocated: null (the block
// freed) when the text does not parse.
__attribute__((cdecl, force_align_arg_pointer)) GameParser* BuildParser(GameParser* parser,
                                                                       const char* text,
                                                                       uint32_t /*flags*/) {
    if (parser == nullptr) return nullptr;
    auto walk = std::make_unique<Walk>();
    std::string error;
    if (!MenuParser::Parse(text, walk->root, error)) {
        Allocator::Release(parser);
        return nullptr;
    }
    parser->tree = &walk->root;
    parser->open = 1;
    Sync(parser, *walk);
    Walks()[parser] = std::move(walk);
    return parser;
}

__attribute__((cdecl, force_align_arg_pointer)) void DestroyParser(GameParser* parser) {
    if (parser == nullptr) return;
    Walks().erase(parser);
    Allocator::Release(parser);
}

__attribute__((cdecl, force_align_arg_pointer)) uint32_t EnterBlock(GameParser* parser,
                                                                   const char* name) {
    Walk* walk = WalkOf(parser);
    if (walk == nullptr || name == nullptr) return 0;
    const ScriptBlock& inside = walk->Inside();
    for (size_t i = 0; i < inside.blocks.size(); ++i) {
        if (inside.blocks[i].name != name) continue;
        walk->frames.push_back({&inside, i});
        Sync(parser, *walk);
        return 1;
    }
    return 0;
}

__attribute__((cdecl, force_align_arg_pointer)) uint32_t NextBlock(GameParser* parser) {
    Walk* walk = WalkOf(parser);
    if (walk == nullptr || walk->frames.empty()) return 0;
    Walk::Frame& frame = walk->frames.back();
    const std::string& name = frame.parent->blocks[frame.index].name;
    for (size_t i = frame.index + 1; i < frame.parent->blocks.size(); ++i) {
        if (frame.parent->blocks[i].name != name) continue;
        frame.index = i;
        return 1;
    }
    return 0;
}

__attribute__((cdecl, force_align_arg_pointer)) void LeaveBlock(GameParser* parser) {
    Walk* walk = WalkOf(parser);
    if (walk == nullptr || walk->frames.empty()) return;
    walk->frames.pop_back();
    Sync(parser, *walk);
}

// ---- The routines --------------------------------------------------------------------------

// (text, flags) -> parser; cdecl. The signature returns 0 for a null or empty text and
// pushes the allocation's three arguments; the continuation makes the call.
Routine ParserCreateFromBuffer() {
    constexpr uint32_t kAtNoText = 0x63;  // 74 5A at +0x07 and 74 48 at +0x19
    Routine routine;
    routine.name = "Parser_CreateFromBuffer";
    routine.address = kParserCreateFromBufferAddress;
    routine.pattern =
        "57 8B 7C 24 08 85 FF 74 5A 8B C7 8D 50 01 8B FF 8A 08 40 84 C9 75 F9 2B C2 74 48 56 68 "
        "8E 00 00 00 68 ?? ?? ?? ?? 68 5C 05 00 00";
    routine.fills = {Fill::Pointer(kParserSource)};
    routine.continuation = [](CodeWriter& code, const GameImage& image) {
        code.Call(reinterpret_cast<const void*>(image.Address(kMemAllocTrackedAddress)));
        code.AddEsp(0x0C);
        // [ESP] ESI, EDI, return, text, flags.
        code.PushStackSlot(0x10);  // flags
        code.Push(Reg::Edi);       // text
        code.Push(Reg::Eax);       // the block
        code.Call(reinterpret_cast<const void*>(&BuildParser));
        code.AddEsp(0x0C);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Edi);
        code.Ret();

        code.At(kAtNoText);
        code.Zero(Reg::Eax);
        code.Pop(Reg::Edi);
        code.Ret();
    };
    return routine;
}

// (parser); cdecl. The signature builds an aligned frame and keeps the parser in EBX.
Routine ParserDestroy() {
    Routine routine;
    routine.name = "Parser_Destroy";
    routine.address = kParserDestroyAddress;
    routine.pattern =
        "55 8B EC 83 E4 F8 83 EC 5C A1 ?? ?? ?? ?? 33 C4 89 44 24 58 53 8B 5D 08 56 57 8D B3 C8 "
        "04 00 00 B9 13 00 00 00";
    routine.fills = {Fill::Address(kSecurityCookieAddress)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Push(Reg::Ebx);
        code.Call(reinterpret_cast<const void*>(&DestroyParser));
        code.AddEsp(0x04);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Ebx);
        code.Move(Reg::Esp, Reg::Ebp);
        code.Pop(Reg::Ebp);
        code.Ret();
    };
    return routine;
}

// (parser, name) -> byte; cdecl. The signature keeps 0x48 bytes of locals, the name in ECX
// and the parser in ESI, and answers 0 at once for a null parser.
Routine ParserEnterBlock() {
    constexpr uint32_t kAtParser = 0x31;  // 75 12 at +0x1D
    Routine routine;
    routine.name = "Parser_EnterBlock";
    routine.address = kParserEnterBlockAddress;
    routine.pattern =
        "83 EC 48 A1 ?? ?? ?? ?? 33 C4 89 44 24 44 8B 4C 24 50 56 8B 74 24 50 89 4C 24 04 85 F6 "
        "75 12 32 C0 5E";
    routine.fills = {Fill::Address(kSecurityCookieAddress)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.AddEsp(0x48);
        code.Ret();

        code.At(kAtParser);
        code.Push(Reg::Ecx);
        code.Push(Reg::Esi);
        code.Call(reinterpret_cast<const void*>(&EnterBlock));
        code.AddEsp(0x08);
        code.Pop(Reg::Esi);
        code.AddEsp(0x48);
        code.Ret();
    };
    return routine;
}

// (parser) -> byte; cdecl. The signature answers 0 for a null parser or one without a text.
Routine ParserNextBlock() {
    constexpr uint32_t kAtNoText = 0x13D;  // 0F 84 at +0x15 and at +0x1E
    Routine routine;
    routine.name = "Parser_NextBlock";
    routine.address = kParserNextBlockAddress;
    routine.pattern =
        "83 EC 48 A1 ?? ?? ?? ?? 33 C4 89 44 24 44 56 8B 74 24 50 85 F6 0F 84 22 01 00 00 83 3E "
        "00 0F 84 19 01 00 00 83 BE C8 04 00 00 00";
    routine.fills = {Fill::Address(kSecurityCookieAddress)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Push(Reg::Esi);
        code.Call(reinterpret_cast<const void*>(&NextBlock));
        code.AddEsp(0x04);
        code.Pop(Reg::Esi);
        code.AddEsp(0x48);
        code.Ret();

        code.At(kAtNoText);
        code.Zero(Reg::Eax);
        code.Pop(Reg::Esi);
        code.AddEsp(0x48);
        code.Ret();
    };
    return routine;
}

// (parser); cdecl. The signature keeps the parser in EBX and skips a null parser or one at
// the top (depth below 0); otherwise it has pushed ESI.
Routine ParserLeaveBlock() {
    constexpr uint32_t kAtTop = 0x61;   // 7C 3D at +0x22
    constexpr uint32_t kAtNull = 0x6B;  // 74 54 at +0x15
    Routine routine;
    routine.name = "Parser_LeaveBlock";
    routine.address = kParserLeaveBlockAddress;
    routine.pattern =
        "83 EC 50 A1 ?? ?? ?? ?? 33 C4 89 44 24 4C 53 8B 5C 24 58 85 DB 74 54 8B 93 C4 04 00 00 "
        "8D 43 04 85 D2 7C 3D 56 8B F2 6B F6 4C";
    routine.fills = {Fill::Address(kSecurityCookieAddress)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Push(Reg::Ebx);
        code.Call(reinterpret_cast<const void*>(&LeaveBlock));
        code.AddEsp(0x04);
        code.Pop(Reg::Esi);
        code.JumpTo(kAtNull);

        code.At(kAtTop);
        code.JumpTo(kAtNull);
        code.At(kAtNull);
        code.Pop(Reg::Ebx);
        code.AddEsp(0x50);
        code.Ret();
    };
    return routine;
}

}  // namespace

std::vector<Routine> ParserRoutines() {
    return {ParserCreateFromBuffer(), ParserDestroy(), ParserEnterBlock(), ParserNextBlock(),
            ParserLeaveBlock()};
}

namespace MenuParser {

bool Parse(const std::string& text, ScriptBlock& root, std::string& error) {
    std::vector<Token> tokens;
    if (!Tokenise(text, tokens, error)) return false;
    size_t at = 0;
    root = ScriptBlock{};
    return ParseBlocks(tokens, at, root, true, error);
}

const ScriptBlock* Current(const void* parser) {
    const Walk* walk = WalkOf(parser);
    return walk != nullptr ? walk->Current() : nullptr;
}

const ScriptBlock* Root(const void* parser) {
    const Walk* walk = WalkOf(parser);
    return walk != nullptr ? &walk->root : nullptr;
}

const char* Value(const void* parser, const char* key) {
    const Walk* walk = WalkOf(parser);
    if (walk == nullptr || key == nullptr) return nullptr;
    for (const ScriptBlock& block : walk->Inside().blocks) {
        if (block.name == key) return block.value.c_str();
    }
    return nullptr;
}

size_t LiveParsers() { return Walks().size(); }

void Reset() { Walks().clear(); }

}  // namespace MenuParser

}  // namespace Standin
