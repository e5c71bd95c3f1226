/* Stands in for ulk.cpp until the ulk interface's steps are merged: no model yet. */
#include "SampleShaders.h"

namespace SampleShaders {

int StartUlk() { return 1; }
void DrawUlk() {}

}  // namespace SampleShaders
