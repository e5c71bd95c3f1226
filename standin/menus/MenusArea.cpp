// The game's menus as an area of the image: the routines it offers and what it writes into a
// freshly mapped image.
#include "standin/image/GameAreas.h"
#include "standin/image/GameImage.h"
#include "standin/image/ThreadBlock.h"
#include "standin/menus/GameMenus.h"
#include "standin/menus/MenuContents.h"
#include "standin/menus/MenuElementTables.h"
#include "standin/menus/MenuParser.h"
#include "standin/menus/MenuRoutines.h"
#include "standin/menus/MenusArea.h"
#include "standin/menus/NewGameRoutines.h"

namespace Standin {

namespace {

void SetUp(const GameImage& image) {
    MenuRegistrations::Reset();
    // The game's menus and the parser objects of the last image are gone; menu routines and
    // element routines open exception frames through FS.
    Menus::SetUp(image);
    MenuParser::Reset();
    ThreadBlock::Enter();
    MenuElementTables::SetUp(image);
    NewGameScreen::Reset();
}

const AreaRegistration kArea({"menus", 10,
                              {&MenuRoutines, &MenuObjectRoutines, &MenuNavigationRoutines,
                               &ParserRoutines, &MenuElementRoutines, &NewGameRoutines,
                               &MenuContentRoutines},
                              &SetUp, nullptr});

}  // namespace

}  // namespace Standin
