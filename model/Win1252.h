#pragma once

#include <string>
#include <string_view>

// The settings file keeps text as Windows-1252 bytes; the user interface speaks UTF-8.
// Bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control
// characters of the same number, so every byte string survives a round trip. Characters that
// Windows-1252 cannot hold become '?'.
std::string Win1252ToUtf8(std::string_view bytes);
std::string Utf8ToWin1252(std::string_view utf8);

// The characters of utf8 (each once, in the order met) that Windows-1252 cannot hold; empty when
// the text survives the settings file as it is.
std::string CharactersWin1252Loses(std::string_view utf8);
