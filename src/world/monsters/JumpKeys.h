// The one code patch of the capability: the jump keys' JNE (75 4F) made two NOPs while the
// capability is installed. Written only once the bytes read as expected and the protection
// change succeeded; put back only when it was written.
#pragma once

namespace JumpKeys {

// Logs why when the bytes stay as they are.
void Open();
void Shut();
bool Opened();

}  // namespace JumpKeys
