#include "CDataFailureReporter.h"

#include "IServices.h"

QString CDataFailureReporter::Caption() {
    return QStringLiteral("Settings Not Saved");
}

void CDataFailureReporter::Report(QWidget* owner, const QString& file, const QString& reason,
                                  const QString& outcome) {
    if (m_bShown || !m_bInteractive) {
        return;
    }
    m_bShown = true;
    QString why = reason;
    if (!why.isEmpty()) {
        why[0] = why[0].toUpper();
    }
    const QString text = QStringLiteral("Your settings could not be saved to\n%1\n\n%2.\n\n%3\n\n"
                                        "This is said once in this session.")
                             .arg(file, why, outcome);
    Services().MessageBox(owner, text, Caption(), MessageIcon::Exclamation);
}
