#pragma once

#include <QString>
#include <string>

// The model keeps Windows-1252 bytes; Qt speaks Unicode. These are the only crossings.
QString ToQString(const std::string& win1252);
std::string FromQString(const QString& text);
