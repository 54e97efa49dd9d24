#pragma once

#include "CommandRouting.h"

#include <QBasicTimer>
#include <QWidget>

#include <cstdint>

class CDC;
class CMainFrame;
class CVarnoletDoc;

// The main view: fills the frame's client area and owns the program's heartbeat, a timer
// that beats once a second on the second boundary. Every 30th beat runs the reminder
// dispatch; while the frame shows, each beat refreshes the count, otherwise every 5th beat
// repaints the visible clock face. Its first drawing minimizes the program to its clock.
class CVarnoletView : public QWidget, public ICommandTarget {
    Q_OBJECT
public:
    static constexpr int kReminderCycle = 30;
    static constexpr int kIconCycle = 5;

    CVarnoletView(CVarnoletDoc& doc, CMainFrame& frame);
    ~CVarnoletView() override;
    CVarnoletView(const CVarnoletView&) = delete;
    CVarnoletView& operator=(const CVarnoletView&) = delete;

    // Creation: the frame's icon font from the document, then the one-second beat.
    void OnCreate();
    // One beat of the heartbeat.
    void OnTimer();
    // The first drawing: minimizes the main window to its clock, once. The application calls
    // it to bring the program up, so the frame is mapped as a clock straight away.
    void FirstDraw();

    bool OnCommand(int id) override;

    std::int16_t m_bFirstDraw = 1;
    std::int16_t m_nIconTicks = 0;
    std::int16_t m_nReminderTicks = 0;
    std::int16_t m_cxClient = 0;
    std::int16_t m_cyClient = 0;
    std::int16_t m_bSince = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Seams the count display and the reminder dispatch fill in.
    void DispatchReminders();
    void UpdateCount();
    void OnDraw(CDC& dc);

    // (Re)arms the beat on the next second boundary of the program's clock.
    void AlignBeat();

    CVarnoletDoc& m_doc;
    CMainFrame& m_frame;
    QBasicTimer m_beat;  // the 1-second beat, precise
    QBasicTimer m_align; // one shot to the next second boundary
};
