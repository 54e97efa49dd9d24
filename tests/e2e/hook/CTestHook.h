#pragma once

#include <QObject>
#include <QString>

#include <memory>

class CVarnoletApp;

// For the end-to-end tests only, and only when the environment asks for it:
// VARNOLET_TEST_LOG=<file> appends "WINID <objectName> 0x..." when a named window shows and
// "STATE iconic|normal|hidden" when the main window changes, and "COUNT <text>" each time the count
// line paints, "POPUP <first message line>" each time the reminder pop-up paints a reminder,
// "LINES <top line>|<bottom line>" each time the main view paints its label lines.
// Only the tests' own executable (varnolet-testhook) makes one; varnolet never holds it.
class CTestHook : public QObject {
    Q_OBJECT
public:
    // Null unless VARNOLET_TEST_LOG is set.
    static std::unique_ptr<CTestHook> FromEnvironment(const CVarnoletApp& app);
    ~CTestHook() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CTestHook(const CVarnoletApp& app, QString logPath);
    void Log(const QString& line) const;

    const CVarnoletApp& m_app;
    QString m_logPath;
};
