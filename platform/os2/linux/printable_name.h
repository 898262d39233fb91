// A name as the screen shows it, for the program's own output on standard
// output and standard error: a name the user gave or a file holds may hold
// control characters, which a terminal would take as commands.
#ifndef KELVORIT_PRINTABLE_NAME_H
#define KELVORIT_PRINTABLE_NAME_H

#include <string>
#include <string_view>

// text in the locale's characters, each character shown as the screen shows
// a directory's name: one that can be shown as it is, anything else (a
// control character, a byte that starts no character, a mark with nothing
// to join, an invisible format character) as "?".
std::string printable_name(std::string_view text);

#endif
