// Gathers the routine groups into the image's standard set.
#include "GameRoutines.h"
#include "standin/menus/MenuContents.h"
#include "standin/menus/MenuElementTables.h"
#include "standin/menus/NewGameRoutines.h"
#include "standin/models/GameAnims.h"
#include "standin/editor/Editor.h"
#include "standin/editor/EditorFiles.h"
#include "standin/editor/MazeEditor.h"
#include "standin/progress/GamePacks.h"
#include "standin/progress/Scores.h"

namespace Standin {

// Builds a new list on each call, in a fixed order that GameImage::Map follows when it places the
// routines. The signature rows must come last, because they are chosen by what the list already
// names.
std::vector<Routine> StandardRoutines() {
    std::vector<Routine> routines;
    // The braced list holds plain function pointers, so a group can join it only if it takes no
    // arguments and returns a vector of routines. Each is called once, in the order written.
    for (std::vector<Routine> (*group)() :
         {&MemoryRoutines, &FrameRoutines, &FatalRoutines, &MenuRoutines, &LoadingRoutines,
          &RoomRoutines, &LightingRoutines, &LevelRoutines, &LevelControlRoutines,
          &SceneLightRoutines, &PlayerRoutines, &ScoringRoutines, &BonusRoutines,
          &InventoryRoutines, &MonsterSpawnRoutines, &CtrlRoutines, &CameraRoutines, &HudRoutines,
          &SoundRoutines, &ParticleRoutines,
          &PackageRoutines,
          &TextureRoutines, &MenuObjectRoutines, &MenuNavigationRoutines, &ParserRoutines,
          &ExitRoutines, &LauncherRoutines, &RenderRoutines, &ConsoleRoutines, &CvarRoutines}) {
        std::vector<Routine> more = group();
        // Asks for routines.end() afresh on every pass, since an insertion may move the storage
        // and leave an older iterator dangling.
        routines.insert(routines.end(), more.begin(), more.end());
    }
    // From here the groups are called one by one. Each result is kept in a named vector because
    // begin and end must belong to the same object; calling the group twice inside insert would
    // pair iterators of two different vectors.
    std::vector<Routine> elements = MenuElementRoutines();
    routines.insert(routines.end(), elements.begin(), elements.end());
    std::vector<Routine> newGame = NewGameRoutines();
    routines.insert(routines.end(), newGame.begin(), newGame.end());
    std::vector<Routine> packs = PackRoutines();
    routines.insert(routines.end(), packs.begin(), packs.end());
    std::vector<Routine> scores = ScoreRoutines();
    routines.insert(routines.end(), scores.begin(), scores.end());
    std::vector<Routine> contents = MenuContentRoutines();
    routines.insert(routines.end(), contents.begin(), contents.end());
    std::vector<Routine> cursor = CursorRoutines();
    routines.insert(routines.end(), cursor.begin(), cursor.end());
    std::vector<Routine> bindings = BindingRoutines();
    routines.insert(routines.end(), bindings.begin(), bindings.end());
    std::vector<Routine> gameState = GameStateRoutines();
    routines.insert(routines.end(), gameState.begin(), gameState.end());
    std::vector<Routine> scene = SceneRoutines();
    routines.insert(routines.end(), scene.begin(), scene.end());
    std::vector<Routine> fonts = FontRoutines();
    routines.insert(routines.end(), fonts.begin(), fonts.end());
    std::vector<Routine> models = ModelRoutines();
    routines.insert(routines.end(), models.begin(), models.end());
    std::vector<Routine> sceneDraws = SceneDrawRoutines();
    routines.insert(routines.end(), sceneDraws.begin(), sceneDraws.end());
    std::vector<Routine> anims = AnimRoutines();
    routines.insert(routines.end(), anims.begin(), anims.end());
    std::vector<Routine> editor = EditorRoutines();
    routines.insert(routines.end(), editor.begin(), editor.end());
    std::vector<Routine> runtime = GameRuntimeRoutines();
    routines.insert(routines.end(), runtime.begin(), runtime.end());
    // The braced list keeps both vectors alive for the whole loop, so the reference stays valid.
    // Both groups have run before the first of them is appended.
    for (const std::vector<Routine>& more : {MazeRoutines(), EditorFileRoutines()}) {
        routines.insert(routines.end(), more.begin(), more.end());
    }
    std::vector<Routine> saves = SaveRoutines();
    routines.insert(routines.end(), saves.begin(), saves.end());
    std::vector<Routine> monsters = MonsterRoutines();
    routines.insert(routines.end(), monsters.begin(), monsters.end());
    std::vector<Routine> demos = DemoRoutines();
    routines.insert(routines.end(), demos.begin(), demos.end());
    // Decided by name here, so a group that comes to run a row takes it over from the
    // signature bytes without any other change.
    std::vector<Routine> rest = SignatureRoutines(routines);
    // A new group belongs above the SignatureRoutines call. Appended after it, the group's names
    // would be unknown when the rows are picked, and a row it runs would also be in the list as
    // bare signature bytes.
    routines.insert(routines.end(), rest.begin(), rest.end());
    return routines;
}

}  // namespace Standin
