// The key table of the menu elements and its read, write and test. Rows are constant data
// in enumeration order; a kind never has one key twice, which FindOverlaps checks at
// install. Array rows address a record of an array the element points to; the records'
// memory is the game's, tested before it is touched.
#include "MenuPropertyTable.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/memory/CommittedPages.h"
#include "core/memory/RangeCommitted.h"
#include "core/text/ModText.h"
#include "screens/shared/menus/MenuElement.h"
#include "screens/shared/menus/MenuGameRecords.h"

namespace {

using Row = MenuPropertyRow;
using namespace MenuElement;

// ---- Building the rows -------------------------------------------------------------------

constexpr uint32_t Bit(uint32_t kind) { return 1u << kind; }
// Both ends are included, so Kinds(1, 8) sets bits 1 to 8 and gives 0x1FE. The last kind must stay
// below 32, since Bit shifts a 32-bit word.
constexpr uint32_t Kinds(uint32_t first, uint32_t last) {
    uint32_t mask = 0;
    for (uint32_t kind = first; kind <= last; ++kind) mask |= Bit(kind);
    return mask;
}
// Bit 0 is set as well, so a row with this mask also applies to kind 0 and to numbers past the
// known kinds.
constexpr uint32_t kAllKinds = 0xFFFFFFFFu;
constexpr uint32_t kElements = Kinds(kItem, kSlider);                  // 1-8
// The logo (kind 2) is left out because its "pos", "size" and "align" have rows of their own with
// other writes. Adding its bit here would give the logo those keys twice.
constexpr uint32_t kSizedElements = Bit(kItem) | Kinds(kTextButton, kSlider);  // 1, 3-8
constexpr uint32_t kImageKinds = Bit(kImageButton) | Bit(kCastleButton);      // 4, 6

// The count is both what a read reports and what a write must bring exactly. It must not exceed
// the floats a PropertyValue holds; the rows below go up to 4.
constexpr Row Floats(const char* key, uint32_t offset, uint8_t count, uint32_t kinds) {
    return {key, offset, Row::kFloats, count, 0, kinds, true, nullptr, nullptr, 0, 0, 0};
}
// The capacity is the whole field with its NUL, so a capacity of 64 takes 63 characters. CopyText
// cuts a longer text to fit.
constexpr Row Text(const char* key, uint32_t offset, uint16_t capacity, uint32_t kinds) {
    return {key, offset, Row::kText, 0, capacity, kinds, true, nullptr, nullptr, 0, 0, 0};
}
// The field is a single byte: a read turns any nonzero byte into 1, and a write stores only 0 or
// 1.
constexpr Row Bool(const char* key, uint32_t offset, uint32_t kinds) {
    return {key, offset, Row::kBool, 0, 0, kinds, true, nullptr, nullptr, 0, 0, 0};
}
constexpr Row Int(const char* key, uint32_t offset, uint32_t kinds) {
    return {key, offset, Row::kInt, 0, 0, kinds, true, nullptr, nullptr, 0, 0, 0};
}
// Takes the row by value, so it can wrap any other builder. Set tests the flag before it looks at
// a custom setter, so a read-only row needs none.
constexpr Row ReadOnly(Row row) {
    row.writable = false;
    return row;
}
// A null getter or setter leaves that direction to the plain Read or Write. "pos", for example, is
// read as two floats at its offset but written through SetPosition.
constexpr Row Custom(Row row, Row::Getter getter, Row::Setter setter) {
    row.getter = getter;
    row.setter = setter;
    return row;
}
// From here on the row's own offset counts from a record, not from the element. "col.align[2]"
// lies 2 * 80 + 68 = 228 bytes past the first record. A nonzero stride is what marks the row as an
// array row.
constexpr Row InArray(Row row, uint32_t arrayOffset, uint32_t countOffset, uint32_t stride) {
    row.arrayOffset = arrayOffset;
    row.countOffset = countOffset;
    row.stride = stride;
    return row;
}

// ---- Custom reads and writes -----------------------------------------------------------------

constexpr const char* kKindNames[] = {"",     "item",  "logo",  "text_button", "img_button",
                                      "hotkey_button", "castle_button", "list", "slider",
                                      "table", "image", "image_anim", "static"};

// Answers from the kind alone and hands out a constant string, so the row's offset and capacity of
// 0 are never used.
int GetKindName(const uint8_t*, uint32_t kind, PropertyValue* out) {
    out->kind = 4;
    out->text = MenuProperties::KindName(kind);
    return 1;
}

// Serves both "size" and "rect_size", whose row offset of 0 is a filler: the size is worked out
// from the element rather than read from a field of the row.
int GetSize(const uint8_t* element, uint32_t, PropertyValue* out) {
    out->kind = 3;
    out->count = 2;
    out->floats[0] = Width(element);
    out->floats[1] = Height(element);
    return 1;
}

// Reading two floats is sound because Set has already matched the value against the row's count of
// 2. The size goes through Layout, so there is no size field to copy into.
int SetSize(uint8_t* element, const PropertyValue* value) {
    Layout(element, value->floats[0], value->floats[1]);
    return 1;
}

// Changes a field the layout reads, then lays the rectangle out again at its old size.
int Relayout(uint8_t* element, uint32_t offset, const void* bytes, size_t size) {
    // Both measures are taken before the field changes, so that Layout gets the size the element
    // had before the write and a move or a new alignment doesn't resize it.
    const float width = Width(element);
    const float height = Height(element);
    std::memcpy(element + offset, bytes, size);
    Layout(element, width, height);
    return 1;
}

// The write goes to kAnchorOffset, while a read of "pos" uses the offset in the row. The two must
// name the same field, or a value written would not be read back.
int SetPosition(uint8_t* element, const PropertyValue* value) {
    return Relayout(element, kAnchorOffset, value->floats, 2 * sizeof(float));
}

// Matches lets a kind 1 value through for an integer row too, so intValue may come from a boolean.
// The size is kept by Relayout.
int SetAlignment(uint8_t* element, const PropertyValue* value) {
    return Relayout(element, kAlignOffset, &value->intValue, sizeof value->intValue);
}

// A plain write would change the four floats alone. Going through SetRectAndCentre keeps the
// centre in step with them, which is why "centre" itself is a read-only row.
int SetRect(uint8_t* element, const PropertyValue* value) {
    SetRectAndCentre(element, value->floats);
    return 1;
}

// LayoutLogo gets only the element, so the new position must be in place before the call. No size
// is measured first, unlike in Relayout, because the logo keeps its size in a field of its own.
int SetLogoPosition(uint8_t* element, const PropertyValue* value) {
    std::memcpy(element + kAnchorOffset, value->floats, 2 * sizeof(float));
    LayoutLogo(element);
    return 1;
}

// The logo's size is a stored field, so "size" needs no getter here and is read straight from its
// row's offset. The field must be written before LayoutLogo runs.
int SetLogoSize(uint8_t* element, const PropertyValue* value) {
    std::memcpy(element + kLogoSizeOffset, value->floats, 2 * sizeof(float));
    LayoutLogo(element);
    return 1;
}

// ---- The table -------------------------------------------------------------------------------

constexpr Row kRows[MenuProperties::kRowCount] = {
    ReadOnly(Custom(Text("kind", 0, 0, kAllKinds), &GetKindName, nullptr)),
    Text("id", MenuGame::kElementIdOffset, MenuGame::kElementIdSize, kElements),
    Text("sub_menu", 20, 64, kElements),
    Text("box_menu", 84, 64, kElements),
    Text("reg_menu", 148, 256, kElements),
    Text("group", 404, 256, kElements),
    Text("help", 693, 256, kElements),
    Text("warning", 949, 256, kElements),
    Text("lock", 1205, 256, kElements),
    Bool("unreg_enabled", 1461, kElements),
    Custom(Floats("pos", 1464, 2, kSizedElements), nullptr, &SetPosition),
    Custom(Floats("rect", 660, 4, kElements), nullptr, &SetRect),
    Custom(Floats("size", 0, 2, kSizedElements), &GetSize, &SetSize),
    Custom(Floats("rect_size", 0, 2, kSizedElements), &GetSize, &SetSize),
    ReadOnly(Floats("centre", 1472, 2, kElements)),
    Custom(Int("align", 1480, kSizedElements), nullptr, &SetAlignment),
    ReadOnly(Int("font_id", 1528, kElements)),
    Text("caption.text", 1535, 257, kElements),
    Floats("caption.offs", 1792, 2, kElements),
    Floats("caption.rect_len", 1800, 1, kElements),
    Floats("caption.rect", 676, 4, kElements),
    Bool("caption.enabled", 692, kElements),
    Bool("visible", 1812, kElements),
    Text("text", 1880, 64, Bit(kItem) | Bit(kTextButton) | Bit(kHotkeyButton)),
    Int("plank_width", 1944, Bit(kItem)),
    Bool("cursor3d", 1948, Bit(kItem)),
    Floats("cursor3d.orient", 1956, 3, Bit(kItem)),
    Floats("cursor3d.pos", 1968, 3, Bit(kItem)),
    Int("img_enabled", 1880, kImageKinds),
    Int("img_disabled", 1884, kImageKinds),
    Bool("horz_flip", 1888, kImageKinds),
    Int("sp1", 1880, Bit(kLogo)),
    Int("sp2", 1884, Bit(kLogo)),
    Int("sprite", 1888, Bit(kLogo)),
    Bool("two_sprites", 1892, Bit(kLogo)),
    Bool("swap_on_focus", 1893, Bit(kLogo)),
    Custom(Floats("pos", 1464, 2, Bit(kLogo)), nullptr, &SetLogoPosition),
    Custom(Floats("size", 1896, 2, Bit(kLogo)), nullptr, &SetLogoSize),
    Int("align", 1480, Bit(kLogo)),
    InArray(Text("items", 0, 64, Bit(kList)), 1880, 1884, 72),
    Int("columns", 1892, Bit(kList)),
    Floats("left.rect", 1972, 4, Bit(kList)),
    Int("left.key", 1992, Bit(kList)),
    Floats("text.rect", 2080, 4, Bit(kList)),
    Int("text.key", 2100, Bit(kList)),
    Floats("right.rect", 2188, 4, Bit(kList)),
    Int("right.key", 2208, Bit(kList)),
    Text("help_key", 2744, 256, Bit(kHotkeyButton)),
    Floats("position", 1892, 1, Bit(kSlider)),
    Floats("margin", 1884, 2, Bit(kSlider)),
    Floats("range", 1900, 2, Bit(kSlider)),
    Text("start_level", 2012, 256, Bit(kCastleButton)),
    Text("demo_level", 2268, 256, Bit(kCastleButton)),
    Text("unable_menu", 2524, 256, Bit(kCastleButton)),
    Floats("door_offs", 2900, 2, Bit(kCastleButton)),
    Floats("door_size", 2908, 2, Bit(kCastleButton)),
    Int("part_count", 2916, Bit(kCastleButton)),
    Floats("part_radius", 2920, 2, Bit(kCastleButton)),
    Floats("part_disp", 2928, 1, Bit(kCastleButton)),
    Floats("active_door_scale", 2940, 2, Bit(kCastleButton)),
    Floats("inactive_door_scale", 2948, 2, Bit(kCastleButton)),
    Floats("blocked_offs", 2956, 2, Bit(kCastleButton)),
    Int("img_blocked", 2964, Bit(kCastleButton)),
    Floats("img_size", 2968, 2, Bit(kCastleButton)),
    Text("help_demo", 2977, 256, Bit(kCastleButton)),
    Text("start_play", 3233, 256, Bit(kCastleButton)),
    Text("start_demo", 3489, 256, Bit(kCastleButton)),
    Floats("anim.color_passive", 1892, 4, kImageKinds),
    Floats("anim.color_active", 1908, 4, kImageKinds),
    Floats("anim.color_disabled", 1924, 4, kImageKinds),
    Floats("anim.color_blocked", 1940, 4, kImageKinds),
    Floats("anim.color_nof_active", 1956, 4, kImageKinds),
    Floats("anim.scale_passive", 1972, 2, kImageKinds),
    Floats("anim.scale_active", 1980, 2, kImageKinds),
    Floats("anim.scale_disabled", 1988, 2, kImageKinds),
    Floats("anim.scale_blocked", 1996, 2, kImageKinds),
    Floats("anim.scale_nof_active", 2004, 2, kImageKinds),
    Floats("anim_castle.color_passive", 2780, 4, Bit(kCastleButton)),
    Floats("anim_castle.color_active", 2796, 4, Bit(kCastleButton)),
    Floats("anim_castle.color_disabled", 2812, 4, Bit(kCastleButton)),
    Floats("anim_castle.color_blocked", 2828, 4, Bit(kCastleButton)),
    Floats("anim_castle.color_nof_active", 2844, 4, Bit(kCastleButton)),
    Floats("anim_castle.scale_passive", 2860, 2, Bit(kCastleButton)),
    Floats("anim_castle.scale_active", 2868, 2, Bit(kCastleButton)),
    Floats("anim_castle.scale_disabled", 2876, 2, Bit(kCastleButton)),
    Floats("anim_castle.scale_blocked", 2884, 2, Bit(kCastleButton)),
    Floats("anim_castle.scale_nof_active", 2892, 2, Bit(kCastleButton)),
    Text("id", 4, 64, Bit(kTable)),
    Floats("header_color", 68, 4, Bit(kTable)),
    Floats("header_scale", 84, 2, Bit(kTable)),
    Floats("body_color", 92, 4, Bit(kTable)),
    Floats("body_scale", 108, 2, Bit(kTable)),
    Floats("line_pos", 116, 1, Bit(kTable)),
    Floats("line_step", 120, 1, Bit(kTable)),
    Int("line_count", 124, Bit(kTable)),
    Int("lines_vert_align", 128, Bit(kTable)),
    Floats("point_step", 140, 1, Bit(kTable)),
    Floats("point_margin", 144, 1, Bit(kTable)),
    ReadOnly(Int("font_id", 156, Bit(kTable))),
    InArray(Text("col.title", 0, 64, Bit(kTable)), 152, 148, 80),
    InArray(Floats("col.horz_pos", 64, 1, Bit(kTable)), 152, 148, 80),
    InArray(Int("col.align", 68, Bit(kTable)), 152, 148, 80),
    InArray(Floats("col.fixed", 76, 1, Bit(kTable)), 152, 148, 80),
    Int("texture", 0, Bit(kImage)),
    Floats("pos", 4, 2, Bit(kImage)),
    ReadOnly(Bool("is_offset", 12, Bit(kImage))),
    Floats("size", 16, 2, Bit(kImage)),
    Bool("horz_flip", 24, Bit(kImage)),
    Bool("vert_flip", 25, Bit(kImage)),
    Floats("horz_rept", 28, 1, Bit(kImage)),
    Floats("vert_rept", 32, 1, Bit(kImage)),
    Int("unreg_only", 36, Bit(kImage)),
    Floats("pos", 0, 2, Bit(kAnimatedImage)),
    Floats("size", 8, 2, Bit(kAnimatedImage)),
    Int("unreg_only", 16, Bit(kAnimatedImage)),
    Int("animation", 20, Bit(kAnimatedImage)),
    Text("id", 0, 64, Bit(kStaticText)),
    Text("text", 64, 1024, Bit(kStaticText)),
    Floats("pos", 1088, 2, Bit(kStaticText)),
    ReadOnly(Int("font_id", 1096, Bit(kStaticText))),
    Floats("font_scale", 1100, 2, Bit(kStaticText)),
    Floats("font_color", 1108, 4, Bit(kStaticText)),
    Floats("line_height", 1124, 1, Bit(kStaticText)),
    Int("align", 1128, Bit(kStaticText)),
    Int("unreg_only", 1132, Bit(kStaticText)),
};

// ---- Access ------------------------------------------------------------------------------

// Longest key read from a mod: a name of 62 characters, brackets and an index with room for
// leading zeros.
constexpr size_t kMaxKeyLength = 255;

// The copy avoids any demand on the address's alignment and any aliasing of the game's bytes as an
// int32_t.
int32_t WordAt(const uint8_t* at) {
    int32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The element's records of an array row, when it has any: their address and a count above 0.
// The game's pointer is a 32-bit word beside the count.
bool ArrayOf(const uint8_t* element, const Row& row, uint8_t*& records, int32_t& count) {
    uint32_t word;
    std::memcpy(&word, element + row.arrayOffset, sizeof word);
    records = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(word));
    count = WordAt(element + row.countOffset);
    // A null pointer with a positive count and a negative count both come out as 0, so callers see
    // one empty case. Get then reports 0 records, and Set accepts no count but 0.
    if (records == nullptr || count <= 0) count = 0;
    return count > 0;
}

// Where a key's field is: the element for a plain row, the index-th record for an array row.
// Null for an index on a plain row, an index at or past the count, or records not there.
uint8_t* FieldBase(uint8_t* element, const Row& row, const MenuProperties::IndexedName& name,
                   CommittedPages& pages) {
    // A plain row comes back without a page check, as the element is the caller's to vouch for;
    // "visible[0]" is refused here. Array rows must arrive with an index: Get, Set and Has deal
    // with the bare name before calling.
    if (!row.IsArray()) return name.hasIndex ? nullptr : element;
    uint8_t* records = nullptr;
    int32_t count = 0;
    // Split has already refused negative indexes, so only the upper bound is left to test: a count
    // of 3 accepts 0 to 2.
    if (!ArrayOf(element, row, records, count) || name.index >= count) return nullptr;
    // The cast makes the product a size_t, so it isn't worked out in 32-bit int. "items[2]" starts
    // 2 * 72 = 144 bytes past the first record.
    uint8_t* record = records + static_cast<size_t>(name.index) * row.stride;
    // The whole record is checked rather than the one field, so whatever offset the row has inside
    // its stride is covered.
    return pages.Check(record, row.stride) ? record : nullptr;
}

// The key split into name and index; the key's pages are looked at only once per call.
bool Split(const char* key, MenuProperties::IndexedName& out, CommittedPages& pages) {
    using MenuProperties::kMaxNameLength;
    // Cleared before anything can fail, so a refused key leaves an empty name and no index from an
    // earlier use of the struct.
    out.name[0] = 0;
    out.hasIndex = false;
    out.index = 0;
    std::string_view text;
    if (ModText::Read(key, kMaxKeyLength, text, pages) != ModText::Status::Read) return false;
    const size_t bracket = text.find('[');
    if (bracket == std::string_view::npos) {
        // The longest plain name, 63 characters, fills the 64-byte buffer exactly with its NUL.
        if (text.empty() || text.size() > kMaxNameLength) return false;
        std::memcpy(out.name, text.data(), text.size());
        out.name[text.size()] = 0;
        return true;
    }
    // A bracket at position 0 means an empty name. The position is also the name's length, so a
    // name with an index may have at most 62 characters, one fewer than a plain one.
    if (bracket == 0 || bracket > kMaxNameLength - 1) return false;
    // strtol and the look at end[1] below know nothing of the view's length; they stop at the NUL
    // that ends the key, which ModText::Read must have found within the limit.
    const char* digits = text.data() + bracket + 1;
    char* end = nullptr;
    // strtol sets errno on overflow but doesn't reset it on success, so an old ERANGE would make a
    // good index look too large.
    errno = 0;
    const long index = std::strtol(digits, &end, 10);
    // "items[]" fails for lack of digits, "items[-1]" for its sign and "items[2]x" for what
    // follows the bracket, while "items[+2]" and "items[ 2]" pass as 2. For "items[2" the test of
    // *end is already true at the NUL, so end[1] past it isn't read.
    if (end == digits || errno == ERANGE || index < 0 || *end != ']' || end[1] != 0) {
        return false;
    }
    std::memcpy(out.name, text.data(), bracket);
    out.name[bracket] = 0;
    out.hasIndex = true;
    out.index = index;
    return true;
}

// The row of a key a mod passed for an element of this kind.
const Row* RowOf(const char* key, uint32_t kind, MenuProperties::IndexedName& name,
                 CommittedPages& pages) {
    // The split name is left with the caller, which still needs hasIndex and index to choose
    // between a record and the array's count.
    if (!Split(key, name, pages)) return nullptr;
    return MenuProperties::FindRow(kRows, MenuProperties::kRowCount, name.name, kind);
}

// Takes the base found by FieldBase and adds the row's offset itself. The numbers put in out->kind
// are the ones Matches expects back: 1 boolean, 2 integer, 3 floats, 4 text.
void Read(const uint8_t* base, const Row& row, PropertyValue* out) {
    const uint8_t* field = base + row.offset;
    switch (row.type) {
        case Row::kFloats:
            out->kind = 3;
            out->count = row.floatCount;
            std::memcpy(out->floats, field, row.floatCount * sizeof(float));
            break;
        case Row::kText:
            out->kind = 4;
            // The text is not copied: the pointer leads into the element or record, so it shows
            // later writes to the field and lasts no longer than that memory.
            out->text = reinterpret_cast<const char*>(field);
            break;
        case Row::kBool:
            out->kind = 1;
            out->intValue = *field != 0 ? 1 : 0;
            break;
        default:
            out->kind = 2;
            out->intValue = WordAt(field);
            break;
    }
}

// Floats must come in exactly the row's number. Booleans and integers stand in for each other: 5
// written to a boolean row is stored as 1. For a text only null is ruled out here; CopyText finds
// out whether its memory can be read.
bool Matches(const Row& row, const PropertyValue& value) {
    switch (row.type) {
        case Row::kFloats: return value.kind == 3 && value.count == row.floatCount;
        case Row::kText: return value.kind == 4 && value.text != nullptr;
        default: return value.kind == 1 || value.kind == 2;
    }
}

// Copies at most capacity - 1 characters of the mod's text and a NUL; false when the text's
// memory is not there.
bool CopyText(uint8_t* field, size_t capacity, const char* text, CommittedPages& pages) {
    // Without this test capacity - 1 would wrap round to the largest size_t and the copy would
    // have no limit.
    if (capacity == 0) return false;
    std::string_view read;
    const ModText::Status status = ModText::Read(text, capacity - 1, read, pages);
    size_t length = 0;
    if (status == ModText::Status::Read) {
        length = read.size();
    } else if (status == ModText::Status::TooLong) {
        length = capacity - 1;  // every byte up to the cut was found committed
    } else {
        return false;
    }
    std::memcpy(field, text, length);
    // Ends the text right after its last character; the rest of the field keeps its old bytes. For
    // a cut text this is the field's last byte.
    field[length] = 0;
    return true;
}

// Text rows must not come here, as the default branch would store intValue over their first bytes;
// Set sends them to CopyText. Matches must have passed first, since the float copy goes by the
// row's count and not the value's.
void Write(uint8_t* base, const Row& row, const PropertyValue& value) {
    uint8_t* field = base + row.offset;
    switch (row.type) {
        case Row::kFloats:
            std::memcpy(field, value.floats, row.floatCount * sizeof(float));
            break;
        case Row::kBool:
            *field = value.intValue != 0 ? 1 : 0;
            break;
        default:
            std::memcpy(field, &value.intValue, sizeof value.intValue);
            break;
    }
}

}  // namespace

namespace MenuProperties {

const MenuPropertyRow* Rows() { return kRows; }

// For callers outside an operation on an element: it brings its own page record, where Get, Set
// and Has share one between the key and the later checks.
bool ParseIndexedName(const char* key, IndexedName& out) {
    CommittedPages pages;
    return Split(key, out, pages);
}

const MenuPropertyRow* FindRow(const MenuPropertyRow* rows, size_t count, const char* name,
                               uint32_t kind) {
    // Bit(kind) is undefined for a shift of 32 or more, so such a kind must be turned away before
    // the loop.
    if (rows == nullptr || name == nullptr || kind >= 32) return nullptr;
    // The mask decides between rows of the same name: "pos" for a logo skips the row of the sized
    // elements and reaches the one with SetLogoPosition. Within one kind the first match wins.
    for (size_t i = 0; i < count; ++i) {
        // The first character settles most rows without a call.
        if ((rows[i].kinds & Bit(kind)) != 0 && rows[i].key[0] == name[0] &&
            std::strcmp(rows[i].key, name) == 0) {
            return &rows[i];
        }
    }
    return nullptr;
}

int Get(uint8_t* element, uint32_t kind, const char* key, PropertyValue* out) {
    CommittedPages pages;
    // The value is written: a read-only or reserved record is refused.
    if (element == nullptr || !RangeCommitted(out, sizeof *out, Access::kWritableMask)) return 0;
    IndexedName name;
    const Row* row = RowOf(key, kind, name, pages);
    if (row == nullptr) return 0;
    *out = PropertyValue{};
    // The bare name of an array row asks for its count. A list with 3 records answers "items" with
    // kind 2 and the value 3, and one without records answers 0 and still succeeds.
    if (row->IsArray() && !name.hasIndex) {
        uint8_t* records = nullptr;
        int32_t count = 0;
        ArrayOf(element, *row, records, count);
        out->kind = 2;
        out->intValue = count;
        return 1;
    }
    const uint8_t* base = FieldBase(element, *row, name, pages);
    // By now out has been zeroed, so an index past the end leaves an empty value, while an unknown
    // key returns earlier and leaves out as it was.
    if (base == nullptr) return 0;
    // A getter gets the base without the row's offset added and must find its fields itself.
    if (row->getter != nullptr) return row->getter(base, kind, out);
    Read(base, *row, out);
    return 1;
}

int Set(uint8_t* element, uint32_t kind, const char* key, const PropertyValue* value) {
    CommittedPages pages;
    // The whole value must be readable before Matches or the count branch looks at its kind.
    if (element == nullptr || !pages.Check(value, sizeof *value)) return 0;
    IndexedName name;
    const Row* row = RowOf(key, kind, name, pages);
    if (row == nullptr) return 0;
    if (row->IsArray() && !name.hasIndex) {
        // The count only: it may shrink the array, never grow it past its records.
        uint8_t* records = nullptr;
        int32_t count = 0;
        ArrayOf(element, *row, records, count);
        // The limit is the count as it stands now. From 5 records 3 is accepted and 6 refused, and
        // after that 3 is the new ceiling, so a shrink can't be taken back through this key.
        if ((value->kind != 1 && value->kind != 2) || value->intValue < 0 ||
            value->intValue > count) {
            return 0;
        }
        std::memcpy(element + row->countOffset, &value->intValue, sizeof value->intValue);
        return 1;
    }
    // Matches is what lets the setters and Write use the value without testing it again, so it
    // must stay ahead of both.
    if (!row->writable || !Matches(*row, *value)) return 0;
    uint8_t* base = FieldBase(element, *row, name, pages);
    if (base == nullptr) return 0;
    if (row->setter != nullptr) return row->setter(base, value);
    // Text goes its own way because its copy can still fail on the mod's memory and has to be cut
    // to the field's capacity.
    if (row->type == Row::kText) {
        return CopyText(base + row->offset, row->textCapacity, value->text, pages);
    }
    Write(base, *row, *value);
    return 1;
}

int Has(uint8_t* element, uint32_t kind, const char* key) {
    if (element == nullptr) return 0;
    CommittedPages pages;
    IndexedName name;
    const Row* row = RowOf(key, kind, name, pages);
    if (row == nullptr) return 0;
    // An array row's bare name counts as present even with no records, in line with Get, which
    // answers it with a count of 0. A read-only key answers 1 as well.
    if (!name.hasIndex) return 1;
    return FieldBase(element, *row, name, pages) != nullptr ? 1 : 0;
}

// An array row adds 1 however many records it has. Kind 0 gives 1, because the "kind" row applies
// to every kind.
int CountFor(uint32_t kind) {
    if (kind >= 32) return 0;
    int count = 0;
    for (const Row& row : kRows) count += (row.kinds & Bit(kind)) != 0 ? 1 : 0;
    return count;
}

const char* NameAt(uint32_t kind, int index) {
    if (kind >= 32 || index < 0) return "";
    for (const Row& row : kRows) {
        if ((row.kinds & Bit(kind)) == 0) continue;
        // Only rows of the kind reach this line, so the index counts down over them alone. For an
        // item and index 1, "kind" brings it to 0 and "id" is returned. Indexes 0 to
        // CountFor(kind) - 1 give a name.
        if (index-- == 0) return row.key;
    }
    return "";
}

const char* KindName(uint32_t kind) {
    return kind < sizeof kKindNames / sizeof kKindNames[0] ? kKindNames[kind] : "";
}

// Each pair is compared once, as j starts after i, so three clashing rows give three entries.
// Sharing a key is fine while the masks have no bit in common, as with "pos" for the logo and for
// the sized elements.
std::vector<Overlap> FindOverlaps(const MenuPropertyRow* rows, size_t count) {
    std::vector<Overlap> overlaps;
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = i + 1; j < count; ++j) {
            if ((rows[i].kinds & rows[j].kinds) == 0) continue;
            if (std::strcmp(rows[i].key, rows[j].key) != 0) continue;
            overlaps.push_back({rows[i].key, rows[i].kinds, rows[j].kinds});
        }
    }
    return overlaps;
}

}  // namespace MenuProperties
