// Files and directories left out of the scan by the user's patterns
// (--exclude, --exclude-from): a pattern without a slash is matched against
// each entry's name, one with a slash against its path below the drive
// ("/var/cache"), or against the end of that path when it doesn't begin
// with one ("cache/*.tmp"), as shell patterns (fnmatch), case and all. What
// is left out shows nowhere and counts nothing.
#ifndef KELVORIT_EXCLUDE_H
#define KELVORIT_EXCLUDE_H

#include <string>
#include <string_view>

// Adds one pattern; an empty one is ignored.
void add_exclude(std::string_view pattern);
// Adds the patterns of the file at path, one a line; blank lines and lines
// whose first character other than a blank is '#' are passed over. false,
// after a message on standard error, when the file can't be read.
bool add_excludes_from(const char *path);
// Whether the entry name, whose path below the drive is path ("var/cache",
// no leading slash), is left out.
bool is_excluded(std::string_view path, std::string_view name);
// From now on every listing the search gets, from the drive or from a scan
// read back from a file, comes without the entries left out, and the
// directories among them in its notes as left out by a pattern (which an
// export marks "excluded":"pattern"); nothing changes when there are no
// patterns.
void start_excluding();
// No patterns, and the listings as they come.
void reset_excludes();

#endif
