/*
 * Turns answers and failures into bytes for the terminal: text answers pass through TerminalText
 * before they are written, JSON goes out as plain UTF-8, and failures go through SayOnStderr.
 */
#include "CommandOutput.h"

#include "StderrLine.h"
#include "TerminalText.h"

#include <string>

namespace CommandOutput {

void Answer(const QString& text, std::FILE* to) {
    const std::string bytes = TerminalText::Lines(text.toStdString());
    std::fwrite(bytes.data(), 1, bytes.size(), to);
}

void AnswerLine(const QString& line) {
    // The newline is added after the escaping, or it would be escaped too.
    const std::string bytes = TerminalText::Line(line.toStdString()) + '\n';
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void AnswerJson(const QString& json) {
    const QByteArray bytes = json.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

void Say(const QString& line) {
    SayOnStderr(line.toStdString());
}

void SayUsageMistake(const QString& mistake) {
    Say(mistake);
    std::fputs("Try 'varnolet --help'.\n", stderr);
}

} // namespace CommandOutput
