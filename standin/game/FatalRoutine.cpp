// The fatal-error routine at its game address: (printf format, arguments...), C calling
// convention. No signature row names it, so its bytes are our own: it hands the format and
// the address of the arguments that follow it to C++, which formats and keeps the message.
#include <cstdarg>
#include <cstdio>

#include "FatalRoutine.h"
#include "standin/image/GameAddresses.h"
#include "standin/game/MainLoopArea.h"

namespace Standin {

namespace {

std::vector<std::string>& Recorded() {
    static std::vector<std::string> messages;
    return messages;
}

// (format, the caller's variable arguments in place): on i386 a va_list is their address.
__attribute__((cdecl, force_align_arg_pointer)) void RecordFatal(const char* format,
                                                                va_list arguments) {
    if (format == nullptr) {
        Recorded().emplace_back();
        return;
    }
    char message[1024];
    const int written = std::vsnprintf(message, sizeof message, format, arguments);
    Recorded().emplace_back(written < 0 ? "" : message);
}

Routine FatalError() {
    Routine routine;
    routine.name = "FatalError";
    routine.address = kFatalErrorAddress;
    // LEA EAX,[ESP+8] / PUSH EAX / PUSH [ESP+8] / CALL RecordFatal: the address of the
    // arguments after the format, then the format itself.
    routine.pattern = "8D 44 24 08 50 FF 74 24 08 E8 ?? ?? ?? ??";
    routine.fills = {Fill::CallTo(&RecordFatal)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.AddEsp(0x08);
        code.Ret();
    };
    return routine;
}

}  // namespace

std::vector<Routine> FatalRoutines() {
    return {FatalError()};
}

namespace FatalErrors {

std::vector<std::string> Messages() {
    return Recorded();
}

void Reset() {
    Recorded().clear();
}

}  // namespace FatalErrors

}  // namespace Standin
