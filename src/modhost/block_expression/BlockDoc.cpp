// The block-syntax reader, in the order of the syntax: blank space and comments, items, a
// child's block, a key's tokens, and the typing of a key's value. It recurses once per block,
// never deeper than kMaxDepth + 1 frames, and each step consumes at least one byte, so every
// text ends.
#include "BlockDoc.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BlockNode.h"
#include "modhost/json/JsonNumber.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where a name ends.
bool EndsName(char c) {
    return IsBlank(c) || c == '"' || c == '$' || c == '{' || c == '}';
}

// A token as it stood in the text.
struct Token {
    std::string_view text;
    bool quoted;
};

// A bare token that may be a number is one that strtod might convert whole; the first
// character decides most tokens cheaply (strtod itself skips the C locale's white space).
bool MayBeNumber(std::string_view token) {
    const char c = token[0];
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'i' || c == 'I' ||
           c == 'n' || c == 'N' || c == '\v' || c == '\f';
}

// A decimal token (optional sign, digits with at most one point, optional exponent) rewritten
// in the JSON number form that JsonNumber converts: no "+", no leading zeros, a digit on both
// sides of a point. False for any other form, which goes to strtod.
bool AsJsonNumber(std::string_view token, std::string& out) {
    out.clear();
    size_t at = 0;
    if (token[0] == '-' || token[0] == '+') {
        if (token[0] == '-') out += '-';
        ++at;
    }
    const size_t whole = at;
    while (at < token.size() && token[at] >= '0' && token[at] <= '9') ++at;
    std::string_view integer = token.substr(whole, at - whole);
    std::string_view fraction;
    if (at < token.size() && token[at] == '.') {
        const size_t from = ++at;
        while (at < token.size() && token[at] >= '0' && token[at] <= '9') ++at;
        fraction = token.substr(from, at - from);
    }
    if (integer.empty() && fraction.empty()) return false;
    const size_t significant = integer.find_first_not_of('0');
    integer = significant == std::string_view::npos ? std::string_view("0") : integer.substr(significant);
    out.append(integer);
    if (!fraction.empty()) {
        out += '.';
        out.append(fraction);
    }
    if (at < token.size() && (token[at] == 'e' || token[at] == 'E')) {
        out.append(token.substr(at));  // JsonNumber reads the exponent, or stops short of it
        return true;
    }
    return at == token.size();
}

// The keys and children of the node being read at one depth, gathered here and moved into
// the node when its content ends: one exact allocation per list instead of a vector growing
// key by key. Each depth's lists are reused by the next node read at that depth.
struct Level {
    std::vector<BlockKey> keys;
    std::vector<std::unique_ptr<BlockNode>> children;
};

template <typename T>
void MoveInto(std::vector<T>& to, std::vector<T>& from) {
    if (from.empty()) return;
    // A long list is handed over whole rather than copied, which would double its peak.
    if (to.empty() && from.size() >= 1024) {
        to.swap(from);
        return;
    }
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

class Reader {
public:
    // counting: the items are only spent from the budget, nothing is built.
    Reader(std::string_view text, uint32_t depth, BlockDoc::Budget& budget, bool counting)
        : start_(text.data()), at_(text.data()), end_(text.data() + text.size()),
          firstDepth_(depth), budget_(budget), counting_(counting) {}

    // The content of node: items until a "}" of its level or the end; appended to what the
    // node held. False when the budget ran out: what this block read is then left out, as
    // the caller drops the whole document and moving it would only add to the peak.
    bool Content(BlockNode& node, uint32_t depth) {
        Level& level = LevelAt(depth);
        for (;;) {
            SkipBlank();
            if (at_ == end_ || *at_ == '}') break;
            if (*at_ != '$') {
                SkipOther();
                continue;
            }
            ++at_;
            if (!Item(node, level, depth)) {
                level.keys.clear();
                level.children.clear();
                return false;
            }
        }
        MoveInto(node.keys, level.keys);
        MoveInto(node.children, level.children);
        return true;
    }

    size_t Offset() const { return static_cast<size_t>(at_ - start_); }

private:
    // Blank space, "//" to the end of the line and slash-star to the next star-slash (or the
    // end). A "/" followed by anything else is ordinary text.
    void SkipBlank() {
        while (at_ != end_) {
            if (IsBlank(*at_)) {
                ++at_;
            } else if (OpensComment()) {
                if (at_[1] == '/') {
                    const void* line = std::memchr(at_, '\n', static_cast<size_t>(end_ - at_));
                    at_ = line != nullptr ? static_cast<const char*>(line) : end_;
                } else {
                    at_ = CommentEnd(at_ + 2);
                }
            } else {
                return;
            }
        }
    }

    bool OpensComment() const {
        return *at_ == '/' && end_ - at_ >= 2 && (at_[1] == '/' || at_[1] == '*');
    }

    const char* CommentEnd(const char* from) const {
        for (const char* star = from; star < end_;) {
            star = static_cast<const char*>(std::memchr(star, '*', static_cast<size_t>(end_ - star)));
            if (star == nullptr || end_ - star < 2) break;
            if (star[1] == '/') return star + 2;
            ++star;
        }
        return end_;
    }

    // Text outside items is skipped; a run of it at once, stopping where an item, the end of
    // a block, blank space or a possible comment begins.
    void SkipOther() {
        ++at_;
        while (at_ != end_ && *at_ != '$' && *at_ != '}' && *at_ != '/' && !IsBlank(*at_)) ++at_;
    }

    bool Spend() {
        if (budget_.itemsLeft == 0) return false;
        --budget_.itemsLeft;
        return true;
    }

    // After the "$".
    bool Item(BlockNode& node, Level& level, uint32_t depth) {
        const char* nameStart = at_;
        while (at_ != end_ && !EndsName(*at_)) ++at_;
        const std::string_view name(nameStart, static_cast<size_t>(at_ - nameStart));
        SkipBlank();
        if (at_ != end_ && *at_ == '{') {
            ++at_;
            return Block(node, level, name, depth);
        }
        ReadTokens();
        // An item without a name is read whole and dropped.
        if (name.empty()) return true;
        if (!Spend()) return false;
        if (counting_) return true;
        level.keys.emplace_back();
        BlockKey& key = level.keys.back();
        key.name.assign(name);
        TypeValue(key);
        return true;
    }

    // After the "{" of an item named name.
    bool Block(BlockNode& node, Level& level, std::string_view name, uint32_t depth) {
        if (name.empty()) {
            // Read into a node of its own that is then dropped, so its braces still match;
            // nothing below it is listed as made, since none of it outlives this call.
            BlockNode dropped{std::string_view()};
            std::vector<BlockNode*>* const made = budget_.made;
            budget_.made = nullptr;
            const bool read = depth >= BlockDoc::kMaxDepth || Content(dropped, depth + 1);
            budget_.made = made;
            if (!read) return false;
        } else {
            if (!Spend()) return false;
            // Counting, the block's items are read into its parent, which gains none of them.
            BlockNode* child = &node;
            if (!counting_) {
                level.children.push_back(std::make_unique<BlockNode>(name));
                child = level.children.back().get();
                child->parent = &node;
                if (budget_.made != nullptr) budget_.made->push_back(child);
            }
            if (depth < BlockDoc::kMaxDepth && !Content(*child, depth + 1)) return false;
        }
        SkipBlank();
        if (at_ != end_ && *at_ == '}') ++at_;
        return true;
    }

    // A key's tokens, until a "$", "{", "}" or the end. Only the first four are kept, as only
    // they can make a number; past four the key is a text, joined as its tokens come, so a
    // key of millions of tokens costs its text and no list of them.
    void ReadTokens() {
        tokenCount_ = 0;
        for (;;) {
            SkipBlank();
            if (at_ == end_ || *at_ == '$' || *at_ == '{' || *at_ == '}') return;
            if (*at_ == '"') {
                const char* from = at_ + 1;
                const void* close = std::memchr(from, '"', static_cast<size_t>(end_ - from));
                const char* to = close != nullptr ? static_cast<const char*>(close) : end_;
                Keep({std::string_view(from, static_cast<size_t>(to - from)), true});
                at_ = to == end_ ? end_ : to + 1;
                continue;
            }
            const char* from = at_;
            while (at_ != end_ && !EndsName(*at_) && !OpensComment()) ++at_;
            Keep({std::string_view(from, static_cast<size_t>(at_ - from)), false});
        }
    }

    void Keep(Token token) {
        if (tokenCount_ < 4) {
            first_[tokenCount_++] = token;
            return;
        }
        ++tokenCount_;
        if (counting_) return;
        if (tokenCount_ == 5) Join(joined_);
        joined_ += ' ';
        joined_.append(token.text);
    }

    // The first tokens (at most four) joined by single blanks.
    void Join(std::string& out) const {
        size_t length = tokenCount_ - 1;
        for (size_t i = 0; i < tokenCount_ && i < 4; ++i) length += first_[i].text.size();
        out.clear();
        out.reserve(length);
        for (size_t i = 0; i < tokenCount_ && i < 4; ++i) {
            if (i != 0) out += ' ';
            out.append(first_[i].text);
        }
    }

    bool ConvertWhole(std::string_view token, double& value) {
        return BlockDoc::ConvertWhole(token, value, number_);
    }

    void TypeValue(BlockKey& key) {
        PropertyValue& value = key.value;
        if (tokenCount_ == 0) {
            value.kind = OXEL_VALUE_BOOL;
            value.intValue = 1;
            return;
        }
        double numbers[4];
        bool numeric = tokenCount_ <= 4;
        for (size_t i = 0; numeric && i < tokenCount_; ++i) {
            const Token& token = first_[i];
            numeric = !token.quoted && !token.text.empty() && ConvertWhole(token.text, numbers[i]);
        }
        if (numeric && tokenCount_ == 1 &&
            first_[0].text.find_first_of(".eE") == std::string_view::npos) {
            value.kind = OXEL_VALUE_INT;
            value.intValue = ToInt(first_[0].text, numbers[0]);
            return;
        }
        if (numeric) {
            value.kind = OXEL_VALUE_FLOATS;
            value.count = static_cast<uint32_t>(tokenCount_);
            for (size_t i = 0; i < tokenCount_; ++i) value.floats[i] = ToFloat(numbers[i]);
            return;
        }
        // More than four numbers, or anything that is not a number: the tokens as text.
        value.kind = OXEL_VALUE_TEXT;
        if (tokenCount_ > 4) {
            key.text.assign(joined_);
        } else {
            Join(key.text);
        }
    }

    // strtol in base 10, held to 32 bits the way a 32-bit long holds it, so that every build
    // reads a number the same. A plain decimal (no point here) is its own value already.
    int32_t ToInt(std::string_view token, double converted) {
        if (std::fabs(converted) <= 1e15 && token.find_first_not_of("+-0123456789") ==
                                                std::string_view::npos) {
            return ClampToInt(static_cast<long long>(converted));
        }
        number_.assign(token);
        return ClampToInt(std::strtoll(number_.c_str(), nullptr, 10));
    }

    static int32_t ClampToInt(long long value) {
        if (value > INT32_MAX) return INT32_MAX;
        if (value < INT32_MIN) return INT32_MIN;
        return static_cast<int32_t>(value);
    }

    // A double beyond a float's range becomes an infinity rather than undefined behaviour.
    static float ToFloat(double value) {
        if (std::isfinite(value) && std::fabs(value) > FLT_MAX) {
            return value > 0 ? HUGE_VALF : -HUGE_VALF;
        }
        return static_cast<float>(value);
    }

    Level& LevelAt(uint32_t depth) {
        const size_t index = depth - firstDepth_;
        while (levels_.size() <= index) levels_.emplace_back();
        return levels_[index];
    }

    const char* start_;
    const char* at_;
    const char* end_;
    uint32_t firstDepth_;
    BlockDoc::Budget& budget_;
    // By depth from the first; a deque, so a level stays put while deeper ones are added.
    std::deque<Level> levels_;
    const bool counting_;
    Token first_[4];
    size_t tokenCount_ = 0;
    std::string joined_;  // the tokens of a key of more than four, while it is read
    std::string number_;
};

}  // namespace

namespace BlockDoc {

bool ConvertWhole(std::string_view token, double& value, std::string& scratch) {
    if (token.empty() || !MayBeNumber(token)) return false;
    // Decimals are converted by integer arithmetic, to the double strtod gives in the "C"
    // locale: whatever locale the game set, and without the x87 unit's double rounding.
    if (AsJsonNumber(token, scratch)) {
        return JsonNumber::Convert(scratch.data(), scratch.size(), value) == scratch.size();
    }
    scratch.assign(token);
    char* stop = nullptr;
    value = std::strtod(scratch.c_str(), &stop);
    return stop == scratch.c_str() + scratch.size();
}

Outcome Parse(std::string_view text, BlockNode& node, uint32_t depth, Budget& budget) {
    Reader reader(text, depth, budget, false);
    const bool whole = reader.Content(node, depth);
    return {reader.Offset(), !whole};
}

bool Fits(std::string_view text, size_t items) {
    Budget budget{items};
    BlockNode unused{std::string_view()};
    Reader reader(text, 0, budget, true);
    return reader.Content(unused, 0);
}

}  // namespace BlockDoc
