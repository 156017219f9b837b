#pragma once
// Virtual drives are mtools drive letters. A letter is in use when an mtools
// configuration defines it: the system's file, the user's ~/.mtoolsrc, a file
// the user names in MTOOLSRC, or our own per-user drive table.
//
// The drive table is itself an mtools configuration file. mtools reads the
// system and user files on its own and a third file named by MTOOLSRC, so
// every mtools command we start gets MTOOLSRC pointing at the table: it then
// sees our letters and everything the system and the user define. A letter
// that is defined elsewhere is never put into the table, so the table never
// overrides the user's drives.
//
// Plain C++ without Qt: the filedisk and fatformat programs use it too.
#include <set>
#include <string>
#include <vector>

namespace razo::vdrive {

// Folder of the drive table: $XDG_RUNTIME_DIR/razoziraz when the session has
// a runtime folder (mappings then end with the session, as a virtual drive
// ends with a reboot), else $XDG_CONFIG_HOME (or ~/.config)/Harkel/Razoziraz/drives.
std::string driveTableFolder();
std::string driveTablePath();
// The lock file that serialises changes of the table between programs.
std::string driveTableLockPath();

// Upper-case letters that the mtools configuration text defines
// ("drive x:", "drive+ x:", "+drive x:"; comments and quoted strings skipped).
std::set<char> definedLetters(const std::string& configText);

// The mtools configuration files besides our table, in mtools' reading order.
std::vector<std::string> otherMtoolsConfigFiles();

// Letters defined by the other configuration files.
std::set<char> lettersDefinedElsewhere();
// The other configuration file that defines `letter`, empty when none does.
std::string fileDefiningLetter(char letter);
// Letters defined by the drive table (read without the lock: the table is
// always replaced whole, so a reader sees the old or the new one).
std::set<char> lettersInTable();
// Everything above together.
std::set<char> lettersInUse();

// The tools' one-argument help request: --help, -h or /?.
bool isHelpRequest(int argc, char** argv);

// "Z:" or "z:" (a trailing colon is required) → 'Z'; 0 when not a letter.
char parseDriveLetter(const std::string& text);

// Reads a whole file; false when it cannot be read (a missing file is empty).
bool readTextFile(const std::string& path, std::string& text);

} // namespace razo::vdrive
