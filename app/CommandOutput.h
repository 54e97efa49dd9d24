#pragma once

#include <QString>

#include <cstdio>

// What the command line says. Every line is made safe for a terminal (TerminalText): what a
// settings file holds is shown, never obeyed.
namespace CommandOutput {

// An answer, its lines as they are: on standard output, or where it is given (a text that names
// the program itself when it fails, as SetAutostart's do).
void Answer(const QString& text, std::FILE* to = stdout);
// One line on standard output, a newline in it shown as an escape so that it stays one.
void AnswerLine(const QString& line);
// JSON on standard output: it escapes control characters itself, and C1 controls and the rest
// stay for the reader.
void AnswerJson(const QString& json);
// A failure or a note, in one line: "varnolet: " and the line on standard error.
void Say(const QString& line);
// A usage mistake: said as Say says it, then where to read how the program is used.
void SayUsageMistake(const QString& mistake);

} // namespace CommandOutput
