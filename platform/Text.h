#pragma once

#include <QString>
#include <string>

// The model keeps Windows-1252 bytes; Qt speaks Unicode. These are the only crossings.
QString ToQString(const std::string& win1252);
std::string FromQString(const QString& text);

// The characters of text that Windows-1252 cannot hold, each once, in the order they come,
// separated by blanks; empty when every character can be kept.
QString CharactersNotInWin1252(const QString& text);
