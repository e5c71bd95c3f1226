// Where the game keeps its routines and globals, as addresses at the preferred base 0x400000.
// The image shifts each of them by its load delta (GameImage::Address); no other stand-in
// file writes a game address as a bare number.
#pragma once

#include <cstdint>

namespace Standin {

// ---- The image and its sections ------------------------------------------------------------

constexpr uint32_t kPreferredBase = 0x400000;
constexpr uint32_t kImageEnd = 0x700000;
constexpr uint32_t kImageSize = kImageEnd - kPreferredBase;
// The headers take the first page; code runs up to the game's exception handlers near
// 0x4C6400, its read-only tables start at 0x4CB000 and its globals end below 0x6A0000.
constexpr uint32_t kCodeSectionStart = 0x401000;
constexpr uint32_t kCodeSectionEnd = 0x4CB000;
constexpr uint32_t kDataSectionStart = kCodeSectionEnd;
constexpr uint32_t kDataSectionEnd = kImageEnd;

// ---- Memory routines -----------------------------------------------------------------------

constexpr uint32_t kNameBufferAssignAddress = 0x4022B0;
constexpr uint32_t kMemFreeTrackedAddress = 0x421CE0;
constexpr uint32_t kMemAllocTrackedAddress = 0x421DF0;
constexpr uint32_t kMemReallocTrackedAddress = 0x421EC0;

// ---- Frame routines ------------------------------------------------------------------------

constexpr uint32_t kGameFrameTickAddress = 0x425000;

// ---- Menu and loading-screen routines -------------------------------------------------------

// Registers the game's menus: thiscall-like, the menu system in ECX, a value in EDX it hands
// on, and two stack arguments it removes.
constexpr uint32_t kMenuRegisterAllAddress = 0x43CAB0;
// Redraws the loading screen: the current-dialog record in ECX, 0 in EDX, the progress value
// as its one stack argument, which it removes.
constexpr uint32_t kLoadingSetProgressAddress = 0x43A560;
// Makes a dialog current: the current-dialog record in ECX, 0 in EDX, the dialog's type and
// two words on the stack, which it removes.
constexpr uint32_t kDialogShowAddress = 0x43A5E0;

// The menu manager's routines: each takes the manager in ECX and removes its stack arguments.
// (menu, script path, name, flag) -> byte: builds the menu from its script and adds it.
constexpr uint32_t kMenuRegisterAddress = 0x43CA40;
// (name) -> the registered menu of that name, or 0.
constexpr uint32_t kMenuFindByMenuIdAddress = 0x43BF00;
// (name): the menu becomes the current one, the one before joins the history.
constexpr uint32_t kMenuEnterMenuAddress = 0x43C5A0;
// (name): the menu is shown as a box over the current one.
constexpr uint32_t kMenuShowBoxAddress = 0x43C610;
// (): the box goes, or else the menu before comes back.
constexpr uint32_t kMenuGoBackAddress = 0x43C660;
// (): no box, no menu, no history.
constexpr uint32_t kMenuCloseAllAddress = 0x43C6F0;
// A menu's own routines, the menu in ECX. CBaseMenu_Construct: ().
constexpr uint32_t kMenuConstructAddress = 0x451BE0;
// (script path, word) -> byte: reads the script through Package_OpenFile and parses it.
constexpr uint32_t kMenuLoadFromScriptAddress = 0x43C090;
// EDX a second register word, (parser) -> byte: takes the menu's name and items.
constexpr uint32_t kMenuParseScriptAddress = 0x4527A0;
// (click result): copies the menu's pending click result out and clears it.
constexpr uint32_t kMenuTakeClickResultAddress = 0x451660;

// ---- Script parser routines (C calling convention) -------------------------------------------

// (text, flags) -> parser or 0.
constexpr uint32_t kParserCreateFromBufferAddress = 0x420F70;
// (parser).
constexpr uint32_t kParserDestroyAddress = 0x421AB0;
// (parser, name) -> byte: steps into the first block of that name.
constexpr uint32_t kParserEnterBlockAddress = 0x421B40;
// (parser) -> byte: steps to the next block of the same name.
constexpr uint32_t kParserNextBlockAddress = 0x421350;
// (parser): steps back out.
constexpr uint32_t kParserLeaveBlockAddress = 0x421C60;

// ---- Launcher routines ---------------------------------------------------------------------

// The launcher dialog's start: its dialog object in ECX; answers 1.
constexpr uint32_t kLauncherOnInitDialogAddress = 0x40C7E0;
// A command of the dialog: the object in ECX, 0 in EDX, the message's two words on the stack,
// which it removes; it registers an exception frame through FS.
constexpr uint32_t kLauncherOnCommandAddress = 0x40C5D0;
// Runs a dialog modally: `this` in ECX, (instance, parent, dialog id) on the stack, removed.
constexpr uint32_t kDialogRunModalAddress = 0x424520;
// Hides the dialog's optional buttons (items 1004, 1002 and 1006): the object in ECX.
constexpr uint32_t kLauncherHideOptionalButtonsAddress = 0x40C3B0;
// The launcher's own run: the object in ECX; runs the dialog, non-zero when the player chose
// to play.
constexpr uint32_t kLauncherOwnRunAddress = 0x408BA0;

// ---- Room routines -------------------------------------------------------------------------

// Builds a room's objects: (room body), C calling convention; calls the routine the placement
// slot holds once per placement of the room. The stand-in's own: no signature names it.
constexpr uint32_t kRoomBuildObjectsAddress = 0x4B0000;
// The game's routine for a placement: (room body, placement), C calling convention.
constexpr uint32_t kPlacementCreateAddress = 0x4B0040;

// ---- Level routines ------------------------------------------------------------------------

// Level_Load: the level object in ECX (passed on), the level file's path as its one stack
// argument, which it removes; answers a byte, non-zero when the level was loaded.
constexpr uint32_t kLevelLoadAddress = 0x40E4B0;
// Level_Free: the level object in ECX, a word in EDX it does not use; no stack arguments.
constexpr uint32_t kLevelFreeAddress = 0x40E050;
// Level_ActivateRoom: the level object in ECX, (column step, row step) removed by the routine;
// answers 1 when it moved into the room there, 0 when there is none.
constexpr uint32_t kLevelActivateRoomAddress = 0x40E110;
// The game's stack probe: EAX bytes taken off the stack below the caller's frame. The
// stand-in's own place for it.
constexpr uint32_t kStackProbeAddress = 0x4B3000;
// The exception handler Level_Load's frame names and the texts the two others log, as the
// routines' bytes hold them (never relocated: the handler is never run, the texts never read).
constexpr uint32_t kLevelLoadHandlerAddress = 0x4C55BB;
constexpr uint32_t kLevelFreeTextAddress = 0x4C8B7C;
constexpr uint32_t kLevelNoGroupsTextAddress = 0x4C8BA4;

// ---- Scene light routines ------------------------------------------------------------------

// Scene_SortObjects: the scene in ECX, no stack arguments; puts the current room's first
// lights into the scene.
constexpr uint32_t kSceneSortObjectsAddress = 0x40A640;
// Scene_AddLight: the scene in ECX, 0 in EDX, (position address, colour address, radius)
// removed by the routine.
constexpr uint32_t kSceneAddLightAddress = 0x409440;

// ---- Level control routines and data -------------------------------------------------------

// The pause query, (): a byte, non-zero while the game is paused; the switch, (int on), the
// caller removes its argument.
constexpr uint32_t kPauseQueryAddress = 0x426750;
constexpr uint32_t kPauseSwitchAddress = 0x426760;
// The carry-over's entry point, (vector[3] out, &player +0x120, side), the caller removes them;
// the room change, GameRun in ECX, (vector, dx, dy) removed by the routine.
constexpr uint32_t kEntryPointAddress = 0x43DD50;
constexpr uint32_t kRoomChangeAddress = 0x442F80;
// The level check: the level list in ECX, 0 in EDX, (path) removed; a byte, non-zero when the
// list knows the path. The level list object itself.
constexpr uint32_t kLevelCheckAddress = 0x422F40;
constexpr uint32_t kLevelListAddress = 0x67A080;
// Level_PlayFile, (path, 0) removed by the caller: the level freed and that one loaded.
constexpr uint32_t kLevelPlayFileAddress = 0x40E880;
// The exit path: a routine pointer called with (0) when not null; the run's end, GameRun in
// ECX and 0 in EDX; the lives counter; the dialog close, the current-dialog record in ECX and
// 0 in EDX; the return to the menus, the manager in ECX, 0 in EDX, (datum, 0) removed by the
// routine; the datum it is given.
constexpr uint32_t kExitHandlerPointerAddress = 0x69137C;
constexpr uint32_t kRunEndAddress = 0x442340;
constexpr uint32_t kLivesAddress = 0x6934AC;
constexpr uint32_t kDialogCloseAddress = 0x43A380;
constexpr uint32_t kMenuReturnAddress = 0x43C9E0;
constexpr uint32_t kMenuReturnDatumAddress = 0x4CF0E8;
// A byte, non-zero on a bonus level; the bonus level's clock and the level time (floats,
// seconds); the level statistics (88 bytes).
constexpr uint32_t kBonusLevelAddress = 0x694628;
constexpr uint32_t kBonusClockAddress = 0x69462C;
constexpr uint32_t kLevelTimeAddress = 0x6946D4;
constexpr uint32_t kLevelStatsAddress = 0x694680;

// ---- Player routines -----------------------------------------------------------------------

// The player's think (entity) and kill (entity, word) routines, which the game puts into his
// entity, and the level's monsters' touch routine (entity, toucher, word): the stand-in's own
// places, C calling convention, each answering an int.
constexpr uint32_t kPlayerThinkAddress = 0x4B6100;
constexpr uint32_t kPlayerKillAddress = 0x4B6140;
constexpr uint32_t kMonsterTouchAddress = 0x4B6180;
// The four Player_Update state routines the think runs by his move state, C calling
// convention: on foot (entity, word), ladder (entity), chain (entity, word), pipe (entity,
// word); each answers an int. The ladder and chain routines clear the float at
// kPlayerStateClockAddress first.
constexpr uint32_t kPlayerOnFootAddress = 0x4428F0;
constexpr uint32_t kPlayerLadderAddress = 0x441AA0;
constexpr uint32_t kPlayerChainAddress = 0x442BD0;
constexpr uint32_t kPlayerPipeAddress = 0x442EB0;
constexpr uint32_t kPlayerStateClockAddress = 0x6934E4;
// Player_AdjustMove, (entity, int* a, int* b) -> int: the on-foot state hands it the move it
// wants, which it may change.
constexpr uint32_t kPlayerAdjustMoveAddress = 0x441ED0;
// The step, (&entity +0x120, int dx, int dy, int flag, float amount, 0) -> the side of the
// room he would have left by (1 right, 2 left, 3 top, 4 bottom), 0 when none.
constexpr uint32_t kPlayerStepAddress = 0x43F140;
// The place, (float* position, main box, 56-byte place record to fill); the five questions
// about a place, (place record) -> int.
constexpr uint32_t kPlayerPlaceAddress = 0x40D020;
constexpr uint32_t kPlayerQuestionAddresses[5] = {0x441D70, 0x441DD0, 0x441E30, 0x441E60,
                                                  0x441E90};

// ---- File routines -------------------------------------------------------------------------

// Opens a data file whole: its package object in ECX, the name as its one stack argument,
// which it removes; answers a file record from the tracked allocator, or 0.
constexpr uint32_t kPackageOpenFileAddress = 0x422F00;
// Closes such a record: the record as its one stack argument; C calling convention.
constexpr uint32_t kPackageCloseFileAddress = 0x422200;

// ---- Console routines ----------------------------------------------------------------------

// Writes to the console: (kind, printf format, arguments...), C calling convention.
constexpr uint32_t kGameConsoleWriteAddress = 0x4220C0;
// Adds a command: the console in ECX, 0 in EDX, (name, handler) removed by the routine.
constexpr uint32_t kCmdRegisterAddress = 0x423990;
// Runs a console line: the console in ECX, 0 in EDX, (line) removed by the routine.
constexpr uint32_t kConsoleExecuteAddress = 0x4237B0;
// Finds a command's node: the command table (console +8) in ECX, 0 in EDX, (name) removed by
// the routine; answers the node or 0. At a fixed address, no signature names it.
constexpr uint32_t kConsoleFindCommandAddress = 0x4232F0;

// ---- Exit routines -------------------------------------------------------------------------

// The game's exit: no arguments, C calling convention; logs the text at kAppShutdownTextAddress.
constexpr uint32_t kAppShutdownAddress = 0x424EF0;
constexpr uint32_t kAppShutdownTextAddress = 0x4CCCB0;

// ---- Error routines ------------------------------------------------------------------------

// The game's fatal-error routine: (printf format, arguments...), C calling convention.
constexpr uint32_t kFatalErrorAddress = 0x424140;

// ---- Scoring routines ----------------------------------------------------------------------

// Bonus_PointsFor, cdecl: (block class) -> the points from the table that follows it.
constexpr uint32_t kBonusPointsForAddress = 0x4B2000;
// 18 words of points, one per block class, in the code section right after the routine.
constexpr uint32_t kBonusPointsTableAddress = 0x4B2020;

// ---- Bonus routines and data ---------------------------------------------------------------

// The bonus type table: a pointer to its 280-byte records and their count.
constexpr uint32_t kBonusTypeTableAddress = 0x69148C;
constexpr uint32_t kBonusTypeCountAddress = 0x691490;
// Bonus_OnTouch (bonus entity, toucher), cdecl: the touch routine of every bonus entity.
constexpr uint32_t kBonusOnTouchAddress = 0x430B80;
// Bonuses_FreeResources (), cdecl: frees the types' textures, models and sounds and the table.
constexpr uint32_t kBonusesFreeResourcesAddress = 0x430700;
// The text Bonuses_FreeResources logs, and a word it reads (0: no routine to call first).
constexpr uint32_t kBonusesFreeTextAddress = 0x4CE7A0;
constexpr uint32_t kBonusesFreeHookAddress = 0x691498;
// Bonus_Spawn (placement), cdecl: the entity made for a live bonus placement, or 0.
constexpr uint32_t kBonusSpawnAddress = 0x431320;
// The bonus think (entity), cdecl: the think routine of every bonus entity.
constexpr uint32_t kBonusThinkAddress = 0x4313A0;
// BonusRes_FindByResId (res_id), cdecl: the type, or 0.
constexpr uint32_t kBonusFindByResIdAddress = 0x430680;
// The table's grow, stdcall (&table, &count): the new last record, or 0.
constexpr uint32_t kBonusTableGrowAddress = 0x431690;
// The score routine: GameRun in ECX, (points, position) removed by the routine.
constexpr uint32_t kScoreAddAddress = 0x442620;
// The placement copier, cdecl (record, size) -> a game-owned copy; the room's adder, cdecl
// (room body, placement); the entity allocator, cdecl () -> a free entity in the current room.
constexpr uint32_t kPlacementCopyAddress = 0x43FA60;
constexpr uint32_t kPlacementAddAddress = 0x412F70;
constexpr uint32_t kEntityAllocAddress = 0x419320;
// The chain sound lookup: the chain sound table in ECX, (count) removed: {sound, volume} or 0.
constexpr uint32_t kChainSoundLookupAddress = 0x44BE60;
constexpr uint32_t kChainSoundTableAddress = 0x694650;
// The chain: count, clock (float), total, and the window a chain stays open for (float).
constexpr uint32_t kChainCountAddress = 0x693544;
constexpr uint32_t kChainClockAddress = 0x693548;
constexpr uint32_t kChainTotalAddress = 0x69354C;
constexpr uint32_t kChainWindowAddress = 0x694664;
// The model lookup by name the game keeps as a routine pointer (cdecl (name) -> model or 0),
// and its bonus sound-play routine pointer, cdecl (sound, position, 0, volume, pitch). The
// texture and sound lookups by name are kTextureByNamePointerAddress and
// kSoundFinderPointerAddress.
constexpr uint32_t kModelByNameAddress = 0x6912B8;
constexpr uint32_t kSoundPlayPointerAddress = 0x691354;
// The level's items left: other items, bonuses, mega bonuses (inside the level statistics).
constexpr uint32_t kOtherItemsLeftAddress = 0x6946A0;
constexpr uint32_t kBonusesLeftAddress = 0x6946A8;
constexpr uint32_t kMegaBonusesLeftAddress = 0x6946B0;
// Four words every bonus entity is given (entity +0x524, +0x528, +0x52C, +0x544).
constexpr uint32_t kBonusEntityValuesAddress = 0x691468;

// ---- Render routines -----------------------------------------------------------------------

// Begins a frame: the renderer in ECX; answers a byte, 0 when there is no device.
constexpr uint32_t kRenderBeginAddress = 0x47B230;
// Ends the frame and presents it: the renderer in ECX, a value in EDX it does not use.
constexpr uint32_t kRenderPresentAddress = 0x47A110;
// Draws a menu's background decorations: the menu in ECX, a value in EDX it does not use.
constexpr uint32_t kMenuDrawDecorationsAddress = 0x451420;
// Menu_FindFont, cdecl: (name, null for the default) -> the font record, or 0.
constexpr uint32_t kMenuFindFontAddress = 0x444380;

// ---- Menu elements -------------------------------------------------------------------------

// Finds an element of a menu by its id: the menu in ECX, the id its one stack argument.
constexpr uint32_t kMenuFindItemByIdAddress = 0x451860;
// The element constructors: the element in ECX, no stack arguments; each answers the element.
constexpr uint32_t kMenuItemCreateAddress = 0x45F4F0;
constexpr uint32_t kMenuLogoCreateAddress = 0x45F2A0;
constexpr uint32_t kTextButtonCreateAddress = 0x45EB80;
constexpr uint32_t kImageButtonCreateAddress = 0x45EAC0;
constexpr uint32_t kHotkeyButtonCreateAddress = 0x45E130;
constexpr uint32_t kCastleButtonCreateAddress = 0x45D380;
constexpr uint32_t kMenuListCreateAddress = 0x45BF50;
constexpr uint32_t kMenuSliderCreateAddress = 0x45B460;
constexpr uint32_t kMenuTableCreateAddress = 0x459790;
// The elements' function tables, each given by its slot 0.
constexpr uint32_t kMenuItemTableAddress = 0x4D3564;
constexpr uint32_t kMenuLogoTableAddress = 0x4D34D4;
constexpr uint32_t kTextButtonTableAddress = 0x4D3464;
constexpr uint32_t kImageButtonTableAddress = 0x4D33DC;
constexpr uint32_t kHotkeyButtonTableAddress = 0x4D3334;
constexpr uint32_t kCastleButtonTableAddress = 0x4D32BC;
constexpr uint32_t kMenuListTableAddress = 0x4D3154;
constexpr uint32_t kMenuSliderTableAddress = 0x4D30DC;
constexpr uint32_t kMenuTableTableAddress = 0x4D2F0C;
// The NEW GAME screen's click routine: the menu in ECX, a value in EDX, two floats on the
// stack that it removes. It falls over a click that landed on no element.
constexpr uint32_t kNewGameClickAddress = 0x4582B0;
// Whether the click landed on an element: the menu in ECX, one stack word (0) it removes.
constexpr uint32_t kNewGameCheckAddress = 0x451920;
// What the game runs for a click that landed on nothing, in the click routine's form.
constexpr uint32_t kNewGameFallbackAddress = 0x452310;
// float: the anchor a new menu item starts with.
constexpr uint32_t kMenuItemDefaultAnchorAddress = 0x4D3600;
// The stack cookie the elements' exception-frame prologues mix into their frames.
constexpr uint32_t kMenuElementCookieAddress = 0x4D3604;

// ---- Level packs ---------------------------------------------------------------------------

// The pack list: the current pack, the pack count and the open-level names (GamePacks.h).
constexpr uint32_t kPackListAddress = 0x69502C;
// The pack list's routines: the list in ECX, a word in EDX, one stack argument removed.
// (file name) -> 1 when packs.sav was written.
constexpr uint32_t kGamePacksWriteAddress = 0x4533B0;
// (level id) -> byte: the level added to the open list.
constexpr uint32_t kGamePacksOpenLevelAddress = 0x4537F0;
// (pack index) -> the pack's record, or 0.
constexpr uint32_t kGamePacksGetPackAddress = 0x453170;

// ---- Texture routines ----------------------------------------------------------------------

// The texture manager's routines; each but the constructor takes the manager in ECX.
// Texture_Construct: thiscall, the new record in ECX.
constexpr uint32_t kTextureConstructAddress = 0x47BFE0;
// Texture_Upload: stdcall (record) -> nonzero when the device texture was made.
constexpr uint32_t kTextureUploadAddress = 0x47C000;
// LoadOrFindTexture: the manager in ECX, 0 in EDX, (path, word, word) removed by the callee.
constexpr uint32_t kLoadOrFindTextureAddress = 0x47C200;
// Texture_Release: the manager in ECX, 0 in EDX, (texture) removed by the callee.
constexpr uint32_t kTextureReleaseAddress = 0x47C400;

// ---- Input routines ------------------------------------------------------------------------

// The keyboard-poll import slot: the routine the game asks for a key's state, stdcall
// (virtual key) -> a 16-bit state whose bit 15 is set while the key is down.
constexpr uint32_t kKeyboardPollSlotAddress = 0x4C7228;
// The game's cursor in its 640 x 480 space, y counted upward from the bottom; each removes its
// stack arguments. Cursor_Get: (float* x, float* y). Cursor_Set: (float x, float y).
constexpr uint32_t kCursorGetAddress = 0x426940;
constexpr uint32_t kCursorSetAddress = 0x4268B0;
// Cursor_Hide: (byte hide), removed by the routine; hides or shows the system cursor.
constexpr uint32_t kCursorHideAddress = 0x426870;
// The key binding routines, each removing its stack arguments. Input_Unbind: the entry in ECX
// and as its one argument. Input_BindCvar: the cvar in ECX, (entry, cvar, flag byte).
// Input_BindCommand: (entry, command name block, argument count, argument array, flag byte).
constexpr uint32_t kInputUnbindAddress = 0x426D00;
constexpr uint32_t kInputBindCvarAddress = 0x427580;
constexpr uint32_t kInputBindCommandAddress = 0x4274C0;

// ---- Game state, scene and music routines --------------------------------------------------

// The game state's getter: no arguments, answers the game state object.
constexpr uint32_t kGameStateGetterAddress = 0x41D7B0;
// The game state's routines, each thiscall on the game state. The data read and the third
// routine answer an int; the update takes the frame's time as a float stack argument, removes
// it and answers an int; the draw answers nothing the game uses.
constexpr uint32_t kGameStateDataReadAddress = 0x41D390;
constexpr uint32_t kGameStateDrawAddress = 0x41D440;
constexpr uint32_t kGameStateUpdateAddress = 0x41D450;
constexpr uint32_t kGameStateThirdAddress = 0x41D540;
// What the game runs before its data read: a routine without arguments, then the scene's
// reset (the scene record in ECX).
constexpr uint32_t kDataReadPrepareAddress = 0x402B70;
constexpr uint32_t kSceneResetAddress = 0x4085B0;
// The matrix builders, the output matrix in ECX, removing their stack arguments. Look-at:
// (eye, at, up), each three floats. Perspective: (vertical field of view in radians, aspect,
// near, far).
constexpr uint32_t kMatrixLookAtAddress = 0x408170;
constexpr uint32_t kMatrixPerspectiveAddress = 0x4080C0;
// The music player's per-frame routine: the music player in ECX; answers an int.
constexpr uint32_t kMusicPumpAddress = 0x4028A0;
// ---- Font routines -------------------------------------------------------------------------

// Font_Draw: the font's data in ECX, 0 in EDX, (text, float* position {x, y}, float* size
// {w, h}, float* colour {r, g, b, a}, 0, 0) removed by the routine. The position is the
// text's bottom-left in back-buffer pixels counted upward from the bottom; the size
// multiplies each glyph's pixel size.
constexpr uint32_t kFontDrawAddress = 0x4253F0;
// Font_Measure: the font's data in ECX, 0 in EDX, (text, float* width, 0) removed by the
// routine; the width is the sum of the glyphs' pixel widths.
constexpr uint32_t kFontMeasureAddress = 0x425760;
// The game's 2-D phase: thiscall, its object in ECX, no stack arguments.
constexpr uint32_t kTwoDPhaseAddress = 0x4284D0;
// The font list: a pointer to the 68-byte records, and their count.
constexpr uint32_t kGameFontListAddress = 0x693908;
constexpr uint32_t kGameFontCountAddress = 0x69390C;
// Where the game keeps the records themselves.
constexpr uint32_t kGameFontRecordsAddress = 0x693920;

// ---- Save slot routines --------------------------------------------------------------------

// The game's save slots, each with the C calling convention. SaveGame_Write: (path, title) ->
// a byte, non-zero when written. SaveGame_Read: (path) -> a byte. SaveGame_ReadHeader: (path,
// 1904-byte buffer) -> non-zero when the header was read.
constexpr uint32_t kSaveGameWriteAddress = 0x439530;
constexpr uint32_t kSaveGameReadAddress = 0x439740;
constexpr uint32_t kSaveGameReadHeaderAddress = 0x4399C0;

// ---- Globals -------------------------------------------------------------------------------

// MemTracker*: the tracked allocator's bookkeeping; Mem_FreeTracked skips the tag check
// when it is null.
constexpr uint32_t kMemTrackerAddress = 0x697A40;
// The MemTracker record the global points at.
constexpr uint32_t kMemTrackerRecordAddress = 0x697A48;
// float: the game's time of the current frame in seconds, which its main loop sets before
// each Game_FrameTick.
constexpr uint32_t kFrameTimeAddress = 0x67A5F8;
// The placement slot: the routine the game calls for each placement of a room it builds;
// Placement_Create when mapped.
constexpr uint32_t kPlacementSlotAddress = 0x517710;
// The launcher dialog's item table: 12-byte records {id, a word, name}, their count after them.
constexpr uint32_t kLauncherItemTableAddress = 0x4FC180;
constexpr uint32_t kLauncherItemCountAddress = 0x4FC204;
// Where Launcher_OnInitDialog keeps the display setting it reads, and the cookie
// Launcher_OnCommand mixes into its frame.
constexpr uint32_t kLauncherSettingAddress = 0x4FC208;
constexpr uint32_t kLauncherCookieAddress = 0x4FC20C;
// The current-dialog record: the dialog type (7: the loading screen) and, at +12, the
// dialog's object.
constexpr uint32_t kCurrentDialogAddress = 0x6914A8;
// GameMenuManager*: the game's menu manager.
constexpr uint32_t kMenuManagerAddress = 0x692860;
// The manager record the pointer holds, with the game's own menus inside it.
constexpr uint32_t kMenuManagerRecordAddress = 0x698000;
// The function table every menu object starts with (CBaseMenu_Construct writes it).
constexpr uint32_t kMenuVtableAddress = 0x4D1AAC;
// The word the game's compiler mixes into its stack frames; routines only read it.
constexpr uint32_t kSecurityCookieAddress = 0x4E6BB0;

// The renderer object's address: the game's renderer, made when its device is.
constexpr uint32_t kRendererPointerAddress = 0x67CB40;
// The game window's handle.
constexpr uint32_t kGameWindowAddress = 0x67CB9C;
// The game's default font record.
constexpr uint32_t kDefaultFontAddress = 0x503598;
// Non-zero once the game's 2-D drawing is set up: the state word its renderer applies.
constexpr uint32_t kSpriteStatesAddress = 0x516C40;
// The routines the game draws its 2-D text, textured quads and plain colours through.
constexpr uint32_t kTextDrawPointerAddress = 0x691308;
constexpr uint32_t kQuadDrawPointerAddress = 0x6912F0;
constexpr uint32_t kColourDrawPointerAddress = 0x691310;

// The game's read-only tables that the loader patches: the game state's function table lies
// on this page, which the image keeps read-only as a real one is.
constexpr uint32_t kReadOnlyTablesStart = 0x4CB000;
constexpr uint32_t kReadOnlyTablesEnd = 0x4CC000;
// The game state's function table, and the game state object itself (a static of the game's).
constexpr uint32_t kGameStateVtableAddress = 0x4CBBAC;
constexpr uint32_t kGameStateAddress = 0x69E000;
// GameLevel: the game's level object, and GameRun: the running game's record (+4 the player).
constexpr uint32_t kLevelAddress = 0x516D58;
constexpr uint32_t kGameRunAddress = 0x6928F0;
// The scene record, its scene-state word (scene +0x11180) that the game applies before it
// draws the scene.
constexpr uint32_t kSceneAddress = 0x505AA8;
constexpr uint32_t kSceneStateAddress = 0x516C28;
// The music player object: two music records of 276 bytes from here.
constexpr uint32_t kMusicPlayerAddress = 0x5028A8;

// The texture manager: its first word heads the game's list of texture records.
constexpr uint32_t kTexManagerAddress = 0x695D38;

// GameConsole*: the game's console, null until the game has made it. The console's first
// variable at +4, its 256 command buckets from +8.
constexpr uint32_t kGameConsolePointerAddress = 0x67A0D8;
// Non-zero while the console is open; its input line (255 characters and a NUL) and the
// line's length.
constexpr uint32_t kConsoleOpenAddress = 0x6887B4;
constexpr uint32_t kConsoleInputLineAddress = 0x688698;
constexpr uint32_t kConsoleInputLengthAddress = 0x688798;
// The console variable routines, each removing its stack arguments. Cvar_Find: the console
// in ECX, 0 in EDX, (name) -> the variable or 0. Cvar_SetString and Cvar_SetFloat: the
// variable in ECX, 0 in EDX, (text) or (float). Cvar_Add: the console in ECX, 0 in EDX,
// (name, default text, flags) -> the variable, 0 when refused. Config_Write: the console in
// ECX, a word in EDX, two stack words -> 1 when Morvanth.cfg was written.
constexpr uint32_t kCvarFindAddress = 0x4231C0;
constexpr uint32_t kCvarSetStringAddress = 0x424890;
constexpr uint32_t kCvarSetFloatAddress = 0x424930;
constexpr uint32_t kCvarAddAddress = 0x423590;
constexpr uint32_t kConfigWriteAddress = 0x423060;
// The game's input object itself (not a pointer): the keys' binding entries, key states and
// mode bytes.
constexpr uint32_t kGameInputAddress = 0x67CBB0;

// ---- Room lights, statics and the game's models ----------------------------------------------

// Grows a room's light array by one: the body in ECX; the addresses of the body's array
// pointer and light count on the stack, removed by the routine; answers the new last light or
// 0 when the allocator refused.
constexpr uint32_t kLightAppendAddress = 0x4378D0;
// Puts a copy of a 96-byte static node at the head of a room's list: the body in ECX, 0 in
// EDX; the node's address and two booleans on the stack, removed by the routine.
constexpr uint32_t kStaticAddAddress = 0x412CD0;
// cdecl (node): frees an unlinked static node.
constexpr uint32_t kStaticDestroyAddress = 0x412A00;
// GameModel*: the head of the game's model list.
constexpr uint32_t kModelListAddress = 0x503524;
// Where the stand-in keeps its few model records (316 bytes each).
constexpr uint32_t kModelPoolAddress = 0x6A8000;

// ---- Model loading, meshes and the model renderer ---------------------------------------------

// cdecl (path): the listed model of that name with one more reference, else one loaded from
// its file; 0 when there is none.
constexpr uint32_t kLoadOrFindModelAddress = 0x406B80;
// cdecl (model): one reference less; a model at 0 references goes.
constexpr uint32_t kModelReleaseAddress = 0x406300;
// cdecl (name): a new mesh read from the model's file, or 0.
constexpr uint32_t kModelDataOpenAddress = 0x4075D0;
constexpr uint32_t kMeshFreeAddress = 0x406C60;           // cdecl (mesh)
constexpr uint32_t kMeshCreateAddress = 0x406CF0;         // cdecl (): a new empty mesh
constexpr uint32_t kMeshPrepareAddress = 0x406FB0;        // stdcall (mesh, 0)
constexpr uint32_t kMeshFinishAddress = 0x407040;         // stdcall (mesh, 0)
constexpr uint32_t kMeshPrepareFramesAddress = 0x406E00;  // stdcall (mesh)
// cdecl (model): the model's render data made from its mesh's first frame; 0 on failure.
constexpr uint32_t kModelBuildRenderDataAddress = 0x4065C0;
// cdecl (0, mesh): a new listed model with a copy of the mesh's first frame.
constexpr uint32_t kModelCreateFromMeshAddress = 0x4068B0;
// stdcall (node): one model node drawn through the model renderer.
constexpr uint32_t kModelDrawNodeAddress = 0x408470;
// ModelRenderer*: the model renderer, its first word its function table.
constexpr uint32_t kModelRendererAddress = 0x503590;

// ---- The scene's model drawing -----------------------------------------------------------------

// Scene_DrawModels: the scene in ECX, a word in EDX, no stack arguments; draws the scene's
// listed items and empties the list.
constexpr uint32_t kSceneDrawModelsAddress = 0x40A0A0;
// cdecl (item): one 124-byte item appended to the scene's list; 0 when the list is full.
constexpr uint32_t kSceneAddItemAddress = 0x40CD50;
// cdecl (model): the model's render data drawn as it stands.
constexpr uint32_t kModelDrawAddress = 0x4061E0;
// cdecl (model, frame a, frame b, float blend): two frames blended into the render data, drawn.
constexpr uint32_t kModelRenderAnimatedAddress = 0x406760;
// The render data in ECX, EDX passed through, (device): its buffers drawn on the device.
constexpr uint32_t kVerticesRenderAddress = 0x47D640;
// The render data in ECX: its buffers made again when flagged; non-zero on success.
constexpr uint32_t kRenderDataRefreshAddress = 0x47D480;
// The view matrix the scene was last drawn with (scene +0x111A8).
constexpr uint32_t kSceneViewAddress = 0x516C50;

// ---- Animations ----------------------------------------------------------------------------

// GameAnim*: the head of the game's animation list.
constexpr uint32_t kAnimListAddress = 0x5176EC;
// LoadOrFindAnim, cdecl (path) -> the animation, its reference count raised, or 0.
constexpr uint32_t kLoadOrFindAnimAddress = 0x4146B0;
// Anim_SetSequence, cdecl (anim, sequence name or 0, block, address of three words, 0).
constexpr uint32_t kAnimSetSequenceAddress = 0x4148F0;
// The data word holding the animation release routine, cdecl (anim); and that routine, at a
// place of the stand-in's own.
constexpr uint32_t kAnimReleasePointerAddress = 0x691378;
constexpr uint32_t kAnimReleaseAddress = 0x4B5000;
// Where the stand-in keeps its animation records (288 bytes each); a freed one is the next
// one loaded, as an allocator that reuses the block would have it.
constexpr uint32_t kAnimPoolAddress = 0x6B0000;
// The data word holding the texture-by-name routine, cdecl (name) -> texture or 0; and that
// routine, at a place of the stand-in's own.
constexpr uint32_t kTextureByNamePointerAddress = 0x6912A4;
constexpr uint32_t kTextureByNameAddress = 0x4B5040;
// ---- Camera ----------------------------------------------------------------------------------

// The game's camera object (216 bytes as the loader reads it), and the pointer to the record
// whose float at +12 is the camera's target value.
constexpr uint32_t kCameraAddress = 0x6946E8;
constexpr uint32_t kCameraTargetRecordPointerAddress = 0x6946DC;
// The routine the game sets up its view through, cdecl (eye, target, up); it holds the game's
// look-at at kCameraLookAtAddress, a routine of the stand-in's own place.
constexpr uint32_t kCameraLookAtPointerAddress = 0x6912EC;
constexpr uint32_t kCameraLookAtAddress = 0x4B6C00;
// The scene's projection matrix (the scene +0x111E8), which Matrix_Perspective fills.
constexpr uint32_t kSceneProjectionAddress = 0x516C90;
// The camera's routines, each thiscall on the camera and removing its stack arguments.
// Camera_Update: (float frame time). Camera_Place and the follow: (point). The effects:
// (effect) to start, () to stop; the shake: () both. The script parser: (file name). The
// focus: GameRun in ECX, (out point).
constexpr uint32_t kCameraUpdateAddress = 0x44D620;
constexpr uint32_t kCameraPlaceAddress = 0x44D140;
constexpr uint32_t kCameraFollowAddress = 0x44D0F0;
constexpr uint32_t kCameraStartEffectAddress = 0x44D1B0;
constexpr uint32_t kCameraStopEffectAddress = 0x44D220;
constexpr uint32_t kCameraStartShakeAddress = 0x44CD30;
constexpr uint32_t kCameraStopShakeAddress = 0x44CDB0;
constexpr uint32_t kCameraParserAddress = 0x44C960;
constexpr uint32_t kCameraFocusAddress = 0x4424D0;

// ---- Sound -----------------------------------------------------------------------------------

// The sound manager's pointer (null until the game has made it) and the finder's pointer:
// cdecl (name) -> the sound or 0; the finder lies at kSoundFinderAddress, the stand-in's own.
constexpr uint32_t kSoundManagerPointerAddress = 0x67A5F0;
constexpr uint32_t kSoundFinderPointerAddress = 0x691344;
constexpr uint32_t kSoundFinderAddress = 0x4B6C40;
// The sound routines, C calling convention. Play: (sound, 0). Play at: (sound, place, flag,
// pitch, volume) -> a voice or 0. Stop: (voice). Move: (voice, place). Stop music: ().
constexpr uint32_t kSoundPlayAddress = 0x402C60;
constexpr uint32_t kSoundPlayAtAddress = 0x402C80;
constexpr uint32_t kSoundStopAddress = 0x402CE0;
constexpr uint32_t kSoundMoveAddress = 0x402D00;
constexpr uint32_t kMusicStopAddress = 0x402620;
// Play music: the music player (kMusicPlayerAddress) in ECX, (name, two words) removed by the
// routine.
constexpr uint32_t kMusicPlayAddress = 0x4028C0;
// Grows a room's sound array by one: the count's address in ECX, (the array pointer's address,
// the count's address) removed by the routine; the new element or 0.
constexpr uint32_t kRoomSoundAppendAddress = 0x412E90;

// ---- Particles -------------------------------------------------------------------------------

// The four pools: the first record of each and its live list's head (kinds 0, 1, 2, then the
// uni pool). Records of kinds 0 to 2 are 204 bytes, uni records 192.
constexpr uint32_t kParticleRecordsAddress[4] = {0x5177BC, 0x6137E4, 0x57D7CC, 0x5E37DC};
constexpr uint32_t kParticleHeadAddress[4] = {0x57D7C0, 0x6797E8, 0x5E37D0, 0x5E37D8};
// float: the game's frame time as its particle code reads it.
constexpr uint32_t kParticleFrameTimeAddress = 0x5177A4;
// The allocator pointers, cdecl (kind) -> particle and () -> uni particle, and the setter of a
// uni particle's function, cdecl (particle, function); the routines they name lie at the
// stand-in's own places.
constexpr uint32_t kParticleAllocatorPointerAddress = 0x691290;
constexpr uint32_t kUniAllocatorPointerAddress = 0x69129C;
constexpr uint32_t kUniFunctionSetterPointerAddress = 0x6912A0;
constexpr uint32_t kParticleAllocatorAddress = 0x4B6C80;
constexpr uint32_t kUniAllocatorAddress = 0x4B6CA0;
constexpr uint32_t kUniFunctionSetterAddress = 0x4B6CC0;
// The game's standard uni function, cdecl (particle) -> 0 once it is spent.
constexpr uint32_t kStandardUniFunctionAddress = 0x44DB80;
// The step of kinds 0 to 2, stdcall (particle, frame time) -> 0 once it is spent; the draw of
// every pool, thiscall on the particle system, no stack arguments; the trail spawner, thiscall,
// (point or 0, value) removed by the routine.
constexpr uint32_t kParticleStepAddress = 0x41DE20;
constexpr uint32_t kParticleDrawAddress = 0x40AF70;
constexpr uint32_t kTrailSpawnAddress = 0x44DC20;
// Text in the particle font, cdecl (font, at, text, size, b, c, vec, d).
constexpr uint32_t kParticleTextAddress = 0x448970;

// ---- Monster spawning, touches and kills -----------------------------------------------------

// Monster_ParseSpawn, cdecl (room body, word, spawn block): a room file's monster block made a
// monster placement at the end of the room's array, when the game knows the monster's name.
constexpr uint32_t kMonsterParseSpawnAddress = 0x42F730;
// Monster_SpawnPlacement, cdecl (placement): a live monster placement made a living monster.
constexpr uint32_t kMonsterSpawnPlacementAddress = 0x42FD60;
// Monster_Kill, cdecl (entity): the monster taken out; 1 when it was a monster's.
constexpr uint32_t kMonsterKillAddress = 0x42FDB0;
// The script block's key finder, cdecl (block, key) -> non-zero when the key is there (it
// becomes the current key); the float reader, cdecl (block, float[4]) -> non-zero when the
// current key's four numbers were read.
constexpr uint32_t kScriptFindKeyAddress = 0x421560;
constexpr uint32_t kScriptReadFloatsAddress = 0x421740;
// The six species' touch routines, cdecl (monster, toucher, word) -> int, in the order
// mummy, bat, j_skull, spider, snake, skull.
constexpr uint32_t kMonsterTouchAddresses[6] = {0x445D90, 0x446570, 0x4469F0,
                                                0x447790, 0x447CD0, 0x448270};
// ---- Monster routines and data -------------------------------------------------------------

// The monster type table: a pointer to its 220-byte records and their count.
constexpr uint32_t kMonsterTypeTableAddress = 0x691458;
constexpr uint32_t kMonsterTypeCountAddress = 0x69145C;
// Monsters_FreeResources (), cdecl: lets go of the types' four resource words and the table.
constexpr uint32_t kMonstersFreeResourcesAddress = 0x42F660;
// MonsterRes_FindByName (name), cdecl: the type of that name, or 0; the room reader's lookup.
constexpr uint32_t kMonsterFindByNameAddress = 0x42F5F0;
// MonsterTable_Grow (&table, &count), cdecl: the new last record, or 0.
constexpr uint32_t kMonsterTableGrowAddress = 0x42FF60;
// The jump keys: a JNE (75 4F) inside the game's key handling.
constexpr uint32_t kJumpKeysAddress = 0x4302B9;
// The game's kill counter; decor monsters leave it alone.
constexpr uint32_t kKillCountAddress = 0x694694;
// The animation lookup by name the game keeps as a routine pointer, cdecl (name) -> anim or 0.
constexpr uint32_t kAnimByNamePointerAddress = 0x69136C;
// The nine species' think routines (entity), cdecl, in the species table's order: skull,
// j_skull, snake, bat, snake2, mummy, spider, mummy2, scorpion.
constexpr uint32_t kSpeciesThinkAddresses[9] = {0x448070, 0x446800, 0x447AB0, 0x4463C0, 0x447AC0,
                                                0x4460A0, 0x4474B0, 0x445C30, 0x446E40};
// The movement kind table: ten {name, spawn routine (placement), cdecl}; the names it points at
// and the spawn routines, 32 bytes apart.
constexpr uint32_t kMovementKindTableAddress = 0x4CE4F8;
constexpr uint32_t kMovementKindNamesAddress = 0x4CE560;
constexpr uint32_t kMovementKindSpawnAddress = 0x4B6E00;

// ---- Ctrls: a room's active objects ----------------------------------------------------------

// Entities_ParseFile, cdecl (room body, the room's cell grid (body +0x104), the room file's
// text): every `$name { ... }` block it knows becomes a block record appended to the room's
// placement array through the placement adder; a name it does not know is skipped.
constexpr uint32_t kEntitiesParseFileAddress = 0x42C270;
// The word Entities_ParseFile reads first (its opening's MOV EAX,[0x4FD650]).
constexpr uint32_t kParseFileWordAddress = 0x4FD650;
// The routine that brings a new record of the current room to life, cdecl (room body, record):
// the record's ctrl entity made and appended to the level's entity list.
constexpr uint32_t kCtrlBringToLifeAddress = 0x42C570;
// The game's own routine that frees a block record, cdecl (record), and the word the game
// keeps it in (two words after the placement slot).
constexpr uint32_t kBlockFreeAddress = 0x42C8A0;
constexpr uint32_t kBlockFreePointerAddress = 0x517718;
// The think (entity) and touch (entity, toucher, word) routines, cdecl, the game puts into
// every ctrl entity it brings to life (the touch only into those a player can touch).
constexpr uint32_t kCtrlThinkAddress = 0x42C900;
constexpr uint32_t kCtrlTouchAddress = 0x42CA40;

// ---- Inventory routines --------------------------------------------------------------------

// The game's inventory code over the player's five slots (player entity +0x2AC), each routine
// cdecl with the player its first argument. The fifteen instructions that add the slots'
// offset and the six that hold the count 5 sit at the addresses the loader rewrites.
// (player): counts each slot's game timer down, emptying a slot whose time ran out.
constexpr uint32_t kInventoryTickAddress = 0x4303C0;
// (player) -> the first empty slot's index, or -1.
constexpr uint32_t kInventoryFirstFreeAddress = 0x430430;
// (player): the first slot, then every slot, handed to the game's slot walk.
constexpr uint32_t kInventoryWalkAddress = 0x43047C;
// (player): the first slot and every slot again, by the other registers.
constexpr uint32_t kInventoryWalkOtherAddress = 0x4304E9;
// Inventory_ClearSlot: (player, slot), empties the slot.
constexpr uint32_t kInventoryClearSlotAddress = 0x431130;
// (player): the slot walk of the bonus table's neighbour; the table-grow routine at 0x431690
// must end before it.
constexpr uint32_t kInventoryCountWalkAddress = 0x4316FC;
// (player, bonus type) -> 1 when the type went into the first empty of the five slots.
constexpr uint32_t kInventoryTakeAddress = 0x443FEA;
// (player): the slots' icons as the HUD walks them.
constexpr uint32_t kInventoryHudWalkAddress = 0x44E728;

// ---- Level editor ----------------------------------------------------------------------------

// The level editor object (+4 the maze, +8 the screen, +12 the scale, +16 and +20 the icons),
// the pointer to the ed_enable cvar record, the pointer to the brush palette, and the word on
// the read-only page that holds the editor's key routine (fastcall, two stack arguments).
constexpr uint32_t kEditorAddress = 0x51777C;
constexpr uint32_t kEditorEnablePointerAddress = 0x517770;
constexpr uint32_t kBrushPalettePointerAddress = 0x679800;
constexpr uint32_t kEditorKeySlotAddress = 0x4CB2C0;
constexpr uint32_t kEditorKeyRoutineAddress = 0x41A400;
// The record whose word at +12 says whether the scene draws the world.
constexpr uint32_t kWorldDrawPointerAddress = 0x503544;
// The status line templates (lines 0 to 3), the palette's one-character format, and the
// float RoomEdit_Draw opens by loading.
constexpr uint32_t kStatusTemplateAddress[4] = {0x4CC11C, 0x4CC0F4, 0x4CC0E0, 0x4CC0AC};
constexpr uint32_t kPaletteCharacterFormatAddress = 0x4CBFC0;
constexpr uint32_t kRoomEditDrawConstantAddress = 0x4CC068;
// The floor and wall textures the editor paints rooms with.
constexpr uint32_t kEditorFloorTexturePointerAddress = 0x517778;
constexpr uint32_t kEditorWallTexturePointerAddress = 0x517774;
// Per frame: Entities_Update (game object, one stack argument), Scene_RenderWorld and
// Scene_DrawObjects (the scene, none), LevelEditor_Draw (the editor, none).
constexpr uint32_t kEntitiesUpdateAddress = 0x4194B0;
constexpr uint32_t kSceneRenderWorldAddress = 0x40BE50;
constexpr uint32_t kSceneDrawObjectsAddress = 0x40AC20;
constexpr uint32_t kLevelEditorDrawAddress = 0x41A5A0;
// The editor's screen-1 drawing, and the room it is editing: editor routines, no arguments.
constexpr uint32_t kEditorDrawPartAddress = 0x41A070;
constexpr uint32_t kEditorEditedRoomAddress = 0x41A100;
// A room's drawing: RoomEdit_Draw (room, none) and its grid draw (room, x, y, cell size, flag).
constexpr uint32_t kRoomEditDrawAddress = 0x41FEC0;
constexpr uint32_t kRoomGridDrawAddress = 0x41FC20;
// The palette's routines: its selected brush and current group (none), the next group (none),
// the brush painting a character (layer, character, mask), a group's own lookup (character,
// mask), and the layer writer and reader (grid, layer, block id, file, a, b).
constexpr uint32_t kPaletteCurrentBrushAddress = 0x41F250;
constexpr uint32_t kPaletteCurrentGroupAddress = 0x41F2F0;
constexpr uint32_t kBrushGroupNextAddress = 0x41F2D0;
constexpr uint32_t kBrushFindByCellAddress = 0x41F270;
constexpr uint32_t kGroupFindByCellAddress = 0x41F0B0;
constexpr uint32_t kRoomEditWriteLayerAddress = 0x41F310;
constexpr uint32_t kRoomEditReadLayerAddress = 0x41F380;
// The maze and its rooms (the maze editor's routines, the room's constructor, placing, empty,
// saver and reader) and the level's F2 writer (kLevelPlayFileAddress plays what it wrote).
constexpr uint32_t kMazeEditGrowRowsAddress = 0x41D860;
constexpr uint32_t kMazeAddRowsAddress = 0x41DC40;
constexpr uint32_t kMazeAddColumnsAddress = 0x41DCC0;
constexpr uint32_t kMazeMakeRoomAddress = 0x41DA10;
constexpr uint32_t kMazeEditLoadRoomAddress = 0x41DB10;
constexpr uint32_t kRoomEmptyAddress = 0x41FAB0;
constexpr uint32_t kRoomPlaceAddress = 0x41FAF0;
constexpr uint32_t kRoomEditConstructorAddress = 0x41FBE0;
constexpr uint32_t kRoomEditSaveRoomFileAddress = 0x41FF30;
constexpr uint32_t kRoomEditLoadRoomFileAddress = 0x4202B0;
constexpr uint32_t kRoomEditWriteToLevelAddress = 0x41F880;
constexpr uint32_t kLevelEditorSaveLevelFileAddress = 0x41A860;
// The game's C runtime as the editor's writers use it.
constexpr uint32_t kGameFopenAddress = 0x461D4A;
constexpr uint32_t kGameFprintfAddress = 0x461AD9;
constexpr uint32_t kGameFcloseAddress = 0x4602BC;

// ---- The HUD -----------------------------------------------------------------------------------
// The HUD block (208 bytes) and the image array record its +16 points at once the game has read
// its HUD; the image reader (parser, zeroed 40-byte item; cdecl) and the array's append (the
// record as this; the record's items word and its count; a new zeroed item or null).
constexpr uint32_t kHudAddress = 0x6947D8;
constexpr uint32_t kHudImagesAddress = 0x6948B0;
constexpr uint32_t kHudReadImageAddress = 0x449950;
constexpr uint32_t kHudAppendImageAddress = 0x44AE40;

// ---- Demos -------------------------------------------------------------------------------------
// The demo player's getter (a routine pointer, no arguments) and the stop setter (a routine
// pointer, one float, caller-cleaned) the game calls when a demo is stopped.
constexpr uint32_t kDemoPlayerGetterPointerAddress = 0x69139C;
constexpr uint32_t kDemoStopSetterPointerAddress = 0x6913BC;
// 1 while a started script plays. (A stop from outside the game's own break also sets the
// camera's two flags, 0x694788 and 0x694789, to 1.)
constexpr uint32_t kDemoPlayingFlagAddress = 0x694635;
// Demo_Active (none), Demo_GetMove (list; a, output, b), Demo_Break (list), Demo_LoadList (list;
// the level's script paths), Demo_Next (list), DemoScript_Read (script buffer; path) and
// DemoScript_Free (script): member routines take their object in ECX and clean their stack.
constexpr uint32_t kDemoActiveAddress = 0x437930;
constexpr uint32_t kDemoGetMoveAddress = 0x437BE0;
constexpr uint32_t kDemoBreakAddress = 0x4377C0;
constexpr uint32_t kDemoLoadListAddress = 0x438630;
constexpr uint32_t kDemoNextAddress = 0x437810;
constexpr uint32_t kDemoScriptReadAddress = 0x438370;
constexpr uint32_t kDemoScriptFreeAddress = 0x437970;

// ---- The score table ---------------------------------------------------------------------------
// The score table (its castles and their entries) and the castles' level list, the object the
// castle lookup takes (Scores.h). ScoreSaver_Save: the table in ECX, no stack arguments; writes
// scores.dat. ScoreTable_Insert: the table in ECX, 0 in EDX, (points, castle) removed by the
// routine; the new entry's room or 0. The castle lookup: the level list in ECX, 0 in EDX, (a
// normalized level path) removed by the routine; the castle or a negative value.
constexpr uint32_t kScoreTableAddress = 0x695014;
constexpr uint32_t kCastleLevelsAddress = 0x695020;
constexpr uint32_t kScoreSaverSaveAddress = 0x450610;
constexpr uint32_t kScoreTableInsertAddress = 0x450850;
constexpr uint32_t kCastleLookupAddress = 0x450E20;

}  // namespace Standin
