// The shared helpers of the interface tables. The committed-memory test is the platform's
// one query: a single VirtualQuery on Windows, a probe per page in the test build.
#include "core/Api.h"

#include "platform/Platform.h"

namespace Api {

bool IsCommitted(const void* address, size_t length) {
    return Platform::IsCommittedRange(address, length);
}

}  // namespace Api
