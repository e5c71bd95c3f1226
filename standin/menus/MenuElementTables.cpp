// The menu elements' function tables and constructors. Each constructor starts with its
// signature bytes, run for real: they call the shared element construction (ours clears the
// kind's whole block, as the game's leaves every field it does not set at zero), set a few
// fields and the function table. The continuations write the table again at the image's real
// address, so a shifted image holds working elements too (the logo's signature ends with its
// RET, so a shifted logo keeps the preferred-base table).
#include "MenuElementTables.h"

#include <cstring>

#include "standin/memory/Allocator.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "MenuContents.h"

namespace Standin {

namespace {

using X86::Reg;

const std::array<ElementType, kElementKindCount> kTypes = {{
    {ElementKind::Item, "item", 1988, kMenuItemCreateAddress, kMenuItemTableAddress},
    {ElementKind::Logo, "logo", 1904, kMenuLogoCreateAddress, kMenuLogoTableAddress},
    {ElementKind::TextButton, "text_button", 2488, kTextButtonCreateAddress,
     kTextButtonTableAddress},
    {ElementKind::ImageButton, "img_button", 2012, kImageButtonCreateAddress,
     kImageButtonTableAddress},
    {ElementKind::HotkeyButton, "hotkey_button", 3028, kHotkeyButtonCreateAddress,
     kHotkeyButtonTableAddress},
    {ElementKind::CastleButton, "castle_button", 8992, kCastleButtonCreateAddress,
     kCastleButtonTableAddress},
    {ElementKind::List, "list", 2220, kMenuListCreateAddress, kMenuListTableAddress},
    {ElementKind::Slider, "slider", 1928, kMenuSliderCreateAddress, kMenuSliderTableAddress},
    {ElementKind::Table, "table", 160, kMenuTableCreateAddress, kMenuTableTableAddress},
}};

struct Ledger {
    std::vector<MenuElementTables::Draw> draws;
    std::vector<const void*> destroyed;
};

Ledger& TheLedger() {
    static Ledger ledger;
    return ledger;
}

// Where each kind's function table is in the mapped image.
std::array<uint32_t, kElementKindCount> g_tables{};

// The kind whose table the element holds; the table's when it holds none of ours.
ElementKind KindOf(const void* element) {
    uint32_t table;
    std::memcpy(&table, element, sizeof(table));
    for (const ElementType& type : kTypes) {
        if (g_tables[static_cast<size_t>(type.kind)] == table) return type.kind;
    }
    return ElementKind::Table;
}

uint32_t TableOf(const void* element) {
    uint32_t table;
    std::memcpy(&table, element, sizeof(table));
    return table;
}

// ---- The slots -------------------------------------------------------------------------------

__attribute__((fastcall, force_align_arg_pointer)) void DrawElement(void* element,
                                                                   uint32_t argument) {
    if (element == nullptr) return;
    TheLedger().draws.push_back({element, TableOf(element), argument});
}

__attribute__((thiscall, force_align_arg_pointer)) uint8_t ParseElement(void* element,
                                                                       void* parser) {
    return MenuContents::ParseOwn(element, parser);
}

__attribute__((thiscall, force_align_arg_pointer)) void* DestroyElement(void* element,
                                                                       uint32_t flags) {
    if (element == nullptr) return nullptr;
    TheLedger().destroyed.push_back(element);
    MenuContents::ReleaseOwned(element, KindOf(element));
    if ((flags & 1) != 0) Allocator::Release(element);
    return element;
}

// The slots between, which nothing here calls.
__attribute__((thiscall, force_align_arg_pointer)) uint32_t UnusedSlot(void* /*element*/) {
    return 0;
}

template <typename Routine>
uint32_t Word(Routine* routine) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(routine));
}

// ---- The constructors ------------------------------------------------------------------------

// The construction every element kind but the table starts with (ECX = the element).
template <uint32_t Size>
__attribute__((thiscall, force_align_arg_pointer)) void ConstructElement(void* element) {
    std::memset(element, 0, Size);
    static_cast<uint8_t*>(element)[kElementVisibleOffset] = 1;
}

// The table's constructor sets its table and five counts and pointers itself.
__attribute__((cdecl, force_align_arg_pointer)) void ClearTableRest(uint8_t* table) {
    std::memset(table + sizeof(uint32_t), 0, TypeOf(ElementKind::Table).size - sizeof(uint32_t));
}

// C7 /0 xxxxxxxx: MOV DWORD [reg], imm32; modrm 06 is [ESI], 00 is [EAX].
void StoreTable(CodeWriter& code, uint8_t modrm, const GameImage& image, ElementKind kind) {
    const auto table = static_cast<uint32_t>(image.Address(TypeOf(kind).tableAddress));
    uint8_t bytes[6] = {0xC7, modrm, 0, 0, 0, 0};
    std::memcpy(bytes + 2, &table, sizeof(table));
    code.Bytes(bytes, sizeof(bytes));
}

constexpr uint8_t kAtEsi = 0x06;
constexpr uint8_t kAtEax = 0x00;

// The exception-frame prologue of TextButton_Create and MenuList_Create leaves, from ESP: the
// mixed cookie, ESI, a slot for ECX, the previous FS:[0], the handler, -1, the return.
void UnlinkFrameAndReturnEsi(CodeWriter& code) {
    code.Move(Reg::Eax, Reg::Esi);
    code.Bytes({0x8B, 0x4C, 0x24, 0x0C});                    // MOV ECX, [ESP+0C]
    code.Bytes({0x64, 0x89, 0x0D, 0x00, 0x00, 0x00, 0x00});  // MOV FS:[0], ECX
    code.Pop(Reg::Ecx);
    code.Pop(Reg::Esi);
    code.AddEsp(0x10);
    code.Ret();
}

Routine Constructor(ElementKind kind, const char* name, const char* pattern) {
    Routine routine;
    routine.name = name;
    routine.address = TypeOf(kind).constructorAddress;
    routine.pattern = pattern;
    return routine;
}

// The constructors that keep the element in ESI and save only ESI; fpuLoaded when the
// signature leaves a value on the FPU stack.
Routine EsiConstructor(ElementKind kind, const char* name, const char* pattern,
                       std::vector<Fill> fills, bool fpuLoaded) {
    Routine routine = Constructor(kind, name, pattern);
    routine.fills = std::move(fills);
    routine.continuation = [kind, fpuLoaded](CodeWriter& code, const GameImage& image) {
        if (fpuLoaded) code.Bytes({0xDD, 0xD8});  // FSTP ST(0)
        StoreTable(code, kAtEsi, image, kind);
        code.Move(Reg::Eax, Reg::Esi);
        code.Pop(Reg::Esi);
        code.Ret();
    };
    return routine;
}

Routine MenuLogoCreate() {
    Routine routine = Constructor(ElementKind::Logo, "MenuLogo_Create",
                                  "56 8B F1 E8 ?? ?? ?? ?? C7 06 D4 34 4D 00 8B C6 5E C3");
    routine.fills = {Fill::CallTo(&ConstructElement<1904>)};
    return routine;
}

// TextButton_Create and MenuList_Create link an exception frame first.
template <uint32_t Size>
Routine FramedConstructor(ElementKind kind, const char* name, const char* pattern) {
    Routine routine = Constructor(kind, name, pattern);
    routine.fills = {Fill::Address(kMenuElementCookieAddress)};
    routine.continuation = [kind](CodeWriter& code, const GameImage& image) {
        code.Move(Reg::Ecx, Reg::Esi);
        code.Call(reinterpret_cast<const void*>(&ConstructElement<Size>));
        StoreTable(code, kAtEsi, image, kind);
        UnlinkFrameAndReturnEsi(code);
    };
    return routine;
}

Routine HotkeyButtonCreate() {
    Routine routine = Constructor(
        ElementKind::HotkeyButton, "HotkeyButton_Create",
        "53 56 57 8B F1 E8 ?? ?? ?? ?? 68 FF 00 00 00 33 DB C7 06 34 33 4D 00 88 9E B8 09 00 00");
    routine.fills = {Fill::CallTo(&ConstructElement<3028>)};
    routine.continuation = [](CodeWriter& code, const GameImage& image) {
        code.AddEsp(0x04);  // the 255 the signature pushed for the help text's copy
        StoreTable(code, kAtEsi, image, ElementKind::HotkeyButton);
        code.Move(Reg::Eax, Reg::Esi);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Ebx);
        code.Ret();
    };
    return routine;
}

Routine MenuTableCreate() {
    Routine routine = Constructor(
        ElementKind::Table, "MenuTable_Create",
        "8B C1 33 C9 C7 00 0C 2F 4D 00 89 88 88 00 00 00 89 48 7C 89 88 98 00 00 00 89 88 94 00 "
        "00 00 89 88 84 00 00 00");
    routine.continuation = [](CodeWriter& code, const GameImage& image) {
        code.Push(Reg::Eax);
        code.Push(Reg::Eax);
        code.Call(reinterpret_cast<const void*>(&ClearTableRest));
        code.AddEsp(0x04);
        code.Pop(Reg::Eax);
        StoreTable(code, kAtEax, image, ElementKind::Table);
        code.Ret();
    };
    return routine;
}

using AllocRoutine = void*(__attribute__((cdecl)) *)(uint32_t size, const char* source,
                                                       uint32_t line);
using ConstructRoutine = void*(__attribute__((thiscall)) *)(void* element);

constexpr char kSourceTag[] = ".\\menu_elements.cpp";
constexpr uint32_t kCreateLine = 88;

}  // namespace

const std::array<ElementType, kElementKindCount>& ElementTypes() {
    return kTypes;
}

const ElementType& TypeOf(ElementKind kind) {
    return kTypes[static_cast<size_t>(kind)];
}

std::vector<Routine> MenuElementRoutines() {
    return {EsiConstructor(ElementKind::Item, "MenuItem_Create",
                           "56 8B F1 E8 ?? ?? ?? ?? D9 05 ?? ?? ?? ?? D9 9E B8 05 00 00 32 C0 D9 "
                           "EE 88 86 58 07 00 00 D9 96 BC 05 00 00 88 86 BC 07 00 00",
                           {Fill::CallTo(&ConstructElement<1988>),
                            Fill::Address(kMenuItemDefaultAnchorAddress)},
                           true),
            MenuLogoCreate(),
            FramedConstructor<2488>(
                ElementKind::TextButton, "TextButton_Create",
                "6A FF 68 08 64 4C 00 64 A1 00 00 00 00 50 51 56 A1 ?? ?? ?? ?? 33 C4 50 8D 44 24 "
                "0C 64 A3 00 00 00 00 8B F1"),
            EsiConstructor(ElementKind::ImageButton, "ImageButton_Create",
                           "56 8B F1 E8 ?? ?? ?? ?? D9 E8 C7 06 DC 33 4D 00 D9 96 70 07 00 00 D9 "
                           "96 6C 07 00 00 33 C0 D9 96 68 07 00 00",
                           {Fill::CallTo(&ConstructElement<2012>)}, true),
            HotkeyButtonCreate(),
            EsiConstructor(ElementKind::CastleButton, "CastleButton_Create",
                           "56 8B F1 E8 ?? ?? ?? ?? D9 E8 C7 06 BC 32 4D 00 D9 96 E8 0A 00 00 D9 "
                           "96 E4 0A 00 00 8D 8E 14 13 00 00",
                           {Fill::CallTo(&ConstructElement<8992>)}, true),
            FramedConstructor<2220>(
                ElementKind::List, "MenuList_Create",
                "6A FF 68 84 63 4C 00 64 A1 00 00 00 00 50 51 56 A1 ?? ?? ?? ?? 33 C4 50 8D 44 24 "
                "0C 64 A3 00 00 00 00 8B F1"),
            EsiConstructor(ElementKind::Slider, "MenuSlider_Create",
                           "56 8B F1 E8 ?? ?? ?? ?? D9 EE B0 01 D9 9E 80 07 00 00 88 86 FC 05 00 "
                           "00 88 86 FE 05 00 00 C7 06 DC 30 4D 00",
                           {Fill::CallTo(&ConstructElement<1928>)}, false),
            MenuTableCreate()};
}

namespace MenuElementTables {

void SetUp(const GameImage& image) {
    for (const ElementType& type : kTypes) {
        auto* slots = image.At<uint32_t>(type.tableAddress);
        for (uint32_t slot = 0; slot < kSlotCount; ++slot) slots[slot] = Word(&UnusedSlot);
        if (type.kind == ElementKind::Table) {
            slots[kTableDestroySlot] = Word(&DestroyElement);
            continue;
        }
        slots[kDrawSlot] = Word(&DrawElement);
        slots[kParseSlot] = Word(&ParseElement);
        slots[kDestroySlot] = Word(&DestroyElement);
    }
    *image.At<float>(kMenuItemDefaultAnchorAddress) = 0.0f;
    *image.At<uint32_t>(kMenuElementCookieAddress) = 0xBB40E64E;
    for (const ElementType& type : kTypes) {
        g_tables[static_cast<size_t>(type.kind)] =
            static_cast<uint32_t>(image.Address(type.tableAddress));
    }
    TheLedger() = Ledger{};
}

std::vector<Draw> Draws() {
    return TheLedger().draws;
}

std::vector<const void*> Destroyed() {
    return TheLedger().destroyed;
}

void* Create(const GameImage& image, ElementKind kind) {
    const ElementType& type = TypeOf(kind);
    auto alloc = reinterpret_cast<AllocRoutine>(image.Address(kMemAllocTrackedAddress));
    void* element = alloc(type.size, kSourceTag, kCreateLine);
    if (element == nullptr) return nullptr;
    auto construct = reinterpret_cast<ConstructRoutine>(image.Address(type.constructorAddress));
    return construct(element);
}

void Destroy(void* element) {
    if (element == nullptr) return;
    const auto* slots =
        reinterpret_cast<const uint32_t*>(static_cast<uintptr_t>(TableOf(element)));
    // A table element's destruction sits in slot 0, where the others draw.
    const uint32_t slot = KindOf(element) == ElementKind::Table ? kTableDestroySlot : kDestroySlot;
    reinterpret_cast<DestroyRoutine>(static_cast<uintptr_t>(slots[slot]))(element, 1);
}

}  // namespace MenuElementTables

}  // namespace Standin
