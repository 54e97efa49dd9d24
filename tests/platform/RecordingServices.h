#pragma once

#include "IServices.h"

#include <QString>

#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A services double for tests of every layer: records each call, in order, as one line of
// text, and answers from scripted queues. An empty queue answers "Cancel" for the choosers
// and the default result for the others. Install it for a scope with ServicesScope.
//
// Lines: "Beep", "PlayWave <path>", "StartProgram <command line>",
// "MessageBox <caption>|<text>|<icon>", "ChooseColor <0x00BBGGRR>",
// "ChooseFont <face>|<height>|<min>..<max>", "ChooseOpenFile <pattern>", "ChooseSaveFile",
// "OpenHelp".
class RecordingServices : public IServices {
public:
    std::vector<std::string> calls;
    // Called after each call is recorded, e.g. to look at the program's state at that moment.
    std::function<void(const std::string&)> onCall;

    std::deque<bool> playWaveResults; // empty: playWaveDefault
    bool playWaveDefault = true;
    std::deque<bool> startProgramResults; // empty: startProgramDefault
    bool startProgramDefault = true;
    bool openHelpResult = true;
    std::deque<std::optional<COLORREF>> colorAnswers;
    std::deque<std::optional<LOGFONT>> fontAnswers; // a record replaces lf on OK
    std::deque<std::optional<QString>> openFileAnswers;
    std::deque<std::optional<QString>> saveFileAnswers;

    static const char* IconName(MessageIcon icon) {
        switch (icon) {
        case MessageIcon::Exclamation:
            return "Exclamation";
        case MessageIcon::Information:
            return "Information";
        case MessageIcon::Question:
            return "Question";
        case MessageIcon::Stop:
            return "Stop";
        case MessageIcon::None:
            break;
        }
        return "None";
    }

    void Beep() override { Record("Beep"); }

    bool PlayWave(const QString& path) override {
        Record("PlayWave " + path.toStdString());
        return Next(playWaveResults, playWaveDefault);
    }

    bool StartProgram(const QString& commandLine) override {
        Record("StartProgram " + commandLine.toStdString());
        return Next(startProgramResults, startProgramDefault);
    }

    int MessageBox(QWidget*, const QString& text, const QString& caption, MessageIcon icon) override {
        Record("MessageBox " + caption.toStdString() + "|" + text.toStdString() + "|" + IconName(icon));
        return IDOK;
    }

    std::optional<COLORREF> ChooseColor(QWidget*, COLORREF initial) override {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(initial));
        Record(std::string("ChooseColor ") + hex);
        return Next(colorAnswers, std::optional<COLORREF>());
    }

    bool ChooseFont(QWidget*, LOGFONT& lf, int minPoints, int maxPoints) override {
        const std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
        Record("ChooseFont " + face + "|" + std::to_string(lf.lfHeight) + "|" + std::to_string(minPoints) +
               ".." + std::to_string(maxPoints));
        const std::optional<LOGFONT> answer = Next(fontAnswers, std::optional<LOGFONT>());
        if (!answer) {
            return false;
        }
        lf = *answer;
        return true;
    }

    std::optional<QString> ChooseOpenFile(QWidget*, const QString& pattern) override {
        Record("ChooseOpenFile " + pattern.toStdString());
        return Next(openFileAnswers, std::optional<QString>());
    }

    std::optional<QString> ChooseSaveFile(QWidget*) override {
        Record("ChooseSaveFile");
        return Next(saveFileAnswers, std::optional<QString>());
    }

    bool OpenHelp(QWidget*) override {
        Record("OpenHelp");
        return openHelpResult;
    }

private:
    void Record(std::string line) {
        calls.push_back(std::move(line));
        if (onCall) {
            onCall(calls.back());
        }
    }

    // GCC 12 at -O2 takes the moved-from optional<QString> for uninitialised; it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    template <typename T> static T Next(std::deque<T>& queue, T fallback) {
        if (queue.empty()) {
            return fallback;
        }
        T value = std::move(queue.front());
        queue.pop_front();
        return value;
    }
#pragma GCC diagnostic pop
};
