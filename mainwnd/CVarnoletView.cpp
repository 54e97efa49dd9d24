#include "CVarnoletView.h"

#include "CDC.h"
#include "CMainFrame.h"
#include "CVarnoletDoc.h"
#include "FontConversion.h"
#include "IClock.h"

#include <QPainter>
#include <QResizeEvent>
#include <QTimerEvent>

#include <memory>

namespace {
constexpr int kBeatMs = 1000;
// A beat lands this far after the boundary, so the second has surely turned.
constexpr int kBeatLagMs = 5;
// A beat whose phase wandered past this (clock steps, slewing) is set back on the boundary.
constexpr int kBeatToleranceMs = 250;

int MsIntoSecond() {
    const std::int64_t ms = CurrentClock().NowMilliseconds() % kBeatMs;
    return static_cast<int>(ms < 0 ? ms + kBeatMs : ms);
}
} // namespace

CVarnoletView::CVarnoletView(CVarnoletDoc& doc, CMainFrame& frame)
    : QWidget(nullptr), m_doc(doc), m_frame(frame) {
    setObjectName(QStringLiteral("view"));
    setAutoFillBackground(true);
}

CVarnoletView::~CVarnoletView() = default;

void CVarnoletView::OnCreate() {
    m_cxClient = static_cast<std::int16_t>(width());
    m_cyClient = static_cast<std::int16_t>(height());
    m_frame.m_pIconFont = std::make_unique<QFont>(FontFromLogFont(*m_doc.GetLogFont(FONT_ICON)));
    AlignBeat();
}

void CVarnoletView::OnTimer() {
    if (++m_nReminderTicks >= kReminderCycle) {
        m_nReminderTicks = 0;
        DispatchReminders();
    }
    if (m_frame.IsFrameShowing()) {
        UpdateCount();
    } else if (++m_nIconTicks >= kIconCycle) {
        m_nIconTicks = 0;
        m_frame.RefreshClockFace();
    }
}

void CVarnoletView::FirstDraw() {
    if (m_bFirstDraw == 0) {
        return;
    }
    m_bFirstDraw = 0;
    m_frame.MinimizeToClock();
}

bool CVarnoletView::OnCommand(int /*id*/) {
    return false;
}

void CVarnoletView::paintEvent(QPaintEvent* /*event*/) {
    FirstDraw();
    QPainter painter(this);
    CDC dc(painter);
    OnDraw(dc);
}

void CVarnoletView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_cxClient = static_cast<std::int16_t>(event->size().width());
    m_cyClient = static_cast<std::int16_t>(event->size().height());
}

void CVarnoletView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_align.timerId()) {
        m_align.stop();
        m_beat.start(kBeatMs, Qt::PreciseTimer, this);
        OnTimer();
        return;
    }
    if (event->timerId() != m_beat.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    const int phase = MsIntoSecond();
    if (phase > kBeatToleranceMs) {
        AlignBeat(); // fired early or late: this beat's second is counted at the boundary
        return;
    }
    OnTimer();
}

void CVarnoletView::AlignBeat() {
    m_beat.stop();
    m_align.start(kBeatMs - MsIntoSecond() + kBeatLagMs, Qt::PreciseTimer, this);
}

// The reminder dispatch (every 30th beat) is filled in with the reminders.
void CVarnoletView::DispatchReminders() {}

// The count line is filled in with the count display.
void CVarnoletView::UpdateCount() {}

// The picture and the label lines are filled in with the count display; until then the
// view shows its background.
void CVarnoletView::OnDraw(CDC& /*dc*/) {}
