// The two name rules of the game's model and animation records: which bytes count as a name,
// and the form in which paths and names are compared.
#pragma once

#include <string>

namespace ModelNames {

// The name when its first 64 bytes are committed and hold 2 to 63 characters in 32..126
// followed by a zero; "" otherwise.
std::string Usable(const char* name);
// Every '\' turned into '/' and every character to lower case (the C library's mapping).
std::string Normalise(const std::string& path);

}  // namespace ModelNames
