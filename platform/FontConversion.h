#pragma once

#include "LOGFONT.h"

#include <QFont>

// Logical-font record <-> QFont. A negative height is the character height in pixels (cell
// height less internal leading), a positive one the cell height; weight, italic, underline,
// strike-out, pitch and family and the face name carry over, a missing face going through
// fontconfig's substitution (Courier -> a Courier-compatible monospace, MS Sans Serif -> a sans).
QFont FontFromLogFont(const LOGFONT& lf);
// Writes what a chosen QFont says into the record, keeping the fields a QFont has no word for
// (escapement, orientation, character set, precisions, quality).
void LogFontFromFont(const QFont& font, LOGFONT& lf);
// Writes into the record only what differs between before and after (size, weight, italic,
// underline, strike-out, face with its pitch and family): a font chooser closed with OK and
// nothing changed leaves the record's bytes as they were.
void ApplyFontChanges(const QFont& before, const QFont& after, LOGFONT& lf);
// The record as a font chooser shows it: the installed face it resolves to (not the stored
// name, which a chooser does not list), a whole point size, the face's own style name.
QFont ChooserFontFromLogFont(const LOGFONT& lf);

// Registers the substitutes for the faces the program's records name ("Courier",
// "MS Sans Serif", ...), so that they resolve to the installed look-alikes rather than to
// whatever fontconfig picks. Call once at start-up, before the first font is made.
void InstallFontSubstitutions();
