#pragma once

#include "AccessibleText.h"
#include "CEvent.h"
#include "IReminderPopup.h"

#include <QWidget>

#include <functional>
#include <memory>

class CProfile;
class QPushButton;

// The one reminder pop-up: shows the message of the reminder it is given, with its "Acknowledge"
// button, and reports the acknowledgement (the button or Enter). Which reminder shows and when,
// the queue behind it and the actions are the reminder scheduler's.
class CReminderWnd : public QWidget, public IReminderPopup, public IAccessibleText {
    Q_OBJECT
public:
    using AcknowledgeCallback = std::function<void()>;

    // The control id of the "Acknowledge" button (the standard OK id).
    static constexpr int kAcknowledgeId = 1;

    // Reads the remembered outer size ("REMINDER"/"WIDTH", "HEIGHT"). The profile must outlive
    // the window.
    explicit CReminderWnd(CProfile& profile);
    // Writes the remembered outer size back to the profile.
    ~CReminderWnd() override;
    CReminderWnd(const CReminderWnd&) = delete;
    CReminderWnd& operator=(const CReminderWnd&) = delete;

    // Creates the hidden window once: title, frame without any box, outer size from the
    // profile, centred on the primary screen, then the font measured. The first reminder shown
    // creates it if it was not created before: most sessions never show one, and the window's
    // button and font cost the start-up as much as the clock itself.
    void CreatePopup();

    // Shows a copy of this reminder's message, and the late line below it. A hidden window is
    // shown, activated and marked urgent; a shown one repaints.
    void ShowReminder(const CEvent& reminder, const std::string& lateLine) override;
    // Forgets the message and hides the window.
    void HideReminder() override;

    // While a reminder shows, a pop-up that was minimized anyway (from a taskbar or a key) comes
    // back, raised and active: at each dispatch and when a further reminder comes due.
    void BringBack();

    // The size for the window from the remembered one: at most the screen, at least kMinSize.
    static QSize ClampToScreen(QSize remembered, QSize screen);
    static constexpr QSize kMinSize{100, 100};

    // Told of each acknowledgement.
    void SetAcknowledgeCallback(AcknowledgeCallback acknowledge) { m_acknowledge = std::move(acknowledge); }
    // The button's click and the Enter key.
    void OnAcknowledge();

    // The reminder shown, or null.
    const CEvent* GetCurrentEntry() const { return m_shown.get(); }
    // The line below the message that says when a late reminder was due; empty when on time.
    const QString& GetLateLine() const { return m_lateLine; }
    int GetCharWidth() const { return m_cxChar; }
    int GetLineHeight() const { return m_cyLine; }
    QPushButton* GetAcknowledgeButton() const { return m_btnAcknowledge; }

    // What a screen reader says: the shown reminder's message lines and its late line, as an
    // alert.
    QString AccessibleText() const override;
    QAccessible::Role AccessibleRole() const override { return QAccessible::AlertMessage; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void OnSize(int cx, int cy);
    // The program's screen, or 640 x 480 with none.
    static QRect ScreenGeometry();
    void ApplyOuterSizeOnce();
    // A hidden window comes up for a reminder.
    void ShowFirst();
    // Shown, raised and active; the window manager is asked for no minimize or maximize.
    void ShowRaised();
    // Hidden after the last acknowledgement: the keyboard goes back to an open dialog.
    void ReturnFocus();

    CProfile& m_profile;
    AcknowledgeCallback m_acknowledge;
    std::unique_ptr<CEvent> m_shown;
    QString m_lateLine;
    int m_cx;
    int m_cy;
    int m_x = 0;
    int m_y = 0;
    int m_nSavedHeight;
    int m_nSavedWidth;
    int m_cxChar = 10;
    int m_cyLine = 10;
    QPushButton* m_btnAcknowledge = nullptr; // child, owned by this window
    // The outer size is known only once the window manager has framed the window.
    bool m_bOuterSizePending = false;
    bool m_bCreated = false;
};
