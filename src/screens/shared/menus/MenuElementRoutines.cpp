// The routine table of the menu elements interface, filled from the signature rows by name.
#include "MenuElementRoutines.h"

#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"

namespace MenuElementRoutines {

namespace {

// Starts all zero, so until Locate has run, and again after Clear, both ParserLocated and
// ObjectCreationLocated answer false.
Routines routines{};

uintptr_t Row(const char* name) {
    return Signatures::Resolved(SignatureTable::RowOf(name));
}

}  // namespace

// Builds the whole table in a local and assigns it once at the end. A row that did not resolve
// does not stop the fill; its 0 stays in the table for the checks below and the callers to find.
void Locate() {
    Routines r{};
    r.findItemById = Row("Menu_FindItemById");
    r.findByMenuId = Row("Menu_FindByMenuId");
    r.parserCreate = Row("Parser_CreateFromBuffer");
    r.parserDestroy = Row("Parser_Destroy");
    r.parserEnter = Row("Parser_EnterBlock");
    r.parserNext = Row("Parser_NextBlock");
    r.parserLeave = Row("Parser_LeaveBlock");
    r.parseModel = Row("ui_ModelParse");
    r.modelsGrow = Row("Menu_ModelsGrow");
    r.realloc = Row("Mem_ReallocTracked");
    r.tableSetCell = Row("MenuTable_SetCell");
    r.tableSetLineDots = Row("MenuTable_SetLineDots");
    r.tableSetLineStyle = Row("MenuTable_SetLineStyle");
    const uintptr_t addElement = Row("Menu_AddElement");
    // Each row pairs a block and tag with its allocation size, constructor, parser form and add
    // routine. "menu_items" appears twice, so there the tag decides: "item" takes 1988 bytes,
    // "logo" 1904. A parse of 0 beside kOwn is deliberate and means the element's own function
    // table is used.
    const ObjectKind objects[kObjectKindCount] = {
        {"menu_items", "item", 1988, Row("MenuItem_Create"), Row("MenuItem_Parse"),
         ObjectKind::kWithZero, addElement, false},
        {"menu_items", "logo", 1904, Row("MenuLogo_Create"), Row("MenuLogo_Parse"),
         ObjectKind::kWithZero, addElement, false},
        {"text_buttons", "button", 2488, Row("TextButton_Create"), 0, ObjectKind::kOwn,
         addElement, false},
        {"img_buttons", "button", 2012, Row("ImageButton_Create"), 0, ObjectKind::kOwn,
         addElement, false},
        {"hotkey_buttons", "button", 3028, Row("HotkeyButton_Create"), 0, ObjectKind::kOwn,
         addElement, false},
        {"castle_buttons", "button", 8992, Row("CastleButton_Create"), 0, ObjectKind::kOwn,
         addElement, false},
        {"lists", "list", 2220, Row("MenuList_Create"), Row("MenuList_Parse"),
         ObjectKind::kWithMenu, addElement, false},
        {"sliders", "slider", 1928, Row("MenuSlider_Create"), 0, ObjectKind::kOwn, addElement,
         false},
        {"tables", "table", 160, Row("MenuTable_Create"), Row("MenuTable_Parse"),
         ObjectKind::kParserOnly, Row("Menu_AddTable"), true},
    };
    for (int i = 0; i < kObjectKindCount; ++i) r.objects[i] = objects[i];
    // The sizes 40, 24 and 1136 are the strides of the record arrays. MenuElements::Collect walks
    // the same arrays with the same literals, so the two places must change together.
    const RecordKind records[kRecordKindCount] = {
        {"images", "image", MenuGame::kImagesOffset, 40, Row("Menu_ParseImages"), true},
        {"images_anim", "image", MenuGame::kAnimatedImagesOffset, 24,
         Row("Menu_ParseAnimatedImages"), false},
        {"static_text", "static", MenuGame::kStaticTextsOffset, 1136,
         Row("Menu_ParseStaticText"), false},
    };
    for (int i = 0; i < kRecordKindCount; ++i) r.records[i] = records[i];
    routines = r;
}

// Overwrites the table in place, so a reference obtained from Get stays valid but then reads
// zeros.
void Clear() { routines = Routines{}; }

const Routines& Get() { return routines; }

bool ParserLocated() {
    return routines.parserCreate != 0 && routines.parserDestroy != 0 &&
           routines.parserEnter != 0 && routines.parserNext != 0 && routines.parserLeave != 0;
}

bool ObjectCreationLocated() {
    // All or nothing: one kind without its constructor or add routine makes the answer false for
    // every kind.
    for (const ObjectKind& kind : routines.objects) {
        if (kind.construct == 0 || kind.add == 0) return false;
        // Only kOwn rows may lack a parser address. A text button passes with parse 0, while a
        // list with parse 0 fails.
        if (kind.form != ObjectKind::kOwn && kind.parse == 0) return false;
    }
    return ParserLocated();
}


}  // namespace MenuElementRoutines
