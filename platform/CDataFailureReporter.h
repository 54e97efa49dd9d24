#pragma once

#include <QString>

class QWidget;

// The one way a failure that puts the user's data at stake reaches the user: the settings could
// not be saved (a commit, Ctrl+S, Ctrl+O, the shutdown write). The writer has said it on stderr
// already; this shows one message box per session through the services, naming the file and
// the reason, and the program keeps working: while the event loop runs the box comes up from it,
// after the code that wrote has gone on. Sound and launch failures do not come here.
class CDataFailureReporter {
public:
    // file: the file that could not be written; reason: why; outcome: what becomes of the changes.
    void Report(QWidget* owner, const QString& file, const QString& reason, const QString& outcome);
    // While the session ends (a termination signal, logout) nobody may be there to answer a box:
    // the stderr line and the exit status say it then.
    void SetInteractive(bool interactive) { m_bInteractive = interactive; }

    static QString Caption();

private:
    bool m_bInteractive = true;
    bool m_bShown = false;
};
