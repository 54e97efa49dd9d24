#pragma once

#include "CEvent.h"

#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CProfile;
class QPushButton;

// The one reminder pop-up: shows the message of the reminder at the head of its queue and holds
// back every later one until the user has acknowledged those before it. The actions of a queued
// reminder run when it is presented, not when it came due.
class CReminderWnd : public QWidget {
public:
    using ActionCallback = std::function<void(const CEvent&)>;
    // Message lines of the reminders still waiting for acknowledgement, the shown one first.
    using Messages = std::vector<std::vector<std::string>>;
    using PendingCallback = std::function<void(const Messages&)>;

    // The control id of the "Acknowledge" button (the standard OK id).
    static constexpr int kAcknowledgeId = 1;

    // Reads the remembered outer size ("REMINDER"/"WIDTH", "HEIGHT"); actions runs the beep,
    // wave and launch of each presented reminder. The profile must outlive the window.
    CReminderWnd(CProfile& profile, ActionCallback actions);
    // Writes the remembered outer size back to the profile.
    ~CReminderWnd() override;
    CReminderWnd(const CReminderWnd&) = delete;
    CReminderWnd& operator=(const CReminderWnd&) = delete;

    // Creates the hidden window once: title, frame without any box, outer size from the
    // profile, centred on the primary screen, then the font measured.
    void CreatePopup();

    // Takes a copy of a due pop-up reminder. The first one into an empty queue shows, activates
    // and marks the window urgent and presents itself; later ones wait their turn.
    void Enqueue(std::unique_ptr<CEvent> pEvent);

    // Told the messages still waiting whenever the queue changes, before any action runs, so that
    // they can be kept across a restart (or a crash inside an action).
    void SetPendingCallback(PendingCallback pending) { m_pending = std::move(pending); }
    // Messages left waiting by an earlier run: queued like fired reminders, but as messages only,
    // so that their bell, sound and program do not run a second time.
    void Requeue(const Messages& messages);
    // The messages still waiting, the shown one first.
    Messages PendingMessages() const;

    // While reminders wait, a pop-up that was minimized anyway (from a taskbar or a key) comes
    // back, raised and active: at each dispatch and when a further reminder comes due.
    void BringBack();

    // The size for the window from the remembered one: at most the screen, at least kMinSize.
    static QSize ClampToScreen(QSize remembered, QSize screen);
    static constexpr QSize kMinSize{100, 100};

    // Makes entry n the shown one and runs its actions; nothing when n is not in the queue.
    void PresentEntry(int n);
    // The next queued reminder, or, after the last, an empty queue and a hidden window.
    void OnAcknowledge();

    int GetQueueSize() const { return static_cast<int>(m_queue.size()); }
    int GetCurrent() const { return m_nCurrent; }
    // The entry shown, or null when the queue is empty.
    const CEvent* GetCurrentEntry() const {
        return m_nCurrent < GetQueueSize() ? m_queue[static_cast<std::size_t>(m_nCurrent)].get() : nullptr;
    }
    int GetCharWidth() const { return m_cxChar; }
    int GetLineHeight() const { return m_cyLine; }
    QPushButton* GetAcknowledgeButton() const { return m_btnAcknowledge; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void OnSize(int cx, int cy);
    void ApplyOuterSizeOnce();
    // The first entry into an empty queue shows the window and presents itself.
    void ShowFirst();
    void NotifyPending() const;
    // Shown, raised and active; the window manager is asked for no minimize or maximize.
    void ShowRaised();
    // Hidden after the last acknowledgement: the keyboard goes back to an open dialog.
    void ReturnFocus();

    CProfile& m_profile;
    ActionCallback m_actions;
    PendingCallback m_pending;
    CEventArray m_queue;
    int m_cx;
    int m_cy;
    int m_x = 0;
    int m_y = 0;
    int m_nSavedHeight;
    int m_nSavedWidth;
    int m_cxChar = 10;
    int m_cyLine = 10;
    int m_nCurrent = 0;
    QPushButton* m_btnAcknowledge = nullptr; // child, owned by this window
    // The outer size is known only once the window manager has framed the window.
    bool m_bOuterSizePending = false;
};
