/*
 * Appends lines to a log file as the running program paints and changes its windows, so that a
 * test can follow it from outside. An event filter on the application object sees each event
 * before its receiver does. Paint events are logged by the receiver's class, window events by
 * top-level widget, and every path lets the event through.
 */
#include "CTestHook.h"

#include "CMainFrame.h"
#include "CReminderWnd.h"
#include "CTextLineWnd.h"
#include "CVarnoletApp.h"
#include "CVarnoletView.h"
#include "Text.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

std::unique_ptr<CTestHook> CTestHook::FromEnvironment(const CVarnoletApp& app) {
    QString log = qEnvironmentVariable("VARNOLET_TEST_LOG");
    // A variable that is set but empty counts as unset.
    if (log.isEmpty()) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<CTestHook>(new CTestHook(app, std::move(log)));
}

CTestHook::CTestHook(const CVarnoletApp& app, QString logPath) : m_app(app), m_logPath(std::move(logPath)) {
    // Needs the QApplication to exist already; the destructor needs it to exist still.
    qApp->installEventFilter(this);
}

CTestHook::~CTestHook() {
    qApp->removeEventFilter(this);
}

bool CTestHook::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        // the count as the user sees it, once for each paint of the count line
        if (const auto* line = qobject_cast<const CTextLineWnd*>(watched)) {
            Log(QStringLiteral("COUNT ") + line->GetText());
        }
        if (const auto* view = qobject_cast<const CVarnoletView*>(watched)) {
            Log(QStringLiteral("LINES ") + view->TopLine() + QLatin1Char('|') + view->BottomLine());
        }
        // the reminder the pop-up paints, by its first message line, and its late line
        if (const auto* popup = qobject_cast<const CReminderWnd*>(watched)) {
            if (const CEvent* entry = popup->GetCurrentEntry()) {
                // A reminder without message lines still logs "POPUP " with nothing after it.
                Log(QStringLiteral("POPUP ") +
                    (entry->m_astrMessage.empty() ? QString() : ToQString(entry->m_astrMessage.front())));
                if (!popup->GetLateLine().isEmpty()) {
                    Log(QStringLiteral("LATE ") + popup->GetLateLine());
                }
            }
        }
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // Child widgets get these events too; only windows go on.
    if (widget == nullptr || !widget->isWindow()) {
        return false;
    }
    const bool isFrame = widget == m_app.MainFrame();
    if (event->type() == QEvent::Show && !widget->objectName().isEmpty()) {
        // Base 16, so an id of 4194310 is logged as 0x400006.
        Log(QStringLiteral("WINID %1 0x%2").arg(widget->objectName()).arg(widget->winId(), 0, 16));
    } else if (event->type() == QEvent::WindowStateChange && isFrame) {
        // Qt sends this event after the change, so isMinimized() gives the new state; a maximized
        // frame also logs "normal".
        Log(QStringLiteral("STATE %1").arg(widget->isMinimized() ? "iconic" : "normal"));
    } else if (event->type() == QEvent::Hide && isFrame) {
        Log(QStringLiteral("STATE hidden"));
    }
    return false;
}

void CTestHook::Log(const QString& line) const {
    // Opened and closed for each line, so a reader finds it at once; if opening fails, the line is
    // dropped.
    QFile file(m_logPath);
    if (file.open(QIODevice::Append | QIODevice::Text)) {
        file.write(line.toUtf8() + '\n');
    }
}
