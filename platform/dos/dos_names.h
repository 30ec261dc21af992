// DOS file names on this PC's drives, and how they meet the host's file system.
//
// The drives: C: is the one disk, the host's current directory (where the
// program was started); a name without a drive is on C:. A: and B: are the
// floppy drives, with no disk in them: every access gives 152 (drive not
// ready). D: to Z: do not exist: 15 (invalid drive) for files, 3 for searches.
//
// Letter case: DOS names are upper case and DOS matches them regardless of
// case. On the host disk a name is taken in any letter case: song.bnk,
// Song.Bnk and SONG.BNK are all the file SONG.BNK. Opening looks for the
// upper-case spelling first, then for any other spelling (the first in byte
// order); creating a file that exists in another spelling rewrites that file,
// so no second file appears; a new file is created in upper case. Directory
// search lists each such name once, upper-cased. Host names that do not fold
// to a valid 8.3 name (too long, two dots, blanks and the other characters DOS
// forbids, non-ASCII) are not seen by DOS at all.
//
// What is a file: only regular files inside the disk folder are files of C:.
// A folder, a FIFO, a device node or a socket in it is no DOS file (a folder
// is listed by a directory search as a directory entry, as DOS lists a
// subdirectory, but it cannot be opened or written as a file); nor is a
// symbolic link that leads out of the folder (or nowhere). A symbolic link
// whose target is a regular file directly in the disk folder stands for that
// file: reading it reads the target, and rewriting it writes the target's new
// contents beside the target and puts them in its place, so the link stays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// A DOS name taken apart: the drive it names and the 8.3 name, upper-cased.
struct DosPath {
  char drive = 'C';
  std::string name;  // "SONG.BNK", or empty for a search over a whole directory
};

// Splits "[d:]name" and checks the name as DOS would. Returns 0 or a DOS error:
// 3 (path not found: a directory part or a character DOS forbids), 15 (invalid
// drive), 152 (the floppy drives: not ready). Like DOS, a base name longer than
// 8 characters is cut to 8 and an extension longer than 3 to 3, and a name
// ending in a dot is the name without it ("SONG." is SONG). With
// `wildcards`, '?' and '*' are allowed (a search pattern).
int ParseDosPath(std::string_view text, bool wildcards, DosPath& out);

// A host file name as DOS sees it: upper-cased and valid 8.3, or empty when
// DOS cannot see the file at all.
std::string DosNameOf(std::string_view hostName);

// The pattern ("????????.BNK", "*.*", "SONG.BNK") matches the 8.3 name, with
// DOS's rules: '?' matches one character or none at the end of a part, '*'
// the rest of the part.
bool DosNameMatches(std::string_view pattern, std::string_view name);

// The host name under which the directory holds the DOS name `name`: the
// upper-case spelling if present, else the first other spelling in byte
// order; empty when there is none.
std::string FindHostName(const std::string& directory, const std::string& name);

// What the host entry `named` (a path in the folder `directory`) is to drive C:
// (see above). For a file, `target` is the regular file to open: `named`
// itself, or the file a link in the folder leads to.
enum class DiskEntry { Missing, File, NotAFile };
DiskEntry ResolveDiskEntry(const std::string& directory, const std::string& named,
                           std::string& target);

}  // namespace pc
