#pragma once

#include "AccessibleText.h"
#include "CommandRouting.h"
#include "IOptionHost.h"
#include "LOGFONT.h"

#include <QBasicTimer>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class CDC;
class QRegion;
class CEventCommands;
class COptionCommands;
class CTargetDateCommand;
class CMainFrame;
class CProfile;
class CReminderWnd;
class CTextLineWnd;
class CVarnoletDoc;
class ReminderActions;
class ReminderFileStore;
class ReminderNotifier;
class ReminderPopupPair;
class ReminderScheduler;

// The main view: the festive picture, "It's Been" / the count / "Since <caption>" (or "Only"
// ... "Till <caption>") over it, and the program's heartbeat, a timer that beats once a second
// on the second boundary. Every 30th beat runs the reminder dispatch; while the frame shows,
// each beat refreshes the count, otherwise every 5th beat repaints the visible clock face. Its
// first drawing minimizes the program to its clock. It owns the reminder scheduler with its
// pop-up (the window and the desktop notification beside it), its actions and its store, and
// hands it the beat.
class CVarnoletView : public QWidget, public ICommandTarget, public IOptionHost, public IAccessibleText {
    Q_OBJECT
public:
    static constexpr int kReminderCycle = 30;
    static constexpr int kIconCycle = 5;
    // The picture's size; it is drawn centred, never left of or above the client's corner.
    static constexpr int kPictureWidth = 385;
    static constexpr int kPictureHeight = 278;

    // The pop-up reads its remembered size from the profile, which must outlive the view.
    CVarnoletView(CVarnoletDoc& doc, CMainFrame& frame, CProfile& profile);
    ~CVarnoletView() override;
    CVarnoletView(const CVarnoletView&) = delete;
    CVarnoletView& operator=(const CVarnoletView&) = delete;

    // Creation in its order: the frame's icon font, the label font, the count line with its
    // font, the hidden pop-up, then the one-second beat.
    void OnCreate();
    // One beat of the heartbeat.
    void OnTimer();
    // The first drawing: minimizes the main window to its clock, once. The application calls
    // it to bring the program up, so the frame is mapped as a clock straight away.
    void FirstDraw();
    // The per-second refresh of the count; a change of direction repaints the whole view.
    void UpdateCount();
    // Pop-ups the last run left unacknowledged come back; from now on the waiting ones are kept in
    // the pending file beside the settings file. What went wrong is told in problem.
    void RestorePendingPopups(std::string& problem);

    // The count line at its own size in the middle of the client area; nothing while a size is
    // not positive.
    void CenterCountLine();
    // The count line back to 1 x 1 at the top-left corner; it regrows to fit from the event loop.
    void ResetCountLine() override;

    // For the option commands: a font record made into the font it stands for.
    void SetIconFont(const LOGFONT& lf) override;
    void SetLabelFont(const LOGFONT& lf) override;
    // The caller resets the count line afterwards, so that it fits the new font.
    void SetCountLineFont(const LOGFONT& lf) override;
    // The whole view repainted with erasing (a colour or the caption changed).
    void InvalidateView() override;
    // The main window's title, written only when it changes.
    void SetFrameTitle(const QString& title) override;

    // The Events and Setup commands, handed to the command objects that carry them out.
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CCmdUI& ui) override;

    CTextLineWnd* GetCountLine() const { return m_pCountLine; }
    CReminderWnd* GetReminderWnd() const { return m_pReminderWnd.get(); }
    ReminderNotifier* GetReminderNotifier() const { return m_pReminderNotifier.get(); }
    ReminderScheduler& GetScheduler() const { return *m_pScheduler; }
    const QFont* GetLabelFont() const { return m_pLabelFont.get(); }
    // The label lines as they read now.
    QString TopLine() const;
    QString BottomLine() const;
    // What a screen reader says: the top and bottom lines as they read now (the count line is an
    // object of its own), asked for only when a reader asks, so the per-second count puts nothing
    // on the accessibility bus.
    QString AccessibleText() const override;
    // The reminder dispatch, as every 30th beat runs it; how many reminders fired.
    int DispatchReminders();
    // The shown pop-up put off for minutes (a One Time copy of it comes due then) and
    // acknowledged; false when none is shown.
    bool SnoozeShownPopup(int minutes);
    // The snooze time the profile gives ("Reminder"/"SnoozeMinutes", 1 to 1440; 10 otherwise).
    int SnoozeMinutes() const;

    // Whether the first drawing is still to come.
    bool FirstDrawPending() const { return m_bFirstDraw; }
    // The beats counted towards the next icon repaint and the next reminder dispatch.
    int IconTicks() const { return m_nIconTicks; }
    int ReminderTicks() const { return m_nReminderTicks; }
    // The next reminder dispatch a whole cycle of beats from now.
    void RestartReminderCycle() { m_nReminderTicks = 0; }
    // Whether the count runs since the Big Event (it is past) rather than till it.
    bool CountsSince() const { return m_bSince; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    bool m_bFirstDraw = true;
    std::int16_t m_nIconTicks = 0;
    std::int16_t m_nReminderTicks = 0;
    std::int16_t m_cxClient = 0;
    std::int16_t m_cyClient = 0;
    bool m_bSince = true;

    // Draws the picture (only where it shows in the paint event's region) and the label lines.
    void OnDraw(CDC& dc, const QRegion& region);
    void OnSize(int cx, int cy);
    // Draws one label line centred on the client's width with its top half its height above y.
    void DrawLabelLine(CDC& dc, const QString& text, int y);

    // (Re)arms the beat on the next second boundary of the program's clock.
    void AlignBeat();

    CVarnoletDoc& m_doc;
    CMainFrame& m_frame;
    CProfile& m_profile;
    QImage m_bmpBackground; // unpacked in its 16 colours when first shown
    bool m_bBackgroundLoaded = false;
    CTextLineWnd* m_pCountLine = nullptr; // a Qt child of the view
    std::unique_ptr<QFont> m_pLabelFont;
    std::unique_ptr<CReminderWnd> m_pReminderWnd;
    std::unique_ptr<ReminderNotifier> m_pReminderNotifier;
    std::unique_ptr<ReminderPopupPair> m_pReminderPopups;
    std::unique_ptr<ReminderActions> m_pReminderActions;
    std::unique_ptr<ReminderFileStore> m_pReminderStore;
    std::unique_ptr<ReminderScheduler> m_pScheduler;
    std::unique_ptr<CEventCommands> m_pEventCommands;
    std::unique_ptr<CTargetDateCommand> m_pTargetDate;
    std::unique_ptr<COptionCommands> m_pOptionCommands;
    QBasicTimer m_beat;  // the 1-second beat, precise
    QBasicTimer m_align; // one shot to the next second boundary
};
