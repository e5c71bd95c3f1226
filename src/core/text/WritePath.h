// Where a file a mod asks the loader to write may go: under the game folder and nowhere else.
// Every operation that writes a file at a mod's request (images, model files, level and room
// files, save data) takes its path through ForMod. A path leaves the game folder by climbing
// out of it, by being absolute elsewhere, through a link, or by naming what Windows reads as
// something other than a file of that name: a device, a stream, a name it trims. A file a mod
// asks the loader to read takes its path through ForReading, by the same rules but for links.
#pragma once

#include <string>
#include <string_view>

struct ModHandle;

namespace WritePath {

enum class Verdict {
    Ok,
    Empty,        // nothing, or only separators
    NoFile,       // ends in a separator, "." or "..": names a folder
    ClimbsOut,    // ".." above the game folder
    Outside,      // absolute, not under the game folder; or a drive-relative "C:x"
    Device,       // CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$, CONOUT$, with any extension
    Stream,       // a ':' past the drive: an alternate data stream
    BadName,      // a character no file name holds, or a name of only dots and spaces
    ThroughLink,  // a folder on the way, or the file, is a link (ForMod only)
    LoaderOwn,    // the log, the archives, enabled.cfg, skip.txt, mods/state, mods/.cache
    GameOwn,      // the player's saves, packs.sav, scores.dat: only the game writes them
};

// The verdict's words after "which", as the refusal says it.
const char* Reason(Verdict verdict);

// Pure: the path a mod gave (either slash; relative, or absolute under gameFolder, which is
// an absolute path itself) as a path relative to the game folder, its names joined by
// backslashes, "." and ".." resolved and each name's trailing dots and spaces trimmed as
// Windows trims them. A leading single slash is taken from the game folder, as the system
// reads the two joined.
Verdict Relative(std::string_view path, std::string_view gameFolder, std::string& relative);

// The file for a mod's read: gameFolder (absolute, the loader's form) joined with Relative's
// answer; Outside when there is no folder. Links are followed: only the player puts them there,
// and a read changes nothing.
Verdict ForReading(std::string_view path, const std::u16string& gameFolder, std::u16string& file);

// The path as a refusal shows it: control characters, which would break the log's line, as '?'.
std::string Shown(const std::string& path);

// Which of the loader's or the game's own files Relative's answer names, if any (Ok when
// none): they are kept by the loader and the game alone, whatever case a mod writes them in.
Verdict OwnFile(const std::string& relative);

// The file for a mod's write: the game folder joined with Relative's answer, when no part of
// it below the game folder is a link and it is none of the loader's or the game's own files.
// Otherwise false, with WARN "[<id>] asked to write '<path>', which <reason>" and the handle's
// error set to code 2 with "'<path>' <reason>".
bool ForMod(ModHandle* handle, const std::string& path, std::u16string& file);

// Makes every folder above ForMod's file that is not there yet; a failure shows when the file
// is written.
void MakeFolders(const std::u16string& file);

}  // namespace WritePath
