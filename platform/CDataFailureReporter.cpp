#include "CDataFailureReporter.h"

#include "IServices.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

QString CDataFailureReporter::Caption() {
    return QStringLiteral("Settings Not Saved");
}

void CDataFailureReporter::Report(QWidget* owner, const QString& file, const QString& reason,
                                  const QString& outcome) {
    if (m_bShown || !m_bInteractive) {
        return;
    }
    m_bShown = true;
    QString sentence = reason;
    if (!sentence.isEmpty()) {
        sentence[0] = sentence[0].toUpper();
    }
    const QString text = QStringLiteral("Your settings could not be saved to\n%1\n\n%2.\n\n%3\n\n"
                                        "This is said once in this session.")
                             .arg(file, sentence, outcome);
    if (QThread::currentThread()->loopLevel() == 0) {
        Services().MessageBox(owner, text, Caption(), MessageIcon::Exclamation); // at shutdown
        return;
    }
    // Shown from the event loop, so that the code that wrote (a reminder about to fire, a dialog
    // closing) goes on first instead of waiting for the user's OK.
    QTimer::singleShot(0, qApp, [owner = QPointer<QWidget>(owner), text] {
        Services().MessageBox(owner, text, Caption(), MessageIcon::Exclamation);
    });
}
