#pragma once

#include <string>
#include <string_view>

// Text on its way to a terminal. What a settings file holds (a message, a path, a command line)
// is the file's, and a file can carry control characters: written as they are, an escape
// sequence would colour, move or retitle the user's terminal, and a newline would make one line
// look like two. Control characters (C0, DEL and C1) and bytes that are not UTF-8 are written as
// \xNN; everything else, the backslash included, is kept as it is.
namespace TerminalText {

// One line: a newline is escaped too.
std::string Line(std::string_view utf8);
// Lines: the newlines that end them are kept.
std::string Lines(std::string_view utf8);

} // namespace TerminalText
