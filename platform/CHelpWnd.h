#pragma once

#include <QWidget>

class QTextBrowser;

// The user guide in a window of the program's own, so that Help needs no web browser: the
// installed HTML page in a text browser, its contents links followed in place and links to the
// web handed to the desktop. It is a window of its owner (it goes with it) and is made once:
// asking for help again brings it to the front.
class CHelpWnd : public QWidget {
    Q_OBJECT
public:
    // The guide at path (an HTML file).
    CHelpWnd(const QString& path, QWidget* owner);

    QTextBrowser* Browser() const { return m_pBrowser; }
    // Shown, or brought back and to the front.
    void Present();

private:
    QTextBrowser* m_pBrowser; // a child
};
