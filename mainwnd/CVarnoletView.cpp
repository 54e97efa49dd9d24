#include "CVarnoletView.h"

#include "BigEventCount.h"
#include "CDC.h"
#include "CEventCommands.h"
#include "CMainFrame.h"
#include "COptionCommands.h"
#include "CProfile.h"
#include "CReminderWnd.h"
#include "CTargetDateCommand.h"
#include "CTextLineWnd.h"
#include "CTrayClock.h"
#include "CVarnoletDoc.h"
#include "DialogColors.h"
#include "FontConversion.h"
#include "IClock.h"
#include "LateNote.h"
#include "Pictures.h"
#include "ReminderActions.h"
#include "ReminderFileStore.h"
#include "ReminderNotifier.h"
#include "ReminderPopupPair.h"
#include "ReminderScheduler.h"
#include "Resource.h"
#include "Snooze.h"
#include "Text.h"

#include <QDBusConnection>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimerEvent>

#include <algorithm>
#include <memory>
#include <utility>

// A reminder is late once it fires more than one dispatch cycle after its minute.
static_assert(CVarnoletView::kReminderCycle == LateNote::kDispatchCycle);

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

std::unique_ptr<QFont> MakeFont(const LOGFONT& lf) {
    return std::make_unique<QFont>(FontFromLogFont(lf));
}
} // namespace

CVarnoletView::CVarnoletView(CVarnoletDoc& doc, CMainFrame& frame, CProfile& profile)
    : QWidget(nullptr), m_doc(doc), m_frame(frame), m_profile(profile),
      m_pReminderWnd(std::make_unique<CReminderWnd>(profile)),
      m_pReminderNotifier(std::make_unique<ReminderNotifier>(QDBusConnection::sessionBus())),
      m_pReminderPopups(std::make_unique<ReminderPopupPair>(*m_pReminderWnd, *m_pReminderNotifier)),
      m_pReminderActions(std::make_unique<ReminderActions>()),
      m_pReminderStore(std::make_unique<ReminderFileStore>(doc)),
      m_pScheduler(std::make_unique<ReminderScheduler>(doc, *m_pReminderStore, *m_pReminderPopups,
                                                       *m_pReminderActions)),
      m_pEventCommands(std::make_unique<CEventCommands>(doc, this)),
      m_pTargetDate(std::make_unique<CTargetDateCommand>(doc, *this, this)),
      m_pOptionCommands(std::make_unique<COptionCommands>(doc, *this, this)) {
    setObjectName(QStringLiteral("view"));
    // The standard window colour under the picture: the palette's base, as text views have,
    // white in the program's own palette whatever the desktop's theme.
    setPalette(DialogPalette());
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    m_pReminderWnd->SetAcknowledgeCallback([this] { m_pScheduler->Acknowledge(); });
    // The notification's Acknowledge is the window's own button.
    m_pReminderNotifier->SetAcknowledgeCallback([this] { m_pReminderWnd->OnAcknowledge(); });
    m_pReminderNotifier->SetSnoozeCallback([this] { SnoozeShownPopup(SnoozeMinutes()); });
}

// The label font, then the reminders (a playing sound stops, and the pop-up writes its size to
// the profile); the count line goes with the view's children.
CVarnoletView::~CVarnoletView() {
    m_pLabelFont.reset();
    m_pScheduler.reset();
    m_pReminderActions.reset();
    m_pReminderPopups.reset();
    m_pReminderNotifier.reset();
    m_pReminderWnd.reset();
}

void CVarnoletView::OnCreate() {
    m_cxClient = static_cast<std::int16_t>(width());
    m_cyClient = static_cast<std::int16_t>(height());
    m_frame.SetIconFont(MakeFont(*m_doc.GetLogFont(FONT_ICON)));
    m_pLabelFont = MakeFont(*m_doc.GetLogFont(FONT_BACKGROUND));
    if (m_pCountLine == nullptr) {
        m_pCountLine = new CTextLineWnd(m_doc, *this);
    }
    m_pCountLine->SetLineFont(MakeFont(*m_doc.GetLogFont(FONT_TIME)));
    AlignBeat();
}

void CVarnoletView::OnTimer() {
    m_pScheduler->WatchClock(CTimeValue::GetCurrentTime());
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
    m_frame.TrayClock().Tick();
}

void CVarnoletView::FirstDraw() {
    if (!m_bFirstDraw) {
        return;
    }
    m_bFirstDraw = false;
    m_frame.MinimizeToClock();
}

void CVarnoletView::UpdateCount() {
    const BigEventCount count =
        CountAt(CTimeValue::GetCurrentTime(), m_doc.m_timeBigEvent, m_doc.m_bShowWeeks);
    const bool wasSince = m_bSince;
    m_bSince = count.since;
    if (m_bSince != wasSince) {
        update(); // both label lines change their wording
    }
    const std::string text = count.Text();
    if (m_pCountLine != nullptr) {
        m_pCountLine->SetText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    }
}

void CVarnoletView::RestorePendingPopups(std::string& problem) {
    m_pScheduler->Restore(m_pReminderStore->LoadPending(problem));
}

void CVarnoletView::CenterCountLine() {
    if (m_pCountLine == nullptr) {
        return;
    }
    const int cx = m_pCountLine->BoxSize().width();
    const int cy = m_pCountLine->BoxSize().height();
    if (cx <= 0 || cy <= 0) {
        return;
    }
    const QRect place(m_cxClient / 2 - cx / 2, m_cyClient / 2 - cy / 2, cx, cy);
    if (m_pCountLine->geometry() == place) {
        m_pCountLine->update();
    } else {
        m_pCountLine->setGeometry(place); // Qt repaints the box and what it uncovers
    }
}

void CVarnoletView::ResetCountLine() {
    if (m_pCountLine == nullptr) {
        return;
    }
    m_pCountLine->ResetBoxSize();
    m_pCountLine->setGeometry(0, 0, 1, 1);
    m_pCountLine->update();
    // Regrown to fit from the event loop, once the new font (or size) is in place; a line that has
    // no text yet is fitted with its first one.
    if (!m_pCountLine->GetText().isEmpty()) {
        QMetaObject::invokeMethod(
            m_pCountLine, [line = m_pCountLine] { line->FitText(); }, Qt::QueuedConnection);
    }
}

void CVarnoletView::SetIconFont(const LOGFONT& lf) {
    m_frame.SetIconFont(MakeFont(lf));
}

void CVarnoletView::SetLabelFont(const LOGFONT& lf) {
    m_pLabelFont = MakeFont(lf);
}

void CVarnoletView::SetCountLineFont(const LOGFONT& lf) {
    if (m_pCountLine != nullptr) {
        m_pCountLine->SetLineFont(MakeFont(lf));
    }
}

void CVarnoletView::InvalidateView() {
    update();
    if (m_pCountLine != nullptr) {
        m_pCountLine->update();
    }
}

void CVarnoletView::SetFrameTitle(const QString& title) {
    if (m_frame.windowTitle() != title) {
        m_frame.setWindowTitle(title);
    }
}

bool CVarnoletView::OnCommand(int id) {
    switch (id) {
    case ID_EVENTS_SCHEDULENEW:
        m_pEventCommands->OnScheduleNew();
        return true;
    case ID_EVENTS_BROWSE:
        m_pEventCommands->OnBrowse();
        return true;
    default:
        return m_pTargetDate->OnCommand(id) || m_pOptionCommands->OnCommand(id);
    }
}

bool CVarnoletView::OnUpdateCommand(int id, CCmdUI& ui) {
    if (id == ID_EVENTS_BROWSE) {
        m_pEventCommands->OnUpdateBrowse(ui);
        return true;
    }
    return m_pOptionCommands->OnUpdateCommand(id, ui);
}

QString CVarnoletView::TopLine() const {
    return m_bSince ? QStringLiteral("It's Been") : QStringLiteral("Only");
}

QString CVarnoletView::BottomLine() const {
    return (m_bSince ? QStringLiteral("Since ") : QStringLiteral("Till ")) +
           ToQString(m_doc.m_strBigEventCaption);
}

// The count line between them is an object of its own, read on its own: a reader that reads
// every object's text (Orca's flat review) says the count once.
QString CVarnoletView::AccessibleText() const {
    return TopLine() + QLatin1Char('\n') + BottomLine();
}

void CVarnoletView::paintEvent(QPaintEvent* event) {
    FirstDraw();
    QPainter painter(this);
    CDC dc(painter);
    OnDraw(dc, event->region());
}

void CVarnoletView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    OnSize(event->size().width(), event->size().height());
}

void CVarnoletView::OnSize(int cx, int cy) {
    m_cxClient = static_cast<std::int16_t>(cx);
    m_cyClient = static_cast<std::int16_t>(cy);
    CenterCountLine();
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

int CVarnoletView::DispatchReminders() {
    const int fired = m_pScheduler->Dispatch();
    m_pReminderWnd->BringBack();
    return fired;
}

bool CVarnoletView::SnoozeShownPopup(int minutes) {
    return m_pScheduler->Snooze(minutes);
}

int CVarnoletView::SnoozeMinutes() const {
    bool ok = false;
    const long long minutes =
        m_profile.GetProfileString(QStringLiteral("Reminder"), QStringLiteral("SnoozeMinutes"))
            .trimmed()
            .toLongLong(&ok);
    return Snooze::MinutesOrDefault(ok ? minutes : 0);
}

void CVarnoletView::OnDraw(CDC& dc, const QRegion& region) {
    if (m_frame.IsFrameShowing() && !m_bBackgroundLoaded) {
        // Unpacked when first shown: a program that starts as a clock may never show it. Kept in
        // its 16 colours (a quarter of the memory): the picture is copied only when the view
        // repaints around the count line, never on the count's own tick.
        m_bmpBackground = LoadBitmap(IDB_BACKGROUND);
        m_bBackgroundLoaded = true;
    }
    if (m_frame.IsFrameShowing() && !m_bmpBackground.isNull()) {
        const int x = std::max(0, m_cxClient / 2 - kPictureWidth / 2);
        const int y = std::max(0, m_cyClient / 2 - kPictureHeight / 2);
        dc.BitBlt(x, y, kPictureWidth, kPictureHeight, m_bmpBackground, 0, 0, region);
    }
    QFont previous;
    if (m_pLabelFont != nullptr) {
        previous = dc.SelectFont(m_pLabelFont.get());
    }
    dc.SetBkModeTransparent(true);
    dc.SetTextColor(m_doc.GetDisplayTextColor());
    DrawLabelLine(dc, TopLine(), m_cyClient / 4);
    DrawLabelLine(dc, BottomLine(), (3 * m_cyClient) / 4);
    if (m_pLabelFont != nullptr) {
        dc.SelectFont(previous);
    }
}

void CVarnoletView::DrawLabelLine(CDC& dc, const QString& text, int y) {
    const QSize extent = dc.GetTextExtent(text);
    dc.TextOut(m_cxClient / 2 - extent.width() / 2, y - extent.height() / 2, text);
}
