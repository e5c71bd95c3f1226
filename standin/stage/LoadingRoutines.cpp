// Loading_SetProgress: the current-dialog record in ECX, 0 in EDX and the progress value as
// its one stack argument, which it removes. Its signature tests the record for the loading
// screen and its object, calls the object's draw slot with the value, then asks an imported
// routine (ours answers 0) whether to go on; every path ends at +0x39, where the
// continuation records the call and returns. Dialog_Show, beside it, makes a dialog current
// as the game does when it swaps its loading screen in and out.
#include <cstring>

#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/stage/StageArea.h"
#include "LoadingRoutines.h"

namespace Standin {

namespace {

using X86::Reg;

// Where every path of the signature's branches lands.
constexpr uint32_t kExitOffset = 0x39;

struct ProgressLedger {
    std::vector<LoadingScreen::ProgressCall> calls;
    bool drawn = false;
};

ProgressLedger& Ledger() {
    static ProgressLedger ledger;
    return ledger;
}

__attribute__((thiscall, force_align_arg_pointer)) void Draw(LoadingScreenObject*, int32_t,
                                                             int32_t) {
    Ledger().drawn = true;
}

const LoadingScreenVtable kVtable = {{nullptr, nullptr, nullptr}, &Draw};

LoadingScreenObject& TheObject() {
    static LoadingScreenObject object;
    return object;
}

// The imported routine the signature calls through its pointer after drawing.
__attribute__((cdecl, force_align_arg_pointer)) uint32_t NothingMoreToDo() {
    return 0;
}
uint32_t (*const nothingMoreToDo)() = &NothingMoreToDo;

// Texts are copied up to their terminator or the end of their field.
std::string FieldText(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

__attribute__((cdecl, force_align_arg_pointer)) void RecordCall(const DialogRecord* record,
                                                               int32_t progress) {
    LoadingScreen::ProgressCall call{};
    call.ecx = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record));
    call.progress = progress;
    call.drawn = Ledger().drawn;
    const LoadingScreenObject& object = TheObject();
    call.busy = object.busy;
    call.modsShown = object.modsShown;
    call.text = FieldText(object.text, sizeof object.text);
    call.secondText = FieldText(object.secondText, sizeof object.secondText);
    Ledger().calls.push_back(call);
    Ledger().drawn = false;
}

Routine LoadingSetProgress() {
    Routine routine;
    routine.name = "Loading_SetProgress";
    routine.address = kLoadingSetProgressAddress;
    routine.pattern =
        "56 8B F1 83 3E 07 75 31 83 7E 0C 00 74 2B 8B 4E 0C 8B 01 8B 54 24 08 8B 40 0C 6A 00 "
        "52 FF D0 FF 15 ?? ?? ?? ?? 84 C0 74 10";
    routine.fills = {Fill::Pointer(&nothingMoreToDo)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.At(kExitOffset);
        // [ESP] ESI, return, the progress value.
        code.PushStackSlot(0x08);
        code.Push(Reg::Esi);  // the record
        code.Call(reinterpret_cast<const void*>(&RecordCall));
        code.AddEsp(0x08);
        code.Pop(Reg::Esi);
        code.Ret(4);
    };
    return routine;
}

std::vector<Dialogs::ShowCall>& ShowLedger() {
    static std::vector<Dialogs::ShowCall> calls;
    return calls;
}

// What a dialog other than the loading screen holds, as far as anyone here looks.
uint8_t otherDialog[64];

__attribute__((cdecl, force_align_arg_pointer)) void ShowDialog(DialogRecord* record,
                                                               uint32_t edx, int32_t type,
                                                               uint32_t first, uint32_t second) {
    ShowLedger().push_back({static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record)), edx,
                            type, first, second});
    uint32_t object = 0;
    if (type == LoadingScreen::kType) {
        LoadingScreenObject& screen = TheObject();
        std::memset(&screen, 0, sizeof screen);
        screen.vtable = &kVtable;
        object = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&screen));
    } else if (type != 0) {
        object = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(otherDialog));
    }
    record->type = type;
    record->unknown[0] = first;
    record->unknown[1] = second;
    record->object = object;
}

// No signature of the game's names this routine; its first bytes keep both registers.
Routine DialogShow() {
    Routine routine;
    routine.name = "Dialog_Show";
    routine.address = kDialogShowAddress;
    routine.pattern = "56 8B F1 57 8B FA";  // PUSH ESI / MOV ESI,ECX / PUSH EDI / MOV EDI,EDX
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // [ESP] EDI, ESI, return, type, first, second: each push moves the next one to +0x14.
        code.PushStackSlot(0x14);
        code.PushStackSlot(0x14);
        code.PushStackSlot(0x14);
        code.Push(Reg::Edi);  // EDX as the caller left it
        code.Push(Reg::Esi);  // the record
        code.Call(reinterpret_cast<const void*>(&ShowDialog));
        code.AddEsp(0x14);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Ret(0x0C);
    };
    return routine;
}

}  // namespace

std::vector<Routine> LoadingRoutines() {
    return {LoadingSetProgress(), DialogShow()};
}

namespace LoadingScreen {

DialogRecord& Record(const GameImage& image) {
    return *image.At<DialogRecord>(kCurrentDialogAddress);
}

LoadingScreenObject& Object() {
    return TheObject();
}

void Show(const GameImage& image, int32_t progress) {
    LoadingScreenObject& object = TheObject();
    std::memset(&object, 0, sizeof object);
    object.vtable = &kVtable;
    object.progress = progress;
    DialogRecord& record = Record(image);
    record = DialogRecord{};
    record.type = kType;
    record.object = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&object));
}

void ShowOther(const GameImage& image, int32_t type, bool withObject) {
    Show(image);
    DialogRecord& record = Record(image);
    record.type = type;
    if (!withObject) record.object = 0;
}

void Hide(const GameImage& image) {
    Record(image) = DialogRecord{};
}

std::vector<ProgressCall> Calls() {
    return Ledger().calls;
}

void Reset() {
    Ledger().calls.clear();
    Ledger().drawn = false;
}

}  // namespace LoadingScreen

namespace Dialogs {

std::vector<ShowCall> Calls() { return ShowLedger(); }

const void* OtherObject() { return otherDialog; }

void Reset() { ShowLedger().clear(); }

}  // namespace Dialogs

}  // namespace Standin
