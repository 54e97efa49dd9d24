// The main view's display on the offscreen platform: the picture's place, the label lines, the
// count line's growth and the direction switch.
#include "BigEventCount.h"
#include "ViewFixture.h"

#include "Pictures.h"
#include "PixelCheck.h"
#include "Resource.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPalette>
#include <QScreen>

#include <vector>

using namespace viewtest;

namespace {

// A colour the picture does not use, so that every pixel of it is text.
constexpr COLORREF kInk = RGB(1, 2, 3);
const QRgb kInkRgb = qRgb(1, 2, 3);

class Display : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        doc.SetDisplayTextColor(kInk);
    }
    // The Big Event so many seconds before now (negative: after now).
    void EventAgo(std::int64_t seconds) {
        doc.m_timeBigEvent = CTimeValue(clock.NowMilliseconds() / 1000 - seconds);
    }
    // The expected ink of a label line drawn centred at y on the view.
    Ink LabelInk(const QString& text, int y) const {
        const QSize e = Extent(view->GetLabelFont(), text);
        return TextInk(view->size(), view->GetLabelFont(), text, view->width() / 2 - e.width() / 2,
                       y - e.height() / 2);
    }
    // The expected ink of the count line: its text centred in its box.
    Ink CountInk(const QString& text) const {
        const QRect box = Line().geometry();
        const QSize e = Extent(Line().GetLineFont(), text);
        Ink ink;
        for (const auto& [x, y] :
             TextInk(box.size(), Line().GetLineFont(), text, box.width() / 2 - e.width() / 2,
                     box.height() / 2 - e.height() / 2)) {
            ink.insert({x + box.x(), y + box.y()});
        }
        return ink;
    }
    QRect Above(const QRect& box) const { return {0, 0, view->width(), box.top()}; }
    QRect Below(const QRect& box) const {
        return {0, box.bottom() + 1, view->width(), view->height() - box.bottom() - 1};
    }
    static Ink Within(const Ink& ink, const QRect& r) {
        Ink in;
        for (const auto& p : ink) {
            if (r.contains(p.first, p.second)) {
                in.insert(p);
            }
        }
        return in;
    }
};

struct PictureCase {
    const char* name;
    int cx;
    int cy;
    QPoint at; // where the picture's top-left corner lands
};

class PicturePlace : public Display, public testing::WithParamInterface<PictureCase> {};

// The picture is centred on the client area, each coordinate raised to 0, and cut off on the right
// and at the bottom; around it the view shows the window colour. Only the label lines and the count
// line's box may differ from that.
TEST_P(PicturePlace, CentredRaisedToZeroAndCutOff) {
    const PictureCase& c = GetParam();
    Show(c.cx, c.cy);
    EventAgo(3);
    view->UpdateCount();
    Settle();
    const QImage shot = Shot();
    const QImage picture = LoadBitmap(IDB_BACKGROUND).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(CVarnoletView::kPictureWidth, CVarnoletView::kPictureHeight));
    const QRgb base = view->palette().color(QPalette::Base).rgb();

    const int h = Extent(view->GetLabelFont(), view->TopLine()).height();
    const std::vector<QRect> text{QRect(0, c.cy / 4 - h / 2, c.cx, h),
                                  QRect(0, (3 * c.cy) / 4 - h / 2, c.cx, h), Line().geometry()};
    int differing = 0;
    std::string first;
    int pictureSeen = 0;
    for (int y = 0; y < c.cy; ++y) {
        for (int x = 0; x < c.cx; ++x) {
            bool isText = false;
            for (const QRect& r : text) {
                isText = isText || r.contains(x, y);
            }
            if (isText) {
                continue;
            }
            const QPoint p = QPoint(x, y) - c.at;
            const bool inPicture = picture.rect().contains(p);
            pictureSeen += inPicture ? 1 : 0;
            const QRgb want = inPicture ? picture.pixel(p) : base;
            if (shot.pixel(x, y) != want && differing++ == 0) {
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                        QColor(shot.pixel(x, y)).name().toStdString() + ", want " +
                        QColor(want).name().toStdString();
            }
        }
    }
    EXPECT_GT(pictureSeen, 0);
    EXPECT_EQ(differing, 0) << "first " << first;
}

INSTANTIATE_TEST_SUITE_P(Clients, PicturePlace,
                         testing::Values(PictureCase{"SmallerBothWays", 300, 200, {0, 0}},
                                         PictureCase{"NarrowerOnly", 300, 400, {0, 61}},
                                         PictureCase{"LowerOnly", 500, 200, {58, 0}},
                                         PictureCase{"LargerBothWays", 600, 400, {108, 61}},
                                         PictureCase{"OddSizes", 601, 401, {108, 61}}),
                         [](const testing::TestParamInfo<PictureCase>& p) {
                             return std::string(p.param.name);
                         });

struct LabelCase {
    const char* name;
    std::int64_t eventAgo; // seconds
    const char* caption;
    int cx;
    const char* top;
    const char* bottom;
};

class LabelLines : public Display, public testing::WithParamInterface<LabelCase> {};

// The label lines sit centred at a quarter and three quarters of the height, in the label font and
// the display text colour, with the wording of the direction; a caption wider than the client runs
// past both edges alike.
TEST_P(LabelLines, PlacesAndWording) {
    const LabelCase& c = GetParam();
    doc.m_strBigEventCaption = c.caption;
    Show(c.cx, 360);
    EventAgo(c.eventAgo);
    Ticks(1);
    Settle();
    EXPECT_EQ(view->TopLine().toStdString(), c.top);
    EXPECT_EQ(view->BottomLine().toStdString(), c.bottom);
    const QImage shot = Shot();
    const QRect box = Line().geometry();
    ASSERT_GT(box.width(), 1) << "the count line never grew";
    EXPECT_TRUE(SameInk(InkOf(shot, kInkRgb, Above(box)), Within(LabelInk(c.top, 360 / 4), Above(box))))
        << "top line";
    EXPECT_TRUE(
        SameInk(InkOf(shot, kInkRgb, Below(box)), Within(LabelInk(c.bottom, (3 * 360) / 4), Below(box))))
        << "bottom line";
}

INSTANTIATE_TEST_SUITE_P(
    Directions, LabelLines,
    testing::Values(LabelCase{"Since", 100, "Varnolet Startup", 500, "It's Been", "Since Varnolet Startup"},
                    LabelCase{"Till", -100, "Varnolet Startup", 500, "Only", "Till Varnolet Startup"},
                    LabelCase{"CaptionWiderThanTheClient", 100, "The Very Long Caption Of A Big Event", 200,
                              "It's Been", "Since The Very Long Caption Of A Big Event"}),
    [](const testing::TestParamInfo<LabelCase>& p) { return std::string(p.param.name); });

// "59 Secs" grows to "1 Min, & 0 Secs": the box takes the new size when the text is set, the view
// centres it again, and one paint draws it. A shorter text keeps the box.
TEST_F(Display, CountLineGrowsCentresAndNeverShrinks) {
    Show(600, 400);
    EventAgo(59);
    view->UpdateCount();
    Settle();
    const QSize e59 = Extent(Line().GetLineFont(), QStringLiteral("59 Secs"));
    EXPECT_EQ(Line().geometry(),
              QRect(300 - e59.width() / 2, 200 - e59.height() / 2, e59.width(), e59.height()))
        << Str(Line().geometry());
    EXPECT_TRUE(SameInk(InkOf(Shot(), kInkRgb, Line().geometry()), CountInk(QStringLiteral("59 Secs"))));

    PaintCounter paints(&Line());
    const int drawn = Line().GetTextPaints();
    clock.AdvanceSeconds(1);
    view->UpdateCount();
    Settle();
    ASSERT_EQ(Line().GetText().toStdString(), "1 Min, & 0 Secs");
    const QSize e60 = Extent(Line().GetLineFont(), Line().GetText());
    ASSERT_GT(e60.width(), e59.width());
    EXPECT_EQ(Line().geometry(),
              QRect(300 - e60.width() / 2, 200 - e60.height() / 2, e60.width(), e60.height()))
        << Str(Line().geometry());
    EXPECT_EQ(Line().BoxSize().width(), e60.width());
    EXPECT_EQ(paints.paints, 1) << "growing costs no extra paint: the box is sized with its text";
    EXPECT_EQ(Line().GetTextPaints() - drawn, 1) << "the growing paint drew the text too";
    EXPECT_TRUE(SameInk(InkOf(Shot(), kInkRgb, Line().geometry()), CountInk(Line().GetText())));

    // Back to a short text: the box keeps its size and the text is centred in it.
    const QRect wide = Line().geometry();
    paints.paints = 0;
    EventAgo(5);
    view->UpdateCount();
    Settle();
    EXPECT_EQ(Line().geometry(), wide) << Str(Line().geometry());
    EXPECT_EQ(paints.paints, 1);
    EXPECT_TRUE(SameInk(InkOf(Shot(), kInkRgb, wide), CountInk(QStringLiteral("5 Secs"))));
    // The rest of the box is white, none of the picture.
    const QImage shot = Shot();
    int notWhite = 0;
    for (int y = wide.top(); y <= wide.bottom(); ++y) {
        for (int x = wide.left(); x <= wide.right(); ++x) {
            const QRgb p = shot.pixel(x, y) & 0xFFFFFFu;
            notWhite += p != 0xFFFFFFu && p != (kInkRgb & 0xFFFFFFu) ? 1 : 0;
        }
    }
    EXPECT_EQ(notWhite, 0) << "pixels of the box neither white nor text";
}

// The reset puts the box at the top-left corner at 1 x 1; from the event loop it regrows to fit and
// the view centres it again.
TEST_F(Display, ResetCountLineStartsAgainAtTheCorner) {
    Show(600, 400);
    EventAgo(3 * 3600 + 61);
    view->UpdateCount();
    Settle();
    const QRect before = Line().geometry();
    ASSERT_GT(before.width(), 1);

    Line().hide(); // looked at before any paint could grow it again
    view->ResetCountLine();
    EXPECT_EQ(Line().geometry(), QRect(0, 0, 1, 1)) << Str(Line().geometry());
    EXPECT_EQ(Line().BoxSize().width(), 1);
    EXPECT_EQ(Line().BoxSize().height(), 1);
    Line().show();
    Settle();
    EXPECT_EQ(Line().geometry(), before) << Str(Line().geometry());
}

// A text wider but less tall than the box sets both sizes to the text's: after a smaller font
// the box is exactly one line of it high.
TEST_F(Display, WiderButLowerTextTakesBothSizes) {
    LOGFONT big = *doc.GetLogFont(FONT_TIME);
    big.lfHeight = -40;
    view->SetCountLineFont(big);
    Show(600, 400);
    EventAgo(1);
    view->UpdateCount();
    Settle();
    const int tall = Line().geometry().height();

    LOGFONT small = big;
    small.lfHeight = -10;
    view->SetCountLineFont(small); // no reset: the box is as high as the big font's line
    EventAgo(2 * 86400 + 3 * 3600 + 4 * 60 + 5);
    view->UpdateCount();
    Settle();
    const QSize e = Extent(Line().GetLineFont(), Line().GetText());
    ASSERT_LT(e.height(), tall);
    EXPECT_EQ(Line().geometry(), QRect(300 - e.width() / 2, 200 - e.height() / 2, e.width(), e.height()))
        << Str(Line().geometry());

    // And the other way: taller but narrower makes the box exactly the text's size, narrower too.
    view->SetCountLineFont(big);
    EventAgo(5);
    view->UpdateCount();
    Settle();
    const QSize t = Extent(Line().GetLineFont(), QStringLiteral("5 Secs"));
    ASSERT_LT(t.width(), e.width());
    EXPECT_EQ(Line().geometry(), QRect(300 - t.width() / 2, 200 - t.height() / 2, t.width(), t.height()))
        << Str(Line().geometry());
}

// At the very second of the Big Event the count runs till it; one second later since. Each switch
// repaints the whole view, a plain tick only the count line.
TEST_F(Display, DirectionSwitchesAfterTheVerySecond) {
    Show(600, 400);
    EventAgo(0);
    PaintCounter viewPaints(view);
    PaintCounter linePaints(&Line());
    Ticks(1);
    Settle();
    EXPECT_FALSE(view->CountsSince());
    EXPECT_EQ(Line().GetText().toStdString(), "0 Secs");
    EXPECT_EQ(view->TopLine().toStdString(), "Only");
    EXPECT_GE(viewPaints.paints, 1) << "the first tick turned the wording but left the view";
    EXPECT_TRUE(SameInk(InkOf(Shot(), kInkRgb, Above(Line().geometry())),
                        Within(LabelInk(QStringLiteral("Only"), 100), Above(Line().geometry()))));

    clock.AdvanceSeconds(1);
    viewPaints.paints = 0;
    Ticks(1);
    Settle();
    EXPECT_TRUE(view->CountsSince());
    EXPECT_EQ(Line().GetText().toStdString(), "1 Sec");
    EXPECT_EQ(view->BottomLine().toStdString(), "Since Varnolet Startup");
    EXPECT_GE(viewPaints.paints, 1) << "the switch to since left the label lines";
    EXPECT_TRUE(SameInk(InkOf(Shot(), kInkRgb, Above(Line().geometry())),
                        Within(LabelInk(QStringLiteral("It's Been"), 100), Above(Line().geometry()))));

    clock.AdvanceSeconds(1);
    viewPaints.paints = 0;
    linePaints.paints = 0;
    Ticks(1);
    Settle();
    EXPECT_EQ(Line().GetText().toStdString(), "2 Secs");
    EXPECT_EQ(viewPaints.paints, 0) << "a plain tick repainted the whole view";
    EXPECT_EQ(linePaints.paints, 1);
}

// Past the last moment the clock can hold (2106-02-07 06:28:14 UTC) no span can be counted: the
// count says so in words, since the Big Event, and never turns back to a count till it.
TEST_F(Display, PastTheLastMomentTheCountSaysSoInWords) {
    Show(600, 400);
    doc.m_timeBigEvent = CTimeValue(CTimeValue::kLast);
    clock.SetSeconds(CTimeValue::kLast - 1);
    Ticks(1);
    Settle();
    EXPECT_EQ(view->TopLine().toStdString(), "Only");
    EXPECT_EQ(Line().GetText().toStdString(), "1 Sec");
    for (const std::int64_t past : {std::int64_t{1}, std::int64_t{2}, std::int64_t{86400} * 365 * 20}) {
        clock.SetSeconds(CTimeValue::kLast + past);
        Ticks(1);
        Settle();
        EXPECT_TRUE(view->CountsSince()) << past;
        EXPECT_EQ(view->TopLine().toStdString(), "It's Been");
        EXPECT_EQ(Line().GetText().toStdString(), kCountPastLastMoment) << past;
        EXPECT_EQ(view->BottomLine().toStdString(), "Since Varnolet Startup");
    }
}

// The weeks variant is what the count line shows when the document asks for weeks.
TEST_F(Display, ShowWeeksPicksTheWeeksVariant) {
    Show(600, 400);
    EventAgo(14 * 86400);
    view->UpdateCount();
    EXPECT_EQ(Line().GetText().toStdString(), "14 Days, & 0 Secs");
    doc.m_bShowWeeks = true;
    view->UpdateCount();
    EXPECT_EQ(Line().GetText().toStdString(), "2 Weeks, & 0 Secs");
}

} // namespace

namespace {

// What the screen shows of the count line's box: the window's backing store as the paints so
// far left it (a grab() would paint the box afresh).
QImage BoxOnScreen(QWidget& frame, const CTextLineWnd& line) {
    const QPoint at = line.mapTo(&frame, QPoint(0, 0));
    return frame.screen()
        ->grabWindow(frame.winId(), at.x(), at.y(), line.width(), line.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The box as it was painted whole before the line was kept in pieces: white, and the whole text
// drawn at once with drawText in the paint font, centred.
QImage LegacyBox(QSize box, const QFont& font, const QString& text, QRgb ink) {
    QImage image(box, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QFont paint = CDC::PaintFont(font);
    const QFontMetrics metrics(paint, &image);
    const int w = metrics.horizontalAdvance(text);
    const int h = metrics.height();
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(paint);
    painter.setPen(QColor(ink));
    painter.drawText(QPoint(box.width() / 2 - w / 2, box.height() / 2 - h / 2 + metrics.ascent()), text);
    return image;
}

// The paint events of a widget and the part of it each one repainted.
class PaintAreas : public QObject {
public:
    explicit PaintAreas(QWidget* widget) { widget->installEventFilter(this); }
    std::vector<QRect> areas;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            areas.push_back(static_cast<QPaintEvent*>(event)->rect());
        }
        return false;
    }
};

// Second by second through a minute's and a day's turn, in the default time font and in an
// italic one: what the screen shows of the count line is, pixel for pixel, the box painted
// whole with the text drawn at once. A plain second repaints only the box's part from the
// seconds on.
TEST_F(Display, CountLineOnScreenIsTheBoxPaintedWhole) {
    QFont italic(QStringLiteral("DejaVu Serif"));
    italic.setPixelSize(19);
    italic.setItalic(true);
    for (const QFont* font : {static_cast<const QFont*>(nullptr), static_cast<const QFont*>(&italic)}) {
        const std::string name = font == nullptr ? "default time font" : "italic font";
        if (font != nullptr) {
            Line().SetLineFont(std::make_unique<QFont>(*font));
            view->ResetCountLine();
        }
        Show(700, 400);
        // 1 year, 11 months, 20 days, 23:59:55 before: the seconds, the minutes and the days turn.
        doc.m_timeBigEvent = CTimeValue(2024, 1, 15, 9, 5, 5);
        clock.SetSeconds(CTimeValue(2026, 1, 5, 9, 5, 0).GetTime());
        PaintAreas paints(&Line());
        int partial = 0;
        for (int tick = 0; tick < 9; ++tick) {
            paints.areas.clear();
            view->OnBeat();
            Settle();
            const QString text = Line().GetText();
            ASSERT_TRUE(text.startsWith(QStringLiteral("1 Year, 11 Months, "))) << text.toStdString();
            const QFont& shown = Line().GetLineFont() != nullptr ? *Line().GetLineFont() : CDC::DefaultFont();
            EXPECT_TRUE(
                ImagesEqual(BoxOnScreen(*frame, Line()), LegacyBox(Line().size(), shown, text, kInkRgb)))
                << name << ", \"" << text.toStdString() << "\"";
            for (const QRect& area : paints.areas) {
                partial += area.width() < Line().width() ? 1 : 0;
            }
            clock.AdvanceSeconds(1);
        }
        EXPECT_GT(partial, 0) << name << ": every second repainted the whole box";
    }
}

} // namespace
