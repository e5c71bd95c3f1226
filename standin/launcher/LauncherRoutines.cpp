// The launcher's five routines, each its signature bytes (or, for the own run, the bytes the
// loader checks) followed by code that completes what the game's routine does, and the user32
// side of the dialog: DialogBoxParamA, the game's dialog procedure and EndDialog, played
// against the POSIX window double.
#include "LauncherRoutines.h"

#include <cstring>

#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/launcher/LauncherArea.h"
#include "standin/image/ThreadBlock.h"

namespace Standin {

namespace {

using X86::Reg;

constexpr uint32_t kWmInitDialog = 0x0110;
constexpr uint32_t kWmCommand = 0x0111;
// The game's module handle, which it passes as the dialog's instance.
constexpr uint32_t kInstance = kPreferredBase;

using InitDialogRoutine = int(__attribute__((thiscall)) *)(GameLauncherObject* self);
using CommandRoutine = int(__attribute__((fastcall)) *)(GameLauncherObject* self, uint32_t edx,
                                                         uint32_t first, uint32_t second);
using RunModalRoutine = int(__attribute__((thiscall)) *)(void* self, uint32_t instance,
                                                          uint32_t parent, uint32_t dialogId);
using HideButtonsRoutine = void(__attribute__((thiscall)) *)(GameLauncherObject* self);
using OwnRunRoutine = int(__attribute__((thiscall)) *)(GameLauncherObject* self);
using DialogProc = intptr_t(__attribute__((stdcall)) *)(Platform::WindowHandle window,
                                                         uint32_t message, uint32_t wParam,
                                                         uint32_t lParam);

struct Item {
    int id;
    const char* name;  // in the item table; null for the banner picture's record
    const char* text;
    Platform::WindowRect rect;  // client coordinates
};

const Item kItems[] = {
    {Launcher::kPlay, "IDOK", "Play", {300, 250, 400, 275}},
    {Launcher::kQuit, "IDCANCEL", "Quit", {190, 250, 290, 275}},
    {Launcher::kResolution, "IDC_RESOLUTION", "640 x 480", {10, 100, 200, 120}},
    {Launcher::kWindowed, "IDC_WINDOWED", "Windowed", {10, 130, 200, 150}},
    {Launcher::kEditor, "IDC_EDITOR", "Level editor", {220, 100, 400, 120}},
    {Launcher::kReadme, "IDC_README", "Readme", {220, 130, 400, 150}},
    {Launcher::kMods, "IDC_MODS", "Mods", {220, 160, 400, 180}},
    {Launcher::kVersion, "IDC_VERSION", "Version 1.0", {10, 255, 150, 270}},
    {Launcher::kWebsite, "IDC_WEBSITE", "Website", {220, 190, 400, 210}},
    {Launcher::kBannerPicture, nullptr, "", {0, 0, 414, 80}},
};
constexpr Platform::WindowRect kDialogRect{100, 100, 520, 420};
const char kTitle[] = "Morvanth";
const char kDisplaySetting[] = "DisplayMode";

struct Dialog {
    const GameImage* image = nullptr;
    GameLauncherObject object{};
    std::vector<int> script;
    // The modal loop of the dialog that runs now, and its window.
    Platform::WindowHandle window = nullptr;
    bool ended = false;
    int endResult = 0;
    // The banner the game made for the dialog that runs now.
    Platform::GdiHandle gamesBanner = nullptr;
    Launcher::RunRecord last;
};

Dialog& TheDialog() {
    static Dialog dialog;
    return dialog;
}

template <typename Routine>
Routine At(uint32_t address) {
    return reinterpret_cast<Routine>(TheDialog().image->Address(address));
}

// ---- The game's side ------------------------------------------------------------------------

// Launcher_OnInitDialog's call: reads a setting (name, key, default), answering the default.
__attribute__((cdecl, force_align_arg_pointer)) uint32_t ReadSetting(const char*, uint32_t,
                                                                     uint32_t fallback) {
    return fallback;
}

// The rest of Launcher_OnInitDialog: the title, the game's banner, the optional buttons.
__attribute__((cdecl, force_align_arg_pointer)) int FinishInitDialog(GameLauncherObject* self) {
    Platform::SetWindowTextAnsi(self->window, kTitle);
    if (self->banner == nullptr) {
        self->banner = PosixWindows::CreateBitmap(Launcher::kBannerWidth, Launcher::kBannerHeight,
                                                  24);
        TheDialog().gamesBanner = self->banner;
    }
    At<HideButtonsRoutine>(kLauncherHideOptionalButtonsAddress)(self);
    return 1;
}

// The call Launcher_HideOptionalButtons makes for each item: (this, id, show), removing both.
__attribute__((thiscall, force_align_arg_pointer)) void ShowDialogItem(GameLauncherObject* self,
                                                                      int id, int show) {
    Platform::ShowOrHideWindow(Platform::DialogItem(self->window, id), show != 0);
}

// EndDialog ends the dialog whose window it is given, and no other.
__attribute__((stdcall, force_align_arg_pointer)) void EndDialog(Platform::WindowHandle window,
                                                                 int result) {
    if (window == nullptr || window != TheDialog().window) return;
    TheDialog().ended = true;
    TheDialog().endResult = result;
}

// The rest of Launcher_OnCommand: Play and Quit end the dialog through the window the
// launcher object holds; the rest are settings.
__attribute__((cdecl, force_align_arg_pointer)) int FinishCommand(GameLauncherObject* self,
                                                                 uint32_t, uint32_t first,
                                                                 uint32_t) {
    TheDialog().last.commands.push_back(first);
    const int id = static_cast<int>(first & 0xFFFF);
    if (id == Launcher::kPlay || id == Launcher::kQuit) EndDialog(self->window, id);
    return 1;
}

// The game's dialog procedure, the one Dialog_RunModal hands to DialogBoxParamA.
__attribute__((stdcall, force_align_arg_pointer)) intptr_t GameDialogProc(
    Platform::WindowHandle window, uint32_t message, uint32_t wParam, uint32_t lParam) {
    GameLauncherObject& launcher = TheDialog().object;
    if (message == kWmInitDialog) {
        auto* object = reinterpret_cast<GameLauncherObject*>(lParam);
        if (object != &launcher) return 1;  // another dialog of the game
        object->window = window;
        return At<InitDialogRoutine>(kLauncherOnInitDialogAddress)(object);
    }
    if (message == kWmCommand && launcher.window == window) {
        At<CommandRoutine>(kLauncherOnCommandAddress)(&launcher, 0, wParam, lParam);
        return 1;
    }
    return 0;
}

// ---- The user32 side ------------------------------------------------------------------------

void KeepWhatTheDialogCameTo(Platform::WindowHandle window, const GameLauncherObject& object) {
    const Platform::GdiHandle gamesBanner = TheDialog().gamesBanner;
    Launcher::RunRecord& last = TheDialog().last;
    last.title = PosixWindows::Window(window).text;
    for (const Item& item : kItems) {
        last.items[item.id] = PosixWindows::Window(Platform::DialogItem(window, item.id));
    }
    last.banner = PosixWindows::Bitmap(object.banner);
    last.gamesBanner = object.banner != nullptr && object.banner == gamesBanner;
    last.memoryDc = PosixWindows::LiveDc(object.memoryDc);
}

// DialogBoxParamA: makes the dialog from its template, starts it, plays the script's
// commands until the dialog ends (closed as Quit when they run out), and destroys it.
__attribute__((stdcall, force_align_arg_pointer)) intptr_t DialogBoxParam(
    uint32_t /*instance*/, uint32_t dialogId, uint32_t /*parent*/, DialogProc proc,
    uint32_t parameter) {
    Dialog& dialog = TheDialog();
    if (dialogId != Launcher::kDialogId && dialogId != Launcher::kOtherDialogId) return -1;
    ThreadBlock::Enter();
    const Platform::WindowHandle window =
        PosixWindows::CreateWindow(nullptr, 0, "", kDialogRect);
    const bool launcher = dialogId == Launcher::kDialogId;
    if (launcher) {
        dialog.last.dialogShown = true;
        for (const Item& item : kItems) {
            const Platform::WindowRect rect{
                kDialogRect.left + 3 + item.rect.left, kDialogRect.top + 22 + item.rect.top,
                kDialogRect.left + 3 + item.rect.right, kDialogRect.top + 22 + item.rect.bottom};
            PosixWindows::CreateWindow(window, item.id, item.text, rect);
        }
    }
    dialog.window = window;
    dialog.ended = false;
    dialog.endResult = Launcher::kQuit;
    dialog.gamesBanner = nullptr;
    proc(window, kWmInitDialog, 0, parameter);
    const std::vector<int> script = launcher ? dialog.script : std::vector<int>();
    for (size_t i = 0; i < script.size() && !dialog.ended; ++i) {
        proc(window, kWmCommand, static_cast<uint32_t>(script[i]),
             static_cast<uint32_t>(
                 reinterpret_cast<uintptr_t>(Platform::DialogItem(window, script[i]))));
    }
    if (launcher) KeepWhatTheDialogCameTo(window, dialog.object);
    PosixWindows::DestroyWindow(window);
    dialog.window = nullptr;
    return dialog.endResult;
}

// The import slot Dialog_RunModal calls through.
intptr_t(__attribute__((stdcall)) * const dialogBoxParamImport)(uint32_t, uint32_t, uint32_t,
                                                                 DialogProc, uint32_t) =
    &DialogBoxParam;

// The rest of Launcher_OwnRun: the dialog runs, then the game lets go of its banner.
__attribute__((cdecl, force_align_arg_pointer)) int FinishOwnRun(GameLauncherObject* self) {
    Dialog& dialog = TheDialog();
    dialog.last.ownRun = true;
    const int result = At<RunModalRoutine>(kDialogRunModalAddress)(self, kInstance, 0,
                                                                   Launcher::kDialogId);
    dialog.last.result = result;
    Platform::DeleteGdiObject(self->banner);
    Platform::DeleteGdiObject(self->memoryDc);
    self->banner = nullptr;
    self->memoryDc = nullptr;
    self->window = nullptr;
    return result == Launcher::kPlay ? 1 : 0;
}

// ---- The routines ---------------------------------------------------------------------------

Routine OnInitDialog() {
    Routine routine;
    routine.name = "Launcher_OnInitDialog";
    routine.address = kLauncherOnInitDialogAddress;
    routine.pattern =
        "56 57 6A 03 68 ?? ?? ?? ?? 68 ?? ?? ?? ?? 8B F9 E8 ?? ?? ?? ?? 83 C4 0C B9 ?? ?? ?? ?? "
        "A3 ?? ?? ?? ??";
    // PUSH 3 / PUSH key / PUSH name / MOV EDI,ECX / CALL ReadSetting / ADD ESP,0C /
    // MOV ECX,... / MOV [setting],EAX
    routine.fills = {Fill::Raw({0xDC, 0x7B, 0x4C, 0x00}), Fill::Pointer(kDisplaySetting),
                     Fill::CallTo(&ReadSetting), Fill::Raw({0, 0, 0, 0}),
                     Fill::Address(kLauncherSettingAddress)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Push(Reg::Edi);  // the object
        code.Call(reinterpret_cast<const void*>(&FinishInitDialog));
        code.AddEsp(4);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Ret();
    };
    return routine;
}

Routine OnCommand() {
    Routine routine;
    routine.name = "Launcher_OnCommand";
    routine.address = kLauncherOnCommandAddress;
    routine.pattern =
        "6A FF 68 ?? ?? ?? ?? 64 A1 00 00 00 00 50 83 EC 08 56 57 A1 ?? ?? ?? ?? 33 C4 50 8D 44 "
        "24 14 64";
    routine.fills = {Fill::Raw({0x48, 0x55, 0x4C, 0x00}), Fill::Address(kLauncherCookieAddress)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // The frame the signature builds: [ESP] cookie, EDI, ESI, 8 bytes, the frame record
        // {next, handler} at +14, -1, the return at +20, the two words at +24 and +28.
        code.Bytes({0xA3, 0x00, 0x00, 0x00, 0x00});  // (64) A3 00000000: MOV FS:[0],EAX
        code.PushStackSlot(0x28);                     // the second word
        code.PushStackSlot(0x28);                     // the first
        code.Push(Reg::Edx);
        code.Push(Reg::Ecx);
        code.Call(reinterpret_cast<const void*>(&FinishCommand));
        code.AddEsp(0x10);
        code.Bytes({0x8B, 0x4C, 0x24, 0x14});                    // MOV ECX,[ESP+14]
        code.Bytes({0x64, 0x89, 0x0D, 0x00, 0x00, 0x00, 0x00});  // MOV FS:[0],ECX
        code.Pop(Reg::Ecx);                                      // the cookie
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.AddEsp(0x14);
        code.Ret(8);
    };
    return routine;
}

Routine RunModal() {
    Routine routine;
    routine.name = "Dialog_RunModal";
    routine.address = kDialogRunModalAddress;
    routine.pattern =
        "8B 44 24 0C 85 C0 75 03 C2 0C 00 8B 54 24 04 51 8B 4C 24 0C 68 ?? ?? ?? ?? 51 50 52 "
        "FF 15 ?? ?? ?? ??";
    routine.fills = {Fill::Pointer(reinterpret_cast<const void*>(&GameDialogProc)),
                     Fill::Pointer(&dialogBoxParamImport)};
    routine.continuation = [](CodeWriter& code, const GameImage&) { code.Ret(0x0C); };
    return routine;
}

Routine HideOptionalButtons() {
    Routine routine;
    routine.name = "Launcher_HideOptionalButtons";
    routine.address = kLauncherHideOptionalButtonsAddress;
    routine.pattern =
        "56 6A 00 68 EC 03 00 00 8B F1 E8 ?? ?? ?? ?? 6A 00 68 EA 03 00 00 8B CE E8 ?? ?? ?? ?? "
        "6A 00 68 EE 03 00 00";
    routine.fills = {Fill::CallTo(&ShowDialogItem), Fill::CallTo(&ShowDialogItem)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Move(Reg::Ecx, Reg::Esi);
        code.Call(reinterpret_cast<const void*>(&ShowDialogItem));
        code.Pop(Reg::Esi);
        code.Ret();
    };
    return routine;
}

Routine OwnRun() {
    Routine routine;
    routine.name = "Launcher_OwnRun";
    routine.address = kLauncherOwnRunAddress;
    // PUSH -1 / PUSH handler: the start of a frame the stand-in's routine does without.
    routine.pattern = "6A FF 68 18 55 4C 00";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.AddEsp(8);
        code.Push(Reg::Ecx);
        code.Call(reinterpret_cast<const void*>(&FinishOwnRun));
        code.AddEsp(4);
        code.Ret();
    };
    return routine;
}

}  // namespace

std::vector<Routine> LauncherRoutines() {
    return {OnInitDialog(), OnCommand(), RunModal(), HideOptionalButtons(), OwnRun()};
}

namespace Launcher {

void SetUp(const GameImage& image) {
    Dialog& dialog = TheDialog();
    dialog.image = &image;
    dialog.object = GameLauncherObject{};
    dialog.script.clear();
    dialog.last = RunRecord{};
    auto* records = image.At<LauncherItemRecord>(kLauncherItemTableAddress);
    int32_t count = 0;
    for (const Item& item : kItems) {
        records[count++] = LauncherItemRecord{item.id, 0, item.name};
    }
    *image.At<int32_t>(kLauncherItemCountAddress) = count;
    *image.At<uint32_t>(kLauncherCookieAddress) = 0xBB40E64E;
}

void Script(std::vector<int> commands) { TheDialog().script = std::move(commands); }

int Run(const GameImage& image) {
    TheDialog().image = &image;
    TheDialog().last = RunRecord{};
    ThreadBlock::Enter();
    return At<OwnRunRoutine>(kLauncherOwnRunAddress)(&TheDialog().object);
}

int RunOther(const GameImage& image) {
    TheDialog().image = &image;
    static GameLauncherObject other;
    return At<RunModalRoutine>(kDialogRunModalAddress)(&other, kInstance, 0,
                                                       kOtherDialogId);
}

int SendCommand(const GameImage& image, uint32_t first, uint32_t second) {
    TheDialog().image = &image;
    ThreadBlock::Enter();
    return At<CommandRoutine>(kLauncherOnCommandAddress)(&TheDialog().object, 0, first, second);
}

GameLauncherObject& Object() { return TheDialog().object; }

RunRecord LastRun() { return TheDialog().last; }

const std::map<int, std::string>& ItemTexts() {
    static const std::map<int, std::string> texts = [] {
        std::map<int, std::string> all;
        for (const Item& item : kItems) all[item.id] = item.text;
        return all;
    }();
    return texts;
}

}  // namespace Launcher

}  // namespace Standin
