// The menu content routines as game code: each starts with its row's signature bytes from the
// loader's table, run for real, and continues with code of ours that hands the work to the
// C++ side and unwinds the frame the signature built. Offsets named kAt... are where the
// signatures' own branches land; rel8 and rel32 wildcards are filled to reach them.
#include <cstring>

#include "MenuContentCalls.h"
#include "MenuContents.h"
#include "src/core/game/SignatureTable.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/menus/MenusArea.h"

namespace Standin {

namespace {

using X86::Reg;
namespace Calls = MenuContents;

constexpr char kIdKey[] = "id";
constexpr char kModelKey[] = "model";
constexpr char kModelsSource[] = ".\\menu_models.cpp";

Routine FromRow(const char* name) {
    const Signature& row = SignatureTable::kRows[SignatureTable::RowOf(name)];
    Routine routine;
    routine.name = row.name;
    routine.address = row.expectedAddress;
    routine.pattern = row.pattern;
    return routine;
}

Fill Rel8(uint32_t from, uint32_t to) {
    return Fill::Raw({static_cast<uint8_t>(to - from)});
}

Fill Rel32(uint32_t from, uint32_t to) {
    const uint32_t distance = to - from;
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &distance, 4);
    return Fill::Raw(bytes);
}

// The end shared by Menu_FindItemById and Menu_AddElement: EDI, ESI, EBP and EBX saved over
// 8 bytes of locals, one argument to remove.
void ReturnFromSavedFour(CodeWriter& code) {
    code.Pop(Reg::Edi);
    code.Pop(Reg::Esi);
    code.Pop(Reg::Ebp);
    code.Pop(Reg::Ebx);
    code.AddEsp(0x08);
    code.Ret(4);
}

// (id) -> element, the menu in ECX; removes its argument. The signature answers null for a
// null id, then loads the groups into EBP and their count into ECX; its last instruction's
// immediate is the continuation's first four bytes.
Routine MenuFindItemById() {
    Routine routine = FromRow("Menu_FindItemById");
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Bytes({0x00, 0x00, 0x00, 0x00});  // MOV DWORD [ESP+10], 0
        // [ESP] EDI, ESI, EBP, EBX, 8 bytes of locals, return, id.
        code.PushStackSlot(0x1C);
        code.Push(Reg::Ecx);
        code.Push(Reg::Ebp);
        code.Call(reinterpret_cast<const void*>(&Calls::FindItem));
        code.AddEsp(0x0C);
        ReturnFromSavedFour(code);
    };
    return routine;
}

// (parser, word), the item in ECX; removes both. After the shared parse it pushes the text
// field's address.
Routine MenuItemParse() {
    Routine routine = FromRow("MenuItem_Parse");
    routine.fills = {Fill::CallTo(&Calls::ParseElementBase)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // [ESP] the text field, EDI, ESI, return, parser, word; EDI holds the parser.
        code.Push(Reg::Edi);
        code.Push(Reg::Esi);
        code.Call(reinterpret_cast<const void*>(&Calls::FinishItem));
        code.AddEsp(0x0C);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Ret(8);
    };
    return routine;
}

Routine MenuLogoParse() {
    Routine routine = FromRow("MenuLogo_Parse");
    routine.fills = {Fill::CallTo(&Calls::ParseElementBase)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // [ESP] the parser, a key, 0, EBP, EDI, ESI, return, parser, word.
        code.Push(Reg::Esi);
        code.Call(reinterpret_cast<const void*>(&Calls::FinishLogo));
        code.AddEsp(0x10);
        code.Pop(Reg::Ebp);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Ret(8);
    };
    return routine;
}

// (parser, menu), the list in ECX; removes both. 0x48 bytes of locals, ESI and EDI saved.
Routine MenuListParse() {
    Routine routine = FromRow("MenuList_Parse");
    routine.fills = {Fill::Address(kSecurityCookieAddress), Fill::CallTo(&Calls::ParseElementBase)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // [ESP] EDI, ESI, locals, return, parser, menu.
        code.Push(Reg::Eax);       // the shared parse's answer
        code.PushStackSlot(0x5C);  // menu
        code.Push(Reg::Edi);
        code.Push(Reg::Esi);
        code.Call(reinterpret_cast<const void*>(&Calls::FinishList));
        code.AddEsp(0x10);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.AddEsp(0x48);
        code.Ret(8);
    };
    return routine;
}

// (parser), the table in ECX (kept in EBX); removes it. The signature asks for the table's id.
Routine MenuTableParse() {
    Routine routine = FromRow("MenuTable_Parse");
    routine.fills = {Fill::Address(kSecurityCookieAddress), Fill::Pointer(kIdKey),
                     Fill::CallTo(&Calls::TableValue)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.AddEsp(0x08);
        // [ESP] EBP, EBX, locals, return, parser.
        code.Push(Reg::Eax);
        code.Push(Reg::Ebp);
        code.Push(Reg::Ebx);
        code.Call(reinterpret_cast<const void*>(&Calls::FinishTable));
        code.AddEsp(0x0C);
        code.Pop(Reg::Ebp);
        code.Pop(Reg::Ebx);
        code.AddEsp(0x60);
        code.Ret(4);
    };
    return routine;
}

// (element), the menu in ECX (kept in EBP); removes it. The signature looks up the element's
// group by name and, when there is none, makes it; both leave the group in EAX. The routine
// gives no result: it leaves 0 in EAX whether the menu took the element or not, so a caller
// that read one would be caught.
Routine MenuAddElement() {
    constexpr uint32_t kAtGroup = 0x2D;  // 75 0A at +0x21
    Routine routine = FromRow("Menu_AddElement");
    routine.fills = {Fill::CallTo(&Calls::FindGroup), Fill::CallTo(&Calls::AddGroup)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Move(Reg::Esi, Reg::Eax);
        code.At(kAtGroup);
        // [ESP] EDI, ESI, EBP, EBX, 8 bytes of locals, return, element.
        code.Push(Reg::Ebx);
        code.Push(Reg::Esi);
        code.Push(Reg::Ebp);
        code.Call(reinterpret_cast<const void*>(&Calls::AddToGroup));
        code.AddEsp(0x0C);
        code.Zero(Reg::Eax);
        ReturnFromSavedFour(code);
    };
    return routine;
}

// The whole routine is its signature.
Routine MenuAddTable() {
    Routine routine = FromRow("Menu_AddTable");
    routine.fills = {Fill::CallTo(&Calls::GrowTables)};
    return routine;
}

// (column, line, text), the table in ECX; removes them. Each test of the signature leaves for
// the exit when the cell is outside the table.
Routine MenuTableSetCell() {
    constexpr uint32_t kAtExit = 0x37;
    Routine routine = FromRow("MenuTable_SetCell");
    routine.fills = {Rel8(0x09, kAtExit), Rel8(0x11, kAtExit), Rel8(0x19, kAtExit),
                     Rel8(0x21, kAtExit)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Push(Reg::Edx);  // text
        code.Push(Reg::Eax);  // line
        code.Push(Reg::Esi);  // column
        code.Push(Reg::Ecx);  // the lines
        code.Call(reinterpret_cast<const void*>(&Calls::SetCell));
        code.AddEsp(0x10);
        code.At(kAtExit);
        code.Pop(Reg::Esi);
        code.Ret(0x0C);
    };
    return routine;
}

// (line, flag), the table in ECX; removes them. The whole work is the signature; its tests
// leave for the exit after it (the second lets line = count through, as the game does).
Routine MenuTableSetLineDots() {
    constexpr uint32_t kAtExit = 0x24;
    Routine routine = FromRow("MenuTable_SetLineDots");
    routine.fills = {Rel8(0x08, kAtExit), Rel8(0x10, kAtExit)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.At(kAtExit);
        code.Ret(8);
    };
    return routine;
}

// (line, a, b), the table in ECX; removes them.
Routine MenuTableSetLineStyle() {
    constexpr uint32_t kAtExit = 0x34;
    Routine routine = FromRow("MenuTable_SetLineStyle");
    routine.fills = {Rel32(0x0C, kAtExit), Rel32(0x18, kAtExit)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.PushStackSlot(0x0C);  // b
        code.Push(Reg::Edx);       // a
        code.Push(Reg::Eax);       // line × 9
        code.Bytes({0x8B, 0x89, 0x88, 0x00, 0x00, 0x00});  // MOV ECX, [ECX+88]: the lines
        code.Push(Reg::Ecx);
        code.Call(reinterpret_cast<const void*>(&Calls::SetStyle));
        code.AddEsp(0x10);
        code.At(kAtExit);
        code.Ret(0x0C);
    };
    return routine;
}

// The frame of Menu_ParseImages and Menu_ParseAnimatedImages: EBP-based, an exception frame
// linked at EBP-0C, EBX, ESI, EDI and the mixed cookie pushed. The arguments follow EBP+8.
void UnlinkEbpFrame(CodeWriter& code) {
    code.Bytes({0x8B, 0x4D, 0xF4});                          // MOV ECX, [EBP-0C]
    code.Bytes({0x64, 0x89, 0x0D, 0x00, 0x00, 0x00, 0x00});  // MOV FS:[0], ECX
    code.Pop(Reg::Ecx);
    code.Pop(Reg::Edi);
    code.Pop(Reg::Esi);
    code.Pop(Reg::Ebx);
    code.Move(Reg::Esp, Reg::Ebp);
    code.Pop(Reg::Ebp);
    code.Ret();
}

Routine MenuParseImages() {
    Routine routine = FromRow("Menu_ParseImages");
    routine.fills = {Fill::Address(kSecurityCookieAddress)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Bytes({0xFF, 0x75, 0x0C});  // PUSH [EBP+0C]: the block's name
        code.Bytes({0xFF, 0x75, 0x08});  // PUSH [EBP+08]: the parser
        code.Call(reinterpret_cast<const void*>(&Calls::ParseImages));
        code.AddEsp(0x08);
        UnlinkEbpFrame(code);
    };
    return routine;
}

Routine MenuParseAnimatedImages() {
    Routine routine = FromRow("Menu_ParseAnimatedImages");
    routine.fills = {Fill::Address(kSecurityCookieAddress)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Bytes({0xFF, 0x75, 0x08});  // PUSH [EBP+08]: the parser
        code.Call(reinterpret_cast<const void*>(&Calls::ParseAnimated));
        code.AddEsp(0x04);
        UnlinkEbpFrame(code);
    };
    return routine;
}

// EBP sits 0x474 bytes below the saved EBP; the signature stops before it links its frame.
Routine MenuParseStaticText() {
    Routine routine = FromRow("Menu_ParseStaticText");
    routine.fills = {Fill::Address(kSecurityCookieAddress)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Bytes({0xFF, 0xB5, 0x7C, 0x04, 0x00, 0x00});  // PUSH [EBP+47C]: the parser
        code.Call(reinterpret_cast<const void*>(&Calls::ParseStatics));
        code.AddEsp(0x04);
        code.Bytes({0x8D, 0xA5, 0x74, 0x04, 0x00, 0x00});  // LEA ESP, [EBP+474]
        code.Pop(Reg::Ebp);
        code.Ret();
    };
    return routine;
}

// (parser, entry) -> byte; cdecl. The signature clears the entry (its three arguments stay on
// the stack) and pushes the parse's first three.
Routine UiModelParse() {
    Routine routine = FromRow("ui_ModelParse");
    routine.fills = {Fill::CallTo(&Calls::ClearEntry), Fill::Pointer(kModelKey)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Push(Reg::Esi);  // the entry
        code.Call(reinterpret_cast<const void*>(&Calls::FinishModel));
        code.AddEsp(0x1C);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Ret();
    };
    return routine;
}

// (&models, &count) -> a new zeroed slot; cdecl. Without an array the signature pushes the
// allocation's arguments for the first one.
Routine MenuModelsGrow() {
    constexpr uint32_t kAtArray = 0x28;  // 75 18 at +0x0E
    Routine routine = FromRow("Menu_ModelsGrow");
    routine.fills = {Fill::Pointer(kModelsSource)};
    routine.continuation = [](CodeWriter& code, const GameImage& image) {
        code.Call(reinterpret_cast<const void*>(image.Address(kMemAllocTrackedAddress)));
        code.AddEsp(0x0C);
        code.Bytes({0x89, 0x07});  // MOV [EDI], EAX
        code.At(kAtArray);
        code.Push(Reg::Esi);
        code.Push(Reg::Edi);
        code.Call(reinterpret_cast<const void*>(&Calls::GrowModels));
        code.AddEsp(0x08);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Ret();
    };
    return routine;
}

}  // namespace

std::vector<Routine> MenuContentRoutines() {
    return {MenuFindItemById(),      MenuItemParse(),        MenuLogoParse(),
            MenuListParse(),         MenuTableParse(),       MenuAddElement(),
            MenuAddTable(),          MenuTableSetCell(),     MenuTableSetLineDots(),
            MenuTableSetLineStyle(), MenuParseImages(),      MenuParseAnimatedImages(),
            MenuParseStaticText(),   UiModelParse(),         MenuModelsGrow()};
}

}  // namespace Standin
