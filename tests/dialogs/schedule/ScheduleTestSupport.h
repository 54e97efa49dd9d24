#pragma once

#include "DialogUi.h"

// Driving the Scheduled Reminder dialog and the save prompt through their controls, with the
// services recorded and the clock fixed.
#include "CDialog.h"
#include "CEvent.h"
#include "CSpinBar.h"
#include "CTimeValue.h"
#include "IClock.h"
#include "IServices.h"
#include "RecordingServices.h"
#include "Resource.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace scheduletest {

// A recorder that also notes the owner of each message box.
class Services : public RecordingServices {
public:
    std::vector<QWidget*> messageOwners;

    int MessageBox(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon) override {
        messageOwners.push_back(owner);
        return RecordingServices::MessageBox(owner, text, caption, icon);
    }
};

inline const std::string kHourMessage = "MessageBox INVALID TIME|Please Enter an Hour between 1 and 12|None";
inline const std::string kMinuteMessage =
    "MessageBox INVALID TIME|Please Enter a Minute between 0 and 59|None";

// Answers the modal dialogs as they come up, one step each, in order. A dialog that comes up
// with no step left is cancelled and noted, so an unexpected prompt fails the test instead of
// hanging it; so is a step that leaves its dialog open.
class ModalDriver {
public:
    using Step = std::function<void(CDialog&)>;

    ModalDriver() {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }

    void Then(Step step) { m_steps.push_back(std::move(step)); }

    // Every step used, no dialog unexpected.
    void Verify() {
        EXPECT_TRUE(m_unexpected.empty()) << "unexpected dialog: " << m_unexpected.front();
        EXPECT_EQ(m_steps.size(), 0u) << "dialogs expected but not shown";
        m_unexpected.clear();
        m_steps.clear();
    }

    int Shown() const { return m_shown; }

private:
    void Poll() {
        if (m_inStep) {
            return;
        }
        auto* dialog = qobject_cast<CDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible() || dialog == m_last) {
            return;
        }
        m_last = dialog;
        ++m_shown;
        QApplication::setActiveWindow(dialog);
        if (m_steps.empty()) {
            m_unexpected.push_back(dialog->windowTitle().toStdString());
            dialog->reject();
            return;
        }
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        m_inStep = true;
        step(*dialog);
        m_inStep = false;
        if (dialog->isVisible()) {
            m_unexpected.push_back(dialog->windowTitle().toStdString() + " (left open by its step)");
            dialog->done(99);
        }
    }

    QTimer m_timer;
    std::deque<Step> m_steps;
    std::vector<std::string> m_unexpected;
    QPointer<CDialog> m_last;
    int m_shown = 0;
    bool m_inStep = false;
};

// The dialog's controls, with the readings these tests compare.
class Ui : public DialogUi {
public:
    using DialogUi::DialogUi;

    QPlainTextEdit* Message() const { return Dialog().Item<QPlainTextEdit>(IDC_SR_MESSAGE); }
    QString Text(int id) const { return Dialog().GetDlgItemText(id); }
    bool Enabled(int id) const { return W(id)->isEnabled(); }

    // Tab out of the focused control.
    void Leave() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
};

// A fixed clock and the recording services, for the test's whole scope.
class ScheduleTest : public testing::Test {
protected:
    // Sunday 10 March 2024, 12:00:00 UTC (the suite runs in UTC).
    static constexpr std::int64_t kNow = 1710072000;

    ManualClock m_clock{kNow};
    ClockScope m_clockScope{m_clock};
    Services m_services;
    ServicesScope m_servicesScope{m_services};
    ModalDriver m_driver;

    void TearDown() override { m_driver.Verify(); }

    static std::unique_ptr<CEvent> Reminder(Frequency frequency, std::int16_t month, std::int16_t day,
                                            std::int16_t hour, std::int16_t minute, bool enabled = true) {
        auto e = std::make_unique<CEvent>();
        e->m_nFrequency = frequency;
        e->m_nMonth = month;
        e->m_nDay = day;
        e->m_nHour = hour;
        e->m_nMinute = minute;
        e->m_bEnabled = enabled;
        return e;
    }
};

} // namespace scheduletest
