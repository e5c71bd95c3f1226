// The console's install refused, with the loader inside this program. A program of its own:
// the refusals need a process whose game routines were never located.
#include <string>
#include <vector>

#include "LogLines.h"
#include "core/frame/FrameLists.h"
#include "core/game/HostModule.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "modhost/InProcessLoader.h"
#include "screens/console/ConsoleCapability.h"

namespace {

// The install on its own, before boot has located anything: refused while any of the three
// routines it calls is missing, offered once all three are.
class ConsoleInstall : public InProcessLoader {
protected:
    void TearDown() override {
        ConsoleCapability::Uninstall();
        FrameCallbackList::Clear();
    }
};

TEST_F(ConsoleInstall, IsRefusedUntilWriteRegisterAndExecuteAreAllLocated) {
    ASSERT_TRUE(HostModule::Check());
    for (const char* row : {"GameConsoleWrite", "Cmd_Register", "Console_Execute"}) {
        PosixControl::Reset();
        EXPECT_FALSE(ConsoleCapability::Install()) << "before " << row;
        EXPECT_EQ(LogLines::FromDebugger(),
                  std::vector<std::string>{"[WARN ] The console routines were not all located, "
                                           "so the console interface is not offered"})
            << "before " << row;
        EXPECT_EQ(ConsoleCapability::Table().size, 0u);
        ASSERT_TRUE(Signatures::Resolve(SignatureTable::RowOf(row))) << row;
    }
    PosixControl::Reset();
    EXPECT_TRUE(ConsoleCapability::Install());
    EXPECT_EQ(LogLines::FromDebugger(),
              std::vector<std::string>{"[INFO ] Console interface installed"});
    EXPECT_EQ(ConsoleCapability::Table().size, 32u);
}

}  // namespace
