// The mod screen's cases: the named test archives installed and the game started over them,
// and the screen opened with F10.
#pragma once

#include <initializer_list>
#include <vector>

#include "ModScreenSession.h"
#include "mod_screen/ModScreenCapability.h"

class ModScreenTest : public ModScreenSession {
protected:
    void StartWith(std::initializer_list<const char*> ids) {
        Install(ids);
        Start();
    }
    std::vector<Standin::Direct3D::Draw> Open() {
        std::vector<Standin::Direct3D::Draw> draws = Press(VirtualKey::kF10);
        EXPECT_TRUE(ModScreenCapability::IsOpen());
        return draws;
    }
};
