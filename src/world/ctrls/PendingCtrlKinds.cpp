// Until the kinds are merged in: their slots refuse with "not in this build", and there is
// nothing of theirs to drop or forget.
#include "world/ctrls/CtrlKinds.h"

#include "core/Api.h"
#include "core/Operation.h"

namespace CtrlKinds {

namespace {

// Result{} is zero for both int and uint32_t, so each slot below answers 0 with the error set on
// the mod's handle.
template <typename Result>
Result NotYet(ModHandle* handle, const char* what) {
    return Operation::Run(what, handle, Result{}, LastError::Clear, [&]() -> Result {
        Api::SetError(handle, OXEL_ERROR_NOT_IN_THIS_BUILD, "ctrl kinds are not in this build yet");
        return Result{};
    });
}

}  // namespace

// The text parameter is unnamed and never read, so a null or malformed text gets the same refusal
// as a good one.
int OXEL_CALL Create(ModHandle* handle, const char*) {
    return NotYet<int>(handle, "a mod's call of Create");
}
int OXEL_CALL CreateOn(ModHandle* handle, const char*, const char*, int) {
    return NotYet<int>(handle, "a mod's call of CreateOn");
}
int OXEL_CALL CreateInRoom(ModHandle* handle, int, const char*) {
    return NotYet<int>(handle, "a mod's call of CreateInRoom");
}
// The handler and its user word are not kept, so a refused registration leaves no pointer into the
// mod's code.
uint32_t OXEL_CALL RegisterKind(ModHandle* handle, const char*, CtrlKindFunction, void*) {
    return NotYet<uint32_t>(handle, "a mod's call of RegisterKind");
}
uint32_t OXEL_CALL MakeRecord(ModHandle* handle, int, uint32_t, const void*, int) {
    return NotYet<uint32_t>(handle, "a mod's call of MakeRecord");
}
uint32_t OXEL_CALL Borrow(ModHandle* handle, int, const char*, CtrlKindFunction, void*) {
    return NotYet<uint32_t>(handle, "a mod's call of Borrow");
}

void HookParseFile() {}
// An empty literal rather than null, so the result can be read as text without a check and stays
// valid for good.
const char* NameOf(uint32_t) { return ""; }
void DropMod(ModHandle*) {}
void DropCode(const CodeRange&) {}
// RemovedRecords still calls this for each record before freeing it, so the function has to exist
// even with nothing to do.
void ForgetRecord(const Placement*) {}
void Shutdown() {}

}  // namespace CtrlKinds
