#pragma once

#include "COLORREF.h"
#include "LOGFONT.h"
#include "StandardIds.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;
class QWidget;

enum class MessageIcon { None, Exclamation, Information, Question, Stop };

// Everything with an effect outside the program, behind one small interface, so that a test
// can put a recorder in its place for its own scope (ServicesScope). The real implementation
// (RealServices) is made where the program starts, and handed in the same way.
class IServices {
public:
    virtual ~IServices() = default;

    // The desktop's bell.
    virtual void Beep() = 0;
    // Plays a wave file to its end (blocking); false when it cannot be played, at once.
    virtual bool PlayWave(const QString& path) = 0;
    // Plays a wave file to its end without holding the caller, after any sound started this way
    // before it; ended(played) is then called through context's event loop, unless context has
    // gone or the sound was stopped. Here it plays at once, for doubles that record PlayWave.
    virtual void PlayWaveInBackground(const QString& path, QObject* context,
                                      std::function<void(bool)> ended) {
        (void)context;
        ended(PlayWave(path));
    }
    // Stops the sounds of PlayWaveInBackground at once (shutdown); their ended is never called.
    virtual void StopBackgroundWaves() {}
    // Starts a command line (shell-style quoting, no shell, program searched on PATH),
    // detached in its own session; false when it cannot be started.
    virtual bool StartProgram(const QString& commandLine) = 0;
    // A modal message box with an OK button, owned by owner; returns IDOK.
    virtual int MessageBox(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon) = 0;
    // The colour chooser opened on initial; nothing on Cancel.
    virtual std::optional<COLORREF> ChooseColor(QWidget* owner, COLORREF initial) = 0;
    // The font chooser opened on lf, which it edits in place on OK (screen fonts, sizes
    // minPoints..maxPoints, existing fonts only); false on Cancel.
    virtual bool ChooseFont(QWidget* owner, LOGFONT& lf, int minPoints, int maxPoints) = 0;
    // The file-open chooser; pattern like "*.wav", or "" for all files. Nothing on Cancel.
    virtual std::optional<QString> ChooseOpenFile(QWidget* owner, const QString& pattern) = 0;
    // The save-as chooser; nothing on Cancel.
    virtual std::optional<QString> ChooseSaveFile(QWidget* owner) = 0;
    // Shows the HTML user guide in the program's help window, a window of owner's; false when
    // the guide is not installed.
    virtual bool OpenHelp(QWidget* owner) = 0;
};

// The services in force: those of the innermost ServicesScope. With none handed in (a tool
// that paints faces, a test that sets none) nothing leaves the program: no bell, no sound, no
// program started, no window; the message boxes answer OK unseen and the choosers Cancel.
IServices& Services();

class ServicesScope {
public:
    explicit ServicesScope(IServices& services);
    ~ServicesScope();
    ServicesScope(const ServicesScope&) = delete;
    ServicesScope& operator=(const ServicesScope&) = delete;

private:
    IServices* m_previous;
};
