// The loader's view of the game's loading screen: the current-dialog record, the screen's
// object with its progress line, and Loading_SetProgress that redraws it. Phase 1 of the mod
// loads runs on it, the first time the game registers its menus; live switching and the
// stage interface use the same view once MenuRegisterAllHook::Install has stored it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ModManifest;

namespace LoadingScreen {

// The game's current-dialog record (at the preferred base), its size as the loader reads it,
// and the loading screen's type.
constexpr uintptr_t kCurrentDialogAddress = 0x6914A8;
constexpr size_t kCurrentDialogSize = 16;
constexpr int32_t kLoadingScreenType = 7;
// The game's dialog routine, kept for live switching (at the preferred base).
constexpr uintptr_t kDialogShowAddress = 0x43A5E0;

// Loading_SetProgress: the record in ECX, 0 in EDX and the progress value as its one stack
// argument, which it removes; it redraws the screen.
using SetProgressRoutine = void(__attribute__((fastcall)) *)(void* record, uint32_t zero,
                                                             int32_t progress);

// Set by MenuRegisterAllHook::Install; null until then and after shutdown.
SetProgressRoutine SetProgress();
void* Slot();
uintptr_t DialogShow();
void Store(SetProgressRoutine setProgress, void* slot, uintptr_t dialogShow);

// Keeps the manifests phase 1 loads, and lets it run at the next LoadMods.
void Arm(const std::vector<ModManifest>* manifests);

// The denominator of the progress line, and whether phase 1 has run.
size_t Total();
bool Ran();

// The loading screen's object while it is the current dialog; null otherwise.
void* Screen();

// Phase 1, once: on the loading screen with its progress line when the screen is up, else
// without it after a WARN line. Nothing when it ran before or no manifests are stored.
void LoadMods();
// Writes the progress line into both text fields of the screen object; none does nothing.
void SetProgressText(void* object);
// Writes a line, cut to fit, into both text fields of the screen object; none does nothing.
void SetText(void* object, const char* line);
// The screen object's progress value (0 for none), and its setting.
int32_t Progress(void* object);
void SetProgressValue(void* object, int32_t progress);
// Marks the screen as busy with the loader's work (its byte +0x135); none does nothing.
void SetBusy(void* object);
// The phase-1 callback: the progress value put back, the line written, the screen redrawn.
void OnModLoaded();
// Loading_SetProgress with the object's progress value, when the routine, the slot and an
// object are there.
void Redraw();

// Shutdown: phase 1 may run again under a later boot; nothing is stored any more.
void Reset();

}  // namespace LoadingScreen
