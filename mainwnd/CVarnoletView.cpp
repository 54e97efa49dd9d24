#include "CVarnoletView.h"

#include "BigEventCount.h"
#include "CDC.h"
#include "CEventCommands.h"
#include "CMainFrame.h"
#include "COptionCommands.h"
#include "CTargetDateCommand.h"
#include "CTextLineWnd.h"
#include "CTrayClock.h"
#include "CVarnoletDoc.h"
#include "DialogColors.h"
#include "FontConversion.h"
#include "Pictures.h"
#include "Resource.h"
#include "Text.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace {
std::unique_ptr<QFont> MakeFont(const LOGFONT& lf) {
    return std::make_unique<QFont>(FontFromLogFont(lf));
}
} // namespace

CVarnoletView::CVarnoletView(CVarnoletDoc& doc, CMainFrame& frame)
    : QWidget(nullptr), m_doc(doc), m_frame(frame),
      m_pEventCommands(std::make_unique<CEventCommands>(doc, this)),
      m_pTargetDate(std::make_unique<CTargetDateCommand>(doc, *this, this)),
      m_pOptionCommands(std::make_unique<COptionCommands>(doc, *this, this)) {
    setObjectName(QStringLiteral("view"));
    // The standard window colour under the picture: the palette's base, as text views have,
    // white in the program's own palette whatever the desktop's theme.
    setPalette(DialogPalette());
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

// The label font first; the count line goes with the view's children.
CVarnoletView::~CVarnoletView() {
    m_pLabelFont.reset();
}

void CVarnoletView::OnCreate() {
    m_cxClient = static_cast<std::int16_t>(width());
    m_cyClient = static_cast<std::int16_t>(height());
    m_frame.SetIconFont(MakeFont(*m_doc.GetLogFont(FONT_ICON)));
    m_pLabelFont = MakeFont(*m_doc.GetLogFont(FONT_BACKGROUND));
    if (m_pCountLine == nullptr) {
        m_pCountLine = new CTextLineWnd(m_doc, *this);
        connect(m_pCountLine, &CTextLineWnd::placeNeeded, this, &CVarnoletView::CenterCountLine);
    }
    m_pCountLine->SetLineFont(MakeFont(*m_doc.GetLogFont(FONT_TIME)));
}

void CVarnoletView::OnBeat() {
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
    if (m_pCountLine != nullptr) {
        // Read as Latin-1 into characters on the stack: nothing is allocated for the count's text.
        const CountTextChars chars = count.Chars();
        std::array<char16_t, CountTextChars::kRoom> text{};
        const auto end = std::transform(chars.View().begin(), chars.View().end(), text.begin(), [](char c) {
            return static_cast<char16_t>(static_cast<unsigned char>(c));
        });
        m_pCountLine->SetText(QStringView(text.data(), end));
    }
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
    // A box larger than the client area gets a negative corner and is cut on both sides: a client
    // width of 200 and a box of 240 give x = 100 - 120 = -20.
    const QRect place(m_cxClient / 2 - cx / 2, m_cyClient / 2 - cy / 2, cx, cy);
    if (m_pCountLine->geometry() == place) {
        // Setting an unchanged geometry would paint nothing, yet the text may be new: after
        // FitText resized the box, SetText relies on this call for its repaint.
        m_pCountLine->update();
    } else {
        m_pCountLine->setGeometry(place); // Qt repaints the box and what it uncovers
    }
}

void CVarnoletView::ResetCountLine() {
    if (m_pCountLine == nullptr) {
        return;
    }
    // The recorded size and the real geometry are reset together, because FitText measures against
    // the recorded one.
    m_pCountLine->ResetBoxSize();
    m_pCountLine->setGeometry(0, 0, 1, 1);
    m_pCountLine->update();
    // Regrown to fit from the event loop, once the new font (or size) is in place; a line that has
    // no text yet is fitted with its first one.
    if (!m_pCountLine->GetText().isEmpty()) {
        // The line itself is the context object, so Qt drops the queued call if the line is
        // destroyed first.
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

// The count line is a widget of its own and is asked separately, so that a new text colour reaches
// it too.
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
    // Runs before the painter is opened, so minimizing never happens in the middle of drawing.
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
    // Only the child needs moving; the picture and labels work out their places from the stored
    // size at each paint.
    CenterCountLine();
}

void CVarnoletView::OnDraw(CDC& dc, const QRegion& region) {
    const int x = std::max(0, m_cxClient / 2 - kPictureWidth / 2);
    const int y = std::max(0, m_cyClient / 2 - kPictureHeight / 2);
    if (m_frame.IsFrameShowing() && region.intersects(QRect(x, y, kPictureWidth, kPictureHeight))) {
        // Unpacked for each paint that reaches it and dropped after: the view repaints around
        // the count line only when it is uncovered or changes size, never on the count's own
        // tick, and the picture is painted without taking the memory of a window's worth of
        // pixels for the program's life. Unpacked as the window's pixels are kept, it is copied
        // onto them as it is (a picture in its 16 colours would be converted while painted, by
        // threads started for it that keep memory of their own after they end).
        const QImage picture = LoadBitmapForPaint(IDB_BACKGROUND);
        dc.BitBlt(x, y, kPictureWidth, kPictureHeight, picture, 0, 0, region);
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

// Here y is the middle of the line, not its top: text 20 high at y = 70 starts at 60.
void CVarnoletView::DrawLabelLine(CDC& dc, const QString& text, int y) {
    const QSize extent = dc.GetTextExtent(text);
    dc.TextOut(m_cxClient / 2 - extent.width() / 2, y - extent.height() / 2, text);
}
