// The mods' demo handlers: state (a demo started, ended or broke), move-changed and drive,
// three lists on one id counter; the suppression list; and the demo state the state handlers
// are told from. Every dispatch walks a copy of its list.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace DemoHandlers {

enum class Kind { State, MoveChanged, Drive };

// The id, or 0 when the list could not take it.
uint32_t Add(ModHandle* owner, Kind kind, void* fn, void* user);
// The caller's handler with that id, from the first list holding it.
void Remove(const ModHandle* owner, uint32_t id);
bool Any(Kind kind);

void CallState(int state, int32_t script);
void CallMoveChanged(int32_t script, int32_t move);
// Asks the drive handlers in order; true, with output holding the first nonzero answer's
// words, when one drove the step.
bool CallDrive(uint32_t a, uint32_t (&output)[3], uint32_t b);

void Suppress(ModHandle* owner, bool on);
bool Suppressed();

// What the state handlers were last told.
struct State {
    bool active = false;
    int32_t script = -1;
    int32_t lastMove = -1;
    bool broken = false;
};
State& Current();

void DropMod(const ModHandle* owner);
void DropCode(const CodeRange& code);
// Every list emptied and the state reset.
void Forget();

}  // namespace DemoHandlers
